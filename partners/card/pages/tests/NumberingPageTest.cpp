// The numbering panel of an own enterprise on a real server, through a
// stand-in card: the four counters the server keeps per document kind and
// enterprise, made by the first save; the numbers shown as the counters hold
// them; a counter set only when the user changed its number and never below
// a number handed out; the settings the documents' numbering then reads.

#include "partners/card/pages/KAgentNumbering.h"
#include "partners/card/pages/tests/KAgentPageFixture.h"

#include "testsupport/client/ClientConnections.h"

#include "core/data/dnClientDataSet.h"
#include "core/rules/DocNumbering.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace {

constexpr int OwnEnterprise = 3;
// The server is shared by the whole suite, and counters live on it. Each of these partners is
// therefore used by one test only, which keeps the expected numbers independent of the order of
// the tests.
constexpr int North = 300;
constexpr int South = 301;
constexpr int West = 302;
constexpr int East = 303;
constexpr int Firm = 310;
// The rows of the panel, in their order.
constexpr int WaybillsOut = 0;
constexpr int InvoicesOut = 1;

SeedBuilder numberingRows()
{
    SeedBuilder seed;
    seed.ownEnterprise(North, QStringLiteral("North"));
    seed.ownEnterprise(South, QStringLiteral("South"));
    seed.ownEnterprise(West, QStringLiteral("West"));
    seed.ownEnterprise(East, QStringLiteral("East"));
    seed.customer(Firm, QStringLiteral("Firm"));
    return seed;
}

class NumberingPage : public KAgentPageTest<KAgentNumbering>
{
protected:
    static void SetUpTestSuite() { startSharedServer(numberingRows()); }

    void SetUp() override
    {
        KAgentPageTest::SetUp();
        // A second session plays the other user who draws document numbers while the card is open
        // on the first.
        other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        // Logged in on the shared server after the base was set up, and so released before it.
        other.reset();
        KAgentPageTest::TearDown();
    }

    const KAgentNumbering::KindRow &row(int index) const { return page->rows()[index]; }

    // The user's own numbering of one kind: ticked, with its texts and number.
    void numberItself(int index, const QString &prefix, const QString &suffix, int number)
    {
        const KAgentNumbering::KindRow &kind = row(index);
        // A click toggles the box, so it is made only when the kind is unticked. Ticking comes
        // first because the edits are disabled until then and would ignore the keys. The texts are
        // typed into what is there, not put in its place.
        if (!kind.check->isChecked())
            kind.check->click();
        QTest::keyClicks(kind.prefix, prefix);
        QTest::keyClicks(kind.suffix, suffix);
        kind.currNum->setValue(number);
    }

    // A new own enterprise saved through the panel with its own outgoing
    // waybill numbers starting after `number`.
    int newEnterprise(int number)
    {
        openCard(own());
        host->load(0, OwnEnterprise);
        numberItself(WaybillsOut, QString(), QString(), number);
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value. The card
        // stays open on the saved enterprise, which a caller may go on using.
        EXPECT_EQ(host->save(), QString());
        return host->ID();
    }

    // Documents numbered by another user: the next outgoing waybill number of `entID`.
    int drawWaybillNumber(int entID)
    {
        QString genName, suffix, prefix;
        // A step of 1 advances the counter, so every call uses up a number. The names it fills in
        // are not needed here.
        return GetDocNumEx(*other, dnkWaybillOut, 1, entID, genName, suffix, prefix);
    }

    QStringList storedSettings(int kaid)
    {
        QStringList rows;
        // Reads the stored rows, not the panel. A row becomes "-1 1 [N-] [/1] GEN_ENT_WBOUT"
        // followed by the enterprise's id: kind, own numbering, prefix, suffix, counter name. The
        // brackets make empty texts visible.
        auto settings = OpenProvider(own(), QStringLiteral("pEntExParams_Get"), {{QStringLiteral("kaid"), kaid}});
        for (settings->first(); !settings->eof(); settings->next())
            rows.append(QStringLiteral("%1 %2 [%3] [%4] %5")
                            .arg(settings->fieldByName(u"wtype")->asInteger())
                            .arg(settings->fieldByName(u"autonum")->asInteger())
                            .arg(settings->fieldByName(u"preffix")->asString(),
                                 settings->fieldByName(u"suffix")->asString(),
                                 settings->fieldByName(u"gen")->asString()));
        return rows;
    }

    std::unique_ptr<TdnSocketConnection> other;
};

TEST_F(NumberingPage, TheFirstSaveOfANewEnterpriseMakesItsCountersAndSettings)
{
    host->load(0, OwnEnterprise);
    numberItself(WaybillsOut, QStringLiteral("N-"), QStringLiteral("/1"), 41);
    ASSERT_EQ(host->save(), QString());
    const int id = host->ID();
    const QString kaid = QString::number(id);

    // The rows come in ascending order of kind, not in the panel's order, so the outgoing waybills
    // are at index 2 here and at row 0 in the panel. Other tests rely on that index.
    EXPECT_EQ(storedSettings(id), (QStringList{QStringLiteral("-16 0 [] [] GEN_ENT_ORDOUT") + kaid,
                                               QStringLiteral("-9 0 [] [] GEN_ENT_INV") + kaid,
                                               QStringLiteral("-1 1 [N-] [/1] GEN_ENT_WBOUT") + kaid,
                                               QStringLiteral("2 0 [] [] GEN_ENT_ACCOUT") + kaid}))
        << "every kind is written, an unticked one with autonum 0";

    QString genName, suffix, prefix;
    // The number field holds the last number used, not the next: 41 was saved, so the first
    // document gets 42.
    EXPECT_EQ(GetDocNumEx(*other, dnkWaybillOut, 1, id, genName, suffix, prefix), 42)
        << "the documents draw from the counter the panel set";
    EXPECT_EQ(prefix + QStringLiteral("42") + suffix, QStringLiteral("N-42/1"));
    EXPECT_EQ(genName, QStringLiteral("GEN_ENT_WBOUT") + kaid);
    // A step of 0 reads the counter without using up a number.
    EXPECT_EQ(StepEntDocNum(*other, dnkOrderOut, id, 0).number, 0) << "an untouched counter starts at 0";

    // The variables still hold the waybill's values. The name is cleared and the prefix set to a
    // known text, so that a call that leaves both alone can be recognised.
    genName.clear();
    prefix = QStringLiteral("db-");
    GetDocNumEx(*other, dnkAccountOut, 1, id, genName, suffix, prefix);
    EXPECT_TRUE(genName.isEmpty()) << "a kind the enterprise does not number itself takes the database's number";
    EXPECT_EQ(prefix, QStringLiteral("db-"));
}

TEST_F(NumberingPage, OpeningTheCardShowsEachCounterAsItIsNow)
{
    host->load(North, OwnEnterprise);
    numberItself(WaybillsOut, QStringLiteral("N-"), QString(), 10);
    numberItself(InvoicesOut, QString(), QStringLiteral("/a"), 20);
    ASSERT_EQ(host->save(), QString());
    // Drawn behind the closed save: the panel stored 10, and two documents move the counter to 12.
    // The invoices draw nothing and stay at 20.
    drawWaybillNumber(North);
    drawWaybillNumber(North);

    // A new card, so the values come from the server and not from the edits used above.
    openCard(own());
    host->load(North, OwnEnterprise);
    EXPECT_EQ(row(WaybillsOut).currNum->value(), 12);
    EXPECT_EQ(row(WaybillsOut).prefix->text(), QStringLiteral("N-"));
    EXPECT_EQ(row(InvoicesOut).currNum->value(), 20);
    EXPECT_EQ(row(InvoicesOut).suffix->text(), QStringLiteral("/a"));
    EXPECT_TRUE(row(InvoicesOut).prefix->isEnabled());
    EXPECT_FALSE(row(2).check->isChecked());
    EXPECT_FALSE(row(2).prefix->isEnabled()) << "an unticked kind's edits are disabled";
    EXPECT_EQ(host->modifiedMarks, 0) << "loading marks nothing";
}

// A counter is set only when the user changed its number, and never below a
// number handed out already: the save then fails as a whole.
TEST_F(NumberingPage, ACounterIsSetOnlyWhenChangedAndNeverBelowANumberHandedOut)
{
    // Every case starts with a counter at 10 that two documents move to 12 after the card was
    // loaded, so the panel still shows 10. Typing 12 is allowed and gives 13 next; typing 11 would
    // hand out 12 a second time, so the save fails.
    struct Case
    {
        const char *what;
        int typed;  // -1: the number is left as shown
        bool saved;
        int next;
    };
    const Case cases[] = {
        {"left as shown", -1, true, 13},
        {"raised", 50, true, 51},
        {"set to the last number handed out", 12, true, 13},
        {"set below it", 11, false, 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int id = newEnterprise(10);
        // Reopened so that 10 is the number as loaded, not one the user typed.
        openCard(own());
        host->load(id, OwnEnterprise);
        ASSERT_EQ(row(WaybillsOut).currNum->value(), 10);
        drawWaybillNumber(id);
        drawWaybillNumber(id);
        if (c.typed >= 0)
            row(WaybillsOut).currNum->setValue(c.typed);
        // Gives the save something to write besides the number. With the number left as shown, the
        // prefix is stored while the counter keeps its draws; with 11 typed, the prefix must be
        // lost together with the refused number.
        QTest::keyClicks(row(WaybillsOut).prefix, QStringLiteral("X-"));
        if (c.saved)
            EXPECT_EQ(host->save(), QString());
        else
            EXPECT_ANY_THROW(host->save());
        // Index 2 is the waybill row, and its third part, split at the spaces, is the bracketed
        // prefix: "-1 1 [X-] ..." gives "[X-]".
        EXPECT_EQ(storedSettings(id).value(2).section(u' ', 2, 2),
                  c.saved ? QStringLiteral("[X-]") : QStringLiteral("[]"));
        // After the failed save the counter still stands at 12, so the next number is 13.
        EXPECT_EQ(drawWaybillNumber(id), c.next);
    }
}

TEST_F(NumberingPage, ASecondSaveKeepsTheNumbersDrawnSinceTheFirst)
{
    const int id = newEnterprise(0);
    // Works on the card newEnterprise() left open. The save sets 30 and a document takes 31; were
    // the second save to set 30 again, it would go below a number handed out and fail. The next
    // draw is 32.
    row(WaybillsOut).currNum->setValue(30);
    ASSERT_EQ(host->save(), QString());
    drawWaybillNumber(id);
    QTest::keyClicks(row(WaybillsOut).suffix, QStringLiteral("/b"));
    ASSERT_EQ(host->save(), QString()) << "the number saved last is not set again";
    EXPECT_EQ(drawWaybillNumber(id), 32);
    EXPECT_EQ(storedSettings(id).size(), 4) << "the settings are replaced, not added";
}

// The panel and the documents take the counter from the kind and the
// enterprise, whatever sequence name a stored row holds.
TEST_F(NumberingPage, AStoredSequenceNameIsNeverUsed)
{
    openCard(own());
    host->load(West, OwnEnterprise);
    numberItself(WaybillsOut, QString(), QString(), 70);
    ASSERT_EQ(host->save(), QString());
    openCard(own());
    host->load(South, OwnEnterprise);
    numberItself(WaybillsOut, QString(), QString(), 5);
    ASSERT_EQ(host->save(), QString());
    // South's rows are replaced by a single one that names West's counter. The two counters stand
    // at 5 and 70, so the number shown tells which one was read.
    ExecuteProvider(own(), QStringLiteral("pEntExParams_Del"), {{QStringLiteral("kaid"), South}});
    ExecuteProvider(own(), QStringLiteral("pEntExParams_Ins"),
                    {{QStringLiteral("kaid"), South},
                     {QStringLiteral("wtype"), -1},
                     {QStringLiteral("autonum"), 1},
                     {QStringLiteral("preffix"), QString()},
                     {QStringLiteral("suffix"), QString()},
                     {QStringLiteral("gen"), QStringLiteral("GEN_ENT_WBOUT%1").arg(West)}});

    openCard(own());
    host->load(South, OwnEnterprise);
    EXPECT_EQ(row(WaybillsOut).currNum->value(), 5) << "South's own counter, not West's";
    ASSERT_EQ(host->save(), QString());
    // The save writes South's own counter name back over the foreign one.
    EXPECT_TRUE(storedSettings(South).value(2).endsWith(QStringLiteral("GEN_ENT_WBOUT%1").arg(South)));
    EXPECT_EQ(drawWaybillNumber(South), 6);
    EXPECT_EQ(drawWaybillNumber(West), 71) << "West's counter was not touched";
}

TEST_F(NumberingPage, ACopyStartsWithCountersOfItsOwn)
{
    host->load(East, OwnEnterprise);
    numberItself(WaybillsOut, QStringLiteral("E-"), QString(), 30);
    ASSERT_EQ(host->save(), QString());

    openCard(own());
    // Loading as a copy reads nothing of East's numbering into the panel: unticked, number 0, no
    // prefix. The save then makes a new enterprise with its four settings.
    host->load(East, OwnEnterprise, true);
    EXPECT_FALSE(row(WaybillsOut).check->isChecked());
    EXPECT_EQ(row(WaybillsOut).currNum->value(), 0);
    EXPECT_TRUE(row(WaybillsOut).prefix->text().isEmpty());
    ASSERT_EQ(host->save(), QString());
    const int copy = host->ID();
    EXPECT_NE(copy, East);
    EXPECT_EQ(storedSettings(copy).size(), 4);
    EXPECT_EQ(StepEntDocNum(*other, dnkWaybillOut, copy, 0).number, 0);
    // East was saved with 30, so 31 shows that saving the copy did not move its counter.
    EXPECT_EQ(drawWaybillNumber(East), 31);
}

TEST_F(NumberingPage, ThePanelBelongsToOwnEnterprisesOnly)
{
    for (int kind : {0, 1, 2, 3}) {
        // Changing the kind alone has to show or hide the panel, without a load. The test asks
        // isHidden() because visibility would also depend on whether the page around the panel is
        // the one in front.
        host->setKind(kind);
        EXPECT_EQ(!page->panAutoNum->isHidden(), kind == OwnEnterprise) << "kind " << kind;
    }
    EXPECT_EQ(page->panAutoNum->parentWidget(), host->AddInfoPage());

    host->load(Firm, 0);
    EXPECT_TRUE(page->panAutoNum->isHidden());
    ASSERT_EQ(host->save(), QString());
    // The check and save calls reach this unit for a firm as well, so it has to skip its writing
    // by the kind.
    EXPECT_TRUE(storedSettings(Firm).isEmpty()) << "a firm's save writes no numbering";
}

TEST_F(NumberingPage, EveryControlOfThePanelMarksTheCardModified)
{
    host->load(0, OwnEnterprise);
    const KAgentNumbering::KindRow &kind = row(InvoicesOut);
    kind.check->click();
    EXPECT_TRUE(kind.currNum->isEnabled());
    // One mark for the tick, although it also enables the other controls. One character in each
    // text and one change of the number then add three, which makes 4.
    EXPECT_EQ(host->modifiedMarks, 1);
    QTest::keyClicks(kind.prefix, QStringLiteral("A"));
    QTest::keyClicks(kind.suffix, QStringLiteral("B"));
    kind.currNum->setValue(3);
    EXPECT_EQ(host->modifiedMarks, 4);
    // Unticking disables the edits again, and their labels with them.
    kind.check->click();
    EXPECT_FALSE(kind.prefix->isEnabled());
    EXPECT_FALSE(kind.lSuffix->isEnabled());
}

} // namespace
