#pragma once

// What the tests of the waybill prints share: a position, the values a print
// answers, and the cases of the sort and the item text, which both prints
// follow alike.

#include "documents/model/DocPosTable.h"
#include "platform/data/TDataSet.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <string>

inline DocPos position(const QString &name, double amount, double price, double nds = 20)
{
    DocPos pos;
    pos.matname = name;
    pos.amount = amount;
    pos.price = price;
    pos.nds = nds;
    pos.onvalue = 1;
    return pos;
}

template<typename Print>
double number(const Print &print, const QString &name)
{
    return print.value(name).value_or(QVariant()).toDouble();
}

inline double field(const TDataSet &table, const char *name)
{
    return table.fieldByName(QString::fromLatin1(name))->asFloat();
}

template<typename Print>
QStringList printedNames(Print &print)
{
    QStringList printed;
    for (print.mdReport.first(); !print.mdReport.eof(); print.mdReport.next())
        printed << print.mdReport.fieldByName(u"matname")->asString();
    return printed;
}

// A test name of a case's description.
inline std::string caseName(const char *what)
{
    QString name = QString::fromLatin1(what);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    return name.toStdString();
}

// Three goods in the order of the grid, whose names and articles sort apart.
inline QList<DocPos> threeGoods()
{
    const QList<std::pair<QString, QString>> goods{
        {QStringLiteral("beta"), QStringLiteral("A-3")},
        {QStringLiteral("Alpha"), QStringLiteral("a-2")},
        {QStringLiteral("gamma"), QStringLiteral("A-1")}};
    QList<DocPos> positions;
    for (const auto &[name, artikul] : goods) {
        DocPos pos = position(name, 1, 1);
        pos.artikul = artikul;
        positions << pos;
    }
    return positions;
}

struct SortCase
{
    int sortField;
    bool desc;
    QStringList names;
};

inline const SortCase SortCases[] = {
    {0, false, {"beta", "Alpha", "gamma"}}, {0, true, {"beta", "Alpha", "gamma"}},
    {1, false, {"Alpha", "beta", "gamma"}}, {1, true, {"gamma", "beta", "Alpha"}},
    {2, false, {"gamma", "Alpha", "beta"}}, {2, true, {"beta", "Alpha", "gamma"}},
    {7, false, {"beta", "Alpha", "gamma"}}, {5, true, {"beta", "Alpha", "gamma"}}};

struct ItemCase
{
    int showModel;
    QString item;
};

inline const ItemCase ItemCases[] = {{0, "Drill"}, {1, "DR-18"}, {2, "Drill\r\n(DR-18)"}, {3, "Drill"}};
