/*
 * Finds which reference books of a database are still empty and writes a first record into each
 * one the caller asks for. MissingFirstBooks opens every book's list provider and reports the
 * books whose list has no rows. WriteFirstBooks takes the finished records and hands each to the
 * writer for its book, which fetches a key with GetMaxID and inserts through the book's own
 * provider. Nothing is kept between calls, and errors are not caught here, so a throwing provider
 * call ends the run and reaches the caller's transaction.
 */
#include "shell/wizard/FirstBooks.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

#include <QVariant>

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a book added
// without a list provider. The empty name after it is reached only by a value outside the enum.
QString listProvider(FirstBook book)
{
    switch (book) {
    case FirstBook::Unit:
        return QStringLiteral("pMeasures_List");
    case FirstBook::Currency:
        return QStringLiteral("pCurrency_List");
    case FirstBook::GoodsGroup:
        return QStringLiteral("pMatGroup_List");
    case FirstBook::ServiceGroup:
        return QStringLiteral("pSvcGroup_List");
    case FirstBook::Bank:
        return QStringLiteral("pBanks_List");
    }
    return {};
}

void writeUnit(TdnSocketConnection &connection, const FirstBookRecord &unit)
{
    ExecuteProvider(connection, QStringLiteral("pMeasures_Ins"),
                    {{QStringLiteral("mid"), GetMaxID(connection, QStringLiteral("measures"), QStringLiteral("mid"))},
                     {QStringLiteral("name"), unit.name},
                     {QStringLiteral("shortname"), unit.shortName},
                     {QStringLiteral("code"), QString()},
                     {QStringLiteral("def"), 1},
                     {QStringLiteral("deleted"), 0}});
}

// Two inserts make one usable base currency: the currency row and its first rate. Both belong in
// one transaction, or a failure between them would leave a currency without a rate.
void writeBaseCurrency(TdnSocketConnection &connection, const FirstBookRecord &currency, const QDate &onDate)
{
    // Fetched once and kept, because the rate row below has to refer to the same currency.
    const int currid = GetMaxID(connection, QStringLiteral("currency"), QStringLiteral("currid"));
    ExecuteProvider(connection, QStringLiteral("pCurrency_Ins"),
                    {{QStringLiteral("currid"), currid},
                     {QStringLiteral("name"), currency.name},
                     {QStringLiteral("shortname"), currency.shortName},
                     {QStringLiteral("repshortname"), QString()},
                     {QStringLiteral("repfracname"), QString()},
                     {QStringLiteral("def"), 1}});
    ExecuteProvider(connection, QStringLiteral("pCurrency_RateIns"),
                    {{QStringLiteral("rateid"), GetMaxID(connection, QStringLiteral("currencyrate"), QStringLiteral("rateid"))},
                     {QStringLiteral("currid"), currid},
                     {QStringLiteral("ondate"), onDate},
                     {QStringLiteral("onvalue"), 1.0}});
}

void writeGoodsGroup(TdnSocketConnection &connection, const FirstBookRecord &group)
{
    // The key is needed twice: a group at the top of the tree names itself as its parent, so with
    // grpid 5 the row also gets pid 5.
    const int grpid = GetMaxID(connection, QStringLiteral("matgroup"), QStringLiteral("grpid"));
    ExecuteProvider(connection, QStringLiteral("pMatGroup_Ins"),
                    {{QStringLiteral("grpid"), grpid},
                     {QStringLiteral("pid"), grpid},
                     {QStringLiteral("name"), group.name},
                     {QStringLiteral("nds"), QVariant(QMetaType::fromType<double>())}});
}

void writeServiceGroup(TdnSocketConnection &connection, const FirstBookRecord &group)
{
    const int svcid = GetMaxID(connection, QStringLiteral("services"), QStringLiteral("svcid"));
    // A typed null: the parameter stays an integer but has no value, as a group has neither a
    // currency nor a unit of its own.
    const QVariant noInteger(QMetaType::fromType<int>());
    ExecuteProvider(connection, QStringLiteral("pSvc_Ins"),
                    {{QStringLiteral("svcid"), svcid},
                     {QStringLiteral("name"), group.name},
                     {QStringLiteral("artikul"), QString()},
                     {QStringLiteral("isgrp"), 1},
                     {QStringLiteral("istransport"), 0},
                     {QStringLiteral("notes"), QString()},
                     {QStringLiteral("currid"), noInteger},
                     {QStringLiteral("isnormed"), 0},
                     {QStringLiteral("norm"), 0.0},
                     {QStringLiteral("mid"), noInteger},
                     {QStringLiteral("price"), 0.0},
                     {QStringLiteral("pid"), svcid}});
}

// The record's short name goes into mfo, and it may be empty.
void writeBank(TdnSocketConnection &connection, const FirstBookRecord &bank)
{
    ExecuteProvider(connection, QStringLiteral("pBanks_Ins"),
                    {{QStringLiteral("bankid"), GetMaxID(connection, QStringLiteral("banks"), QStringLiteral("bankid"))},
                     {QStringLiteral("name"), bank.name},
                     {QStringLiteral("coracc"), QString()},
                     {QStringLiteral("mfo"), bank.shortName},
                     {QStringLiteral("address"), QString()},
                     {QStringLiteral("www"), QString()},
                     {QStringLiteral("def"), 1}});
}

} // namespace

QList<FirstBook> MissingFirstBooks(TdnSocketConnection &connection)
{
    // Filled in the order of the loop's list, so a database without a unit and a bank gives Unit,
    // then Bank.
    QList<FirstBook> missing;
    for (const FirstBook book :
         {FirstBook::Unit, FirstBook::Currency, FirstBook::GoodsGroup, FirstBook::ServiceGroup, FirstBook::Bank}) {
        if (OpenProvider(connection, listProvider(book))->isEmpty())
            missing.append(book);
    }
    return missing;
}

void WriteFirstBooks(TdnSocketConnection &connection, const QList<FirstBookRecord> &records, const QDate &onDate)
{
    // Records are written in the order given. An empty list writes nothing, which is how a caller
    // with no missing books passes through.
    for (const FirstBookRecord &record : records) {
        switch (record.book) {
        case FirstBook::Unit:
            writeUnit(connection, record);
            break;
        case FirstBook::Currency:
            writeBaseCurrency(connection, record, onDate);
            break;
        case FirstBook::GoodsGroup:
            writeGoodsGroup(connection, record);
            break;
        case FirstBook::ServiceGroup:
            writeServiceGroup(connection, record);
            break;
        case FirstBook::Bank:
            writeBank(connection, record);
            break;
        }
    }
}
