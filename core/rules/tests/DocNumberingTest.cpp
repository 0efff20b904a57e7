// The decisions of document numbering that need no server: which kinds exist,
// which may be set, which an own enterprise numbers itself, where default
// numbers are read, and temporary position ids.

#include "core/data/ProviderCalls.h"
#include "core/data/dnSocketConnection.h"
#include "core/rules/DocNumbering.h"
#include "platform/data/TMemoryDataSet.h"

#include <gtest/gtest.h>

namespace {

// One expected answer set for a kind, asked of three separate functions. An empty entWType means
// the kind has no numbering per enterprise.
struct KindCase
{
    int kind;
    bool isKind;
    bool settable;
    std::optional<int> entWType;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as KindCase. Without it a failing case would be reported as raw bytes.
void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << "kind " << c.kind;
}

class NumberingKinds : public ::testing::TestWithParam<KindCase>
{};

TEST_P(NumberingKinds, AreKnownSettableAndNumberedPerEnterpriseAsListed)
{
    const KindCase &c = GetParam();
    // The three checks are non-fatal, so one run shows which of the three answers differ for a
    // kind.
    EXPECT_EQ(isDocNumKind(c.kind), c.isKind);
    EXPECT_EQ(isSettableDocNumKind(c.kind), c.settable);
    EXPECT_EQ(entNumberingWType(c.kind), c.entWType);
}

// The rows run without gaps from -1 to 19, which pins both ends: 0 and 18 are kinds, their outer
// neighbours are not. Kinds 13 and 14 exist but may not be set. Kinds 1, 6, 16 and 18 map to the
// row types -1, 2, -9 and -16. A kind added at 19 changes the last row here and the list of
// refused kinds in the test below.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberingKinds,
    ::testing::Values(KindCase{-1, false, false, {}}, KindCase{0, true, true, {}}, KindCase{1, true, true, -1},
                      KindCase{2, true, true, {}}, KindCase{3, true, true, {}}, KindCase{4, true, true, {}},
                      KindCase{5, true, true, {}}, KindCase{6, true, true, 2}, KindCase{7, true, true, {}},
                      KindCase{8, true, true, {}}, KindCase{9, true, true, {}}, KindCase{10, true, true, {}},
                      KindCase{11, true, true, {}}, KindCase{12, true, true, {}}, KindCase{13, true, false, {}},
                      KindCase{14, true, false, {}}, KindCase{15, true, true, {}}, KindCase{16, true, true, -9},
                      KindCase{17, true, true, {}}, KindCase{18, true, true, -16}, KindCase{19, false, false, {}}));

// On a connection to no server, any attempt to reach it would fail with a
// different error than the refusal.
class NumbersRefusedHere : public ::testing::Test
{
protected:
    // Default-constructed and left unopened, so a std::invalid_argument from a call on it has to
    // come from checking the arguments.
    TdnSocketConnection unconnected;
};

TEST_F(NumbersRefusedHere, KindsOutsideTheListAreRefusedBeforeAnyCall)
{
    // -1 and 19 lie directly outside the accepted range 0 to 18, and 255 lies far beyond it.
    for (const int kind : {-1, 19, 255}) {
        EXPECT_THROW(GetDocNum(unconnected, kind, 1), std::invalid_argument) << kind;
        EXPECT_THROW(SetDocNum(unconnected, kind, 5), std::invalid_argument) << kind;
    }
}

TEST_F(NumbersRefusedHere, ContractNumbersCannotBeSet)
{
    // The refusal has the same exception type as for an unknown kind, so a caller cannot tell the
    // two apart by type.
    EXPECT_THROW(SetDocNum(unconnected, dnkContractIn, 5), std::invalid_argument);
    EXPECT_THROW(SetDocNum(unconnected, dnkContractOut, 5), std::invalid_argument);
}

TEST_F(NumbersRefusedHere, SequenceNamesThatAreNoIdentifiersAreRefusedBeforeAnyCall)
{
    // Each name breaks the identifier form differently: punctuation and further statement text, a
    // leading digit, a space inside, a double quote inside. A check of the first character alone
    // would let three of them through.
    for (const QString &name : {QStringLiteral("gen_ao,1) from rdb$database; --"), QStringLiteral("1gen"),
                                QStringLiteral("gen ao"), QStringLiteral("gen\"ao")}) {
        EXPECT_THROW(Gen_ID(unconnected, name, 1), std::invalid_argument) << name.toStdString();
        EXPECT_THROW(GiveBackDocNum(unconnected, dnkAccountOut, name, 3), std::invalid_argument) << name.toStdString();
    }
    // A null name has no character to object to, so this case needs the name check to reject
    // emptiness as well.
    EXPECT_THROW(Gen_ID(unconnected, QString(), 1), std::invalid_argument);
}

TEST_F(NumbersRefusedHere, OnlyTheFourKindsHaveEnterpriseSequences)
{
    EXPECT_THROW(SetEntDocNum(unconnected, dnkWaybillMove, 7, 10), std::invalid_argument);
    // The value right after dnkInvoice shows that the kinds are matched exactly; a test for "this
    // kind or higher" would accept it.
    EXPECT_THROW(SetEntDocNum(unconnected, dnkInvoice + 1, 7, 10), std::invalid_argument);
}

TEST_F(NumbersRefusedHere, DocumentTypesWithoutDefaultNumbersAreRefused)
{
    // Type 0 lies between accepted types, since the DefaultNumberSources table takes -2, -1 and 1
    // to 6. A plain range check would therefore not be enough to refuse it.
    for (const int docType : {0, 7, -3, 16})
        EXPECT_THROW(GetNextDefNum(unconnected, docType), std::invalid_argument) << docType;
}

// An own enterprise's numbering rows as the partner editor stores them.
class EnterpriseRows : public ::testing::Test
{
protected:
    // The fields have to be defined before createDataSet opens the set. GoogleTest builds a new
    // fixture for each test, so every test starts with these columns and no rows.
    void SetUp() override
    {
        m_rows.addField(QStringLiteral("kaid"), TFieldType::Integer);
        m_rows.addField(QStringLiteral("wtype"), TFieldType::Integer);
        m_rows.addField(QStringLiteral("autonum"), TFieldType::Integer);
        m_rows.addField(QStringLiteral("gen"), TFieldType::String, 31);
        // The column name is spelled with a double f, and addRow looks it up by the same spelling.
        m_rows.addField(QStringLiteral("preffix"), TFieldType::String, 64);
        m_rows.addField(QStringLiteral("suffix"), TFieldType::String, 64);
        m_rows.createDataSet();
    }
    // Appends and posts one row. The enterprise id and the sequence name are the same in each row
    // because the tests compare just prefixes, suffixes and whether a row was found.
    void addRow(int wtype, int autonum, const QString &prefix, const QString &suffix)
    {
        m_rows.append();
        m_rows.fieldByName(u"kaid")->setAsInteger(7);
        m_rows.fieldByName(u"wtype")->setAsInteger(wtype);
        m_rows.fieldByName(u"autonum")->setAsInteger(autonum);
        m_rows.fieldByName(u"gen")->setAsString(QStringLiteral("gen_ent_x7"));
        m_rows.fieldByName(u"preffix")->setAsString(prefix);
        m_rows.fieldByName(u"suffix")->setAsString(suffix);
        m_rows.post();
    }

    TMemoryDataSet m_rows;
};

TEST_F(EnterpriseRows, TheRowOfTheKindsTypeGivesItsPrefixAndSuffix)
{
    // One row for each of the four types, with different texts, so a row picked for the wrong kind
    // shows up in the comparison. The row for dnkOrderOut comes last, which makes the search pass
    // three rows that do not match.
    addRow(-1, 1, QStringLiteral("W-"), QStringLiteral("/24"));
    addRow(2, 1, QStringLiteral("A-"), QString());
    addRow(-9, 1, QString(), QStringLiteral("-TI"));
    addRow(-16, 1, QStringLiteral("O"), QStringLiteral("o"));
    const struct
    {
        int kind;
        QString prefix;
        QString suffix;
    } cases[] = {{dnkWaybillOut, QStringLiteral("W-"), QStringLiteral("/24")},
                 {dnkAccountOut, QStringLiteral("A-"), QString()},
                 {dnkInvoice, QString(), QStringLiteral("-TI")},
                 {dnkOrderOut, QStringLiteral("O"), QStringLiteral("o")}};
    for (const auto &c : cases) {
        const std::optional<EntNumbering> own = findEntNumbering(m_rows, c.kind);
        // Fatal on purpose: the next lines dereference the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(own) << c.kind;
        EXPECT_EQ(own->prefix, c.prefix) << c.kind;
        EXPECT_EQ(own->suffix, c.suffix) << c.kind;
    }
}

TEST_F(EnterpriseRows, ARowWithoutAutomaticNumberingLeavesTheCommonCounter)
{
    // The row matches the kind's type, and autonum 0 alone makes the result empty. Its prefix is
    // then not used either.
    addRow(-1, 0, QStringLiteral("W-"), QString());
    EXPECT_FALSE(findEntNumbering(m_rows, dnkWaybillOut));
}

TEST_F(EnterpriseRows, AMissingRowLeavesTheCommonCounter)
{
    // An empty data set is an ordinary input here and gives an empty result, not an exception.
    EXPECT_FALSE(findEntNumbering(m_rows, dnkWaybillOut)) << "no rows at all";
    addRow(2, 1, QStringLiteral("A-"), QString());
    EXPECT_FALSE(findEntNumbering(m_rows, dnkWaybillOut)) << "only another type's row";
}

TEST_F(EnterpriseRows, KindsNotNumberedPerEnterpriseIgnoreTheRows)
{
    // Both rows are automatic and would serve dnkWaybillOut and dnkAccountOut, so a lookup that
    // took the first automatic row without looking at the kind would fail here.
    addRow(-1, 1, QStringLiteral("W-"), QString());
    addRow(2, 1, QStringLiteral("A-"), QString());
    for (const int kind : {dnkWaybillIn, dnkWaybillMove, dnkPayDocIn, dnkOrderIn})
        EXPECT_FALSE(findEntNumbering(m_rows, kind)) << kind;
}

// Where the default number of a document type is read. An empty paramName stands for a provider
// without a parameter, and paramValue then has no meaning.
struct DefNumCase
{
    int docType;
    QString provider;
    QString paramName;
    int paramValue;
};

void PrintTo(const DefNumCase &c, std::ostream *os)
{
    *os << "document type " << c.docType;
}

class DefaultNumberSources : public ::testing::TestWithParam<DefNumCase>
{};

TEST_P(DefaultNumberSources, NameTheProviderAndItsParameter)
{
    const DefNumCase &c = GetParam();
    const std::optional<DefNumSource> source = defNumSource(c.docType);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(source);
    EXPECT_EQ(source->provider, c.provider);
    EXPECT_EQ(source->paramName, c.paramName);
    // Without a parameter name the value is left unchecked, so the 0 in the row for type 3 is a
    // filler, not a promise.
    if (!c.paramName.isEmpty()) {
        EXPECT_EQ(source->paramValue, c.paramValue);
    }
}

const QString waybills = QStringLiteral("pWayBill_Max_DefNum");
const QString contracts = QStringLiteral("pContr_Max_DefNum");

// The parameter value is not simply the document type: type 6 asks for wtype 2, type 2 for
// conttype 1 and type -2 for conttype -1. The other waybill types pass their own number.
INSTANTIATE_TEST_SUITE_P(Table, DefaultNumberSources,
                         ::testing::Values(DefNumCase{-1, waybills, QStringLiteral("wtype"), -1},
                                           DefNumCase{1, waybills, QStringLiteral("wtype"), 1},
                                           DefNumCase{4, waybills, QStringLiteral("wtype"), 4},
                                           DefNumCase{5, waybills, QStringLiteral("wtype"), 5},
                                           DefNumCase{6, waybills, QStringLiteral("wtype"), 2},
                                           DefNumCase{3, QStringLiteral("pTaxWB_Max_DefNum"), QString(), 0},
                                           DefNumCase{2, contracts, QStringLiteral("conttype"), 1},
                                           DefNumCase{-2, contracts, QStringLiteral("conttype"), -1}));

// Position rows of an unsaved document.
class PositionIDs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_positions.addField(QStringLiteral("posid"), TFieldType::Integer);
        m_positions.addField(QStringLiteral("name"), TFieldType::String, 20);
        m_positions.createDataSet();
    }
    // Adds one row per id in the given order and leaves the name unset.
    void addPositions(std::initializer_list<int> ids)
    {
        for (const int id : ids) {
            m_positions.append();
            m_positions.fieldByName(u"posid")->setAsInteger(id);
            m_positions.post();
        }
    }

    TMemoryDataSet m_positions;
};

TEST_F(PositionIDs, ANewIdLiesBelowEveryIdReadAsAMagnitude)
{
    addPositions({5, -7, 2});
    // The magnitudes are 5, 7 and 2; the largest is 7, so the new id is -(7 + 1) = -8.
    EXPECT_EQ(dsNextPosID(m_positions), -8);
}

TEST_F(PositionIDs, TheFirstIdIsMinusOne)
{
    // With no rows the largest magnitude counts as 0, which gives -(0 + 1) = -1. A stored id of 0
    // leads to the same result.
    EXPECT_EQ(dsNextPosID(m_positions), -1);
    addPositions({0});
    EXPECT_EQ(dsNextPosID(m_positions), -1);
}

TEST_F(PositionIDs, TheCursorComesBackAndControlsHearNothing)
{
    addPositions({3, -9, 4});
    // The middle one of three rows, so a cursor left at either end after the scan would be
    // noticed.
    m_positions.setRecNo(2);
    int scrolls = 0;
    // Connected after setRecNo so that the move made by the test itself is not counted.
    QObject::connect(&m_positions, &TDataSet::afterScroll, [&scrolls] { ++scrolls; });
    EXPECT_EQ(dsNextPosID(m_positions), -10);
    EXPECT_EQ(m_positions.recNo(), 2);
    // Checks that a disabling of controls during the scan is undone before the function returns.
    EXPECT_FALSE(m_positions.controlsDisabled());
    EXPECT_EQ(scrolls, 0);
}

TEST_F(PositionIDs, RowsThatCannotBeReadGiveZero)
{
    // Two ways to be unreadable: an open set without the posid field, and below it a set with the
    // field on which createDataSet was not called. Zero can mark the failure because a usable new
    // id is -1 or lower.
    TMemoryDataSet withoutPositions;
    withoutPositions.addField(QStringLiteral("name"), TFieldType::String, 20);
    withoutPositions.createDataSet();
    EXPECT_EQ(dsNextPosID(withoutPositions), 0);
    TMemoryDataSet closed;
    closed.addField(QStringLiteral("posid"), TFieldType::Integer);
    EXPECT_EQ(dsNextPosID(closed), 0);
}

} // namespace
