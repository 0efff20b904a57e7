#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A date field that may be empty: the user types a date in the locale's
// short format (with the full year) or picks one from a drop-down calendar.
// A typed date is taken when the editing ends; a text that is no date gives
// way to the last date taken.
class OptionalDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    // Null while the field is empty.
    QDate date() const { return m_date; }
    // Shows `date` (empty for a null date) without telling anyone.
    void setDate(const QDate &date);
    // The date the text stands for now; null when it is empty or no date.
    QDate typedDate() const;
    // Takes the typed text as the date; a text that is no date is replaced
    // by the last date taken. Answers whether the date changed.
    bool commitText();

    static QString displayFormat();

    QCalendarWidget *calendar() const { return m_calendar; }
    void showCalendar();

signals:
    // The user took another date (typed or picked).
    void dateChanged(const QDate &date);
    // The user emptied the field.
    void emptied();

private:
    void textWasEdited(const QString &text);
    void calendarPicked(const QDate &date);

    QDate m_date;
    QWidget *m_popup;
    QCalendarWidget *m_calendar;
};
