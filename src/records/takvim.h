#pragma once

#include <QWidget>

class QCalendarWidget;

// The calendar window: one month calendar filling a sizeable window that stays
// on top. It turns to today whenever it is shown or the user comes back to it.
// F12 or the close box closes it, and a closed calendar is deleted; each use
// of "Takvim" makes a new one, so several can be open at once.
class Tfrmtakvim : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmtakvim(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Detaylı Takvim"); }

    QCalendarWidget *MonthCalendar1 = nullptr;

    void FormShow();
    void FormActivate();

protected:
    bool event(QEvent *event) override;
};
