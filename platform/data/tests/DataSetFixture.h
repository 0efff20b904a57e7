/*
 * Shared ground for the dataset tests: a TMemoryDataSet with five fields, helpers that fill it and
 * read back ids, a counter of its signals and a way to catch error texts. SetUp opens the dataset
 * empty; a test calls addGoods() when it wants rows, and attaches a SignalCounts afterwards if the
 * filling is not to be counted.
 */
#pragma once

#include "platform/data/DataError.h"
#include "platform/data/TMemoryDataSet.h"

#include <gtest/gtest.h>

// The text has to be a valid decimal, as the optional is dereferenced directly.
inline Decimal money(const char *text) { return *Decimal::fromString(QString::fromLatin1(text)); }

// Counts the signals of a dataset.
struct SignalCounts
{
    explicit SignalCounts(TDataSet &ds)
    {
        // The slots capture this, so the object has to stay in place while the dataset can signal.
        QObject::connect(&ds, &TDataSet::dataChanged, [this] { ++dataChanged; });
        QObject::connect(&ds, &TDataSet::stateChanged, [this] { ++stateChanged; });
        QObject::connect(&ds, &TDataSet::afterScroll, [this] { ++scrolled; });
        QObject::connect(&ds, &TDataSet::afterPost, [this] { ++posted; });
        QObject::connect(&ds, &TDataSet::recordChanged, [this](int row) { changedRows.append(row); });
    }
    int dataChanged = 0;
    int stateChanged = 0;
    int scrolled = 0;
    int posted = 0;
    QList<int> changedRows;
};

// Goods: id (required), name, price (decimal 2), qty (float), day (date);
// addGoods() leaves the cursor on the first of four rows.
class DataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.addField(QStringLiteral("id"), TFieldType::Integer);
        ds.addField(QStringLiteral("name"), TFieldType::String, 40);
        ds.addField(QStringLiteral("price"), TFieldType::Decimal, 0, 15, 2);
        ds.addField(QStringLiteral("qty"), TFieldType::Float);
        ds.addField(QStringLiteral("day"), TFieldType::Date);
        // The required flag is set on a copy of the definitions and written back before
        // createDataSet, as the structure of an open dataset cannot change.
        FieldDefs defs = ds.fieldDefs();
        defs[0].required = true;
        ds.setFieldDefs(defs);
        ds.createDataSet();
    }

    void add(int id, const QVariant &name, const QVariant &price = {}, const QVariant &qty = {})
    {
        ds.append();
        ds.fieldByName(u"id")->setAsInteger(id);
        ds.fieldByName(u"name")->setValue(name);
        ds.fieldByName(u"price")->setValue(price);
        ds.fieldByName(u"qty")->setValue(qty);
        ds.post();
    }

    void addGoods()
    {
        add(1, QStringLiteral("Anvil"), QStringLiteral("12.50"), 3);
        add(2, QStringLiteral("anvil box"), QStringLiteral("3.50"), 1);
        // Bolt has no qty, and the last row has neither name nor price, which gives sorts, filters
        // and sums some nulls to deal with.
        add(3, QStringLiteral("Bolt"), QStringLiteral("0.10"));
        add(4, QVariant(), QVariant(), 2);
        ds.first();
    }

    int currentId() const { return ds.fieldByName(u"id")->asInteger(); }

    // Ids of the visible rows in cursor order; leaves the cursor on the first row.
    QList<int> visibleIds()
    {
        QList<int> ids;
        for (ds.first(); !ds.eof(); ds.next())
            ids.append(currentId());
        ds.first();
        return ids;
    }

    // Read through a packet rather than the cursor, so the current row stays where it is; row[0]
    // is the id.
    QList<int> storedIds() const
    {
        QList<int> ids;
        for (const DataRow &row : ds.toPacket().rows)
            ids.append(row[0].toInt());
        return ids;
    }

    TMemoryDataSet ds;
};

template<typename F>
QString errorOf(F &&f)
{
    try {
        f();
    } catch (const EDatabaseError &e) {
        return e.message();
    }
    // An empty result means no EDatabaseError was thrown; other exceptions pass on to the test.
    return QString();
}
