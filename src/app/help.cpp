#include "app/help.h"

#include "dbui/helpguide.h"
#include "query/sorgulama.h"

#include <QApplication>
#include <QWidget>

namespace help {

namespace {

// Windows by their object names, and the page that tells of each.
struct WindowPage {
    const char *window;
    const char *page;
};
const WindowPage windowPages[] = {
    {"frm_anasayfa", "ilk-kurulum"},
    {"frm_okulblg", "ilk-kurulum"},
    {"frm_siniflar", "ilk-kurulum"},
    {"frm_ogretmenler", "ilk-kurulum"},
    {"frm_kayit_girisi", "yeni-ogrenci"},
    {"frm_bulunankayitlistesi", "yeni-ogrenci"},
    {"RAPOR_GORUNUMLERI", "formlar-ve-pdf"},
    {"frm_yilsonu", "yil-sonu"},
    {"frm_onizleme", "yil-sonu"},
    {"frm_yedekler", "yedekten-geri-yukleme"},
    {"frm_paradox_aktarimi", "eski-programdan-tasinma"},
    {"frm_sinif_listesi", "sinif-listesi"},
    {"frm_sutun_esleme", "sinif-listesi"},
    {"frmsqlyardim", "serbest-sql"},
};

} // namespace

QString pageOf(QWidget *window)
{
    // A window of its own (a calendar, a question) tells of the window it
    // stands over.
    for (QWidget *w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (auto *query = qobject_cast<Tfrm_sorgulama *>(w))
            return QString::fromLatin1(query->isReportingVariant() ? "formlar-ve-pdf"
                                                                   : "ogrenci-arama");
        const QString name = w->objectName();
        for (const WindowPage &p : windowPages) {
            if (name == QLatin1String(p.window))
                return QString::fromLatin1(p.page);
        }
        if (name == QLatin1String("SerbestSQL"))
            return QString();
    }
    // A window no page tells of: the guide's first page.
    return QStringLiteral("");
}

void install(QApplication &application)
{
    helpguide::installF1(application, &pageOf);
}

} // namespace help
