/*
 * Provides a line edit for dd.MM.yyyy dates with a calendar drop-down, opened from the trailing
 * icon or with Alt+Down. Picking a day sets the text and emits dateChosen. DBDateEdit binds this
 * control to a field through FieldLink: user typing and calendar picks go to the link, and
 * showFieldValue writes the link's text back into the box.
 */
#include "dbui/dateedit.h"

#include "dataset/fieldformat.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Also sets the box's maximum length, which is ten characters.
const QString dateFormat = QStringLiteral("dd.MM.yyyy");

// A small calendar sheet for the drop-down button.
QIcon calendarIcon(const QPalette &palette)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor ink = palette.color(QPalette::Text);
    p.setPen(ink);
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(3 + col * 3, 7 + row * 2, 1, 1);
    return QIcon(pixmap);
}

// The drop-down holding the calendar; Escape closes it.
class CalendarPopup : public QFrame {
public:
    // As a Qt::Popup the frame closes on a click outside it, and this class adds closing on
    // Escape.
    explicit CalendarPopup(QWidget *owner) : QFrame(owner, Qt::Popup)
    {
        setFrameShape(QFrame::Box);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            hide();
            return;
        }
        QFrame::keyPressEvent(event);
    }
};

} // namespace

// The validator lets through only digits and . / -, so partial texts are accepted while typing;
// date() leaves the parsing to fieldformat::parseDate.
DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(int(dateFormat.size()));
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]*")), this));
    QAction *drop = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    connect(drop, &QAction::triggered, this, &DateEdit::showCalendar);
}

QDate DateEdit::date() const
{
    return fieldformat::parseDate(text());
}

// An invalid date clears the box.
void DateEdit::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(dateFormat) : QString());
}

bool DateEdit::isCalendarVisible() const
{
    return m_popup && m_popup->isVisible();
}

// Builds the popup on first use and reuses it afterwards. The calendar opens on the typed date, or
// on today when the text is no valid date.
void DateEdit::showCalendar()
{
    if (!m_popup) {
        m_popup = new CalendarPopup(this);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setGridVisible(true);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
    }
    const QDate shown = date();
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_popup->adjustSize();

    // Below the box, or above it when the screen ends first.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        const QSize size = m_popup->sizeHint();
        // Flips the popup above the box when it would pass the screen's bottom. The x position is
        // clamped to the screen, and the max keeps the clamp range valid when the popup is wider
        // than the screen.
        if (at.y() + size.height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

// Both a click and an activation on a day land here; focus returns to the box before dateChosen is
// emitted.
void DateEdit::pick(const QDate &date)
{
    if (m_popup)
        m_popup->hide();
    setDate(date);
    setFocus(Qt::PopupFocusReason);
    emit dateChosen(date);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        showCalendar();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// textEdited fires only for user edits, not for setText, and the isUpdating checks skip any
// changes the link makes itself. A calendar pick that the link refuses is undone by refresh, which
// shows the stored value again.
DBDateEdit::DBDateEdit(QWidget *parent) : DateEdit(parent), m_link(new FieldLink(this, this))
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_link->isUpdating())
            m_link->typed(text);
    });
    connect(this, &DateEdit::dateChosen, this, [this](const QDate &date) {
        if (!m_link->isUpdating() && !m_link->writeValue(date))
            m_link->refresh();
    });
}

void DBDateEdit::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DBDateEdit::showFieldValue()
{
    // setText is skipped when the text is unchanged, so a refresh does not move the cursor of a
    // box being typed in.
    const QString text = m_link->displayText();
    if (text != this->text())
        setText(text);
}

void DBDateEdit::focusOutEvent(QFocusEvent *event)
{
    DateEdit::focusOutEvent(event);
    // The link hears about the focus loss after QLineEdit has finished handling it, and is given
    // the reason.
    m_link->focusLeft(event->reason());
}
