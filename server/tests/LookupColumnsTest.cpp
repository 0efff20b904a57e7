// Columns a provider's rows take from a lookup provider, through a real server.

#include "platform/data/DataPacket.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/SharedTestServer.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

class LookupColumns : public SharedTestServer
{
protected:
    static std::unique_ptr<rpc::Client> admin()
    {
        // The order is fixed: connect, tell the client's details, then log in. The session can
        // read providers only after that.
        auto c = std::make_unique<rpc::Client>();
        c->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        c->call(QStringLiteral("SetClientInfo"), {QStringLiteral("10.9.8.7"), QStringLiteral("lookup-test"), QVariant()});
        c->call(QStringLiteral("CheckLogin"), {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0});
        return c;
    }

    // A count of -1 asks for all rows, a positive one cuts the answer after that many. A refused
    // read leaves here as rpc::RemoteError.
    static DataPacket records(rpc::Client &c, const QString &provider, int count = -1)
    {
        return c.call(QStringLiteral("AS_GetRecords"),
                      {provider, count, 0, QString(), QVariant::fromValue(TParams()), QVariant()})
            .result.value<DataPacket>();
    }

    // The values come back in the order of `names` and not of the packet, so callers can compare
    // them by position.
    static QVariantList columns(const DataPacket &packet, const DataRow &row, const QStringList &names)
    {
        QVariantList values;
        for (const QString &name : names)
            values.append(row.value(packet.fieldIndex(name)));
        return values;
    }
};

TEST_F(LookupColumns, EachRowTakesTheColumnsOfItsKeysAfterItsOwn)
{
    auto c = admin();
    const DataPacket packet = records(*c, QStringLiteral("pTestLookups_List"));
    QStringList names;
    // Names are compared in small letters, but their order counts: the provider's own three
    // columns, then the three of the first lookup, then the three of the second.
    for (const FieldDef &field : packet.fields)
        names.append(field.name.toLower());
    EXPECT_EQ(names, QStringList({"id", "itemid", "otherid", "name", "price", "ondate", "othername", "otherprice",
                                  "otherdate"}));
    // The loop below reads rows 0 to 3 by index, so a shorter answer has to stop the test here.
    ASSERT_EQ(packet.rows.size(), 4);
    const QVariant none;
    // As the cells read as text: decimals with their scale.
    const QVariantList first{QStringLiteral("first"), QStringLiteral("12.5000"), QDate(2024, 3, 1)};
    const QVariantList second{QStringLiteral("second"), QStringLiteral("0.1250"), QDate(2024, 3, 2)};
    const QVariantList third{QStringLiteral("third"), QStringLiteral("1000.0000"), QDate(2024, 3, 3)};
    const QVariantList nothing{none, none, none};
    struct Case
    {
        const char *what;
        QVariantList item;
        QVariantList other;
    };
    // The cases stand in the order of the rows, and each is compared with the row of the same
    // number. In the last one both keys name the row "first", which the first row already fetched
    // under one lookup, so a row fetched once must serve both sets of columns.
    const Case cases[] = {
        {"keys found", first, second},
        {"a null key", nothing, third},
        {"a key of no row, and a null one", nothing, nothing},
        {"a key read before, under both lookups", first, first},
    };
    const QStringList itemColumns{"name", "price", "ondate"};
    const QStringList otherColumns{"othername", "otherprice", "otherdate"};
    for (int row = 0; row < 4; ++row) {
        const Case &expected = cases[row];
        const QVariantList item = columns(packet, packet.rows[row], itemColumns);
        const QVariantList other = columns(packet, packet.rows[row], otherColumns);
        for (int column = 0; column < 3; ++column) {
            // Null is compared on its own, because a null value and an empty text both read as an
            // empty string. The text is compared only where a value is expected.
            EXPECT_EQ(item[column].isNull(), expected.item[column].isNull()) << expected.what;
            EXPECT_EQ(other[column].isNull(), expected.other[column].isNull()) << expected.what;
            if (!expected.item[column].isNull())
                EXPECT_EQ(item[column].toString(), expected.item[column].toString()) << expected.what;
            if (!expected.other[column].isNull())
                EXPECT_EQ(other[column].toString(), expected.other[column].toString()) << expected.what;
        }
    }
}

TEST_F(LookupColumns, AnAnswerCutShortStillCarriesTheLookedUpColumns)
{
    auto c = admin();
    // One row of the four is asked for. Its second key leads to "second", so the lookup is filled
    // in for the rows that are sent even when the answer stops early.
    const DataPacket packet = records(*c, QStringLiteral("pTestLookups_List"), 1);
    ASSERT_EQ(packet.rows.size(), 1);
    EXPECT_EQ(packet.rows[0].value(packet.fieldIndex(u"othername")).toString(), "second");
}

TEST_F(LookupColumns, ALookupIsNeverReadAlone)
{
    auto c = admin();
    // The lookup provider serves other providers' rows only. Asking for its records directly is
    // refused by the server, and the refusal arrives as an exception from the call.
    EXPECT_THROW(records(*c, QStringLiteral("pTestItems_Lookup")), rpc::RemoteError)
        << "not even by the administrator";
}

} // namespace
