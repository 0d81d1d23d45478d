#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>

#include "dbui/fieldlink.h"

class QCalendarWidget;
class QFrame;

// Date box: a date typed as dd.MM.yyyy (d.M.yy, '/' and '-' are read too; a
// two-digit year is 1950 to 2049), or picked from a calendar that the button
// at its right (or Alt+Down) drops down. The box may be empty.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The date the text stands for; invalid when the box is empty or its text
    // is no date.
    QDate date() const;
    // An invalid date empties the box.
    void setDate(const QDate &date);

    void showCalendar();
    // The dropped-down calendar; nullptr until it has been shown once.
    QCalendarWidget *calendar() const { return m_calendar; }
    bool isCalendarVisible() const;

signals:
    // The user picked a date in the calendar.
    void dateChosen(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pick(const QDate &date);

    QPointer<QFrame> m_popup;
    QCalendarWidget *m_calendar = nullptr;
};

// Date box bound to a date field. Clearing it stores an empty date; a text
// that is no date is refused with the engine's message when the box is left,
// and stays in the box to be put right.
class DBDateEdit : public DateEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);

    DataSource *dataSource() const override { return m_link->source(); }
    QString dataField() const override { return m_link->fieldName(); }
    bool commitPending() override { return m_link->commitText(text()); }
    void showFieldValue() override;

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    FieldLink *m_link;
};
