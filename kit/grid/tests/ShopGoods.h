#pragma once

#include "kit/grid/GridColumns.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDate>

// Goods of a small shop: id, name, goods group, producer, price (decimal) and
// the day of arrival, with the columns a list window declares for them.
struct ShopGoods
{
    ShopGoods()
    {
        dataSet.addField(QStringLiteral("id"), TFieldType::Integer);
        dataSet.addField(QStringLiteral("name"), TFieldType::String, 60);
        dataSet.addField(QStringLiteral("grp"), TFieldType::String, 40);
        dataSet.addField(QStringLiteral("producer"), TFieldType::String, 40);
        dataSet.addField(QStringLiteral("price"), TFieldType::Decimal, 0, 15, 2);
        dataSet.addField(QStringLiteral("arrived"), TFieldType::Date);
        load();
    }

    // Hammer and saw (hand tools), drill (power tools), screws and nails
    // (fasteners), in that order of ids; the saw and the nails from Kestrel.
    void load()
    {
        load({row(1, "Hammer", "Hand tools", "Harlow", "12.50", 3), row(2, "Drill", "Power tools", "Volt", "89.00", 2),
              row(3, "Screws", "Fasteners", "Pine", "4.75", 1), row(4, "Saw", "Hand tools", "Kestrel", "11.00", 12),
              row(5, "Nails", "Fasteners", "Kestrel", "2.10", 1)});
    }
    void load(const QList<DataRow> &rows) { dataSet.loadPacket(DataPacket{dataSet.fieldDefs(), rows}); }

    // A null `group` leaves the goods without one.
    static DataRow row(int id, const char *name, const char *group, const char *producer, const char *price, int day)
    {
        return {id, QString::fromUtf8(name), group ? QVariant(QString::fromUtf8(group)) : QVariant(),
                QString::fromUtf8(producer), QVariant::fromValue(*Decimal::fromString(QString::fromLatin1(price))),
                QDate(2024, 3, day)};
    }

    void add(int id, const QString &name, const QString &group)
    {
        dataSet.append();
        dataSet.fieldByName(u"id")->setAsInteger(id);
        dataSet.fieldByName(u"name")->setAsString(name);
        dataSet.fieldByName(u"grp")->setAsString(group);
        dataSet.post();
    }

    // Puts the cursor on the goods and sets one field.
    void set(int id, const char16_t *field, const QVariant &value)
    {
        dataSet.locate(QStringLiteral("id"), {id});
        dataSet.edit();
        dataSet.fieldByName(field)->setValue(value);
        dataSet.post();
    }

    static QList<GridColumn> columns()
    {
        return {
            {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .caption = QStringLiteral("Name"),
             .width = 120},
            {.name = QStringLiteral("colGroup"), .fieldName = QStringLiteral("grp"), .caption = QStringLiteral("Group"),
             .width = 100},
            {.name = QStringLiteral("colProducer"), .fieldName = QStringLiteral("producer"),
             .caption = QStringLiteral("Producer"), .width = 100},
            {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .tag = 2,
             .caption = QStringLiteral("Price"), .width = 70},
            {.name = QStringLiteral("colArrived"), .fieldName = QStringLiteral("arrived"),
             .caption = QStringLiteral("Arrived"), .visible = false, .width = 90},
        };
    }

    TMemoryDataSet dataSet;
};
