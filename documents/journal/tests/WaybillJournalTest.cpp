// The outgoing waybills journal on its base: the filters and totals of the
// list, the positions with their VAT split, the linked documents, finding a
// document by its global id, deleting one whole or not at all, and exporting
// the positions.

#include "documents/journal/tests/JournalFixture.h"

#include "common/LangText.h"
#include "common/TxLngManager.h"
#include "core/session/FrameKinds.h"
#include "documents/journal/LinkedDocs.h"
#include "kit/grid/ExportToExcel.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/rpc/RpcError.h"
#include "platform/sheet/SheetReader.h"
#include "testsupport/client/PickingShell.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>

namespace journal {
namespace {

// One journal serves all the cases, so each case sets status, partner and period anew and nothing
// is left over from the case before.
TEST_F(JournalTest, TheFiltersNarrowTheListAndTheFooterCountsIt)
{
    struct Case
    {
        QDate from;
        QDate to;
        int status;
        int partner;
        QList<int> listed;
        QString count;
        QString total;
    };
    // The totals follow from four documents: 240.00 for Posted11, 120.00 for Unposted12, 50.00 for
    // Unposted13 and 30.00 for Posted15. March gives 240 + 120 = 360.00, and the posted ones of
    // both months give 240 + 30 = 270.00. A period without documents still shows a count of 0 and
    // a total of 0.00 rather than blanks.
    const Case cases[]{
        {{2024, 3, 1}, {2024, 3, 31}, JournalFilterPanel::sfAll, 0, {Posted11, Unposted12}, "2", "360.00 UAH"},
        {{2024, 4, 1}, {2024, 4, 30}, JournalFilterPanel::sfAll, 0, {Unposted13, Posted15}, "2", "80.00 UAH"},
        {{2024, 3, 1}, {2024, 4, 30}, JournalFilterPanel::sfPosted, 0, {Posted11, Posted15}, "2", "270.00 UAH"},
        {{2024, 3, 1}, {2024, 4, 30}, JournalFilterPanel::sfUnposted, Acme, {Unposted13}, "1", "50.00 UAH"},
        {{2024, 3, 1}, {2024, 4, 30}, JournalFilterPanel::sfAll, Zenith, {Unposted12, Posted15}, "2", "150.00 UAH"},
        {{2024, 3, 20}, {2024, 3, 20}, JournalFilterPanel::sfAll, 0, {Unposted12}, "1", "120.00 UAH"},
        {{2024, 5, 1}, {2024, 5, 31}, JournalFilterPanel::sfAll, 0, {}, "0", "0.00 UAH"},
    };
    TfmWaybillOut &journal = open();
    for (const Case &c : cases) {
        // The sf constants are used directly as indexes of the combo box, so their values have to
        // match the order of its items.
        journal.panFilter->cbChecked->setCurrentIndex(c.status);
        setPartner(c.partner);
        setPeriod(c.from, c.to);
        EXPECT_EQ(listed(), c.listed) << c.from.toString().toStdString() << " status " << c.status;
        EXPECT_EQ(journal.panFooter->stCount->text(), c.count);
        EXPECT_EQ(journal.panFooter->stTotal->text(), c.total);
    }
}

// The partner is set to Acme before the panel is hidden, yet Posted15, a document of Zenith, is
// listed afterwards. That proves the partner filter is dropped and not just out of sight, while
// the status filter still keeps the unposted documents out.
TEST_F(JournalTest, AHiddenFilterPanelKeepsOnlyTheStatusFilter)
{
    TfmWaybillOut &journal = open();
    setPartner(Acme);
    journal.panFilter->cbChecked->setCurrentIndex(JournalFilterPanel::sfPosted);
    // The action is a toggle, so the assertion after it makes sure that this trigger hid the panel
    // before the list is judged.
    journal.aShowFilter->trigger();
    ASSERT_FALSE(journal.panFilter->isVisible());
    EXPECT_EQ(listed(), (QList<int>{Posted11, Posted15})) << "every period and partner";
}

TEST_F(JournalTest, TheFilterButtonPicksAPartnerAndTheListNarrowsToIt)
{
    TfmWaybillOut &journal = open();
    setPeriod({2024, 3, 1}, {2024, 4, 30});
    // The click runs inside answerPickers, which answers the picker with Zenith and returns what
    // was asked for. Reading the result with value(0) gives an empty string if no picker came up,
    // so the comparison fails without an index out of range.
    const QStringList asked = answerPickers(Zenith, shell, [&journal] { journal.panFilter->btnKagent->click(); });
    EXPECT_EQ(asked.value(0), QStringLiteral("%1 TfmKAgent").arg(fkPartners));
    EXPECT_EQ(journal.panFilter->lcbKAgent->KeyValue(), Zenith);
    EXPECT_EQ(listed(), (QList<int>{Unposted12, Posted15}));
}

// The balance separates the two posted documents: Posted11 has 0.00 left to pay, while Posted15
// still owes its whole 30.00. The first trigger takes only the settled Posted11 off the list, and
// the second brings it back, so the journal must open with settled documents shown.
TEST_F(JournalTest, SettledDocumentsShowOnlyWithTheSwitchAndTheBalanceIsWhatIsLeftToPay)
{
    TfmWaybillOut &journal = open();
    setPeriod({2024, 3, 1}, {2024, 4, 30});
    EXPECT_EQ(cellOf(*journal.grdMain, *journal.cdsMain, "wbillid", Posted11, "colDocSaldo"), "0.00");
    EXPECT_EQ(cellOf(*journal.grdMain, *journal.cdsMain, "wbillid", Posted15, "colDocSaldo"), "30.00");
    journal.aShowNullBallance->trigger();
    EXPECT_EQ(listed(), (QList<int>{Unposted12, Unposted13, Posted15}));
    journal.aShowNullBallance->trigger();
    EXPECT_TRUE(listed().contains(Posted11));
}

TEST_F(JournalTest, AWaybillNamesTheOwnEnterpriseThatSold)
{
    TfmWaybillOut &journal = open();
    EXPECT_EQ(cellOf(*journal.grdMain, *journal.cdsMain, "wbillid", Posted11, "colEnt"), "Own Firm");
    // A waybill without an own enterprise leaves the cell blank; it is listed all the same.
    EXPECT_EQ(cellOf(*journal.grdMain, *journal.cdsMain, "wbillid", Unposted12, "colEnt"), "");
}

// Posted11 has a single position: 2 pieces at 120.00 with VAT, or 100.00 without. That makes 2 x
// 100 = 200.00 without VAT, 40.00 of VAT and 240.00 in all, and the footer repeats these figures
// because there is nothing else to add.
TEST_F(JournalTest, ThePositionsShowTheirVatSplitAndTheFooterAddsThemUp)
{
    TfmWaybillOut &journal = open();
    // The positions page is brought up before any document is located, because a page that stays
    // hidden is not read and its table would have no rows to check.
    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    struct Cell
    {
        int posid;
        const char *column;
        QString text;
    };
    // Rows are found by posid and columns by name, so the checks do not depend on the order of the
    // grid.
    const auto positionCell = [&journal](const Cell &cell) {
        return cellOf(*journal.tsPositions->grdDet, *journal.tsPositions->cdsDetail, "posid", cell.posid, cell.column);
    };
    journal.DoLocate(docidOf(Posted11));
    const Cell posted[]{
        {1101, "colPrice", "120.00"},    {1101, "colPriceWONDS", "100.00"}, {1101, "colDetNDS", "40.00"},
        {1101, "colSummDefWONDS", "200.00"}, {1101, "colSummDef", "240.00"},
    };
    for (const Cell &cell : posted)
        EXPECT_EQ(positionCell(cell), cell.text) << cell.column;
    EXPECT_EQ(journal.tsPositions->stSummDef->text(), "240.00");
    EXPECT_EQ(journal.tsPositions->stSummDefNDS->text(), "40.00");
    EXPECT_EQ(journal.tsPositions->stSummDefNoNDS->text(), "200.00");

    journal.DoLocate(docidOf(Unposted12));
    // Only position 1201 carries VAT, so the 10.00 in the footer is its VAT alone. The footer's
    // 120.00 is then 110.00 without VAT plus that 10.00, with the service's 30.00 counted in.
    const Cell unposted[]{
        {1201, "colDetNDS", "10.00"},
        {1202, "colDetNDS", "0.00"},
        {1203, "colSummDef", "30.00"},  // a service of norm 2 counts its amount twice
        {1203, "colMatName", "Repair"},
    };
    for (const Cell &cell : unposted)
        EXPECT_EQ(positionCell(cell), cell.text) << cell.column;
    EXPECT_EQ(journal.tsPositions->stSummDef->text(), "120.00");
    EXPECT_EQ(journal.tsPositions->stSummDefNDS->text(), "10.00");
    EXPECT_EQ(journal.tsPositions->stSummDefNoNDS->text(), "110.00");
    // An amount added up over different units would mean nothing, so the row of the information
    // page is hidden for this document. It is looked up by its name, as its position in the table
    // is not fixed here.
    const int amountRow = DetailsTableRow(*journal.tsInfo->inspMain, QStringLiteral("irAmount"));
    EXPECT_TRUE(journal.tsInfo->inspMain->isRowHidden(amountRow)) << "pieces and hours";

    // Going back to Posted11 checks that the hidden state is worked out for each document and does
    // not stick: with one unit, the row returns and reads 2 pc.
    journal.DoLocate(docidOf(Posted11));
    EXPECT_FALSE(journal.tsInfo->inspMain->isRowHidden(amountRow));
    EXPECT_EQ(journal.tsInfo->inspMain->item(amountRow, 1)->text(), "2 pc");
}

// The page is already filled when the language changes, so both the captions in column 0 and the
// translated values in column 1 have to be rewritten without locating the document again.
TEST_F(JournalTest, ALiveSwitchOfLanguageRewritesTheInformationPageOfTheDocumentShown)
{
    TfmWaybillOut &journal = open();
    journal.DoLocate(docidOf(Posted11));
    const QTableWidget &details = *journal.tsInfo->inspMain;
    // Rows are looked up by their internal names, which stay the same in either language; a search
    // by caption would break after the switch.
    const auto cell = [&details](const char *row, int column) {
        return details.item(DetailsTableRow(details, QLatin1StringView(row)), column)->text();
    };
    // The starting text is asserted first, so that the later text can only come from the switch.
    ASSERT_EQ(cell("irStatus", 1), "Posted");

    LangManager()->setActiveLngIndex(1);
    // SetCaptions is the step that carries the new language into the open journal, so it has to
    // follow the change of the active index.
    journal.SetCaptions();
    EXPECT_EQ(cell("irStatus", 0), u"Состояние");
    EXPECT_EQ(cell("irStatus", 1), u"Проведён");
    EXPECT_TRUE(cell("irNum", 1).contains(u" от 5 марта 2024 ")) << cell("irNum", 1).toStdString();
}

// Each of three waybills has exactly one linked document, each of a different kind. The test
// checks how the link is named and numbered, then which journal the shell is asked to open. The
// expected journals agree with the ones LinkedDocsTest expects for kinds -9, -16 and 3.
TEST_F(JournalTest, TheLinksPageShowsTheLinkedDocumentsAndGoesToTheirJournals)
{
    TfmWaybillOut &journal = open();
    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgLinks);
    struct Case
    {
        int wbillid;
        int linkedDocid;
        QString kindName;
        QString number;
        LinkedDocJournal opened;
    };
    const int invoice = docidOf(Invoice14);
    const int order = docidOf(Order16);
    // A payment lives in paydoc and not among the waybills, so its docid is read by paydocid,
    // whereas docidOf takes a waybill id.
    const int payment = valueOf(QStringLiteral("select docid from paydoc where paydocid = 1")).toInt();
    const Case cases[]{
        {Unposted13, invoice, "Taxed invoice", "TI-14", {2, QStringLiteral("TfmInvoices"), 0}},
        {Unposted12, order, "Customer order", "", {2, QStringLiteral("TfmOrders"), -16}},
        {Posted11, payment, "Incoming payment", "", {2, QStringLiteral("TfmPayDoc"), 206}},
    };
    for (const Case &c : cases) {
        journal.DoLocate(docidOf(c.wbillid));
        ASSERT_EQ(journal.tsDocRel->cdsRel->recordCount(), 1) << c.wbillid;
        EXPECT_EQ(cellOf(*journal.tsDocRel->grdDocRel, *journal.tsDocRel->cdsRel, "docid", c.linkedDocid,
                         "colDRTypeName"),
                  c.kindName);
        EXPECT_EQ(cellOf(*journal.tsDocRel->grdDocRel, *journal.tsDocRel->cdsRel, "docid", c.linkedDocid, "colDRNum"),
                  c.number);
        // Earlier cases leave their locations in the shell; clearing them makes the size of 1
        // count this trigger alone.
        shell.locations.clear();
        journal.tsDocRel->aGotoDoc->trigger();
        ASSERT_EQ(shell.locations.size(), 1);
        // The request carries the docid of the linked document, not that of the waybill the list
        // stands on. The last value matters where one class serves several kinds, as -16 does for
        // TfmOrders.
        EXPECT_EQ(shell.locations[0], (ScriptedShell::Location{c.opened.viewType, c.opened.className, c.linkedDocid,
                                                               c.opened.param}));
    }
    // A document without links leaves the page empty, and the action to go to one is disabled
    // since it would have no target.
    journal.DoLocate(docidOf(Posted15));
    EXPECT_EQ(journal.tsDocRel->cdsRel->recordCount(), 0);
    EXPECT_FALSE(journal.tsDocRel->aGotoDoc->isEnabled());
}

// A page below the list is read when it is shown, for the document the list
// stands on then; a page that stays hidden is not read at all.
TEST_F(JournalTest, APageIsReadWhenShownForTheDocumentTheListStandsOn)
{
    TfmWaybillOut &journal = open();
    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    journal.DoLocate(docidOf(Unposted13));
    // Locating a document must not read the links while their page is hidden, so the data set is
    // still closed at this point.
    EXPECT_FALSE(journal.tsDocRel->cdsRel->isActive()) << "the links page was never shown";

    // Showing the page is what reads it, for the document located earlier while the page was
    // hidden.
    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgLinks);
    EXPECT_EQ(cellOf(*journal.tsDocRel->grdDocRel, *journal.tsDocRel->cdsRel, "docid", docidOf(Invoice14), "colDRNum"),
              "TI-14");

    // The list now moves with the links page hidden again but already filled once, for Unposted13.
    // Showing it must read it anew: if the old rows were kept, the invoice of Unposted13 would
    // appear instead of the order of Unposted12.
    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    journal.DoLocate(docidOf(Unposted12));
    EXPECT_EQ(journal.tsPositions->cdsDetail->recordCount(), 3);
    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgLinks);
    ASSERT_EQ(journal.tsDocRel->cdsRel->recordCount(), 1);
    EXPECT_EQ(journal.tsDocRel->cdsRel->fieldByName(u"docid")->asInteger(), docidOf(Order16));
}

// A filter that already admits the document is left alone, and one that hides it is set to the
// document's own value. Unposted13 of 2 April lies outside March, so the period becomes that
// single day and is not stretched to cover both.
TEST_F(JournalTest, LocatingWidensTheFiltersOnlyAsFarAsTheDocumentNeeds)
{
    struct Case
    {
        int status;
        int partner;
        int wbillid;
        QDate from;
        QDate to;
        int statusAfter;
        int partnerAfter;
    };
    const QDate march(2024, 3, 1);
    const QDate marchEnd(2024, 3, 31);
    // Status and partner follow the same rule. Looking for Unposted13 under the posted filter
    // switches to unposted, not to all, and under Zenith it switches to Acme. Posted11 and
    // Unposted12 lie in March, so their cases keep the whole month.
    const Case cases[]{
        {JournalFilterPanel::sfAll, 0, Unposted12, march, marchEnd, JournalFilterPanel::sfAll, 0},
        {JournalFilterPanel::sfPosted, 0, Unposted13, {2024, 4, 2}, {2024, 4, 2}, JournalFilterPanel::sfUnposted, 0},
        {JournalFilterPanel::sfAll, Zenith, Unposted13, {2024, 4, 2}, {2024, 4, 2}, JournalFilterPanel::sfAll, Acme},
        {JournalFilterPanel::sfUnposted, 0, Posted11, march, marchEnd, JournalFilterPanel::sfPosted, 0},
    };
    for (const Case &c : cases) {
        // Each case opens the journal afresh, because locating changes the very filters that the
        // next case starts from.
        TfmWaybillOut &journal = open();
        setPeriod(march, marchEnd);
        journal.panFilter->cbChecked->setCurrentIndex(c.status);
        setPartner(c.partner);
        journal.DoLocate(docidOf(c.wbillid));
        EXPECT_EQ(journal.currentValue(u"wbillid").toInt(), c.wbillid);
        EXPECT_EQ(journal.panFilter->prdMain->FromDate.date(), c.from) << c.wbillid;
        EXPECT_EQ(journal.panFilter->prdMain->ToDate.date(), c.to) << c.wbillid;
        EXPECT_EQ(journal.panFilter->cbChecked->currentIndex(), c.statusAfter) << c.wbillid;
        EXPECT_EQ(journal.panFilter->lcbKAgent->KeyValue(), c.partnerAfter) << c.wbillid;
    }
}

// Three docids must end the same way: one that does not exist, an incoming waybill and an invoice.
// The last two are real documents, so finding a row by docid is not enough; it also has to belong
// to this journal.
TEST_F(JournalTest, LocatingAnUnknownDocumentOrOneOfAnotherKindSaysSoAndLeavesTheList)
{
    for (const int docid : {987654, docidOf(Incoming1), docidOf(Invoice14)}) {
        TfmWaybillOut &journal = open();
        setPeriod({2024, 3, 1}, {2024, 3, 31});
        // The messages gather over the passes of the loop, so without this the second pass would
        // find two of them.
        messages.clear();
        journal.DoLocate(docid);
        EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("DocNotFound"))});
        // The filters must not have been widened in the search: both March documents are still
        // listed and the period still begins on 1 March.
        EXPECT_EQ(listed(), (QList<int>{Posted11, Unposted12}));
        EXPECT_EQ(journal.panFilter->prdMain->FromDate.date(), QDate(2024, 3, 1));
    }
}

// The database is read directly after the deletion, table by table, since an emptied list would
// not reveal rows left behind in the tables that hang on the waybill.
TEST_F(JournalTest, DeletingAWaybillTakesEverythingOfItAndNothingElse)
{
    const auto count = [this](const QString &table, const QString &condition) {
        return valueOf(QStringLiteral("select count(*) from %1 where %2").arg(table, condition)).toInt();
    };
    // The docid is read while the waybill still exists, because the conditions on docs and docsrel
    // need it after the row is gone.
    const int docid = docidOf(Unposted17);
    TfmWaybillOut &journal = open();
    journal.DoLocate(docid);
    ASSERT_TRUE(journal.aDel->isEnabled());
    // The answer is set up before the trigger, as the question comes up while the action runs.
    answerYes();
    journal.aDel->trigger();

    EXPECT_FALSE(listed().contains(Unposted17));
    // The positions are of two sorts: 1701 and 1702 are in waybilldet and 1703, a service, is in
    // waybillsvc. Position 1701 also has taxes, a serial number and a warranty row, so the deeper
    // tables are covered too.
    const std::pair<QString, QString> gone[]{
        {"waybilllist", "wbillid = 17"},
        {"waybilldet", "posid in (1701, 1702)"},
        {"waybillsvc", "posid = 1703"},
        {"wmatturn", "sourceid in (1701, 1702)"},
        {"waybilldettaxes", "posid = 1701"},
        {"waybilldetap", "posid = 1701"},
        {"serials", "posid = 1701"},
        {"warrantydocs", "wbillid = 17"},
        {"warrantydet", "posid = 1701"},
        {"docsrel", QStringLiteral("docid = %1").arg(docid)},
        {"docs", QStringLiteral("docid = %1").arg(docid)},
    };
    for (const auto &[table, condition] : gone)
        EXPECT_EQ(count(table, condition), 0) << table.toStdString();
    struct Kept
    {
        QString table;
        QString condition;
        int rows;
    };
    // The counts are exact, so a deletion with too wide a condition shows up at once. For
    // instance, the seven rows of waybilldet belong to other waybills and all of them have to
    // remain.
    const Kept kept[]{
        {"waybilllist", "wbillid in (11, 12, 13, 15, 16)", 5},
        {"waybilldet", "posid in (101, 102, 1101, 1201, 1202, 1301, 1501)", 7},
        {"waybillsvc", "posid = 1203", 1},
        {"wmatturn", "sourceid in (1101, 1201, 1202, 1501)", 4},
        {"waybillpay", "wbillid = 11", 1},
        {"docsrel", QStringLiteral("docid = %1").arg(docidOf(Unposted12)), 1},
    };
    for (const Kept &k : kept)
        EXPECT_EQ(count(k.table, k.condition), k.rows) << k.table.toStdString();
    // An error or a second question would add to the messages; one message means that the deletion
    // went through after the confirmation.
    EXPECT_EQ(messages.size(), 1) << "the question only";
}

// The provider is called straight over a connection, past the journal and its disabled actions, so
// the refusals must come from the server itself.
TEST_F(JournalTest, TheDatabaseRefusesToDeleteAPostedOrADependedOnDocumentOrWithoutTheRight)
{
    std::unique_ptr<TdnSocketConnection> clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    struct Case
    {
        TdnSocketConnection *connection;
        int wbillid;
        int wtype;
        QString refusal;
    };
    // The third case asks for Unposted13 with wtype 1 instead of -1 and is told that there is no
    // such document, so the id and the type have to match together. The fourth repeats the second
    // with the clerk's connection, and there the missing right is reported, not the dependent
    // documents.
    const Case cases[]{
        {admin.get(), Posted15, -1, "Document WB-15 is posted: unpost it before deleting it."},
        {admin.get(), Unposted13, -1, "Document WB-13 cannot be deleted: other documents depend on it (1)."},
        {admin.get(), Unposted13, 1, "There is no document 13"},
        {clerk.get(), Unposted13, -1, "No delete right on TfmWaybillOut"},
    };
    for (const Case &c : cases) {
        try {
            RunInTransaction(*c.connection, [&] {
                ExecuteProvider(*c.connection, QStringLiteral("pWaybill_Del"),
                                {{QStringLiteral("wbillid"), c.wbillid}, {QStringLiteral("wtype"), c.wtype}});
            });
            // Reaching this line means that the call returned normally, which is itself a failure;
            // without it, a deletion that was let through would be noticed only by the count
            // below.
            ADD_FAILURE() << "deleted " << c.wbillid << ", not refused with: " << c.refusal.toStdString();
        } catch (const rpc::RemoteError &error) {
            EXPECT_EQ(error.message(), c.refusal);
        }
        // The row is counted after each refusal, so an error raised after part of the work had
        // been kept would not pass.
        EXPECT_EQ(valueOf(QStringLiteral("select count(*) from waybilllist where wbillid = %1").arg(c.wbillid)).toInt(), 1);
    }
}

// The delete action is enabled for Unposted13, as the dependence shows only when the server
// refuses. The user therefore sees two messages: the question naming WB-13, then the general
// refusal text together with the server's own reason.
TEST_F(JournalTest, TheJournalTellsWhyADocumentOthersDependOnStays)
{
    TfmWaybillOut &journal = open();
    journal.DoLocate(docidOf(Unposted13));
    answerYes();
    journal.aDel->trigger();
    // The size is asserted before the messages are indexed, so a missing one ends the test instead
    // of reading past the end.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].text,
              FinalDeleteQuestion(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("DelWayBillOut")) + " WB-13?"));
    EXPECT_TRUE(messages[1].text.startsWith(GetLangText(QStringLiteral("Common"), QStringLiteral("NoDelete"))));
    EXPECT_TRUE(messages[1].text.contains("Document WB-13 cannot be deleted: other documents depend on it (1)."))
        << messages[1].text.toStdString();
    EXPECT_TRUE(listed().contains(Unposted13));

    // A posted document is treated differently: the action is disabled beforehand, so neither a
    // question nor a refusal comes up.
    journal.DoLocate(docidOf(Posted15));
    EXPECT_FALSE(journal.aDel->isEnabled()) << "a posted document is unposted first";
    EXPECT_FALSE(journal.aProperties->isEnabled());
}

TEST_F(JournalTest, WithoutTheEditorInThisBuildItsCommandsSayWhy)
{
    TfmWaybillOut &journal = open();
    // The list stands on an unposted document on purpose: on a posted one aProperties is disabled
    // anyway, and the test would not show that the missing editor is the cause.
    journal.DoLocate(docidOf(Unposted12));
    const QString why = GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild"));
    for (QAction *editing : {journal.aNew, journal.aProperties, journal.aPatternInsert}) {
        EXPECT_FALSE(editing->isEnabled()) << editing->objectName().toStdString();
        EXPECT_EQ(editing->toolTip(), why);
    }
}

TEST_F(JournalTest, CopyingPutsTheChosenPositionsOnTheClipboardAsTheGridShowsThem)
{
    TfmWaybillOut &journal = open();
    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    journal.DoLocate(docidOf(Unposted12));
    TdnDBGrid &positions = *journal.tsPositions->grdDet;
    for (int row = 0; row < positions.model()->rowCount(); ++row) {
        // Select without Clear adds each row to the selection; with Clear only the last position
        // would stay chosen.
        positions.selectionModel()->select(positions.model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    ASSERT_TRUE(journal.aCopy->isEnabled());
    journal.aCopy->trigger();

    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    // Three positions give exactly three lines, so the text has neither a header line nor a line
    // break at its end, which would split off a fourth, empty piece.
    ASSERT_EQ(lines.size(), 3);
    qsizetype shown = 0;
    for (const QString &column : positions.columnNames())
        shown += positions.isColumnShown(column) ? 1 : 0;
    // Each line has as many tabs as the shown columns need, so hidden columns are left out and
    // empty cells still keep their place.
    for (const QString &line : lines)
        EXPECT_EQ(line.split(u'\t').size(), shown) << line.toStdString();
    const auto repair =
        std::find_if(lines.begin(), lines.end(), [](const QString &line) { return line.contains("Repair"); });
    // The iterator is checked before it is dereferenced in the next assertion.
    ASSERT_NE(repair, lines.end());
    EXPECT_TRUE(repair->split(u'\t').contains("30.00")) << "its sum with VAT, as the grid shows it";
}

TEST_F(JournalTest, ThePositionsExportWithTheColumnsTheyShow)
{
    TfmWaybillOut &journal = open();
    journal.pcMain->setCurrentIndex(TfmBaseWBDoc::pgPositions);
    journal.DoLocate(docidOf(Unposted12));
    ASSERT_EQ(journal.tsPositions->cdsDetail->recordCount(), 3);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("positions.xlsx"));
    // The chooser stands in for the file dialog and gives the path at once. It holds path by
    // reference, so it is taken out again after the export, before path goes out of scope.
    SetExportFileChooser([&path](QWidget *, const QString &) { return path; });
    const ModalAnswererScope none = ModalAnswererScope::noDialog();
    journal.tsPositions->aDetExcel->trigger();
    SetExportFileChooser({});

    QVariantList captions;
    // A column is exported only if it is shown and its tag is 1, so the file can have fewer
    // columns than the grid. The captions are gathered in the order of columnNames, and the header
    // must match that order.
    for (const QString &name : journal.tsPositions->grdDet->columnNames()) {
        if (journal.tsPositions->grdDet->isColumnShown(name) && journal.tsPositions->grdDet->columnTag(name) == 1)
            captions.append(journal.tsPositions->grdDet->columnCaption(name));
    }
    const sheet::Sheet written = sheet::readWorkbook(path).sheets.front();
    // This has to stop the test when it fails, since rows 0 and 3 are indexed right after it. Row
    // 3 is the third position, the service.
    ASSERT_EQ(written.rows.size(), 4) << "a header and three positions";
    EXPECT_EQ(written.rows[0], captions);
    EXPECT_TRUE(written.rows[3].contains(QStringLiteral("Repair")));
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
} // namespace journal
