/*
 * Keeps the single running AppContext and lets any code reach it through app() and hasApp(). The
 * constructor builds the main window, the data module and the long-lived windows in a fixed order,
 * then connects their signals. destroyWindows undoes all of this in reverse order. If construction
 * throws, whatever was already built is destroyed and the pointer is cleared before the exception
 * goes on.
 */
#include "app/context.h"

#include "app/anasayfa.h"
#include "data/classlist.h"
#include "data/datalar.h"
#include "query/sorgulama.h"
#include "records/bulunankayitlistesi.h"
#include "records/kayit_girisi.h"
#include "reference/ogretmenler.h"
#include "reference/siniflar.h"
#include "reports/rapor_gorunumleri.h"
#include "tools/sqlyardim.h"

#include <QComboBox>
#include <QProcess>
#include <QWidget>

namespace {
// Set by the constructor and cleared on destruction or on a failed construction; the constructor
// asserts that no other context is registered.
AppContext *running = nullptr;
}

AppContext &app()
{
    // Calling this before a context exists, or after it is gone, trips the assertion in debug
    // builds.
    Q_ASSERT(running);
    return *running;
}

bool hasApp()
{
    return running != nullptr;
}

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
        // The class list needs both the main window and the data module, so its model is set only
        // once both exist.
        frm_anasayfa->Sinif_List->setModel(&datalar->classList());
        reports.setStudents(datalar->TKayitlar);
        // The long-lived windows, each in its place in the creation order.
        frm_kayit_girisi = own(new Tfrm_kayit_girisi(*datalar, values, reports));
        frm_siniflar = own(new Tfrm_siniflar(*datalar));
        frm_ogretmenler = own(new Tfrm_ogretmenler(*datalar));
        frm_bulunankayitlistesi = own(new Tfrm_bulunankayitlistesi(*datalar));
        frm_sorgulama = own(new Tfrm_sorgulama(*datalar, values, reports));
        RAPOR_GORUNUMLERI = own(new TRAPOR_GORUNUMLERI);
        frmsqlyardim = own(new Tfrmsqlyardim(datalar->helpFile()));
        connectWindows();
    } catch (...) {
        // Only what exists so far is destroyed: own() recorded each window as it was made, and
        // pointers whose constructors never ran are still null, so deleting them does nothing.
        destroyWindows();
        // Cleared so that a later context can be constructed without tripping the assertion.
        running = nullptr;
        throw;
    }
}

// Called once, from the constructor, after every window exists, because each connection needs both
// of its ends.
void AppContext::connectWindows()
{
    // One window opening another goes through here; the modal ones are shown
    // while the signal is handled, so the window that asked goes on after.
    QObject::connect(frm_kayit_girisi, &Tfrm_kayit_girisi::foundRecordsWanted,
                     frm_bulunankayitlistesi, [this] { frm_bulunankayitlistesi->exec(); });
    QObject::connect(frm_kayit_girisi, &Tfrm_kayit_girisi::classesWindowWanted, frm_siniflar,
                     [this] { frm_siniflar->exec(); });
    QObject::connect(frm_kayit_girisi, &Tfrm_kayit_girisi::teachersWindowWanted, frm_ogretmenler,
                     [this] { frm_ogretmenler->exec(); });
    QObject::connect(frm_kayit_girisi, &Tfrm_kayit_girisi::showMainWindow, frm_anasayfa,
                     &QWidget::show);
    QObject::connect(frm_ogretmenler, &Tfrm_ogretmenler::classesWindowWanted, frm_siniflar,
                     [this] { frm_siniflar->exec(); });
    // Closing the teachers window makes the main window rebuild its class list.
    QObject::connect(frm_ogretmenler, &Tfrm_ogretmenler::closed, frm_anasayfa,
                     &Tfrm_anasayfa::RebuildSinifList);
    QObject::connect(frm_sorgulama, &Tfrm_sorgulama::entryWindowWanted, frm_kayit_girisi,
                     &QWidget::show);
    QObject::connect(frm_sorgulama, &Tfrm_sorgulama::showMainWindow, frm_anasayfa, &QWidget::show);
    // Pages produced by the report service always go to the one preview window, whichever window
    // asked for them.
    QObject::connect(&reports, &ReportService::pagesReady, RAPOR_GORUNUMLERI,
                     &TRAPOR_GORUNUMLERI::showPages);
}

AppContext::~AppContext()
{
    destroyWindows();
    // Cleared only after teardown, so app() still answers while windows are being deleted.
    running = nullptr;
}

void AppContext::destroyWindows()
{
    // The report sets read the data module; they go first.
    reports.freeBoth();
    // Reverse order of creation: windows before the data module they read,
    // the main window last.
    while (!m_windows.empty()) {
        // Back to front: the SQL help goes first and the entry window last.
        delete m_windows.back();
        m_windows.pop_back();
    }
    // Each pointer is nulled after its delete, so a second call deletes nothing twice.
    delete datalar;
    datalar = nullptr;
    delete frm_anasayfa;
    frm_anasayfa = nullptr;
}
