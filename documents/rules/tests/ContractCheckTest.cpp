// A document against its contract: the period with the time part, the
// currency, the goods, prices and quantities of its positions (quantities of
// one goods item counted together) and its totals; each mismatch named by a
// message of its own.

#include "documents/rules/ContractCheck.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Goods ids shared by the contract and the documents. Rivets is in no contract line, so a position
// of it is goods outside the contract.
constexpr int Bolts = 1;
constexpr int Nuts = 2;
constexpr int Washers = 3;
constexpr int Rivets = 9;

// The text must match the format exactly, minutes included, or the result is an invalid QDateTime.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm"));
}

// Valid through 31 March, stored without a time part as older contracts are.
// Bolts at 10 with 20 left to ship; nuts at any price and quantity; washers
// at 5 in any quantity.
ContractTerms march()
{
    // The limit for a goods item is remain, not amount: 21 bolts are too many although 30 were
    // contracted. Where amount is nullopt the remain of 0 limits nothing, so 49 nuts pass. The
    // contract's totals, 1000 in money and 50 in quantity, apply on top of the lines.
    return {.num = QStringLiteral("K-7"),
            .ondate = at("2024-03-01 00:00"),
            .todate = at("2024-03-31 00:00"),
            .currid = 1,
            .remainingSumm = 1000,
            .remainingAmount = 50,
            .lines = {{.matid = Bolts, .price = 10, .amount = 30, .remain = 20},
                      {.matid = Nuts, .price = std::nullopt, .amount = std::nullopt, .remain = 0},
                      {.matid = Washers, .price = 5, .amount = std::nullopt, .remain = 0}}};
}

// The name is looked up from the id because the messages quote it; an id outside the table would
// get an empty name.
ContractedPosition position(int matid, double price, double amount)
{
    static const QHash<int, QString> names{{Bolts, QStringLiteral("Bolt M8")}, {Nuts, QStringLiteral("Nut M8")},
                                           {Washers, QStringLiteral("Washer 8")}, {Rivets, QStringLiteral("Rivet 4")}};
    return {.matid = matid, .matname = names.value(matid), .price = price, .amount = amount};
}

// The sum is given separately and not worked out from the positions, so a case can reach the sum
// limit without matching prices or quantities. The defaults, 100 in currency 1, fit the contract
// of march().
ContractedDocument document(const char *date, QList<ContractedPosition> positions, double summCurr = 100,
                            int currid = 1)
{
    return {.currid = currid, .date = at(date), .summCurr = summCurr, .positions = std::move(positions)};
}

// A document and the mismatch it must give. The row counts from 1 and stays 0 where the mismatch
// concerns the whole document. The optional change alters the contract before the check.
struct ContractCase
{
    const char *name;
    ContractedDocument document;
    ContractMismatch mismatch;
    int row = 0;
    std::function<void(ContractTerms &)> change = {};
};

void PrintTo(const ContractCase &c, std::ostream *os)
{
    *os << c.name;
}

class ContractChecks : public ::testing::TestWithParam<ContractCase>
{};

// Each case starts from a fresh march(), so a change made for one cannot reach the next. The
// result names a single mismatch even where several apply, which makes the order of the checks
// part of what is tested.
TEST_P(ContractChecks, FindTheFirstMismatch)
{
    const ContractCase &c = GetParam();
    ContractTerms contract = march();
    // Calling an empty std::function would throw, and most cases bring no change.
    if (c.change)
        c.change(contract);
    const ContractCheck check = CheckByContr(contract, c.document);
    EXPECT_EQ(check.mismatch, c.mismatch);
    EXPECT_EQ(check.row, c.row);
    EXPECT_EQ(check.fits(), c.mismatch == ContractMismatch::None);
}

using enum ContractMismatch;

// An invalid end date stands for a contract without an end; its start still applies.
const auto openEnded = [](ContractTerms &contract) { contract.todate = QDateTime(); };
// Builds a change that leaves the given quantity of bolts. The value is captured by copy because
// the inner lambda runs long after this call has returned.
const auto boltsLeft = [](double remain) {
    return [remain](ContractTerms &contract) {
        // Relies on march() listing the bolts first.
        contract.lines[0] = {.matid = Bolts, .price = 10, .amount = 1, .remain = remain};
    };
};

// An end date without a time part is midnight, so 31 March 00:00 fits and 10:00 that day does not.
// Rows of one item add up: 12 and 12 bolts pass 20 at row 3, while 12.5 and 7.5 meet it exactly.
// In binary 0.1 + 0.2 comes out slightly above 0.3, so the comparison has to tolerate that. In the
// last case the bolts use exactly their 20, but 20 + 30.5 = 50.5 exceeds the contract's 50.
INSTANTIATE_TEST_SUITE_P(
    Table, ContractChecks,
    ::testing::Values(
        ContractCase{"fits", document("2024-03-15 10:00", {position(Bolts, 10, 5), position(Nuts, 3.7, 40)}), None},
        ContractCase{"on the start", document("2024-03-01 00:00", {position(Bolts, 10, 1)}), None},
        ContractCase{"before the start", document("2024-02-29 23:59", {position(Bolts, 10, 1)}), OutOfPeriod},
        ContractCase{"on the end day at midnight", document("2024-03-31 00:00", {position(Bolts, 10, 1)}), None},
        ContractCase{"on the end day after midnight", document("2024-03-31 10:00", {position(Bolts, 10, 1)}),
                     OutOfPeriod},
        ContractCase{"open contract, years later", document("2030-01-01 12:00", {position(Bolts, 10, 1)}), None,
                     0, openEnded},
        ContractCase{"open contract, before its start", document("2024-02-01 12:00", {position(Bolts, 10, 1)}),
                     OutOfPeriod, 0, openEnded},
        ContractCase{"period before currency", document("2024-04-01 00:00", {position(Bolts, 10, 1)}, 100, 2),
                     OutOfPeriod},
        ContractCase{"other currency", document("2024-03-15 10:00", {position(Bolts, 10, 1)}, 100, 2),
                     OtherCurrency},
        ContractCase{"goods not in the contract",
                     document("2024-03-15 10:00", {position(Bolts, 10, 1), position(Rivets, 1, 1)}),
                     GoodsNotInContract, 2},
        ContractCase{"other price", document("2024-03-15 10:00", {position(Washers, 5.01, 1)}), OtherPrice, 1},
        ContractCase{"the first row at fault wins",
                     document("2024-03-15 10:00", {position(Washers, 6, 1), position(Rivets, 1, 1)}), OtherPrice, 1},
        ContractCase{"any price and quantity where none is fixed",
                     document("2024-03-15 10:00", {position(Nuts, 12345.67, 49)}), None},
        ContractCase{"quantity over the remainder", document("2024-03-15 10:00", {position(Bolts, 10, 21)}),
                     AmountOverRemain, 1},
        ContractCase{"two rows of one goods item over the remainder together",
                     document("2024-03-15 10:00", {position(Bolts, 10, 12), position(Nuts, 1, 1),
                                                   position(Bolts, 10, 12)}),
                     AmountOverRemain, 3},
        ContractCase{"two rows using the remainder exactly",
                     document("2024-03-15 10:00", {position(Bolts, 10, 12.5), position(Bolts, 10, 7.5)}), None},
        ContractCase{"tenths adding up to the remainder",
                     document("2024-03-15 10:00", {position(Bolts, 10, 0.1), position(Bolts, 10, 0.2)}), None, 0,
                     boltsLeft(0.3)},
        ContractCase{"empty document", document("2024-03-15 10:00", {}), NoPositions},
        ContractCase{"sum equal to the remainder", document("2024-03-15 10:00", {position(Bolts, 10, 1)}, 1000),
                     None},
        ContractCase{"sum over the remainder", document("2024-03-15 10:00", {position(Bolts, 10, 1)}, 1000.01),
                     SummOverRemain},
        ContractCase{"total quantity over the remainder",
                     document("2024-03-15 10:00", {position(Bolts, 10, 20), position(Nuts, 1, 30.5)}),
                     TotalAmountOverRemain}));

// Every mismatch the user is told of has its own text in every language, with
// the contract's number and, for a position, its row and goods.
class ContractCheckTexts : public ClientRuntimeTest
{};

// Runs through all languages, so a text absent or repeated in just one of them is noticed.
TEST_F(ContractCheckTexts, NameEachMismatchDifferentlyInEveryLanguage)
{
    loadClientTexts();
    const ContractTerms contract = march();
    // Row 2 is the washers, the position the messages below must quote.
    const ContractedDocument positions = document("2024-03-15 10:00", {position(Bolts, 10, 1), position(Washers, 5, 1)});
    // NoPositions is left out because its text is empty, as checked at the end of the loop.
    const QList<ContractMismatch> told{OutOfPeriod, OtherCurrency, GoodsNotInContract, OtherPrice,
                                       AmountOverRemain, SummOverRemain, TotalAmountOverRemain};
    TxLngManager &texts = *LangManager();
    for (int language = 0; language < texts.GetLngCount(); ++language) {
        texts.setActiveLngIndex(language);
        // Started anew for each language: texts must differ within a language, not between
        // languages.
        QSet<QString> seen;
        for (const ContractMismatch mismatch : told) {
            const QString text = ContractCheckText({mismatch, 2}, contract, positions);
            SCOPED_TRACE(text.toStdString());
            EXPECT_FALSE(text.contains(u"missing"));
            EXPECT_TRUE(text.contains(u"K-7"));
            // A percent sign left in the finished text would point to a placeholder such as %1
            // that was not filled.
            EXPECT_FALSE(text.contains(u'%'));
            EXPECT_FALSE(seen.contains(text));
            seen.insert(text);
        }
        // Rows count from 1, so 2 names the second position, at index 1 of the list.
        EXPECT_TRUE(ContractCheckText({GoodsNotInContract, 2}, contract, positions).contains(u"2. Washer 8"));
        EXPECT_TRUE(ContractCheckText({NoPositions}, contract, positions).isEmpty());
    }
}

// The fixture collects message boxes in messages, so the same list shows both the silent refusal
// and the one that speaks.
TEST_F(ContractCheckTexts, StopTheSaveWithOneErrorBoxOrSilentlyWhenEmpty)
{
    loadClientTexts();
    const ContractTerms contract = march();
    EXPECT_TRUE(FitsContract(contract, document("2024-03-15 10:00", {position(Bolts, 10, 1)})));
    EXPECT_TRUE(messages.isEmpty());

    // Refused without a box: the empty document is the one mismatch here that the user is not told
    // about.
    EXPECT_FALSE(FitsContract(contract, document("2024-03-15 10:00", {}, 0)));
    EXPECT_TRUE(messages.isEmpty());

    EXPECT_FALSE(FitsContract(contract, document("2024-03-15 10:00", {position(Bolts, 10, 1)}, 100, 2)));
    // Stops the test if there is no box, as the lines below read the first one.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, mdkError);
    EXPECT_EQ(messages[0].buttons, int(mdbOk));
    // The expected text is built with an empty document, which works because a currency mismatch
    // quotes no position.
    EXPECT_EQ(messages[0].text, ContractCheckText({OtherCurrency}, contract, document("2024-03-15 10:00", {})));
}

} // namespace
