/*
 * Shows the SQL help file in a read-only text box and reloads it at every showing, so the text
 * always matches the file on disk. Key presses in the box go through eventFilter to
 * RichEdit1KeyDown, which shows a credit box when Ctrl is the only modifier held. showFor makes
 * the window transient for a modal owner, so that owner does not block it. The window watches the
 * owner's Hide and Close events and drops the link through detachFromOwner.
 */
#include "tools/sqlyardim.h"

#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "tools/helpfile.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString creditCaption = QStringLiteral("OK");
const QString credit =
    QStringLiteral("Velmora SQL Yardımı: Velmora geliştiricileri tarafından hazırlanmıştır.");

QString unreadableText(const QString &path)
{
    return QStringLiteral("SQL yardım dosyası okunamadı:\r\n%1\r\n\r\nDosyanın veri klasöründe "
                          "olduğunu ve okunabilir olduğunu denetleyin.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

Tfrmsqlyardim::Tfrmsqlyardim(const QString &helpFile, QWidget *parent)
    : QWidget(parent, Qt::Window), m_helpFile(helpFile)
{
    setObjectName(QStringLiteral("frmsqlyardim"));
    setWindowTitle(caption());
    resize(640, 560);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setTabChangesFocus(false);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The filter lets RichEdit1KeyDown see each key press in the box while the box still handles
    // the key itself.
    RichEdit1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEdit1);
    windowhelpers::centerOnScreen(this);
}

QString Tfrmsqlyardim::creditText()
{
    return credit;
}

void Tfrmsqlyardim::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming back from the task bar is no new showing.
    if (!event->spontaneous())
        FormShow();
}

void Tfrmsqlyardim::FormShow()
{
    const QString &path = m_helpFile;
    // When the file cannot be read, no text is returned, so the error is shown and the box keeps
    // whatever it showed before.
    const std::optional<HelpText> help = readHelpFile(path);
    if (!help) {
        messages().error(unreadableText(path));
        return;
    }
    // The file's rich flag picks HTML or plain-text loading.
    if (help->rich)
        RichEdit1->setHtml(help->text);
    else
        RichEdit1->setPlainText(help->text);
}

void Tfrmsqlyardim::RichEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Ctrl, Shift and Alt are compared, so other modifier flags do not matter. Ctrl+C leaves
    // held equal to Ctrl and shows the box, while Ctrl+Shift+C does not.
    Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // Platforms differ in whether the Ctrl key's own press reports Ctrl as held.
    if (key == Qt::Key_Control)
        held |= Qt::ControlModifier;
    if (held == Qt::ControlModifier)
        messages().ask(creditCaption, credit, MsgIcon::Question, MsgButtons::Ok);
}

bool Tfrmsqlyardim::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RichEdit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeats are skipped, so holding Ctrl down shows the credit box once instead of once
        // per repeat.
        if (!key->isAutoRepeat())
            RichEdit1KeyDown(key->key(), key->modifiers());
        // The key still does its own work (Ctrl+C copies).
        return false;
    }
    // Once the owner hides or closes, the help window stops being transient for it.
    if (watched == m_owner && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        detachFromOwner();
    return QWidget::eventFilter(watched, event);
}

void Tfrmsqlyardim::showFor(QWidget *owner)
{
    QWidget *ownerWindow = owner ? owner->window() : nullptr;
    // Only a modal owner that differs from the current one is attached, so repeated calls for the
    // same owner leave the link as it is.
    if (ownerWindow && ownerWindow->isModal() && ownerWindow != m_owner) {
        detachFromOwner();
        // A window that belongs to the modal one is not blocked by it.
        winId();
        // winId() above creates the native window so that windowHandle() can return it. If either
        // window still has no handle, no owner is recorded.
        if (QWindow *handle = windowHandle(); handle && ownerWindow->windowHandle()) {
            handle->setTransientParent(ownerWindow->windowHandle());
            m_owner = ownerWindow;
            // The filter on the owner is how eventFilter learns of its Hide and Close events.
            ownerWindow->installEventFilter(this);
        }
    }
    // The whole application may be minimised while the free SQL window is open.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // Showing, raising and activating together bring the window to the front even when it is
    // already visible.
    show();
    raise();
    activateWindow();
}

void Tfrmsqlyardim::detachFromOwner()
{
    // m_owner is a QPointer, so it is null both when nothing was attached and when the owner has
    // been destroyed. In both cases there is nothing to undo.
    if (!m_owner)
        return;
    m_owner->removeEventFilter(this);
    m_owner = nullptr;
    if (QWindow *handle = windowHandle())
        handle->setTransientParent(nullptr);
}
