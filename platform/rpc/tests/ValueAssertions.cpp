/*
 * Compares two values piece by piece and reports a mismatch with a path to the place where it
 * lies. expectSameValue() first demands equal types, then picks a comparison by type; lists,
 * packets and params go to helpers that call it again for their elements. The path grows on the
 * way down, so the second cell of the fourth row of a packet appears as value.rows[3][1].
 */
#include "ValueAssertions.h"

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/TParams.h"

#include <QDateTime>
#include <QDebug>
#include <gtest/gtest.h>

namespace {

void expectSameList(const QVariantList &actual, const QVariantList &expected, const QString &path)
{
    // The assertion leaves just this helper, before an index could pass the end of the shorter
    // list; the comparison goes on with the caller's next element.
    ASSERT_EQ(actual.size(), expected.size()) << qPrintable(path);
    for (qsizetype i = 0; i < expected.size(); ++i)
        expectSameValue(actual[i], expected[i], QStringLiteral("%1[%2]").arg(path).arg(i));
}

void expectSamePacket(const DataPacket &actual, const DataPacket &expected, const QString &path)
{
    EXPECT_TRUE(actual.fields == expected.fields) << qPrintable(path) << ": fields differ";
    ASSERT_EQ(actual.rows.size(), expected.rows.size()) << qPrintable(path);
    for (qsizetype i = 0; i < expected.rows.size(); ++i)
        expectSameList(actual.rows[i], expected.rows[i], QStringLiteral("%1.rows[%2]").arg(path).arg(i));
}

void expectSameParams(const TParams &actual, const TParams &expected, const QString &path)
{
    ASSERT_EQ(actual.count(), expected.count()) << qPrintable(path);
    for (qsizetype i = 0; i < expected.count(); ++i) {
        const TParam &a = actual[i];
        const TParam &e = expected[i];
        const QString at = QStringLiteral("%1[%2]").arg(path).arg(i);
        EXPECT_EQ(a.name, e.name) << qPrintable(at);
        EXPECT_EQ(a.dataType, e.dataType) << qPrintable(at);
        EXPECT_EQ(a.paramType, e.paramType) << qPrintable(at);
        EXPECT_EQ(a.size, e.size) << qPrintable(at);
        EXPECT_EQ(a.precision, e.precision) << qPrintable(at);
        EXPECT_EQ(a.scale, e.scale) << qPrintable(at);
        // The value has a path of its own, such as value[0].value for the first param.
        expectSameValue(a.value(), e.value(), at + QStringLiteral(".value"));
    }
}

} // namespace

QString describeValue(const QVariant &value)
{
    QString text;
    QDebug(&text) << value;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        text += QStringLiteral(" = %1").arg(value.value<Decimal>().toString());
    return text;
}

void expectSameValue(const QVariant &actual, const QVariant &expected, const QString &path)
{
    // Fatal, because the conversions below could turn a value of another type into a default or
    // converted one and hide the difference.
    ASSERT_EQ(actual.metaType(), expected.metaType())
        << qPrintable(path) << ": " << qPrintable(describeValue(actual)) << " instead of "
        << qPrintable(describeValue(expected));
    const QMetaType type = expected.metaType();
    if (type == QMetaType::fromType<Decimal>()) {
        // Both parts are compared: 1.50 is 150 at scale 2 and 1.5 is 15 at scale 1.
        EXPECT_EQ(actual.value<Decimal>().mantissa(), expected.value<Decimal>().mantissa()) << qPrintable(path);
        EXPECT_EQ(actual.value<Decimal>().scale(), expected.value<Decimal>().scale()) << qPrintable(path);
    } else if (type == QMetaType::fromType<DataPacket>()) {
        expectSamePacket(actual.value<DataPacket>(), expected.value<DataPacket>(), path);
    } else if (type == QMetaType::fromType<TParams>()) {
        expectSameParams(actual.value<TParams>(), expected.value<TParams>(), path);
    } else if (type == QMetaType::fromType<QVariantList>()) {
        expectSameList(actual.toList(), expected.toList(), path);
    } else if (type == QMetaType::fromType<QDateTime>()) {
        // QDateTime's own equality compares moments, so two values that show different clock times
        // in different zones would pass; date, time and time spec are therefore checked apart.
        EXPECT_EQ(actual.toDateTime().date(), expected.toDateTime().date()) << qPrintable(path);
        EXPECT_EQ(actual.toDateTime().time(), expected.toDateTime().time()) << qPrintable(path);
        EXPECT_EQ(actual.toDateTime().timeSpec(), expected.toDateTime().timeSpec()) << qPrintable(path);
    } else {
        EXPECT_TRUE(actual == expected) << qPrintable(path) << ": " << qPrintable(describeValue(actual))
                                        << " instead of " << qPrintable(describeValue(expected));
    }
}
