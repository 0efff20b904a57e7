#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

// How urgent an invoice to a customer is (AccOutStatus), as its journal
// works it out for every row; never stored.
enum class AccOutStatus { Urgent = 0, PartialyExecuted = 1, Executed = 2, NotUrgent = 3 };

// The status of an invoice shipped `checked` (0 not, 1 partly, 2 fully),
// valid until `toDate` (invalid: without end), on the working date `onDate`,
// with `unpaid` left to pay: a shipping begun tells it; an invoice whose
// validity has passed unpaid is not urgent any more. Nothing (read as urgent)
// for one whose validity has passed, paid.
std::optional<AccOutStatus> AccOutStatusOf(int checked, const QDateTime &toDate, const QDateTime &onDate,
                                           double unpaid);
// The status's word and colour in the journal (invalid: the window's text colour).
QString AccOutStatusText(AccOutStatus status);
QColor AccOutStatusColor(AccOutStatus status);
