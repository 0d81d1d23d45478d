/*
 * Registers two shots. The first puts a query on the demo data's ninth-grade classes into the free
 * SQL window, presses two of its buttons, picks the third list entry and the first grid row, then
 * saves it. The second saves the shared SQL help window as it stands.
 */
#include "shots.h"

#include "app/context.h"
#include "tools/serbestsql.h"
#include "tools/sqlyardim.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

VELMORA_SHOT(free_sql)
{
    TSerbestSQL window(*ctx.app.datalar, *ctx.app.frmsqlyardim);
    window.KOD->setPlainText(
        QStringLiteral("SELECT OB_SINIFI, OB_OKUL_NO, OB_ADI_SOYADI, OB_CINSIYETI,\n"
                       "       OS_BOY, OS_AGIRLIK\n"
                       "FROM Veriler\n"
                       "WHERE OB_SINIFI LIKE '9%'\n"
                       "ORDER BY OB_SINIFI, OB_OKUL_NO"));
    window.SpeedButton5Click();
    window.ListBox1->setCurrentRow(2);
    window.show();
    window.SpeedButton1Click();
    window.DBGrid1->selectRow(0);
    ctx.save(&window, QStringLiteral("free_sql"));
}

VELMORA_SHOT(sql_help)
{
    Tfrmsqlyardim *help = ctx.app.frmsqlyardim;
    ctx.save(help, QStringLiteral("sql_help"));
}
