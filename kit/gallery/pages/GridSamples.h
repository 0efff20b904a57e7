/*
 * Supplies an in-memory table of eighteen goods and a column list that fits it, so a page can show
 * a filled grid without a server. The two functions are tied only by field names: a column finds
 * its data through fieldName, so a field renamed in one has to be renamed in the other. The id
 * field has no column. Both functions are inline, which lets several source files include this
 * header, and each call returns fresh objects, so pages share no state.
 */
#pragma once

#include "kit/grid/GridColumns.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDate>

// Goods of a small hardware shop, for the grid pages: id, name, goods group,
// producer, price, amount in stock and the day of the last arrival.
inline TMemoryDataSet *sampleGoods(QObject *owner)
{
    // The owner becomes the data set's parent. The order of the fields added below is also the
    // order of the values in each row.
    auto *goods = new TMemoryDataSet(owner);
    goods->addField(QStringLiteral("id"), TFieldType::Integer);
    goods->addField(QStringLiteral("name"), TFieldType::String, 60);
    goods->addField(QStringLiteral("grp"), TFieldType::String, 40);
    goods->addField(QStringLiteral("producer"), TFieldType::String, 40);
    goods->addField(QStringLiteral("price"), TFieldType::Decimal, 0, 15, 2);
    goods->addField(QStringLiteral("amount"), TFieldType::Float);
    goods->addField(QStringLiteral("arrived"), TFieldType::Date);
    struct Item
    {
        const char *name;
        const char *group;
        const char *producer;
        // Kept as text so that it becomes an exact decimal; 0.05, for one, has no exact form as a
        // double.
        const char *price;
        double amount;
        // Day of March 2024, so it has to lie between 1 and 31 to give a valid date.
        int day;
    };
    // Goods of one group stand next to each other, so the rows are already in group order when
    // loaded.
    const Item items[] = {
        {"Claw hammer 450 g", "Hand tools", "Harlow Steel", "12.50", 34, 3},
        {"Rubber mallet", "Hand tools", "Harlow Steel", "8.90", 12, 5},
        {"Screwdriver set, 6 pieces, insulated handles for electrical work", "Hand tools", "Kestrel", "19.99", 21, 8},
        {"Adjustable wrench 250 mm", "Hand tools", "Kestrel", "14.20", 9, 8},
        {"Hacksaw", "Hand tools", "Northfield", "11.00", 15, 12},
        {"Cordless drill 18 V", "Power tools", "Voltbridge", "89.00", 6, 2},
        {"Angle grinder 125 mm", "Power tools", "Voltbridge", "64.50", 4, 9},
        {"Jigsaw", "Power tools", "Northfield", "72.00", 3, 14},
        {"Wood screws 4x40, box of 200", "Fasteners", "Pinecrest", "4.75", 240, 1},
        {"Wall plugs 8 mm, box of 100", "Fasteners", "Pinecrest", "3.20", 180, 1},
        {"Hex bolts M10x60", "Fasteners", "Harlow Steel", "0.35", 1500, 6},
        {"Washers M10", "Fasteners", "Harlow Steel", "0.05", 4000, 6},
        {"Masking tape 50 m", "Paint and supplies", "Colorado", "2.60", 75, 10},
        {"Paint roller 180 mm", "Paint and supplies", "Colorado", "6.40", 30, 10},
        {"Interior paint, white, 10 l", "Paint and supplies", "Colorado", "38.00", 18, 15},
        {"Safety goggles", "Work wear", "Shieldline", "5.90", 44, 4},
        {"Work gloves, leather", "Work wear", "Shieldline", "7.30", 60, 4},
        {"Ear defenders", "Work wear", "Shieldline", "16.80", 11, 11},
    };
    QList<DataRow> rows;
    // Ids follow the list, from 1 for the claw hammer to 18 for the ear defenders. An item put in
    // the middle shifts every id after it.
    int id = 1;
    for (const Item &item : items) {
        // Values go in field order. The parsed price is dereferenced at once, so each price text
        // must be a plain number with a point.
        rows.append(DataRow{id++, QString::fromUtf8(item.name), QString::fromUtf8(item.group), QString::fromUtf8(item.producer),
                     QVariant::fromValue(*Decimal::fromString(QString::fromLatin1(item.price))), item.amount,
                     QDate(2024, 3, item.day)});
    }
    // The packet carries the data set's own field definitions, so rows and fields agree without a
    // second list.
    goods->loadPacket(DataPacket{goods->fieldDefs(), rows});
    return goods;
}

// Designated initialisers must follow the order of GridColumn's members, and members left out keep
// their defaults. The arrival column is in the list but starts hidden; the five visible ones add
// up to 690 pixels.
inline QList<GridColumn> sampleGoodsColumns()
{
    return {
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .caption = QStringLiteral("Name"),
         .width = 260},
        {.name = QStringLiteral("colGroup"), .fieldName = QStringLiteral("grp"), .caption = QStringLiteral("Group"),
         .width = 150},
        {.name = QStringLiteral("colProducer"), .fieldName = QStringLiteral("producer"),
         .caption = QStringLiteral("Producer"), .width = 120},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .tag = 2,
         .caption = QStringLiteral("Price"), .width = 80},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .caption = QStringLiteral("In stock"),
         .width = 80},
        {.name = QStringLiteral("colArrived"), .fieldName = QStringLiteral("arrived"),
         .caption = QStringLiteral("Last arrival"), .visible = false, .width = 100},
    };
}
