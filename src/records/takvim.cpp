/*
 * Builds a calendar window that stays on top, deletes itself when closed, starts at 360 by 280
 * pixels and is centred on the screen. Each time it is shown or activated, it selects today and
 * turns the calendar to today's month.
 */
#include "records/takvim.h"

#include "dbui/windowhelpers.h"

#include <QCalendarWidget>
#include <QDate>
#include <QEvent>
#include <QShortcut>
#include <QVBoxLayout>

Tfrmtakvim::Tfrmtakvim(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmtakvim"));
    setWindowTitle(caption());
    setAttribute(Qt::WA_DeleteOnClose);

    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setGridVisible(true);
    MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MonthCalendar1);

    // The window takes F12 before its calendar does.
    auto *closeKey = new QShortcut(QKeySequence(Qt::Key_F12), this);
    closeKey->setContext(Qt::WindowShortcut);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);

    resize(360, 280);
    windowhelpers::centerOnScreen(this);
}

void Tfrmtakvim::FormShow()
{
    const QDate today = QDate::currentDate();
    MonthCalendar1->setSelectedDate(today);
    MonthCalendar1->setCurrentPage(today.year(), today.month());
}

void Tfrmtakvim::FormActivate()
{
    FormShow();
}

// Show and WindowActivate are both caught, so coming back from another window also resets the
// selection to today and drops a date the user had picked.
bool Tfrmtakvim::event(QEvent *event)
{
    if (event->type() == QEvent::Show)
        FormShow();
    else if (event->type() == QEvent::WindowActivate)
        FormActivate();
    // Every event, including the two handled above, still goes to the base class, which keeps its
    // own show and activation handling.
    return QWidget::event(event);
}
