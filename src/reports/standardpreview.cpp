/*
 * Shows a page list in a dialog with a toolbar for paging, zooming, printing, saving as a report
 * file or PDF, and closing, above a status line. Every button runs guarded and ends by refreshing
 * the status, which reads the page number, count and zoom back from the PreviewControl. A
 * file-scope page list, replaced by loadShared, holds a report loaded from a file so that a dialog
 * can show it without owning it.
 */
#include "reports/standardpreview.h"

#include "dbui/guard.h"
#include "reportengine/pagelist.h"
#include "reportengine/previewcontrol.h"
#include "reportengine/reportfile.h"
#include "reports/previewicons.h"
#include "reports/reportactions.h"

#include <QFileDialog>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The function-local static makes one list for the whole program on first call. Loading another
// file destroys the previous list, so any dialog still showing it must be gone first.
std::unique_ptr<report::PageList> &shared()
{
    static std::unique_ptr<report::PageList> list;
    return list;
}

} // namespace

report::PageList *StandardPreview::sharedPageList()
{
    return shared().get();
}

report::PageList *StandardPreview::loadShared(const QString &file)
{
    shared() = report::reportfile::load(file);
    return shared().get();
}

StandardPreview::StandardPreview(report::PageList *pages, QWidget *parent)
    : QDialog(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("StandardPreview"));
    setWindowTitle(captionPrefix() + (pages ? pages->title : QString()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(24, 24));
    // Each button gets its name, icon and tooltip, never takes keyboard focus, and runs its action
    // through guarded.
    const auto button = [this, bar](const char *name, const QString &hint, const QIcon &icon,
                                    std::function<void()> action) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(icon);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, guarded(std::move(action)));
        return b;
    };
    button("firstPage", QStringLiteral("ilk sayfa"), previewicons::firstPage(), [this] {
        m_preview->setPageNumber(1);
        showStatus();
    });
    button("previousPage", QStringLiteral("önceki sayfa"), previewicons::previousPage(), [this] {
        // No range check is made here; the status shows whatever page PreviewControl reports
        // afterwards.
        m_preview->setPageNumber(m_preview->pageNumber() - 1);
        showStatus();
    });
    button("nextPage", QStringLiteral("sonraki sayfa"), previewicons::nextPage(), [this] {
        m_preview->setPageNumber(m_preview->pageNumber() + 1);
        showStatus();
    });
    button("lastPage", QStringLiteral("son sayfa"), previewicons::lastPage(), [this] {
        m_preview->setPageNumber(m_preview->pageCount());
        showStatus();
    });
    bar->addSeparator();
    button("zoomIn", QStringLiteral("+25 Büyüt"), previewicons::zoomIn(), [this] { zoomBy(25); });
    button("zoomOut", QStringLiteral("-25 Küçült"), previewicons::zoomOut(),
           [this] { zoomBy(-25); });
    button("actualSize", QStringLiteral("standart görünüm"), previewicons::actualSize(), [this] {
        m_preview->setZoom(100);
        showStatus();
    });
    bar->addSeparator();
    // The print and save buttons do nothing without a page list, since the dialog accepts null
    // pages.
    button("print", QStringLiteral("rapor yazdır"), previewicons::print(), [this] {
        if (m_pages)
            reportactions::printPages(*m_pages, 1, this);
    });
    button("save", QStringLiteral("Rapor Kaydet..."), previewicons::saveReport(), [this] {
        if (!m_pages)
            return;
        const QString file = QFileDialog::getSaveFileName(
            this, QString(), QString(), QStringLiteral("Rapor Dosyaları (*.QRP)"));
        if (file.isEmpty())
            return;
        // The .QRP extension is added unless it is already there in any case, so "a.qrp" is kept
        // and "a" becomes "a.QRP".
        report::reportfile::save(*m_pages,
                                 file.endsWith(QStringLiteral(".QRP"), Qt::CaseInsensitive)
                                     ? file
                                     : file + QStringLiteral(".QRP"));
    });
    button("pdf", QStringLiteral("PDF olarak kaydet..."), previewicons::pdf(), [this] {
        if (m_pages)
            reportactions::savePdf(*m_pages, this);
    });
    bar->addSeparator();
    button("close", QStringLiteral("Çıkış"), previewicons::exit(), [this] { reject(); });

    m_preview = new report::PreviewControl(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setPageList(pages);
    // A left click zooms in by 25 and a right click zooms out by 25; other buttons are ignored.
    connect(m_preview, &report::PreviewControl::mousePressed, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            zoomBy(25);
        else if (b == Qt::RightButton)
            zoomBy(-25);
    });
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setContentsMargins(6, 2, 6, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_status);
    // The status is filled once here, so it is right before any button is pressed.
    showStatus();
}

QString StandardPreview::pageStatus() const
{
    return m_status->text();
}

void StandardPreview::zoomBy(int step)
{
    m_preview->setZoom(m_preview->zoom() + step);
    showStatus();
}

void StandardPreview::showStatus()
{
    const int count = m_preview->pageCount();
    // With no pages the current page reads 0, giving "Sayfa : 0 / 0". With five pages, page 2
    // shown at zoom 125, it reads "Görünüm % 125    Sayfa : 2 / 5".
    m_status->setText(QStringLiteral("Görünüm % %1    Sayfa : %2 / %3")
                          .arg(m_preview->zoom())
                          .arg(count > 0 ? m_preview->pageNumber() : 0)
                          .arg(count));
}
