/*
 * Finds the user guide's index file and builds page addresses as fragments of its local-file URL.
 * It opens them through a replaceable opener and reports in Turkish when the file is missing or
 * the opener fails. An application-wide filter turns an unmodified F1 into open() for the page
 * that the PageOf callback names for the key's window.
 */
#include "dbui/helpguide.h"

#include "dbui/messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace helpguide {

namespace {

// Function-local statics keep the override path and the opener shared by every call and set up on
// first use.
QString &indexOverride()
{
    static QString path;
    return path;
}

Opener &opener()
{
    static Opener open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return open;
}

class F1Filter : public QObject {
public:
    F1Filter(PageOf pageOf, QObject *parent) : QObject(parent), m_pageOf(std::move(pageOf)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        // Only a null page lets F1 pass on to the window; an empty but non-null page opens the
        // guide's first page.
        const QString page = m_pageOf(static_cast<QWidget *>(watched)->window());
        if (page.isNull())
            return false;
        open(page);
        return true;
    }

private:
    PageOf m_pageOf;
};

} // namespace

QString indexFile()
{
    // An override is used alone: when its file is missing the result is empty and the usual places
    // are not searched.
    if (!indexOverride().isEmpty())
        return QFileInfo::exists(indexOverride()) ? indexOverride() : QString();
    const QDir program(QCoreApplication::applicationDirPath());
    const QStringList places{
        program.filePath(QStringLiteral("kilavuz/index.html")),
        program.filePath(QStringLiteral("../share/velmora/kilavuz/index.html")),
#ifdef VELMORA_BUILD_GUIDE
        QStringLiteral(VELMORA_BUILD_GUIDE),
#endif
    };
    // The first existing place wins, in order: beside the program, the share folder, the build
    // path.
    for (const QString &place : places) {
        if (QFileInfo::exists(place))
            return QDir::cleanPath(place);
    }
    return QString();
}

void setIndexFile(const QString &path)
{
    indexOverride() = path;
}

QUrl pageUrl(const QString &page)
{
    const QString index = indexFile();
    if (index.isEmpty())
        return QUrl();
    QUrl url = QUrl::fromLocalFile(index);
    // An empty page adds no fragment, so the guide opens at its top; "yil-sonu" gives
    // …/index.html#yil-sonu.
    if (!page.isEmpty())
        url.setFragment(page);
    return url;
}

bool open(const QString &page)
{
    const QUrl url = pageUrl(page);
    if (url.isEmpty()) {
        messages().error(QStringLiteral("Kullanım kılavuzu bulunamadı. Programı yeniden kurun; "
                                        "kılavuz programla birlikte kurulur."));
        return false;
    }
    // A false result from the opener means the system could not show the URL; the message then
    // names the file with native separators.
    if (opener()(url))
        return true;
    messages().error(QStringLiteral("Kullanım kılavuzu açılamadı: %1\r\nBilgisayarda bir web "
                                    "tarayıcısının kurulu olduğunu denetleyin; kılavuzu bu "
                                    "dosyayı tarayıcıda açarak da okuyabilirsiniz.")
                         .arg(QDir::toNativeSeparators(url.toLocalFile())));
    return false;
}

void setOpener(Opener open)
{
    // An empty opener restores the default system opener, so open() always has one to call.
    opener() = open ? std::move(open)
                    : Opener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

void installF1(QApplication &application, PageOf pageOf)
{
    // Parented to the application, the filter lives as long as it and sees key presses for every
    // widget.
    application.installEventFilter(new F1Filter(std::move(pageOf), &application));
}

} // namespace helpguide
