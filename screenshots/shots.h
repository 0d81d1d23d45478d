#pragma once

// The screenshot tool: each shot file registers functions that put one window
// of the running program (filled with the demo school) on screen and save it.

#include <QString>

class AppContext;
class QWidget;

struct ShotContext {
    AppContext &app;
    QString outDir;
    // Lays out and paints the window, then writes outDir/<name>.png.
    void save(QWidget *window, const QString &name);
};

using ShotFunction = void (*)(ShotContext &);

struct ShotRegistrar {
    ShotRegistrar(const char *name, ShotFunction function);
};

#define VELMORA_SHOT(name)                                                                        \
    static void shot_##name(ShotContext &);                                                       \
    static ShotRegistrar registrar_##name(#name, shot_##name);                                    \
    static void shot_##name(ShotContext &ctx)
