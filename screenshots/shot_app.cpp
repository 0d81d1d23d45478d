/*
 * Shoots the shared context's main window as main_window.png.
 */
#include "shots.h"

#include "app/anasayfa.h"
#include "app/context.h"

VELMORA_SHOT(main_window)
{
    ctx.save(ctx.app.frm_anasayfa, QStringLiteral("main_window"));
}
