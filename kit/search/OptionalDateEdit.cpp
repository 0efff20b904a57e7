/*
 * Keeps `m_date` in step with typing, the end of editing and the popup calendar. Typing touches
 * `m_date` only when the text becomes empty; other text waits for commitText. A commit or a pick
 * emits dateChanged only for a different date, and setDate emits neither signal of this class.
 */
#include "kit/search/OptionalDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLocale>
#include <QStyle>
#include <QVBoxLayout>

OptionalDateEdit::OptionalDateEdit(QWidget *parent)
    : QLineEdit(parent), m_popup(new QWidget(this, Qt::Popup)), m_calendar(new QCalendarWidget(m_popup))
{
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    connect(m_calendar, &QCalendarWidget::clicked, this, &OptionalDateEdit::calendarPicked);
    // One pick may raise both signals; the second finds the date already taken and emits nothing.
    connect(m_calendar, &QCalendarWidget::activated, this, &OptionalDateEdit::calendarPicked);
    QAction *dropDown = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    dropDown->setObjectName(QStringLiteral("aCalendar"));
    connect(dropDown, &QAction::triggered, this, &OptionalDateEdit::showCalendar);
    connect(this, &QLineEdit::textEdited, this, &OptionalDateEdit::textWasEdited);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (commitText())
            emit dateChanged(m_date);
    });
}

QString OptionalDateEdit::displayFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // "d/M/yy" becomes "d/M/yyyy". A format that has the full year is left alone, as the
    // replacement would double it to eight letters.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

void OptionalDateEdit::setDate(const QDate &date)
{
    m_date = date.isValid() ? date : QDate();
    setText(m_date.isValid() ? QLocale().toString(m_date, displayFormat()) : QString());
}

QDate OptionalDateEdit::typedDate() const
{
    return QLocale().toDate(text().trimmed(), displayFormat());
}

bool OptionalDateEdit::commitText()
{
    // Text deleted by typing has cleared `m_date` already, so this answers false; blanks alone
    // have not, so a date is dropped here and the answer is true.
    if (text().trimmed().isEmpty()) {
        const bool changed = m_date.isValid();
        m_date = QDate();
        return changed;
    }
    const QDate typed = typedDate();
    const bool changed = typed.isValid() && typed != m_date;
    setDate(typed.isValid() ? typed : m_date);
    return changed;
}

void OptionalDateEdit::textWasEdited(const QString &text)
{
    if (text.isEmpty()) {
        m_date = QDate();
        emit emptied();
    }
}

void OptionalDateEdit::showCalendar()
{
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void OptionalDateEdit::calendarPicked(const QDate &date)
{
    m_popup->hide();
    const bool changed = date != m_date;
    setDate(date);
    if (changed)
        emit dateChanged(m_date);
}
