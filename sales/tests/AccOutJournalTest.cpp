// The journal of invoices to customers on a real server: how urgent each
// invoice is, the status filter, putting a shipped invoice back, deleting one
// whole, freeing its lines' reservations, shipping it into an outgoing
// waybill, and the commands whose windows this build lacks.

#include "sales/tests/SalesFixture.h"

#include "common/LangText.h"
#include "core/rules/DocKinds.h"
#include "core/session/DocumentPrint.h"
#include "documents/posting/JournalPostingPrompts.h"
#include "documents/posting/WaybillPosting.h"
#include "documents/waybillout/EditWaybillOut.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/rpc/RpcError.h"
#include "sales/frames/fAccOut.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTest>
#include <algorithm>

namespace sales {
namespace {

const QString Wb = QStringLiteral("fmWaybill");

// Drives the real journal widget over the connection own() and then checks the outcome twice over:
// in what the journal shows, and by querying the database through valueOf and count. A test calls
// open first, since cellOf, listed and standOn all read the journal it leaves in `list`.
class AccOutJournal : public SalesTest
{
protected:
    void TearDown() override
    {
        // The journal was handed a pointer to the fixture's connection, so it is destroyed before
        // the base class tears its part down.
        list.reset();
        SalesTest::TearDown();
    }

    // The journal as the navigation window shows it, on the working date of
    // 15 March 2024, listing `from` to `to`.
    TfmAccOut &open(const QDate &from = {2024, 3, 1}, const QDate &to = {2024, 3, 31})
    {
        // A second call in the same test destroys the earlier journal, so a reference returned
        // before it must no longer be used.
        list = std::make_unique<TfmAccOut>();
        list->setConnection(&own());
        list->SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        list->DoOpen(QVariant());
        list->resize(1000, 700);
        list->show();
        list->DoShow();
        // The period is switched to custom before its two ends are set, and the list is read only
        // after all three, so that the rows belong to the dates asked for.
        list->panFilter->prdMain->setPeriodType(ptCustom);
        list->panFilter->prdMain->SetFromDate(QDateTime(from, QTime(0, 0)));
        list->panFilter->prdMain->SetToDate(QDateTime(to, QTime(0, 0)));
        list->DoRefresh(0, 0);
        return *list;
    }
    // Reads the rows by index, which leaves the journal's current row alone, and sorts the keys so
    // that the grid's order does not matter. Expected lists must therefore be written in ascending
    // order of wbillid.
    QList<int> listed() const
    {
        QList<int> keys;
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row)
            keys.append(rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // The main grid's cell of invoice `wbillid` in `column`.
    QModelIndex cellOf(int wbillid, const char *column) const
    {
        const auto *model = dynamic_cast<const DataSetRows *>(list->grdMain->model());
        const TdnClientDataSet &rows = *list->cdsMain;
        // The data set is searched by key and the row found is then translated by the model into a
        // grid index, because a row's place in the data set need not be its place in the grid.
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt() == wbillid)
                return model->indexOfDataSetRow(row, list->grdMain->sectionOf(QString::fromLatin1(column)));
        }
        // An invoice that is not listed gives an invalid index, whose data() is an empty variant,
        // so a comparison with an expected text fails instead of crashing.
        return {};
    }
    // Stands on invoice `wbillid` with its positions shown, all of them chosen.
    void standOn(int wbillid)
    {
        // DoLocate is given the docid, not the wbillid the tests use, so the one is looked up from
        // the other first.
        list->DoLocate(valueOf(QStringLiteral("select docid from waybilllist where wbillid = %1").arg(wbillid)).toInt());
        list->pcMain->setCurrentWidget(list->tsPositions);
        list->RefreshDetail();
        QTreeView &positions = *list->tsPositions->grdDet;
        // Each call adds one whole row to the selection. Without the Select flag's adding effect,
        // as with ClearAndSelect, only the last position would stay chosen.
        for (int row = 0; row < positions.model()->rowCount(); ++row)
            positions.selectionModel()->select(positions.model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Comes last, so that the actions are judged on the new invoice and the positions just
        // chosen; tests check isEnabled right after standOn.
        list->UpdateActionList();
    }
    int checkedOf(int wbillid)
    {
        return valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(wbillid)).toInt();
    }
    // What the stock view offers of batch `batch` of goods `matid` on the working date.
    double freeOf(int matid, int batch)
    {
        auto rest = ProviderDataSet(own(), QStringLiteral("pWMat_GetRestByWH"));
        rest->params().createParam(TFieldType::Integer, QStringLiteral("matid")).setValue(matid);
        rest->params().createParam(TFieldType::Integer, QStringLiteral("wid")).setValue(1);
        rest->params().createParam(TFieldType::DateTime, QStringLiteral("ondate"))
            .setValue(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        rest->Macros().createParam(TFieldType::String, QStringLiteral("d")).setValue(QString());
        rest->open();
        // A batch the view does not list counts as 0, so a batch missing from the view and one
        // listed with nothing free look the same to the caller.
        return rest->locate(QStringLiteral("posid"), {batch}) ? rest->fieldByName(u"amount")->asFloat() : 0;
    }

    std::unique_ptr<TfmAccOut> list;
};

TEST_F(AccOutJournal, EachInvoiceShowsHowUrgentItIsInItsColour)
{
    struct Case
    {
        int wbillid;
        const char *status;
        QColor colour;
    };
    // An invalid QColor() stands for no colour of its own: a cell with nothing under
    // ForegroundRole converts to just that. Paid22, Undated25 and Valid26 share one status text
    // and no colour, while the other three each have their own.
    const Case cases[]{
        {Overdue21, "IsNotUrgent", Qt::red},      {Paid22, "IsUrgent", QColor()},
        {Partly23, "IsPartialyExecuted", Qt::blue}, {Shipped24, "IsExecuted", Qt::darkGreen},
        {Undated25, "IsUrgent", QColor()},         {Valid26, "IsUrgent", QColor()},
    };
    open();
    for (const Case &c : cases) {
        const QModelIndex cell = cellOf(c.wbillid, "colUrgent");
        EXPECT_EQ(cell.data().toString(), GetLangText(Wb, QLatin1StringView(c.status))) << c.wbillid;
        EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), c.colour) << c.wbillid;
    }
}

TEST_F(AccOutJournal, TheStatusFilterListsInvoicesByHowFarTheyWereShipped)
{
    struct Case
    {
        int item;
        QList<int> listed;
    };
    // Items 1 to 3 split item 0 without overlap: 6 + 1 + 1 = 8 invoices. An invoice added to the
    // test data within March 2024 has to be added here too.
    const Case cases[]{
        {0, {Overdue21, Paid22, Partly23, Shipped24, Undated25, Valid26, Reserved28, ToShip29}},
        {1, {Overdue21, Paid22, Undated25, Valid26, Reserved28, ToShip29}},
        {2, {Partly23}},
        {3, {Shipped24}},
    };
    TfmAccOut &journal = open();
    for (const Case &c : cases) {
        // There is no DoRefresh after this: choosing the item must read the list again by itself.
        journal.panFilter->cbChecked->setCurrentIndex(c.item);
        EXPECT_EQ(listed(), c.listed) << "item " << c.item;
    }
}

TEST_F(AccOutJournal, AShippedInvoiceGoesBackOnlyWhenNothingWasMadeFromIt)
{
    // April is included because Reopened20 is not among the invoices listed for March.
    TfmAccOut &journal = open({2024, 3, 1}, {2024, 4, 30});
    answerYes();
    standOn(Partly23);
    ASSERT_TRUE(journal.aCheck->isEnabled());
    EXPECT_FALSE(journal.aProperties->isEnabled());
    EXPECT_FALSE(journal.aDel->isEnabled());
    journal.aCheck->trigger();
    // The refusal is the only message so far. Its text must name the waybill in the way, as a
    // numbered entry: "1. ", the title of outgoing waybills, and WB-31.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(GetLangText(Wb, QStringLiteral("CheckOut")))) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("1. ") + GetLangText(Wb, QStringLiteral("TitleWaybillOut"))));
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("WB-31")));
    EXPECT_EQ(checkedOf(Partly23), 1);

    standOn(Reopened20);
    journal.aCheck->trigger();
    // The messages add up over the test, so a count still at 1 means the second command showed
    // none.
    EXPECT_EQ(messages.size(), 1) << "no question, no refusal";
    EXPECT_EQ(checkedOf(Reopened20), 0);
    EXPECT_TRUE(journal.aDel->isEnabled()) << "a not shipped invoice may be deleted";
}

// Calls the provider directly, past the journal and its enabled actions, to show that the server
// itself holds these rules.
TEST_F(AccOutJournal, TheServerPutsAnInvoiceBackOnlyWithTheRightAndWhenNothingWasMadeFromIt)
{
    std::unique_ptr<TdnSocketConnection> clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    struct Case
    {
        TdnSocketConnection *connection;
        int wbillid;
        const char *refusal;
    };
    const Case cases[]{
        {admin.get(), Partly23, "Document INV-23 cannot be unposted: 1 document(s) were made from it"},
        {admin.get(), Overdue21, "Document INV-21 is not posted"},
        {admin.get(), Waybill31, "There is no document 31"},
        {clerk.get(), Shipped24, "no post right on TfmAccOut"},
    };
    for (const Case &c : cases) {
        try {
            // A call that returns normally is the failure here; the next line is reached only when
            // the server refused nothing.
            ExecuteProvider(*c.connection, QStringLiteral("pWaybill_Check"), {{QStringLiteral("wbillid"), c.wbillid}});
            ADD_FAILURE() << c.wbillid << " put back, not refused with: " << c.refusal;
        } catch (const rpc::RemoteError &error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.refusal))) << error.message().toStdString();
        }
    }
    // A refusal must also leave the rows as they were: 1 is shipped in part, 2 is shipped whole.
    EXPECT_EQ(checkedOf(Partly23), 1);
    EXPECT_EQ(checkedOf(Shipped24), 2);
}

TEST_F(AccOutJournal, DeletingAnInvoiceTakesEveryRowOfItAndNothingElse)
{
    // Read before the deletion, because the row that ties the wbillid to its docid is among those
    // deleted.
    const int docid = valueOf(QStringLiteral("select docid from waybilllist where wbillid = %1").arg(Full27)).toInt();
    const std::pair<QString, QString> ofTheInvoice[]{
        {"waybilllist", "wbillid = 27"},
        {"waybilldet", "wbillid = 27"},
        {"waybillsvc", "wbillid = 27"},
        {"wmatturn", "sourceid in (2701, 2702)"},
        {"waybilldettaxes", "posid = 2701"},
        {"waybilldetap", "posid = 2701"},
        {"serials", "posid = 2701"},
        {"waybillpay", "wbillid = 27"},
        {"docsrel", QStringLiteral("docid = %1").arg(docid)},
        {"docs", QStringLiteral("docid = %1").arg(docid)},
    };
    // Without this check a table that was empty from the start would pass the later count of 0 and
    // prove nothing.
    for (const auto &[table, condition] : ofTheInvoice)
        ASSERT_GT(count(table, condition), 0) << table.toStdString() << " holds nothing of the invoice to begin with";
    TfmAccOut &journal = open({2024, 6, 1}, {2024, 6, 30});
    standOn(Full27);
    ASSERT_TRUE(journal.aDel->isEnabled());
    answerYes();
    journal.aDel->trigger();

    EXPECT_FALSE(listed().contains(Full27));
    for (const auto &[table, condition] : ofTheInvoice)
        EXPECT_EQ(count(table, condition), 0) << table.toStdString();
    EXPECT_EQ(count("paydoc", "paydocid = 2"), 1) << "the payment stays, unbound";
    EXPECT_EQ(count("contracts", "num = 'C-9'"), 1);
    EXPECT_EQ(count("waybilldet", "posid in (101, 102)"), 2);
    EXPECT_EQ(messages.size(), 1) << "the question only";
    EXPECT_EQ(messages[0].text, FinalDeleteQuestion(GetLangText(Wb, QStringLiteral("DelAccOut")) + " INV-27?"));
}

TEST_F(AccOutJournal, TheServerKeepsAShippedInvoice)
{
    // The deletion runs in a transaction, and the server's error has to come out through
    // RunInTransaction to be caught here.
    try {
        RunInTransaction(*admin, [this] {
            ExecuteProvider(*admin, QStringLiteral("pWaybill_Del"),
                            {{QStringLiteral("wbillid"), int(Shipped24)}, {QStringLiteral("wtype"), 2}});
        });
        ADD_FAILURE() << "a shipped invoice was deleted";
    } catch (const rpc::RemoteError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Document INV-24 is posted"))) << error.message().toStdString();
    }
    EXPECT_EQ(count("waybilldet", "wbillid = 24"), 1);
}

TEST_F(AccOutJournal, FreeingReservationsGivesTheStockBack)
{
    // Measured before the command, so the test checks differences and not fixed stock: with 10
    // free at first, Nut must show 14 afterwards and Bolt 12.
    const double nutFree = freeOf(Nut, NutBatch);
    const double boltFree = freeOf(Bolt, BoltBatch);
    TfmAccOut &journal = open();
    standOn(Reserved28);
    ASSERT_TRUE(journal.aFreePos->isEnabled());
    answerYes();
    journal.aFreePos->trigger();

    ASSERT_EQ(messages.size(), 1) << "the warning only";
    EXPECT_EQ(messages[0].text, GetLangText(Wb, QStringLiteral("OkToFreeRsv")));
    EXPECT_EQ(count("wmatturn", "sourceid in (2801, 2802)"), 0);
    EXPECT_DOUBLE_EQ(freeOf(Nut, NutBatch), nutFree + 4) << "the line reserved whole";
    EXPECT_DOUBLE_EQ(freeOf(Bolt, BoltBatch), boltFree + 2) << "the line reserved in part";
    EXPECT_EQ(journal.tsPositions->currentValue(u"rsv").toInt(), 0) << "the positions were read again";
}

TEST_F(AccOutJournal, FreeingReservationsOfAnInvoiceShippedMeanwhileSaysWhyNothingChanged)
{
    TfmAccOut &journal = open({2024, 4, 1}, {2024, 4, 30});
    standOn(Raced33);
    ASSERT_TRUE(journal.aFreePos->isEnabled());
    // Changed behind the journal's back after it has read the invoice as not shipped. Its command
    // is still enabled, so the refusal has to come from the server when the command runs.
    adminExecute(*admin, QStringLiteral("update waybilllist set checked = 1 where wbillid = 33"));
    answerYes();
    journal.aFreePos->trigger();

    // First the warning, then the refusal. The assertion also guards the access to messages[1]
    // below.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].text.contains(QStringLiteral("Document INV-33 is posted already")))
        << messages[1].text.toStdString();
    EXPECT_EQ(count("wmatturn", "sourceid = 3301"), 1);
}

TEST_F(AccOutJournal, PostingShipsTheWholeInvoiceAndTheInvoiceFollowsTheWaybillsPosting)
{
    // Registered before the command, which needs the waybill's editor to open.
    RegisterWaybillOutForms(Forms());
    TfmAccOut &journal = open();
    standOn(ToShip29);
    // With nothing chosen, the lines found in the editor show that posting takes all positions and
    // not the selection.
    journal.tsPositions->grdDet->clearSelection();
    ASSERT_TRUE(journal.aCheck->isEnabled());
    EXPECT_EQ(journal.aCheck->text(), GetLangText(Wb, QStringLiteral("CreateWBOut")) + "...");
    answerYes();
    QList<std::pair<int, double>> shippedLines;
    int waybill = 0;
    {
        // The trigger below blocks while the editor is open, so the lines are read and OK is
        // pressed from this handler. A dialog of another type makes the cast throw.
        ModalAnswererScope answer([&](QDialog &dialog) {
            auto &editor = dynamic_cast<TfrmEditWaybillOut &>(dialog);
            TDataSet &lines = editor.Doc.mdDet;
            for (lines.first(); !lines.eof(); lines.next())
                shippedLines.append({lines.fieldByName(u"posid")->asInteger(), lines.fieldByName(u"amount")->asFloat()});
            // Waits, with events running, for OK to become enabled. On a timeout it leaves the
            // handler, `waybill` stays 0, and the ASSERT_GT further down stops the test.
            QTRY_VERIFY(editor.aOK->isEnabled());
            editor.aOK->trigger();
            waybill = editor.ID;
        });
        journal.aCheck->trigger();
    }
    // Sorting puts the service first: position 2903 arrives as line -2903 with amount 2, while the
    // goods line keeps 2901 with amount 3.
    std::sort(shippedLines.begin(), shippedLines.end());
    EXPECT_EQ(shippedLines, (QList<std::pair<int, double>>{{-2903, 2}, {2901, 3}}))
        << "every position: the goods line as it is, the service as a line of the waybill's own";
    ASSERT_GT(waybill, 0);
    EXPECT_EQ(checkedOf(ToShip29), 2) << "the waybill, saved posted, shipped all of it";
    EXPECT_EQ(cellOf(ToShip29, "colUrgent").data().toString(), GetLangText(Wb, QStringLiteral("IsExecuted")));
    EXPECT_EQ(journal.tsPositions->currentValue(u"shippedamount").toDouble(), 3);
    EXPECT_EQ(journal.tsPositions->currentValue(u"toship").toDouble(), 0);
    const auto made = OpenProvider(own(), QStringLiteral("pWaybill_CheckAccOut"), {{QStringLiteral("wbillid"), int(ToShip29)}});
    ASSERT_EQ(made->recordCount(), 1);
    EXPECT_EQ(made->fieldByName(u"wbillid")->asInteger(), waybill);
    // The document made is an outgoing waybill, wtype -1; invoices of this journal have wtype 2.
    EXPECT_EQ(made->fieldByName(u"wtype")->asInteger(), -1);

    // Unposted from its journal, the waybill still holds the invoice's goods.
    const auto row = OpenProvider(own(), QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), waybill}});
    JournalPostingPrompts prompts(nullptr);
    // Fields are looked up by name in the row just read, and one the row lacks yields an empty
    // variant.
    const PostedWaybill posted = PostedWaybillOfRow(DocKind::WaybillOut, [&row](QStringView field) {
        const TField *value = row->findField(field);
        return value ? value->value() : QVariant();
    });
    answerYes();
    ASSERT_EQ(WaybillPosting(own(), prompts).DoCheck(posted), WaybillPosting::Outcome::Unposted);
    EXPECT_EQ(checkedOf(ToShip29), 0);
    // The waybill was unposted outside this journal, so both the list and the positions are read
    // again before their values are compared.
    journal.DoRefresh(0, TfmBaseWBDoc::rmKeepCurrent);
    journal.RefreshDetail();
    EXPECT_EQ(journal.tsPositions->currentValue(u"rsvamount").toDouble(), 3) << "held by the unposted waybill";
    // Nothing is shipped any more, yet the 3 are held by the unposted waybill, so 3 - 0 - 3 = 0 is
    // left and the same goods cannot be shipped twice.
    EXPECT_EQ(journal.tsPositions->currentValue(u"toship").toDouble(), 0);
}

TEST_F(AccOutJournal, CommandsWhoseWindowOrPrinterThisBuildLacksSayWhy)
{
    TfmAccOut &journal = open();
    standOn(Undated25);
    const QString notInBuild = GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild"));
    // A disabled command must tell its reason in the tooltip; printing has a text of its own,
    // apart from the common one.
    const std::pair<QAction *, QString> off[]{
        {journal.aAddTaxWB, notInBuild},
        {journal.aPrint, DocumentPrinterMissingText()},
    };
    for (const auto &[action, why] : off) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_EQ(action->toolTip(), why) << action->objectName().toStdString();
    }
    for (QAction *built : {journal.aNew, journal.aProperties, journal.aPatternInsert})
        EXPECT_TRUE(built->isEnabled()) << built->objectName().toStdString();
}

} // namespace
} // namespace sales
