#include "app/context.h"

#include "app/anasayfa.h"
#include "data/datalar.h"
#include "query/sorgulama.h"
#include "records/bulunankayitlistesi.h"
#include "records/kayit_girisi.h"
#include "reference/ogretmenler.h"
#include "reference/siniflar.h"
#include "reports/rapor_gorunumleri.h"
#include "reports/raporlar.h"
#include "tools/sqlyardim.h"

#include <QProcess>
#include <QWidget>

namespace {
AppContext *running = nullptr;
}

AppContext &app()
{
    Q_ASSERT(running);
    return *running;
}

bool hasApp() { return running != nullptr; }

AppContext::AppContext(const AppPaths &p) : paths(p)
{
    Q_ASSERT(!running);
    running = this;
    startDetached = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    try {
        frm_anasayfa = new Tfrm_anasayfa;
        datalar = new Tdatalar(paths.data());
        // The long-lived windows, each in its place in the creation order.
        frm_kayit_girisi = own(new Tfrm_kayit_girisi);
        frm_siniflar = own(new Tfrm_siniflar);
        frm_ogretmenler = own(new Tfrm_ogretmenler);
        frm_bulunankayitlistesi = own(new Tfrm_bulunankayitlistesi);
        frm_sorgulama = own(new Tfrm_sorgulama);
        RAPOR_GORUNUMLERI = own(new TRAPOR_GORUNUMLERI);
        frmsqlyardim = own(new Tfrmsqlyardim);
    } catch (...) {
        destroyWindows();
        running = nullptr;
        throw;
    }
}

AppContext::~AppContext()
{
    destroyWindows();
    running = nullptr;
}

void AppContext::destroyWindows()
{
    // The report sets read the data module; they go first.
    delete SingleReports;
    SingleReports = nullptr;
    delete BulkReports;
    BulkReports = nullptr;
    // Reverse order of creation: windows before the data module they read,
    // the main window last.
    while (!m_windows.empty()) {
        delete m_windows.back();
        m_windows.pop_back();
    }
    delete datalar;
    datalar = nullptr;
    delete frm_anasayfa;
    frm_anasayfa = nullptr;
}
