#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QToolButton;

namespace report {
class PageList;
class PreviewControl;
} // namespace report

// The plain preview window of a page list, shown modally, captioned
// "Önizle : " and the list's title, with its own paging, zoom, print and
// save. It shows saved report files opened from the report preview window.
class StandardPreview : public QDialog {
    Q_OBJECT
public:
    StandardPreview(report::PageList *pages, QWidget *parent = nullptr);

    static QString captionPrefix() { return QStringLiteral("Önizle : "); }

    // The page list saved files are loaded into, shared by the whole program;
    // null before the first file is opened.
    static report::PageList *sharedPageList();
    // Loads a .QRP file into the shared page list, replacing what it held.
    // Throws EngineError for a file that cannot be read; the list stays then.
    static report::PageList *loadShared(const QString &file);

    report::PreviewControl *preview() const { return m_preview; }
    QString pageStatus() const;

private:
    void showStatus();
    void zoomBy(int step);

    report::PageList *m_pages = nullptr;
    report::PreviewControl *m_preview = nullptr;
    QLabel *m_status = nullptr;
};
