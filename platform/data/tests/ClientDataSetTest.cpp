/*
 * Checks how TClientDataSet turns open, execute and fetchParams into calls on an IAppServer and
 * what it takes back. The fixture joins the dataset to a fake server that first records a call,
 * with a copy of the params as sent, and then either throws or answers. Tests act on the dataset
 * and compare both sides: the recorded calls and the dataset's rows, params and state.
 */
#include "platform/data/DataError.h"
#include "platform/data/TClientDataSet.h"

#include <gtest/gtest.h>

namespace {

// A type of its own lets the tests tell a provider's exception from the dataset's own
// EDatabaseError.
class ServerFault : public std::runtime_error
{
public:
    ServerFault() : std::runtime_error("provider failed") {}
};

// Answers like a provider that takes a "docid" and gives back "total", and
// remembers every call it got.
class FakeAppServer : public IAppServer
{
public:
    struct Call
    {
        QString method;
        QString provider;
        int count = 0;
        QString commandText;
        TParams params;
    };

    DataPacket AS_GetRecords(const QString &providerName, int count, int &recsOut, int, const QString &commandText,
                             TParams &params, QVariant &) override
    {
        // Recorded before answerTotal changes the params, so the log keeps the values that came
        // in.
        record(QStringLiteral("AS_GetRecords"), providerName, params, count, commandText);
        answerTotal(params);
        recsOut = int(packet.rows.size());
        return packet;
    }

    void AS_Execute(const QString &providerName, const QString &commandText, TParams &params, QVariant &) override
    {
        record(QStringLiteral("AS_Execute"), providerName, params, 0, commandText);
        answerTotal(params);
    }

    TParams AS_GetParams(const QString &providerName, QVariant &) override
    {
        record(QStringLiteral("AS_GetParams"), providerName, {}, 0, {});
        TParams params;
        params.createParam(TFieldType::Integer, QStringLiteral("docid"));
        params.createParam(TFieldType::Integer, QStringLiteral("total"), TParamType::Output);
        return params;
    }

    QStringList AS_GetProviderNames() override { return {}; }

    QList<Call> calls;
    bool failing = false;
    // One integer field with rows 1 and 2; public so that a test can change what the next open
    // returns.
    DataPacket packet{{FieldDef{QStringLiteral("id"), TFieldType::Integer}}, {{1}, {2}}};

private:
    void record(const QString &method, const QString &provider, const TParams &params, int count,
                const QString &commandText)
    {
        calls.append({method, provider, count, commandText, params});
        // The call is logged before the throw, so a failed call still counts in calls.
        if (failing)
            throw ServerFault();
    }

    static void answerTotal(TParams &params)
    {
        // Without a total parameter nothing is answered and docid is not needed. With both, docid
        // 7 gives 70.
        if (TParam *total = params.findParam(u"total"))
            total->setValue(params.paramByName(u"docid").asInteger() * 10);
    }
};

class ClientDataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cds.setRemoteServer(&server);
        cds.setProviderName(QStringLiteral("pDoc_Get"));
        cds.params().createParam(TFieldType::Integer, QStringLiteral("docid")).setValue(7);
        cds.params().createParam(TFieldType::Integer, QStringLiteral("total"), TParamType::Output);
    }

    // Declared before cds and so destroyed after it, because cds is given a pointer to it.
    FakeAppServer server;
    TClientDataSet cds;
};

TEST_F(ClientDataSetTest, OpenAsksTheProviderForAllRowsWithTheParams)
{
    cds.open();
    ASSERT_EQ(server.calls.size(), 1);
    const FakeAppServer::Call &call = server.calls.first();
    EXPECT_EQ(call.method, u"AS_GetRecords");
    EXPECT_EQ(call.provider, u"pDoc_Get");
    // A count of -1 stands for all rows.
    EXPECT_EQ(call.count, -1);
    EXPECT_TRUE(call.commandText.isEmpty());
    EXPECT_EQ(call.params.paramByName(u"docid").asInteger(), 7);
    EXPECT_EQ(cds.recordCount(), 2);
    EXPECT_EQ(cds.fieldByName(u"id")->asInteger(), 1);
    EXPECT_EQ(cds.params().paramByName(u"total").asInteger(), 70) << "output values come back";
}

TEST_F(ClientDataSetTest, ExecuteRunsTheProviderAndTakesOutputValues)
{
    cds.execute();
    ASSERT_EQ(server.calls.size(), 1);
    EXPECT_EQ(server.calls.first().method, u"AS_Execute");
    EXPECT_EQ(server.calls.first().provider, u"pDoc_Get");
    EXPECT_EQ(server.calls.first().params.paramByName(u"docid").asInteger(), 7);
    EXPECT_EQ(cds.params().paramByName(u"total").asInteger(), 70);
    // execute brings no rows, so the dataset stays closed.
    EXPECT_FALSE(cds.isActive());
}

TEST_F(ClientDataSetTest, FetchParamsReplacesTheParams)
{
    // A parameter the server does not know shows that the list is replaced, not merged.
    cds.params().clear();
    cds.params().createParam(TFieldType::String, QStringLiteral("stale"));
    cds.fetchParams();
    ASSERT_EQ(server.calls.size(), 1);
    EXPECT_EQ(server.calls.first().method, u"AS_GetParams");
    EXPECT_EQ(server.calls.first().provider, u"pDoc_Get");
    EXPECT_EQ(cds.params().count(), 2);
    EXPECT_EQ(cds.params().findParam(u"stale"), nullptr);
    // Found in upper case because parameter lookup ignores case.
    EXPECT_EQ(cds.params().paramByName(u"TOTAL").paramType, TParamType::Output);
}

TEST_F(ClientDataSetTest, MissingServerOrProviderIsRefusedBeforeAnyCall)
{
    TClientDataSet bare;
    bare.setObjectName(QStringLiteral("cdsDoc"));
    // Neither server nor provider is set yet; the next step adds the server, so what is missing
    // from there on is the provider name.
    EXPECT_THROW(bare.open(), EDatabaseError);
    bare.setRemoteServer(&server);
    try {
        bare.execute();
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), u"Dataset 'cdsDoc' has no provider name");
    }
    EXPECT_THROW(bare.fetchParams(), EDatabaseError);
    EXPECT_TRUE(server.calls.isEmpty());
}

TEST_F(ClientDataSetTest, ServerErrorsPassThroughUnchanged)
{
    server.failing = true;
    // EXPECT_THROW fails if the error arrives wrapped in an unrelated type.
    EXPECT_THROW(cds.open(), ServerFault);
    EXPECT_FALSE(cds.isActive());
    EXPECT_THROW(cds.execute(), ServerFault);
    EXPECT_THROW(cds.fetchParams(), ServerFault);
}

TEST_F(ClientDataSetTest, LocalEditsAreNotSentAnywhere)
{
    cds.open();
    cds.edit();
    cds.fieldByName(u"id")->setAsInteger(5);
    cds.post();
    // The appended row makes three and the delete brings the count back to two, while the call
    // made by open stays the single one.
    cds.append();
    cds.post();
    cds.deleteRecord();
    EXPECT_EQ(server.calls.size(), 1);
    EXPECT_EQ(cds.recordCount(), 2);
}

TEST_F(ClientDataSetTest, ReopeningFetchesAgain)
{
    cds.open();
    server.packet.rows.append(DataRow{3});
    // Set while the dataset is open; the value goes out with the next open.
    cds.params().paramByName(u"docid").setValue(8);
    cds.close();
    cds.open();
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(server.calls.last().params.paramByName(u"docid").asInteger(), 8);
}

// A subclass does its own step first and then leaves the call to the base.
class MarkingDataSet : public TClientDataSet
{
protected:
    DataPacket openCursor() override
    {
        // Added before the base call, which sends the params, so the server sees it.
        params().createParam(TFieldType::Integer, QStringLiteral("marked")).setValue(1);
        return TClientDataSet::openCursor();
    }
};

TEST_F(ClientDataSetTest, SubclassStepRunsBeforeTheProviderCall)
{
    MarkingDataSet marking;
    marking.setRemoteServer(&server);
    marking.setProviderName(QStringLiteral("pDoc_Get"));
    // No total parameter here, so the fake server fills in nothing.
    marking.params().createParam(TFieldType::Integer, QStringLiteral("docid")).setValue(1);
    marking.open();
    ASSERT_EQ(server.calls.size(), 1);
    EXPECT_NE(server.calls.first().params.findParam(u"marked"), nullptr);
}

} // namespace
