// Deleting rows from the reference book lists: the default record moved to
// the lowest remaining key, rows the server refuses told by name, the fixed
// charge type kept, and the host told of every delete.

#include "RefBookFixture.h"

#include "common/LangText.h"
#include "refbooks/dialogs/EditMeasure.h"

#include <QSignalSpy>

namespace {

// Deletes rows through the lists' own delete action and checks which rows, default flag and
// messages remain, then covers the state of a list that has just been opened. A test first settles
// how messages are answered, opens the list with showList, marks rows with selectKeys and triggers
// aDel; the handler in the shell records the messages that the test later counts. The tests of a
// suite share one server and deletes are lasting, so cases that delete use separate rows or books.
// StandOn brings its own smaller set of rows, because its expectations depend on which records
// exist.
SeedBuilder listRows()
{
    SeedBuilder seed;
    seed.measure(11, QStringLiteral("piece"), QStringLiteral("pcs")).with("def", 1);
    seed.measure(12, QStringLiteral("kilogram"), QStringLiteral("kg"));
    // Rows to delete three at a time, listed in the order of their keys;
    // goods refer to the middle one.
    seed.measure(15, QStringLiteral("bag"), QStringLiteral("bg"));
    seed.measure(16, QStringLiteral("barrel"), QStringLiteral("bl"));
    seed.measure(17, QStringLiteral("basket"), QStringLiteral("bk"));
    seed.measure(18, QStringLiteral("pack"), QStringLiteral("pk"));
    seed.measure(19, QStringLiteral("pail"), QStringLiteral("pl"));
    seed.measure(20, QStringLiteral("pair"), QStringLiteral("pr"));
    // This item holds measure 16 and the next one holds 19, the middle rows of the two groups of
    // three, so the server refuses exactly those.
    seed.goods(100, QStringLiteral("cable")).with("mid", 16);
    seed.goods(101, QStringLiteral("tape")).with("mid", 19);
    // A measure of several goods.
    seed.measure(21, QStringLiteral("box"), QStringLiteral("bx"));
    seed.goods(103, QStringLiteral("nails")).with("mid", 21);
    seed.goods(104, QStringLiteral("screws")).with("mid", 21);
    // The viewer deletes measures but may not see the goods.
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmMeasures"), SeedBuilder::View | SeedBuilder::Delete);
    seed.row(QStringLiteral("equiptype")).with({{"etypeid", 21}, {"name", QStringLiteral("scanner")}, {"def", 1}});
    seed.row(QStringLiteral("equiptype")).with({{"etypeid", 22}, {"name", QStringLiteral("printer")}});
    seed.row(QStringLiteral("equiptype")).with({{"etypeid", 23}, {"name", QStringLiteral("scale")}});
    seed.priceType(31, QStringLiteral("retail"), 20).with("def", 1);
    seed.priceType(32, QStringLiteral("wholesale"), 10);
    // With 31 deleted, both 32 and 33 remain, and the default has to go to 32, the lower key.
    seed.priceTypeBelow(33, QStringLiteral("dealer"), 5, 32);
    // The tests also use an account type and a charge type with key 1. Neither is seeded here;
    // they count on the server having them already.
    seed.row(QStringLiteral("accounttype")).with({{"typeid", 41}, {"name", QStringLiteral("deposit")}});
    seed.row(QStringLiteral("accounttype")).with({{"typeid", 42}, {"name", QStringLiteral("card")}});
    seed.row(QStringLiteral("chargetype")).with({{"ctypeid", 2}, {"name", QStringLiteral("rent")}});
    seed.row(QStringLiteral("chargetype")).with({{"ctypeid", 3}, {"name", QStringLiteral("power")}});
    seed.row(QStringLiteral("chargetype")).with({{"ctypeid", 4}, {"name", QStringLiteral("water")}});
    // A stock document names the main warehouse.
    seed.goods(102, QStringLiteral("drill")).with("mid", 12);
    seed.waybill(900, SeedBuilder::Incoming, QStringLiteral("2024-03-01 10:00"));
    seed.position(9001, 900, 102, 1, 10);
    seed.row(QStringLiteral("cashdesks")).with({{"cashid", 51}, {"name", QStringLiteral("front")}, {"def", 1}});
    seed.row(QStringLiteral("cashdesks")).with({{"cashid", 52}, {"name", QStringLiteral("back")}});
    return seed;
}

class RefBookListOnServer : public RefBookOnServer
{
protected:
    static void SetUpTestSuite() { startServer(listRows()); }
};

// Names a book, the provider and key field that read it back, the keys to delete in the order of
// selection, and the key that must hold the default afterwards, with 0 for an empty book.
struct DefaultMoveCase
{
    const char *className;
    const char *listProvider;
    const char *keyField;
    QList<int> deleted;
    int defaultAfter;
};

void PrintTo(const DefaultMoveCase &c, std::ostream *os)
{
    *os << c.className;
}

class DefaultMove : public RefBookListOnServer, public ::testing::WithParamInterface<DefaultMoveCase>
{
};

TEST_P(DefaultMove, GoesToTheLowestRemainingKeyOnlyWhenTheDefaultIsDeleted)
{
    const DefaultMoveCase &c = GetParam();
    answerQuestions(mrYes);
    showList(QString::fromLatin1(c.className));
    selectKeys(c.deleted);
    list().aDel->trigger();
    for (const int key : c.deleted)
        EXPECT_FALSE(shownKeys().contains(key)) << key;
    // For the account types 1 and 41, the flag passes from 1 to 41 and, when 41 goes too, to 42.
    // For the cash desks 51 and 52 no row is left to take it, so storedDefault returns 0.
    EXPECT_EQ(storedDefault(QString::fromLatin1(c.listProvider), QString::fromLatin1(c.keyField)), c.defaultAfter);
    EXPECT_EQ(messages.size(), 1) << "only the question";
}

// Each case empties or changes a book of its own, as all of them run on one server. The class name
// also serves as the test's name, so a second case for the same book would need another way of
// naming.
INSTANTIATE_TEST_SUITE_P(
    Books, DefaultMove,
    ::testing::Values(DefaultMoveCase{"TfmMeasures", "pMeasures_List", "mid", {11}, 12},
                      DefaultMoveCase{"TfmEqType", "pEqType_List", "etypeid", {22}, 21},
                      DefaultMoveCase{"TfmPriceTypes", "pPriceTypes_List", "ptypeid", {31}, 32},
                      // The default moves to a row that is deleted next, and on again.
                      DefaultMoveCase{"TfmAccountType", "pAccountType_List", "typeid", {1, 41}, 42},
                      DefaultMoveCase{"TfmCashDesks", "pCashDesks_List", "cashid", {51, 52}, 0}),
    [](const ::testing::TestParamInfo<DefaultMoveCase> &info) { return std::string(info.param.className); });

// The second of the selected keys must be the one the server refuses, because the test looks up
// the refused name by that position.
struct RefusedRowCase
{
    const char *name;
    QList<int> selected;
    int answer;
    QList<int> remaining;
};

void PrintTo(const RefusedRowCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedRow : public RefBookListOnServer, public ::testing::WithParamInterface<RefusedRowCase>
{
};

TEST_P(RefusedRow, IsNamedAndTheUserChoosesToGoOnOrStop)
{
    const RefusedRowCase &c = GetParam();
    QStringList refusedNames;
    // answerQuestions would give errors a fixed answer, while here the reply to the refusal is
    // what the case varies. The question before the delete gets Yes in both cases, or nothing
    // would be tried.
    shell.onMessage = [&](const MessageDlgRequest &request) {
        messages.append(request);
        if (request.kind == mdkConfirmation)
            return int(mrYes);
        refusedNames.append(request.text);
        return c.answer;
    };
    showList(QStringLiteral("TfmMeasures"));
    selectKeys(c.selected);
    list().aDel->trigger();
    ASSERT_EQ(refusedNames.size(), 1);
    // The lookup works after the delete only because the refused row is still in the list; its
    // name is what the message must contain.
    const QString refused = list().cdsMain->lookup(QStringLiteral("mid"), {c.selected.at(1)}, QStringLiteral("name")).toString();
    EXPECT_TRUE(refusedNames.first().contains(refused)) << refusedNames.first().toStdString();
    // Collected in the order of the selection, so it compares directly with the expected list. Yes
    // on 16 lets 17 go as well and leaves 16; No on 19 stops there and leaves 19 and 20.
    QList<int> left;
    for (const int key : c.selected) {
        if (shownKeys().contains(key))
            left.append(key);
    }
    EXPECT_EQ(left, c.remaining) << "the first row stays deleted either way";
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusedRow,
                         ::testing::Values(RefusedRowCase{"YesGoesOn", {15, 16, 17}, mrYes, {16}},
                                           RefusedRowCase{"NoStops", {18, 19, 20}, mrNo, {19, 20}}),
                         [](const ::testing::TestParamInfo<RefusedRowCase> &info) { return std::string(info.param.name); });

struct HeldRowCase
{
    const char *name;
    const char *className;
    int key;
    // A function instead of a finished text: GoogleTest builds the parameters before any SetUp
    // runs, and the client texts are loaded only in SetUp.
    std::function<QString()> reason;
    bool asViewer = false;
};

void PrintTo(const HeldRowCase &c, std::ostream *os)
{
    *os << c.name;
}

class HeldRow : public RefBookListOnServer, public ::testing::WithParamInterface<HeldRowCase>
{
};

// The texts hold numbered places that the cases fill with arg. Chained calls fill the lowest
// number first, so the kind of record comes before the count.
QString refusalText(const char *key)
{
    return GetLangText(QStringLiteral("DbRefusal"), QLatin1StringView(key));
}

// The list names the kind of record that holds the row, never a table.
TEST_P(HeldRow, IsToldWithWhatHoldsIt)
{
    const HeldRowCase &c = GetParam();
    answerQuestions(mrYes);
    // The viewer must be logged in before showList, which logs in the administrator when nobody
    // is.
    if (c.asViewer)
        logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    showList(QLatin1StringView(c.className));
    selectKeys({c.key});
    list().aDel->trigger();
    EXPECT_TRUE(shownKeys().contains(c.key));
    // The question comes first and the refusal second; the checks below rely on that order.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(1).kind, mdkError);
    EXPECT_EQ(messages.at(1).text,
              GetLangText(QStringLiteral("Common"), QStringLiteral("NoDelete")) + QStringLiteral("\n\r") + c.reason());
}

// Row 21 is held by nails and screws, so its text counts 2, while 16 is held by cable alone and
// names it. Row 16 can serve two cases because a refused delete leaves it in place.
INSTANTIATE_TEST_SUITE_P(
    Books, HeldRow,
    ::testing::Values(HeldRowCase{"MeasureOfOneGoodsItem", "TfmMeasures", 16,
                                  [] { return refusalText("InUseNamed").arg(refusalText("Goods"), QStringLiteral("cable")); }},
                      HeldRowCase{"MeasureOfTwoGoods", "TfmMeasures", 21,
                                  [] { return refusalText("InUseCounted").arg(refusalText("GoodsMany")).arg(2); }},
                      HeldRowCase{"WarehouseOfADocumentsLine", "TfmWhouse", 1,
                                  [] { return refusalText("InUse").arg(refusalText("DocLine")); }},
                      // The name of a record goes only to those who may see its list.
                      HeldRowCase{"GoodsItemTheUserMayNotSee", "TfmMeasures", 16,
                                  [] { return refusalText("InUse").arg(refusalText("Goods")); }, true}),
    [](const ::testing::TestParamInfo<HeldRowCase> &info) { return std::string(info.param.name); });

TEST_F(RefBookListOnServer, ApplyOnANewMeasureClearsNameAndShortNameAndKeepsTheCodeForTheNext)
{
    showList(QStringLiteral("TfmMeasures"));
    runDialog(list().aNew, [](RefBookDialog &dialog) {
        // The code field belongs to the measure's own dialog. A cast to a reference throws when
        // another dialog is shown, so a wrong form cannot pass unnoticed.
        auto &measure = dynamic_cast<TfrmEditMeasure &>(dialog);
        typeInto(dialog, "edName", QStringLiteral("gram"));
        typeInto(dialog, "edShortName", QStringLiteral("g"));
        typeInto(dialog, "edCode", QStringLiteral("163"));
        apply(dialog);
        EXPECT_TRUE(dialog.isVisible()) << "Apply keeps the dialog open";
        EXPECT_EQ(dialog.ID, 0) << "ready for the next record";
        EXPECT_TRUE(measure.edName->text().isEmpty());
        EXPECT_TRUE(measure.edShortName->text().isEmpty());
        // The code stays for the next record, so milligram is saved with 163 without typing it
        // again; that is why the stored codes hold it twice at the end.
        EXPECT_EQ(measure.edCode->text(), u"163");
        EXPECT_FALSE(dialog.aApply->isEnabled()) << "nothing changed since the save";
        typeInto(dialog, "edName", QStringLiteral("milligram"));
        typeInto(dialog, "edShortName", QStringLiteral("mg"));
        confirm(dialog);
    });
    const QVariantList names = storedValues(QStringLiteral("pMeasures_List"), QStringLiteral("name"));
    EXPECT_TRUE(names.contains(QStringLiteral("gram")));
    EXPECT_TRUE(names.contains(QStringLiteral("milligram")));
    const QVariantList codes = storedValues(QStringLiteral("pMeasures_List"), QStringLiteral("code"));
    EXPECT_EQ(codes.count(QStringLiteral("163")), 2);
}

TEST_F(RefBookListOnServer, AListJustShownOffersWhatItsRowsAllow)
{
    // No selectKeys here: it calls UpdateActionList itself and would hide a list that fails to set
    // its actions when it is shown.
    showList(QStringLiteral("TfmMeasures"));
    EXPECT_TRUE(list().aNew->isEnabled());
    EXPECT_TRUE(list().aProperties->isEnabled()) << "one row stands selected";
    EXPECT_TRUE(list().aPatternInsert->isEnabled());
    EXPECT_TRUE(list().aDel->isEnabled());
    EXPECT_TRUE(list().BState & bsProperties) << "and the host is told";
}

struct StandOnCase
{
    const char *className;
    int asked;
    int stoodOn;
};

void PrintTo(const StandOnCase &c, std::ostream *os)
{
    *os << c.className << " asked " << c.asked;
}

// The rows for StandOn, where nothing is deleted, so the cases may share them in any order.
SeedBuilder positionRows()
{
    SeedBuilder seed;
    seed.measure(12, QStringLiteral("kilogram"), QStringLiteral("kg"));
    seed.measure(13, QStringLiteral("gram"), QStringLiteral("g"));
    seed.row(QStringLiteral("accounttype")).with({{"typeid", 42}, {"name", QStringLiteral("card")}});
    seed.row(QStringLiteral("chargetype")).with({{"ctypeid", 3}, {"name", QStringLiteral("power")}});
    // The default desk 51 is called front and 52 is called back. Sorted by name 52 comes first, so
    // a list that stays where it opened can be told from one that goes to the default.
    seed.row(QStringLiteral("cashdesks")).with({{"cashid", 51}, {"name", QStringLiteral("front")}, {"def", 1}});
    seed.row(QStringLiteral("cashdesks")).with({{"cashid", 52}, {"name", QStringLiteral("back")}});
    return seed;
}

class StandOn : public RefBookOnServer, public ::testing::WithParamInterface<StandOnCase>
{
protected:
    static void SetUpTestSuite() { startServer(positionRows()); }
};

TEST_P(StandOn, TheRowAskedOrTheBooksOwnWhenNoneIs)
{
    const StandOnCase &c = GetParam();
    showList(QString::fromLatin1(c.className));
    // An id of 0 asks for no particular row, and each book then decides for itself where to stand.
    list().SetCurrentID(c.asked);
    EXPECT_EQ(list().GetIDForUpdate(), c.stoodOn);
    EXPECT_EQ(list().grdMain->selectionModel()->selectedRows().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, StandOn,
                         ::testing::Values(StandOnCase{"TfmMeasures", 12, 12},
                                           // No id: the default kind of account, the fixed charge type.
                                           StandOnCase{"TfmAccountType", 0, 1}, StandOnCase{"TfmAccountType", 42, 42},
                                           StandOnCase{"TfmChargeType", 0, 1}, StandOnCase{"TfmChargeType", 3, 3},
                                           // No id leaves the cash desks where they stand: the first by name.
                                           StandOnCase{"TfmCashDesks", 0, 52}, StandOnCase{"TfmCashDesks", 51, 51}));

TEST_F(RefBookListOnServer, TheHostsFindPanelSearchesTheBooksNamedFields)
{
    QList<FindField> fields;
    showList(QStringLiteral("TfmMeasures"));
    QObject::connect(frame.get(), &TdnBaseFrame::WMSetFindParams, frame.get(),
                     [&fields](const QList<FindField> &sent, const FrameFindParams &) { fields = sent; });
    // Called after the connection is made, since a signal sent while the list was opening would
    // have found no receiver.
    list().SetCaptions();
    const QString section = QStringLiteral("fmMeasures");
    EXPECT_EQ(fields, (QList<FindField>{{GetLangText(section, QStringLiteral("NameD")), QStringLiteral("name"), 1},
                                        {GetLangText(section, QStringLiteral("ShortNameD")), QStringLiteral("shortname"), 2}}));
    EXPECT_EQ(list().windowTitle(), GetLangText(section, QStringLiteral("TitleMeasure")));
}

TEST_F(RefBookListOnServer, DecliningDeletesNothingButStillTellsTheHost)
{
    answerQuestions(mrNo);
    showList(QStringLiteral("TfmChargeType"));
    // The spy starts after the list is open, so it counts only what the delete sends.
    QSignalSpy bin(frame.get(), &TdnBaseFrame::WMRefreshBin);
    selectKeys({2, 3});
    list().aDel->trigger();
    EXPECT_EQ(bin.size(), 1);
    EXPECT_TRUE(shownKeys().contains(2));
    EXPECT_TRUE(shownKeys().contains(3));
    ASSERT_EQ(messages.size(), 1);
    // The question carries the number of selected rows, here 2.
    EXPECT_EQ(messages.first().text,
              FinalDeleteQuestion(GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirmEx")).arg(2)));
}

TEST_F(RefBookListOnServer, TheFixedChargeTypeCannotBeDeletedAndIsSkippedAmongOthers)
{
    answerQuestions(mrYes);
    showList(QStringLiteral("TfmChargeType"));
    EXPECT_EQ(list().GetIDForUpdate(), 1) << "the list opens on the fixed charge type";
    selectKeys({1});
    EXPECT_FALSE(list().aDel->isEnabled());
    // Row 4 can be deleted and row 1 cannot, so this selection shows that the fixed type is passed
    // over without stopping the rest.
    selectKeys({4, 1});
    // Called directly, so the outcome does not depend on whether aDel is enabled for such a mixed
    // selection; a disabled action would ignore the trigger.
    list().DoDelete();
    EXPECT_TRUE(shownKeys().contains(1));
    EXPECT_FALSE(shownKeys().contains(4));
    EXPECT_EQ(messages.size(), 1) << "only the question";
}

} // namespace
