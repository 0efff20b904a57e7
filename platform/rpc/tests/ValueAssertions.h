#pragma once

#include <QString>
#include <QVariant>

// Checks that `actual` is `expected` with the same type all the way down: an int is
// not a qlonglong, a date is not a date-time or a text, 1.50 is not 1.5.
void expectSameValue(const QVariant &actual, const QVariant &expected, const QString &path = QStringLiteral("value"));

QString describeValue(const QVariant &value);
