#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "app/paths.h"
#include "data/crosswindow.h"
#include "reports/reportservice.h"

class QWidget;
class Tdatalar;
class Tfrm_anasayfa;
class Tfrm_kayit_girisi;
class Tfrm_siniflar;
class Tfrm_ogretmenler;
class Tfrm_bulunankayitlistesi;
class Tfrm_sorgulama;
class TRAPOR_GORUNUMLERI;
class Tfrm_raporlar;
class Tfrm_raporlartoplu;
class Tfrmsqlyardim;

// The running program: its folders, the cross-window values, the data module
// and the windows that live for the whole run, created in this fixed order:
// main window, data module, entry window, classes, teachers, found-records
// list, query window, report preview, SQL help. Each window is handed what it
// uses when it is made, and tells through its signals what it wants of the
// others; this is the only place that knows every window and connects them.
class AppContext {
public:
    // Throws EngineError when the data folder or a table cannot be opened;
    // nothing has been shown then.
    explicit AppContext(const AppPaths &paths);
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    AppPaths paths;
    CrossWindowValues values;

    Tfrm_anasayfa *frm_anasayfa = nullptr;
    Tdatalar *datalar = nullptr;
    Tfrm_kayit_girisi *frm_kayit_girisi = nullptr;
    Tfrm_siniflar *frm_siniflar = nullptr;
    Tfrm_ogretmenler *frm_ogretmenler = nullptr;
    Tfrm_bulunankayitlistesi *frm_bulunankayitlistesi = nullptr;
    Tfrm_sorgulama *frm_sorgulama = nullptr;
    TRAPOR_GORUNUMLERI *RAPOR_GORUNUMLERI = nullptr;
    Tfrmsqlyardim *frmsqlyardim = nullptr;

    // The report sets and the forms' preview and printing.
    ReportService reports;
    // The report-definition sets as the service holds them, null while none
    // exists (reports/raporlar.h).
    Tfrm_raporlar *&SingleReports = reports.SingleReports;
    Tfrm_raporlartoplu *&BulkReports = reports.BulkReports;

    // Starts an external program without waiting; tests replace it.
    std::function<bool(const QString &program, const QStringList &arguments)> startDetached;

private:
    // Windows are deleted in reverse order of creation, before the data module.
    template <typename W> W *own(W *window)
    {
        m_windows.push_back(window);
        return window;
    }
    void destroyWindows();
    void connectWindows();

    std::vector<QWidget *> m_windows;
};

// The context of the running program.
AppContext &app();
bool hasApp();
