#pragma once

#include <QIcon>
#include <QString>

class QVariant;

// How the journals show their figures and dates.

// The width of a column that shows only a picture.
constexpr int JournalImageColumnWidth = 22;

// A sum rounded to cents, in the price format of the session.
QString JournalMoney(double value);
// The day of `value` in the short date format; empty for no date.
QString JournalDate(const QVariant &value);
// The posting mark of a document whose `checked` is 1; none otherwise.
QIcon JournalPostedIcon(const QVariant &checked);
