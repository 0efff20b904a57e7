// The business objects without a server: the list history, the texts of a
// partner's address and account, the reading of rows through column maps, and
// loads that have no connection.

#include "core/data/dnClientDataSet.h"
#include "core/objects/vtContract.h"
#include "core/objects/vtDiscCard.h"
#include "core/objects/vtFunctionBuffer.h"
#include "core/objects/vtKAgent.h"
#include "core/objects/vtOrder.h"
#include "core/objects/vtPayDoc.h"
#include "core/objects/vtWarehouse.h"
#include "platform/data/DataError.h"
#include "platform/data/TMemoryDataSet.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// ---- TvtFunctionBuffer

// A history driven by a script of steps: "+X" adds the list captioned X,
// "<" goes back, ">" goes forward, "=n" goes to entry n.
struct HistoryCase
{
    // Becomes part of the test's name through the generator below, so it must be unique among the
    // cases and hold only letters, digits and underscores.
    const char *name;
    int maxCount;
    const char *steps;
    const char *entries; // captions in order, joined by ","
    int index;
    // Only the steps "<", ">" and "=n" count here, one signal each even when the current entry
    // stays; adding emits nothing.
    int changes;         // OnChange signals
    // Both this and isLast hold for an empty buffer, whose index is -1.
    bool isFirst;
    bool isLast;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const HistoryCase &c, std::ostream *os)
{
    *os << c.name;
}

class FunctionBufferHistory : public ::testing::TestWithParam<HistoryCase>
{
protected:
    // Replays the script from left to right on the fixture's one buffer. A step of any other form
    // is passed over without a failure.
    void run(const QString &steps)
    {
        // Skipping empty parts lets an empty script run no step at all, which the untouched buffer
        // case needs.
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
            // Entries differ by caption alone, which is enough to follow each one's place in the
            // order.
            if (step.startsWith(u'+'))
                m_buffer.Add(1, 10, step.mid(1), QStringLiteral("TfmList"), 0, 0, 0);
            else if (step == u"<")
                m_buffer.GoBack();
            else if (step == u">")
                m_buffer.GoForward();
            else if (step.startsWith(u'='))
                m_buffer.GoToItem(step.mid(1).toInt());
        }
    }
    // Joins the captions from the oldest place to the newest, so one comparison checks both the
    // number of entries and their order.
    QString entries() const
    {
        QStringList captions;
        for (int i = 0; i < m_buffer.GetCount(); ++i)
            captions << m_buffer.GetItem(i)->Caption();
        return captions.join(u',');
    }

    TvtFunctionBuffer m_buffer;
};

TEST_P(FunctionBufferHistory, KeepsEntriesAndCurrentIndex)
{
    const HistoryCase &c = GetParam();
    // The limit is set before the steps because setMaxCount trims nothing itself; entries are
    // dropped only while adding.
    m_buffer.setMaxCount(c.maxCount);
    int changes = 0;
    // Connected before the script runs, so that no move in it is missed.
    QObject::connect(&m_buffer, &TvtFunctionBuffer::OnChange, [&] { ++changes; });
    run(QString::fromLatin1(c.steps));
    EXPECT_EQ(entries(), QString::fromLatin1(c.entries));
    EXPECT_EQ(m_buffer.Index(), c.index);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(m_buffer.IsFirst(), c.isFirst);
    EXPECT_EQ(m_buffer.IsLast(), c.isLast);
    // Compares addresses: the current entry must be the very object stored at the index, and an
    // empty buffer has none.
    EXPECT_EQ(m_buffer.GetCurrent(), c.index >= 0 ? m_buffer.GetItem(c.index) : nullptr);
}

// With A, B, C, D, going back twice makes B current at index 1. Adding E swaps B with D, giving A,
// D, C, B, and appends E at index 4. With a limit of 3, one step back from C makes B current;
// adding D swaps B with C, the fourth entry pushes out A, and the index falls from 3 to 2.
const HistoryCase historyCases[] = {
    {"Empty", 10, "", "", -1, 0, true, true},
    {"GoingBackInAnEmptyBufferKeepsNoEntry", 10, "< > =3", "", -1, 3, true, true},
    {"AddingAppendsAndMakesCurrent", 10, "+A +B +C", "A,B,C", 2, 0, false, true},
    {"GoingBackTwiceThenAddingMovesTheCurrentEntryToTheEnd", 10, "+A +B +C +D < < +E", "A,D,C,B,E", 4, 2, false,
     true},
    {"AddingWhileOnTheFirstOfTwoSwapsThem", 10, "+A +B < +C", "B,A,C", 2, 1, false, true},
    {"AnEleventhEntryDropsTheOldest", 10, "+A +B +C +D +E +F +G +H +I +J +K", "B,C,D,E,F,G,H,I,J,K", 9, 0, false,
     true},
    {"ASwapThatOverflowsDropsTheOldest", 3, "+A +B +C < +D", "C,B,D", 2, 1, false, true},
    {"NoLimitWithMaxCountZero", 0, "+A +B +C +D +E +F +G +H +I +J +K +L", "A,B,C,D,E,F,G,H,I,J,K,L", 11, 0, false,
     true},
    {"GoingBackOnTheFirstEntryStaysAndStillTells", 10, "+A +B < <", "A,B", 0, 2, true, false},
    {"GoingForwardOnTheLastEntryStays", 10, "+A +B >", "A,B", 1, 1, false, true},
    {"GoingBackThenForward", 10, "+A +B +C < < >", "A,B,C", 1, 3, false, false},
    {"GoingToAnEntryBeyondTheEndTakesTheLast", 10, "+A +B +C =0 =7", "A,B,C", 2, 2, false, true},
    {"GoingToANegativeEntryTakesTheFirst", 10, "+A +B +C =-4", "A,B,C", 0, 1, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, FunctionBufferHistory, ::testing::ValuesIn(historyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The numbers passed to Add all differ, so two arguments swapped on their way to the getters would
// show.
TEST(FunctionBuffer, AddAnswersTheNewEntryWithItsValues)
{
    TvtFunctionBuffer buffer;
    TvtFunctionItem *item = buffer.Add(3, 42, QStringLiteral("Waybills"), QStringLiteral("TfmWaybill"), 7, 100, 5);
    ASSERT_EQ(item, buffer.GetCurrent());
    EXPECT_EQ(item->Owner(), &buffer);
    EXPECT_EQ(item->Kind(), 3);
    EXPECT_EQ(item->FunID(), 42);
    EXPECT_EQ(item->Caption(), "Waybills");
    EXPECT_EQ(item->ClassName(), "TfmWaybill");
    EXPECT_EQ(item->Param(), 7);
    EXPECT_EQ(item->ID(), 100);
    EXPECT_EQ(item->PosID(), 5);

    // The pointer from Add is the stored entry and not a copy, so changes made through it are seen
    // through GetCurrent.
    item->SetID(101);
    item->SetPosID(0);
    EXPECT_EQ(buffer.GetCurrent()->ID(), 101);
    EXPECT_EQ(buffer.GetCurrent()->PosID(), 0);
    EXPECT_EQ(buffer.GetItem(1), nullptr);
    EXPECT_EQ(buffer.GetItem(-1), nullptr);
}

// ---- TvtKAgent texts

FieldDef stringField(const char *name)
{
    return {QString::fromLatin1(name), TFieldType::String, 255};
}

// Cells belong to fields by position, so each row must list its values in the order of the fields
// given here.
DataPacket addressRows(const QList<DataRow> &rows)
{
    DataPacket packet;
    packet.fields = {{QStringLiteral("addrid"), TFieldType::Integer}, stringField("postindex"), stringField("country"),
                     stringField("district"), stringField("city"), stringField("address")};
    packet.rows = rows;
    return packet;
}

// An empty list still gives an open data set with fields but no rows, a state the tests tell apart
// from a closed one.
DataPacket accountRows(const QList<DataRow> &rows)
{
    DataPacket packet;
    packet.fields = {{QStringLiteral("accid"), TFieldType::Integer}, stringField("accnum"), stringField("name"),
                     stringField("mfo"), stringField("coracc")};
    packet.rows = rows;
    return packet;
}

struct AddressCase
{
    const char *name;
    // A null QVariant and an empty string both stand for a part that is not filled.
    DataRow row;
    // Ends in a blank, which is there even when the address itself is null.
    const char *text;
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << c.name;
}

class PartnerAddressText : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(PartnerAddressText, JoinsTheFilledPartsBeforeTheAddress)
{
    TvtKAgent agent;
    agent.Addresses()->loadPacket(addressRows({GetParam().row}));
    EXPECT_EQ(agent.GetAddressText(), QString::fromUtf8(GetParam().text));
}

// Each filled part before the address brings its own comma and blank, while the address is
// followed by a blank alone. With postindex and district unfilled, the text is therefore "Ukraine,
// Kyiv, Main st 1 " with no doubled comma.
const AddressCase addressCases[] = {
    {"AllParts", {1, "01001", "Ukraine", "Kyiv region", "Kyiv", "Main st 1"},
     "01001, Ukraine, Kyiv region, Kyiv, Main st 1 "},
    {"EmptyPartsAreLeftOut", {1, "", "Ukraine", QVariant(), "Kyiv", "Main st 1"}, "Ukraine, Kyiv, Main st 1 "},
    {"OnlyTheAddress", {1, QVariant(), QVariant(), QVariant(), QVariant(), "Main st 1"}, "Main st 1 "},
    {"NothingButTheBlank", {1, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, " "},
};

INSTANTIATE_TEST_SUITE_P(Cases, PartnerAddressText, ::testing::ValuesIn(addressCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PartnerAddressText, IsEmptyWhileTheAddressesAreClosedAndABlankWhenThereAreNone)
{
    TvtKAgent agent;
    // QString() equals any empty string, so this check does not tell a null text from an empty
    // one.
    EXPECT_EQ(agent.GetAddressText(), QString());
    agent.Addresses()->loadPacket(addressRows({}));
    EXPECT_EQ(agent.GetAddressText(), " ");
}

struct AccountCase
{
    // 0 gives the English wording, 1 and 2 share one Russian wording, and the other values tested
    // give empty texts.
    int repLangIndex;
    const char *text;
    const char *shortText;
};

void PrintTo(const AccountCase &c, std::ostream *os)
{
    *os << "report language " << c.repLangIndex;
}

class PartnerAccountText : public ::testing::TestWithParam<AccountCase>
{
};

TEST_P(PartnerAccountText, FollowsTheReportLanguage)
{
    TvtKAgent agent;
    // The full text adds the bank codes from mfo and coracc, and the short one stops after the
    // bank's name. The English wording uses mfo but leaves coracc out.
    agent.Accounts()->loadPacket(accountRows({{7, "26001234", "First Bank", "300001", "30101810"}}));
    // The expected texts hold Cyrillic letters, so they must be decoded as UTF-8; Latin-1 would
    // garble them.
    EXPECT_EQ(agent.GetAccountText(GetParam().repLangIndex), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(agent.GetAccountTextShort(GetParam().repLangIndex), QString::fromUtf8(GetParam().shortText));
}

// Runs for every language in the table: without an account, even those that have a wording must
// give an empty text.
TEST_P(PartnerAccountText, IsEmptyWithoutAnAccount)
{
    TvtKAgent agent;
    EXPECT_EQ(agent.GetAccountText(GetParam().repLangIndex), QString()) << "closed";
    agent.Accounts()->loadPacket(accountRows({}));
    EXPECT_EQ(agent.GetAccountText(GetParam().repLangIndex), QString()) << "open without rows";
    EXPECT_EQ(agent.GetAccountTextShort(GetParam().repLangIndex), QString());
}

const AccountCase accountCases[] = {
    {0, "Account # 26001234 in First Bank ABA 300001", "Account # 26001234 in First Bank"},
    {1, "р/с 26001234 в First Bank, к/с 30101810 БИК 300001", "р/с 26001234 в First Bank"},
    {2, "р/с 26001234 в First Bank, к/с 30101810 БИК 300001", "р/с 26001234 в First Bank"},
    {3, "", ""},
    {-1, "", ""},
    {4, "", ""},
};

// With no name generator the tests are named by their place in the table, 0 to 5, so a row
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, PartnerAccountText, ::testing::ValuesIn(accountCases));

TEST(PartnerAccounts, MoveRoundTheEndsAndTellEachChange)
{
    TvtKAgent agent;
    // Loading leaves the first row, 31, current, which is why the first step forward lands on 32.
    agent.Accounts()->loadPacket(accountRows({{31, "1", "A", "", ""}, {32, "2", "B", "", ""}, {33, "3", "C", "", ""}}));
    int changes = 0;
    QObject::connect(&agent, &TvtKAgent::OnAccountChange, [&] { ++changes; });
    QList<int> visited;
    // Four steps over three rows pass the end once: 32, 33, round to 31, then 32 again.
    for (int i = 0; i < 4; ++i) {
        agent.NextAccount();
        visited << agent.AccID();
    }
    EXPECT_EQ(visited, (QList<int>{32, 33, 31, 32}));
    // From 32 the first step back reaches 31 and the second wraps to 33. With the four steps
    // forward that makes six signals.
    agent.PriorAccount();
    agent.PriorAccount();
    EXPECT_EQ(agent.AccID(), 33) << "back from the first row goes to the last";
    EXPECT_EQ(changes, 6);

    agent.SetAccountID(33);
    agent.SetAccountID(99);
    EXPECT_EQ(changes, 6) << "the current account and an unknown one change nothing";
    EXPECT_EQ(agent.AccID(), 33);
}

TEST(PartnerAddresses, NextAddressWrapsAndSetAddressIDNeedsAListedAddress)
{
    TvtKAgent agent;
    // With the data set still closed, both calls must return quietly and leave the id at 0.
    agent.NextAddress();
    agent.SetAddressID(5);
    EXPECT_EQ(agent.AddrID(), 0) << "closed addresses";

    agent.Addresses()->loadPacket(addressRows({{11, "", "", "", "", "a"}, {12, "", "", "", "", "b"}}));
    int changes = 0;
    QObject::connect(&agent, &TvtKAgent::OnAddrChange, [&] { ++changes; });
    agent.NextAddress();
    EXPECT_EQ(agent.AddrID(), 12);
    // With two rows the second step passes the end and returns to 11.
    agent.NextAddress();
    EXPECT_EQ(agent.AddrID(), 11);
    agent.SetAddressID(13);
    agent.SetAddressID(11);
    EXPECT_EQ(agent.AddrID(), 11);
    // Only the two NextAddress calls count: 13 is not listed and 11 was already current.
    EXPECT_EQ(changes, 2);
}

// ---- the column maps

struct Sample
{
    // The type of the member, not that of the column, decides how a value is read: flag is a bool
    // filled from an integer column.
    QString text;
    int number = 0;
    bool flag = false;
    double quantity = 0;
    QDateTime moment;
    Decimal money;
};

// Columns are read in this order, and the missing column test relies on it: text, number and flag
// come before quantity, moment and money after it.
constexpr MappedColumn<Sample> SampleColumns[] = {
    {u"text", &Sample::text},         {u"number", &Sample::number}, {u"flag", &Sample::flag},
    {u"quantity", &Sample::quantity}, {u"moment", &Sample::moment}, {u"money", &Sample::money},
};

// The objects' shared reading routine, open to the tests.
struct ColumnReader : TvtObject
{
    using TvtObject::readColumns;
};

// One row of every kind of column but those left out.
std::unique_ptr<TMemoryDataSet> sampleRow(const QVariant &flag, const QString &leftOut = {})
{
    // Fields and values are paired by index, so both lists must keep the same order and length.
    const FieldDefs fields{{QStringLiteral("text"), TFieldType::String, 40},
                           {QStringLiteral("number"), TFieldType::Integer},
                           {QStringLiteral("flag"), TFieldType::Integer},
                           {QStringLiteral("quantity"), TFieldType::Float},
                           {QStringLiteral("moment"), TFieldType::DateTime},
                           {QStringLiteral("money"), TFieldType::Decimal, 0, 18, 6}};
    const DataRow values{QStringLiteral("Bolt"), 42, flag, 2.5, QDateTime(QDate(2024, 3, 1), QTime(10, 30)),
                         QVariant::fromValue(Decimal(1234565, 6))};
    // Starts with no fields and one empty row, because the loop appends the values to rows[0].
    DataPacket packet{{}, {{}}};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Leaves out the field and its value together; otherwise the later values would slide
        // under the wrong columns.
        if (fields[i].name != leftOut) {
            packet.fields.append(fields[i]);
            packet.rows[0].append(values[i]);
        }
    }
    auto row = std::make_unique<TMemoryDataSet>();
    row->loadPacket(packet);
    return row;
}

TEST(ColumnMap, ReadsEachColumnAsItsMemberSays)
{
    Sample sample;
    // The data set is a temporary that lives until the end of this statement, long enough for the
    // values to be read from it.
    ColumnReader::readColumns(*sampleRow(1), SampleColumns, sample);
    EXPECT_EQ(sample.text, "Bolt");
    EXPECT_EQ(sample.number, 42);
    EXPECT_TRUE(sample.flag);
    EXPECT_DOUBLE_EQ(sample.quantity, 2.5);
    EXPECT_EQ(sample.moment, QDateTime(QDate(2024, 3, 1), QTime(10, 30)));
    // The column holds 1.234565. At four places that is a mantissa of 12345.65, which rounds to
    // 12346, so the member becomes 1.2346.
    EXPECT_EQ(sample.money, Decimal(12346, 4)) << "money at four places, the half rounded away from zero";
    EXPECT_EQ(sample.money.scale(), 4);
}

TEST(ColumnMap, AFlagIsSetOnlyByOne)
{
    // Null counts as not set, just like 0, while 2 and -1 show that a non-zero value alone is not
    // enough.
    for (const QVariant &column : {QVariant(0), QVariant(2), QVariant(-1), QVariant()}) {
        Sample sample;
        // Starts as true, so a read that left the member alone would fail the test.
        sample.flag = true;
        ColumnReader::readColumns(*sampleRow(column), SampleColumns, sample);
        EXPECT_FALSE(sample.flag) << column.toString().toStdString();
    }
}

TEST(ColumnMap, AMissingColumnFailsAndKeepsWhatWasReadBeforeIt)
{
    Sample sample;
    // A date other than the row's 1 March 2024 shows whether moment was written.
    sample.moment = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    // Reading is not all or nothing: text, number and flag already hold the row's values when
    // quantity throws, and nothing puts them back.
    EXPECT_THROW(ColumnReader::readColumns(*sampleRow(1, QStringLiteral("quantity")), SampleColumns, sample),
                 EDatabaseError);
    EXPECT_EQ(sample.text, "Bolt");
    EXPECT_TRUE(sample.flag);
    EXPECT_EQ(sample.moment, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
}

// ---- loads without a connection

template<typename Object>
class LoadWithoutRemoteServer : public ::testing::Test
{
};

using BusinessObjectTypes = ::testing::Types<TvtKAgent, TvtContract, TvtPayDoc, TvtWarehouse, TvtDiscCard, TvtOrder>;
// The test body is compiled once for each type, so a type added here needs a default constructor,
// Load, SetID and ID.
TYPED_TEST_SUITE(LoadWithoutRemoteServer, BusinessObjectTypes);

TYPED_TEST(LoadWithoutRemoteServer, ChangesNothingAndTellsNobody)
{
    TypeParam object;
    int changes = 0;
    QObject::connect(&object, &TvtObject::OnChange, [&] { ++changes; });
    // Both ids must stop at the missing connection before they are stored. For a contract, -3
    // would otherwise take the clearing branch and emit OnChange.
    object.Load(7);
    object.SetID(-3);
    EXPECT_EQ(object.ID(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(object.RemoteServer(), nullptr);
}

} // namespace
