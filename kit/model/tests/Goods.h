#pragma once

#include "platform/data/TMemoryDataSet.h"

#include <QTableView>

// Goods: id, name, price (decimal 2), qty (float) and the calculated total :=
// price × qty; `calculations` counts the runs of the handler.
struct Goods
{
    Goods()
    {
        dataSet.addField(QStringLiteral("id"), TFieldType::Integer);
        dataSet.addField(QStringLiteral("name"), TFieldType::String, 40);
        dataSet.addField(QStringLiteral("price"), TFieldType::Decimal, 0, 15, 2);
        dataSet.addField(QStringLiteral("qty"), TFieldType::Float);
        dataSet.addCalculatedField(QStringLiteral("total"), TFieldType::Decimal, 0, 15, 2);
        dataSet.onCalcFields = [this](TDataSet &d) {
            ++calculations;
            const TField *price = d.fieldByName(u"price");
            const TField *qty = d.fieldByName(u"qty");
            if (!price->isNull() && !qty->isNull())
                d.fieldByName(u"total")->setAsFloat(price->asFloat() * qty->asFloat());
        };
    }

    // Anvil 12.50 × 3, anvil box 3.50 × 1, Bolt 0.10 without qty, a nameless row.
    void load()
    {
        load({{1, QStringLiteral("Anvil"), QStringLiteral("12.50"), 3},
              {2, QStringLiteral("anvil box"), QStringLiteral("3.50"), 1},
              {3, QStringLiteral("Bolt"), QStringLiteral("0.10")},
              {4, QVariant(), QVariant(), 2}});
    }

    void load(const QList<DataRow> &rows) { dataSet.loadPacket(DataPacket{dataSet.fieldDefs(), rows}); }

    void add(int id, const QString &name)
    {
        dataSet.append();
        dataSet.fieldByName(u"id")->setAsInteger(id);
        dataSet.fieldByName(u"name")->setAsString(name);
        dataSet.post();
    }

    int currentId() const { return dataSet.fieldByName(u"id")->asInteger(); }

    TMemoryDataSet dataSet;
    int calculations = 0;
};

// The texts of one column of a model, top to bottom.
inline QStringList columnTexts(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}
