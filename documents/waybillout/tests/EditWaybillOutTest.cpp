// The outgoing waybill's editor on a real server, driven as a user would: a
// new waybill's defaults, a stored one loaded whole, a copy, the header's
// reactions, positions through the position editors with their reservations,
// a waybill made from stock positions, and the totals with extra taxes.

#include "testsupport/client/AdminSessionFixture.h"

#include "documents/waybillout/tests/WaybillOutSeed.h"

#include "catalog/Register.h"
#include "catalog/services/fServices.h"
#include "catalog/stock/WMat.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocKinds.h"
#include "core/rules/DocNumbering.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/Register.h"
#include "documents/base/PaymentGroup.h"
#include "documents/editors/EditPositionAcc.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocPosTable.h"
#include "documents/posting/JournalPostingPrompts.h"
#include "documents/waybillout/EditWaybillOut.h"
#include "documents/model/StockPositions.h"
#include "documents/rules/ServerReservationPort.h"
#include "documents/rules/WarrantyWords.h"
#include "kit/forms/BatchDocumentDialog.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtContractSearchEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"
#include "shell/NavigationWindow.h"
#include "shell/navigation/Register.h"
#include "shell/navigation/frmCCMain.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/widgets/EditDialogFixture.h"
#include "testsupport/widgets/TabWalk.h"
#include "documents/print/tests/PrintedPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

using namespace WaybillOutSeed;

// The part of a position that the tests compare. Equality takes in all four fields, the amount bit
// for bit, which works because the expected amounts are whole numbers. Lists of rows are compared
// in order, so a test also fixes the order in which positions stand in the document.
struct Row
{
    // Positive for a stored position and for one taken from a source document's line. Negative for
    // one not stored yet: -1 for the first one added through an editor or a picker, minus the
    // batch id for one made from a stock position.
    int posid;
    int matid;
    int postype;
    double amount;
    bool operator==(const Row &) const = default;
};

// googletest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Row. Without it a failed comparison would print the bytes of the struct and not the position.
void PrintTo(const Row &r, std::ostream *os)
{
    *os << "pos " << r.posid << " of " << r.matid << " (" << r.postype << ") x " << r.amount;
}

// Drives one dialog at a time against a server shared by the suite. The base class owns the dialog
// and loads it; this class adds the profile the expectations count on, the answers to message
// boxes, and readers that turn the dialog's datasets into plain values.
class WaybillEditor : public EditDialogTest<TfrmEditWaybillOut>
{
protected:
    // Derived fixtures inherit this function, so it runs once for each suite of the same process
    // while the form registry stays filled. The lookup before the registration keeps the document
    // forms from being registered a second time.
    static void SetUpTestSuite()
    {
        startSharedServer(waybillRows());
        if (!Forms().find(QStringLiteral("TfrmEditWaybillOut")))
            RegisterDocumentForms(Forms());
    }

    // The settings are written after InitProfile so that they have the last word, and before a
    // test opens a dialog, which takes its defaults from them. A derived fixture that changes the
    // server has to do so before calling this, because the session and the profile belong to the
    // server running now.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        Profile().MatPrecision = -4;
        // With this prefix and automatic numbering a new waybill reads OUT- followed by the
        // reserved number, so number 12 gives OUT-12. The number tests build their expected text
        // in just this way.
        Profile().docSettings(2).Prefix = QStringLiteral("OUT-");
        Profile().docSettings(2).AutoNum = true;
        Profile().docSettings(2).Checked = false;
        // No currency card to confirm a rate of another day.
        Profile().CheckCurrency = false;
        // A new goods position starts without the stock pick.
        Profile().WBOutAutoWH = false;
        // Stands in for the message box, which would otherwise wait for a person. The answer is
        // read when the question is asked, so a test may change it between two actions. The
        // handler holds a pointer to this fixture, so each test has to install its own.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            questions << request.text;
            return answer;
        });
    }

    // Id 0 opens a new waybill, any other id the stored one, or a new one modelled on it when copy
    // is set. The working date is a constant of the seed, so defaults and rates do not depend on
    // the day the tests run.
    TfrmEditWaybillOut &open(int id, bool copy = false) { return load(QStringLiteral("fmWaybill"), WorkDay, id, copy); }

    void show() { showDialog(); }

    // The user clicks row `row` of the grid; the actions follow.
    void focusRow(int row)
    {
        // Moving the grid's current cell is not enough: the positions' controller has to take over
        // the focused row, and the actions have to be brought up to date for it. The wait runs the
        // event loop so that this is done before the test triggers an action.
        TdnDBGrid &grid = *dialog->dbgWaybillDet;
        grid.setCurrentIndex(grid.model()->index(row, 0));
        dialog->Positions->SelectFocusedNode();
        dialog->requestActionUpdate();
        QTest::qWait(250);
    }

    QList<Row> rows() const
    {
        // The reader object sets the dataset to its row for as long as it lives, and
        // DocPosTable::read then reads through the dataset itself. The reader looks unused but
        // must stay in scope, or each pass would read the same current record.
        QList<Row> result;
        const TMemoryDataSet &det = dialog->Doc.mdDet;
        for (int row = 0; row < det.recordCount(); ++row) {
            const TDataSet::RowReader reader(det, row);
            const DocPos pos = DocPosTable::read(det);
            result.append({pos.posid, pos.matid, pos.postype, pos.amount});
        }
        return result;
    }

    DocPos position(int posid) const
    {
        // Leaves the dataset standing on the position found, and some tests go on to read further
        // fields straight from it. A missing id is reported with EXPECT, since ASSERT cannot be
        // used in a function that returns a value; the record returned is then not the one asked
        // for.
        TMemoryDataSet &det = dialog->Doc.mdDet;
        EXPECT_TRUE(det.locate(QStringLiteral("posid"), {posid}));
        return DocPosTable::read(det);
    }

    QList<BatchTurn> batches() const
    {
        // Reads the batches in the same way as the positions: the reader selects the row and the
        // table's read function takes it from the dataset. In each turn, posid names the batch and
        // sourceid the position that takes from it.
        QList<BatchTurn> result;
        const TMemoryDataSet &turns = dialog->Doc.mdWMatTurn;
        for (int row = 0; row < turns.recordCount(); ++row) {
            const TDataSet::RowReader reader(turns, row);
            result.append(BatchTurnTable::read(turns));
        }
        return result;
    }

    double heldOf(int sourceid) const
    {
        // Adds up the temporary reservations made for one position, which may be spread over
        // several batches. Amounts are signed, so a row that gives stock back lowers the sum. A
        // position without reservations gives 0.
        double held = 0;
        for (const TmpRsv &row : dialog->mdTmpIds.rows())
            held += row.sourceid == sourceid ? row.amount : 0;
        return held;
    }

    // Confirms the goods position editor once it took `amount` of goods `matid`.
    static ModalAnswerer goodsEditorTaking(int matid, double amount)
    {
        // The returned function runs later, while the editor is open, so it captures its values by
        // copy. Goods id 0 means that the editor keeps the goods it opened with, which is how a
        // test changes only the amount of an existing position.
        return [matid, amount](QDialog &shown) {
            auto *opened = dynamic_cast<TfrmEditPositionAcc *>(&shown);
            ASSERT_NE(opened, nullptr) << "only the goods position editor opens";
            TfrmEditPositionAcc &editor = *opened;
            if (matid != 0)
                editor.WMRefresh(matid, TfrmEditPositionAcc::rcGoods);
            editor.chbRsv->setChecked(true);
            editor.edAmount->setFocus();
            editor.edAmount->selectAll();
            // The amount is typed as the current locale writes it, so that the decimal sign is the
            // one the field expects. Selecting the old text first makes the keys replace it;
            // otherwise 4 typed after an existing 2 could become 24.
            QTest::keyClicks(editor.edAmount, QLocale().toString(amount));
            editor.requestActionUpdate();
            // OK is enabled by the action update, not by the typing itself. A click on a button
            // still disabled does nothing, so the test waits for the action before it presses.
            ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.aOK->isEnabled(); }));
            QTest::mouseClick(editor.btnOK, Qt::LeftButton);
        };
    }

    // The texts of the message boxes shown so far, oldest first. They pile up over a whole test,
    // so a test that counts them clears the list just before the step it looks at.
    QStringList questions;
    int answer = mrYes;
};

TEST_F(WaybillEditor, ANewWaybillTakesTheNextNumberTheSettingsAndTheWorkingDate)
{
    open(0);

    // With 0 as its last argument the call reads the counter and does not move it. It therefore
    // gives the number the dialog has just reserved, not the one after it.
    const int reserved = GetDocNum(own(), 1, 0);
    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("OUT-%1").arg(reserved));
    EXPECT_EQ(dialog->ReservedNum, reserved);
    EXPECT_EQ(dialog->ID, 0);
    EXPECT_FALSE(dialog->chbPosting->isChecked());
    EXPECT_EQ(dialog->edDate->date(), WorkDay.date());
    EXPECT_EQ(dialog->cbCurr->KeyValue(), Profile().BaseCurrID);
    EXPECT_EQ(dialog->windowTitle(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("TitleAddOut")));
    EXPECT_TRUE(dialog->Doc.mdDet.isEmpty());
    EXPECT_FALSE(dialog->gbPayment->chbPay->isChecked());
    // Filling in the number, the date and the currency must not count as the user's changes. These
    // flags tell an untouched waybill from an edited one.
    EXPECT_FALSE(dialog->State().headerChanged());
    EXPECT_FALSE(dialog->State().positionsChanged());
    show();
    dialog->requestActionUpdate();
    EXPECT_FALSE(dialog->aOK->isEnabled()) << "no partner and no positions yet";
}

// A sale starts with whom it is for; Tab then walks the header as it reads,
// the date line last, before the goods.
TEST_F(WaybillEditor, ANewWaybillOpensOnTheCustomerAndTabWalksTheHeaderBeforeTheGoods)
{
    open(0);
    show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // The customer field is made of several widgets and the focus sits on one inside it, so the
    // test asks for an ancestor and does not compare the field itself with the focused widget.
    EXPECT_TRUE(dialog->edKAgent->isAncestorOf(QApplication::focusWidget()));
    const QList<QWidget *> header{dialog->edNum1,     dialog->edKAgent,  dialog->edContr, dialog->edReason,
                                  dialog->lcbPersonName, dialog->edNotes, dialog->chbPosting, dialog->chbRetNDS,
                                  dialog->btnAtt,     dialog->edDate,    dialog->edTime,  dialog->cbCurr,
                                  dialog->dbgWaybillDet};
    EXPECT_EQ(TabWalk(dialog->edNum1, header, dialog->dbgWaybillDet), ShownNames(header));
}

// Changing the enterprise gives the reserved number back and reserves again. The text alone would
// not show a number lost on the way, so the counter is compared with the dialog's number too. The
// seed has two enterprises here, so the second change comes round to the first.
TEST_F(WaybillEditor, ANewWaybillOfAnotherEnterpriseKeepsItsNumberWithoutAGap)
{
    open(0);
    ASSERT_EQ(dialog->cdsEnt->fieldByName(u"kaid")->asInteger(), OwnEnterprise);
    const QString number = dialog->edNum1->text();
    dialog->aChangeEnt->trigger();

    EXPECT_EQ(dialog->cdsEnt->fieldByName(u"kaid")->asInteger(), SecondEnterprise);
    EXPECT_TRUE(dialog->lEntEx->text().contains(QStringLiteral("Velto South")));
    EXPECT_EQ(dialog->edNum1->text(), number) << "the number given back is taken again";
    EXPECT_EQ(GetDocNum(own(), 1, 0), dialog->ReservedNum);
    dialog->aChangeEnt->trigger();
    EXPECT_EQ(dialog->cdsEnt->fieldByName(u"kaid")->asInteger(), OwnEnterprise) << "after the last, the first";
}

// A new waybill closed unsaved, by Cancel or by Escape, leaves its number to
// the next one: no gap opens however often the user changes his mind.
TEST_F(WaybillEditor, ANewWaybillClosedUnsavedGivesItsNumberBack)
{
    // Both ways out go through the same checks. Cancel is triggered as an action, while Escape is
    // sent as a key to the focused widget, so that a field which swallowed the key would fail the
    // test.
    const std::function<void(TfrmEditWaybillOut &)> closings[] = {
        [](TfrmEditWaybillOut &editor) { editor.aCancel->trigger(); },
        [](TfrmEditWaybillOut &editor) { QTest::keyClick(editor.focusWidget(), Qt::Key_Escape); },
    };
    const int before = GetDocNum(own(), dnkWaybillOut, 0);
    for (const auto &close : closings) {
        open(0);
        show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // Each pass must get the same number. With the counter at 7, the dialog reserves 8 and
        // closing sets the counter back to 7, so the second pass reserves 8 again. The counter is
        // read while the closed dialog still exists, so it is the closing that returns the number,
        // not the destructor.
        ASSERT_EQ(dialog->ReservedNum, before + 1);
        close(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(GetDocNum(own(), dnkWaybillOut, 0), before);
    }
    open(0);
    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("OUT-%1").arg(before + 1));
}

TEST_F(WaybillEditor, AStoredWaybillLoadsItsHeaderPositionsBatchesTaxesAndPayment)
{
    open(StoredSale);

    EXPECT_EQ(dialog->ID, StoredSale);
    EXPECT_EQ(dialog->edNum1->text(), QStringLiteral("W-3"));
    EXPECT_EQ(dialog->edKAgent->KAID(), Buyer);
    EXPECT_EQ(dialog->LoadedKAID, Buyer);
    EXPECT_EQ(dialog->edDate->date(), QDate(2024, 3, 10));
    EXPECT_EQ(dialog->edReason->text(), QStringLiteral("Order 5"));
    EXPECT_EQ(dialog->edNotes->text(), QStringLiteral("Fragile"));
    EXPECT_EQ(dialog->AttNum, QStringLiteral("A-7"));
    EXPECT_EQ(dialog->AttReceived, QStringLiteral("Ann"));
    EXPECT_GT(dialog->OldContrID, 0);
    EXPECT_EQ(dialog->edContr->GetID(), dialog->OldContrID);
    EXPECT_EQ(rows(), (QList<Row>{{SoldNuts, Nut, ptGoods, 3}, {SoldDelivery, Delivery, ptService, 2}}));
    // The date of the turn is copied from the result itself, which leaves it out of the
    // comparison. Reading it with value(0) gives a default turn when the list is empty, so the
    // test then fails on the comparison and not on an index out of range.
    EXPECT_EQ(batches(), (QList<BatchTurn>{{.posid = NewerBatch, .matid = Nut, .wid = 1, .turntype = 2,
                                            .sourceid = SoldNuts, .amount = 3,
                                            .ondate = batches().value(0).ondate}}));
    // The turns as they were stored are kept beside the ones being edited. A copy starts with this
    // table empty, because none of its turns is in the database.
    EXPECT_EQ(dialog->Doc.mdWMatTurnOld.recordCount(), 1);

    const DocPos nuts = position(SoldNuts);
    EXPECT_EQ(nuts.status, 1);
    EXPECT_EQ(nuts.warrantyperiod, 2);
    // Reads the row on which position() has just left the dataset. A call for another position put
    // between the two lines would make this look at the wrong row.
    EXPECT_EQ(dialog->Doc.mdDet.fieldByName(DocPosTable::taxRateField(EcoTax))->asFloat(), 5);
    // 3 × 4 with 20 % VAT: net 10.00, the tax 5 % of it.
    EXPECT_DOUBLE_EQ(dialog->Doc.mdDet.fieldByName(DocPosTable::taxSumField(EcoTax))->asFloat(), 0.5);
    // A service has no reservation state at all, which differs from 0, the state of goods whose
    // reservation was removed.
    EXPECT_FALSE(position(SoldDelivery).status.has_value());

    EXPECT_TRUE(dialog->gbPayment->chbPay->isChecked());
    EXPECT_EQ(dialog->CurPayDocID, SalePayment);
    EXPECT_EQ(dialog->PayDocID, SalePayment);
    EXPECT_FALSE(dialog->PayChecked);
    EXPECT_DOUBLE_EQ(dialog->gbPayment->edPaySumm->Value(), 50);
    EXPECT_FALSE(dialog->State().headerChanged());
    EXPECT_TRUE(dialog->State().positionsChanged()) << "a stored waybill always rewrites its positions";

    // The totals are not read from the stored header: they have to be worked out from the rows
    // before the sums and the two flags below can be trusted to describe the document.
    dialog->GetSummAll();
    // 12.00 of nuts + 0.50 of tax + 20.00 of delivery.
    EXPECT_DOUBLE_EQ(dialog->State().summCurr(), 32.5);
    EXPECT_DOUBLE_EQ(dialog->State().summAll(), 32.5);
    EXPECT_FALSE(dialog->PosWithoutBatch);
    EXPECT_TRUE(dialog->SvcPresent);
}

// The copy takes goods, amounts and services from the template, but nothing that ties it to the
// template: number, date, payment and position ids are its own. Its reservations are made anew and
// held by the dialog until it is saved.
TEST_F(WaybillEditor, ACopyIsANewWaybillWithANewNumberNewPositionsAndItsOwnReservations)
{
    open(StoredSale, true);

    EXPECT_EQ(dialog->ID, 0);
    EXPECT_NE(dialog->edNum1->text(), QStringLiteral("W-3"));
    EXPECT_TRUE(dialog->edNum1->text().startsWith(QStringLiteral("OUT-")));
    EXPECT_EQ(dialog->edDate->date(), WorkDay.date()) << "the template's date is not taken";
    EXPECT_FALSE(dialog->gbPayment->chbPay->isChecked()) << "the payment is not copied";
    EXPECT_EQ(dialog->CurPayDocID, 0);
    EXPECT_TRUE(dialog->State().positionsChanged());
    const QList<Row> copied = rows();
    ASSERT_EQ(copied.size(), 2);
    for (const Row &row : copied)
        EXPECT_LT(row.posid, 0) << "no position of the template is named";
    EXPECT_EQ(dialog->Doc.mdWMatTurnOld.recordCount(), 0);
    const int copiedNuts = copied.at(0).posid;
    QList<BatchTurn> taken = batches();
    double amount = 0;
    // The three nuts may come from one batch or from several, depending on what is free, so the
    // test adds up the turns and does not name a batch. Each turn has to point to the new negative
    // id, or the save could not match it to its position.
    for (const BatchTurn &turn : taken) {
        EXPECT_EQ(turn.sourceid, copiedNuts);
        amount += turn.amount;
    }
    EXPECT_DOUBLE_EQ(amount, 3);
    EXPECT_DOUBLE_EQ(heldOf(copiedNuts), 3);
    EXPECT_EQ(position(copiedNuts).status, 1);
}

// The buyer has a contract and the other partner has none, so going from one to the other shows
// both directions: the contract comes and locks the currency, then goes and unlocks it. A contract
// id left over from the first partner would be stored with the second.
TEST_F(WaybillEditor, ChoosingAPartnerBringsItsCustomerContractAndItsPersons)
{
    open(0);
    dialog->edKAgent->SetID(Buyer);

    EXPECT_GT(dialog->edContr->GetID(), 0);
    EXPECT_EQ(dialog->KAPersons, QStringList{QStringLiteral("Ann")});
    EXPECT_TRUE(dialog->State().headerChanged());
    EXPECT_FALSE(dialog->cbCurr->isEnabled()) << "the contract fixes the currency";

    dialog->edKAgent->SetID(Other);
    EXPECT_EQ(dialog->edContr->GetID(), 0);
    EXPECT_TRUE(dialog->cbCurr->isEnabled());
}

TEST_F(WaybillEditor, APartnerChangeAsksBeforeItDropsTheStoredPayment)
{
    struct Case
    {
        int answer;
        int partner;
        bool payTicked;
        int curPayDoc;
    };
    // After No the old partner is back and the payment stays. After Yes the new partner stands and
    // the payment is dropped.
    for (const Case c : {Case{mrNo, Buyer, true, SalePayment}, Case{mrYes, Other, false, 0}}) {
        SCOPED_TRACE(c.answer);
        open(StoredSale);
        answer = c.answer;
        questions.clear();
        dialog->edKAgent->SetID(Other);

        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions.at(0).contains(QStringLiteral("P-7")));
        EXPECT_EQ(dialog->edKAgent->KAID(), c.partner);
        EXPECT_EQ(dialog->gbPayment->chbPay->isChecked(), c.payTicked);
        EXPECT_EQ(dialog->CurPayDocID, c.curPayDoc);
        // The stored payment's id is kept in both cases, while the current payment's id falls to 0
        // when the payment is dropped. The two fields together tell that a stored payment exists
        // which the waybill no longer has.
        EXPECT_EQ(dialog->PayDocID, SalePayment);
    }
}

TEST_F(WaybillEditor, ACurrencyChangeConvertsThePricesAndTheDateTakesItsRate)
{
    open(StoredSale);
    show();
    // The contract fixes the currency, so it is cleared before another currency is chosen. The
    // price of 4 at the rate of 40 then becomes 0.1.
    dialog->edContr->SetID(0);
    dialog->cbCurr->SetKeyValue(Dollar);

    EXPECT_DOUBLE_EQ(dialog->edRate->Value(), 40) << "a stored waybill keeps its date: the rate of 10 March";
    EXPECT_NEAR(position(SoldNuts).price, 4.0 / 40, 1e-9);
    EXPECT_EQ(position(SoldNuts).currid, Dollar);
    EXPECT_EQ(dialog->gbPayment->cbPayCurr->KeyValue(), Dollar);

    open(0);
    show();
    dialog->cbCurr->SetKeyValue(Dollar);
    // A new waybill follows its date in both directions: 11 March gives 42, and going back to 5
    // March gives 40 again. The stored waybill above got 40 because it kept its own date of 10
    // March.
    dialog->edDate->setDate(QDate(2024, 3, 11));
    EXPECT_DOUBLE_EQ(dialog->edRate->Value(), 42);
    dialog->edDate->setDate(QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(dialog->edRate->Value(), 40);
}

TEST_F(WaybillEditor, PositionsAreAddedChangedAndDeletedThroughTheEditorsWithTheirReservations)
{
    open(0);
    show();
    dialog->edKAgent->SetID(Other);

    // The answerer has to be in place before the action is triggered. The trigger opens the editor
    // modally and returns only once it is closed, so nothing after it could answer.
    SetModalAnswerer(goodsEditorTaking(Bolt, 2));
    dialog->aAddMat->trigger();
    ASSERT_EQ(rows(), (QList<Row>{{-1, Bolt, ptGoods, 2}}));
    EXPECT_DOUBLE_EQ(heldOf(-1), 2);
    EXPECT_EQ(batches().size(), 1);
    EXPECT_TRUE(dialog->State().positionsChanged());

    focusRow(0);
    SetModalAnswerer(goodsEditorTaking(0, 4));
    dialog->aCUpd->trigger();
    ASSERT_EQ(rows(), (QList<Row>{{-1, Bolt, ptGoods, 4}}));
    // The new reservation replaces the old one. If the change only added to it, the position would
    // hold 2 + 4 = 6 here. The id stays -1, since it is still the same unsaved position.
    EXPECT_DOUBLE_EQ(heldOf(-1), 4);

    focusRow(0);
    questions.clear();
    dialog->aCDel->trigger();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(batches().isEmpty());
    // Unlike a stored position, one that was never saved leaves no row behind: the database has no
    // turn of it that would have to be offset.
    EXPECT_TRUE(dialog->mdTmpIds.rows().isEmpty());
}

TEST_F(WaybillEditor, DeletingAStoredPositionGivesItsBatchBackToTheDocumentAlone)
{
    open(StoredSale);
    show();
    focusRow(0);
    dialog->aCDel->trigger();

    EXPECT_EQ(rows(), (QList<Row>{{SoldDelivery, Delivery, ptService, 2}}));
    EXPECT_TRUE(batches().isEmpty());
    ASSERT_EQ(dialog->mdTmpIds.rows().size(), 1);
    const TmpRsv release = dialog->mdTmpIds.rows().at(0);
    // The release is a temporary reservation with a negative amount on the batch. The 3 nuts are
    // free again for this session, but since the deletion is not saved yet and forall is false,
    // other sessions still see them as taken.
    EXPECT_EQ(release.posid, NewerBatch);
    EXPECT_DOUBLE_EQ(release.amount, -3);
    EXPECT_FALSE(release.forall);
}

TEST_F(WaybillEditor, AWaybillFromStockPositionsTakesWhatIsFreeOfEachBatch)
{
    open(0);
    dialog->AddMats(QStringLiteral("%1,%2").arg(OlderBatch).arg(NewerBatch));

    // The newer batch holds 3 for the stored sale.
    EXPECT_EQ(rows(), (QList<Row>{{-OlderBatch, Nut, ptGoods, 4}, {-NewerBatch, Nut, ptGoods, 7}}));
    EXPECT_TRUE(dialog->MatsAdded);
    EXPECT_DOUBLE_EQ(heldOf(-OlderBatch), 4);
    EXPECT_DOUBLE_EQ(heldOf(-NewerBatch), 7);
    for (const TmpRsv &row : dialog->mdTmpIds.rows())
        EXPECT_TRUE(row.forall) << "other sessions see the stock taken";
    // An unsaved position made from stock gets minus the batch id as its own id. Batch 5, for
    // example, would give position -5, so the ids cannot clash within one list of different
    // batches, and the turn can be checked against its position without a lookup.
    for (const BatchTurn &turn : batches())
        EXPECT_EQ(turn.posid, -turn.sourceid);
    EXPECT_EQ(position(-OlderBatch).status, 1);
    EXPECT_GT(position(-OlderBatch).price, 0);
    dialog->GetSummAll();
    EXPECT_FALSE(dialog->PosWithoutBatch);
}

TEST_F(WaybillEditor, StockPositionsWithNothingFreeAreLeftOutAndTold)
{
    open(0);
    dialog->AddMats(QStringLiteral("%1").arg(BoltBatch));
    questions.clear();
    // A second dialog of its own is needed because the first must stay alive: it holds all the
    // free bolts for every session. Opening again through the fixture would replace it. The second
    // dialog then finds no bolts, takes the nuts, and names the missing goods in a single message.
    auto other = std::make_unique<TfrmEditWaybillOut>();
    other->SetOnDate(WorkDay);
    other->setid(0);
    other->AddMats(QStringLiteral("%1,%2").arg(BoltBatch).arg(OlderBatch));

    ASSERT_EQ(other->Doc.mdDet.recordCount(), 1);
    EXPECT_EQ(DocPosTable::read(other->Doc.mdDet).matid, Nut);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.at(0).contains(QStringLiteral("Bolt")));
}

// The stock positions are claimed in one call. Another dialog of the session
// gave 3 of the newer batch back to the session's own view: the batch looks 10
// free here, but only 7 can be claimed for every session, so the server
// refuses the list; nothing of it stays claimed and no position is added.
TEST_F(WaybillEditor, StockPositionsOfWhichTheServerRefusesOneAddNothingAndHoldNothing)
{
    ServerReservationPort otherDialog(own());
    otherDialog.Rsv_Add(NewerBatch, Nut, 1, false, -3);
    // Opens the list of reservations afresh on each call, so that the count is the server's
    // present state and not an old result. The first count is taken after the release made above
    // and therefore includes its row.
    const auto held = [this] { return OpenProvider(own(), QStringLiteral("pSysRsv_List"))->recordCount(); };
    const int heldBefore = held();
    open(0);
    questions.clear();
    dialog->AddMats(QStringLiteral("%1,%2,%3").arg(OlderBatch).arg(NewerBatch).arg(BoltBatch));

    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(batches().isEmpty());
    EXPECT_TRUE(dialog->mdTmpIds.rows().isEmpty());
    EXPECT_EQ(held(), heldBefore) << "nothing of the other batches stays claimed";
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.at(0).startsWith(QStringLiteral("Nut: "))) << questions.at(0).toStdString();

    // Dropping the other dialog's rows removes the release, so the shown and the claimable amounts
    // agree again. The count loses that one row and gains one for each of the three batches: from
    // 4 it would go to 4 - 1 + 3 = 6.
    otherDialog.dropAll();
    dialog->AddMats(QStringLiteral("%1,%2,%3").arg(OlderBatch).arg(NewerBatch).arg(BoltBatch));
    EXPECT_EQ(rows().size(), 3) << "with the stock as it looks, all three are claimed";
    EXPECT_EQ(held(), heldBefore - 1 + 3);
}

TEST_F(WaybillEditor, TheStockViewsCommandOpensTheEditorByItsClassNameFilledFromTheBatches)
{
    answer = mrNo;
    // The form is made from its class name and reached only through the base dialog and the batch
    // interface, as a caller does that does not know the editor's type. Renaming the class or
    // dropping the interface would still compile in such callers, and this test would fail.
    const std::unique_ptr<TBaseDlg> opened = Forms().create<TBaseDlg>(QStringLiteral("TfrmEditWaybillOut"));
    opened->SetParentName(QStringLiteral("fmWaybill"));
    opened->SetOnDate(WorkDay);
    opened->setid(0);
    FormInterface<IBatchDocumentDialog>(*opened).AddMats(QString::number(OlderBatch));
    const DocPos pos = DocPosTable::read(dynamic_cast<TfrmEditWaybillOut &>(*opened).Doc.mdDet);
    EXPECT_EQ((Row{pos.posid, pos.matid, pos.postype, pos.amount}), (Row{-OlderBatch, Nut, ptGoods, 4}));
}

// The program's shell: its pickers are navigation windows.
class NavigationPickers : public ScriptedShell
{
public:
    // Replaces only the making of pickers; everything else stays with the scripted shell.
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        return CreateCCPicker(frameKind, section);
    }
};

// Selects the rows of goods `matids` in the stock view's main grid, as a user does.
void chooseStock(TfmWMat &stock, const QList<int> &matids)
{
    // Grid rows and dataset records are taken to have the same order, so that record n is selected
    // as grid row n. The old selection is cleared first, because the selections in the loop add to
    // each other. Goods not in the list are passed over without a failure.
    TdnDBGrid &grid = *stock.grdMain;
    const TDataSet &stockRows = *grid.dataSet();
    const int matid = stockRows.fieldByName(u"MATID")->index();
    grid.selectionModel()->clearSelection();
    for (int row = 0; row < stockRows.recordCount(); ++row) {
        if (matids.contains(stockRows.valueAt(row, matid).toInt()))
            grid.selectionModel()->select(grid.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

TEST_F(WaybillEditor, TheGoodsListCommandOpensTheStockViewAndTheGoodsPickedThereBecomeReservedPositions)
{
    InstallNavigationWindow();
    if (!Forms().find(QStringLiteral("TfmWMat")))
        RegisterCatalogForms(Forms());
    NavigationPickers pickers;
    // The new shell takes over the message handler of the fixture's shell, so that messages shown
    // while it is in place are still dealt with in the same way. It is a local object, and the old
    // shell is set again as soon as the command has returned.
    pickers.onMessage = shell.onMessage;
    SetClientShell(&pickers);
    Profile().docSettings(2).DefAmount = 2;
    open(0);
    show();
    dialog->edKAgent->SetID(Buyer);
    dialog->requestActionUpdate();
    QTest::qWait(250);
    ASSERT_TRUE(dialog->aAddMatList->isEnabled());
    QString shownFrame;
    SetModalAnswerer([&](QDialog &shown) {
        auto *picker = dynamic_cast<TfrmCCMain *>(&shown);
        ASSERT_NE(picker, nullptr) << "the stock view opens in a picker";
        auto *stock = dynamic_cast<TfmWMat *>(picker->CurrentFrame());
        ASSERT_NE(stock, nullptr);
        shownFrame = stock->ClassName();
        chooseStock(*stock, {Nut, Bolt});
        // The signal has the picker take over the rows selected in the stock view. The Select
        // button is pressed only after the action update has had time to run, since it depends on
        // there being something picked.
        emit stock->MainRowActivated(false);
        picker->requestActionUpdate();
        QTest::qWait(250);
        QTest::mouseClick(picker->btnSelect, Qt::LeftButton);
    });

    dialog->aAddMatList->trigger();
    SetClientShell(&shell);

    EXPECT_EQ(shownFrame, QStringLiteral("TfmWMat"));
    const QList<Row> added = rows();
    ASSERT_EQ(added.size(), 2) << questions.join(u'\n').toStdString();
    QList<int> goods;
    for (const Row &row : added) {
        goods.append(row.matid);
        EXPECT_EQ(row.postype, ptGoods);
        EXPECT_LT(row.posid, 0);
        EXPECT_EQ(position(row.posid).status, 1) << "reserved on its batches";
        EXPECT_DOUBLE_EQ(row.amount, 2) << "the amount a sale starts with";
        EXPECT_DOUBLE_EQ(heldOf(row.posid), 2);
    }
    // The order in which the picked goods arrive is not part of the rule, so the ids are sorted.
    // The expected list must then be in ascending order too, which holds as long as the id of the
    // nut is below that of the bolt.
    std::sort(goods.begin(), goods.end());
    EXPECT_EQ(goods, (QList<int>{Nut, Bolt}));
    EXPECT_TRUE(dialog->State().positionsChanged());
}

// The services list opens for the document: priced in its currency on the
// working date (a dollar is 42 then), and its add list comes back as positions.
TEST_F(WaybillEditor, TheServicesListCommandOpensTheServicesListForTheDocumentInItsCurrency)
{
    InstallNavigationWindow();
    if (!Forms().find(QStringLiteral("TfmServices")))
        RegisterCatalogForms(Forms());
    NavigationPickers pickers;
    pickers.onMessage = shell.onMessage;
    SetClientShell(&pickers);
    open(0);
    show();
    dialog->cbCurr->SetKeyValue(Dollar);
    dialog->requestActionUpdate();
    QTest::qWait(250);
    ASSERT_TRUE(dialog->aAddSvcList->isEnabled());
    EXPECT_NE(dialog->aAddSvcList->toolTip(), GetLangText(QStringLiteral("Common"), QStringLiteral("NotInBuild")));
    // Stays empty if the answerer never reaches the services list, so that a picker which did not
    // open is told apart from one that was given an empty document context.
    std::optional<DocContextRecord> handed;
    SetModalAnswerer([&](QDialog &shown) {
        auto *picker = dynamic_cast<TfrmCCMain *>(&shown);
        ASSERT_NE(picker, nullptr) << "the services list opens in a picker";
        auto *services = dynamic_cast<TfmServices *>(picker->CurrentFrame());
        ASSERT_NE(services, nullptr);
        handed = services->DocContext;
        // The list is loaded from its root first, since a service cannot be located before its row
        // is there. Focusing the row and adding it fills the picker's list, and only the Select
        // button hands that list to the waybill.
        services->DoRefresh(0, TfmServices::rcRoot);
        services->cdsMain->locate(QStringLiteral("svcid"), {Delivery});
        services->SelectFocusedNode();
        services->AddMatToDoc();
        picker->requestActionUpdate();
        QTest::qWait(250);
        QTest::mouseClick(picker->btnSelect, Qt::LeftButton);
    });

    dialog->aAddSvcList->trigger();
    SetClientShell(&shell);

    ASSERT_TRUE(handed.has_value()) << "the list knows the document";
    EXPECT_EQ(handed->currid, Dollar);
    EXPECT_EQ(handed->pickImageKind, 1);
    EXPECT_EQ(handed->kaid, 0);
    ASSERT_EQ(rows(), (QList<Row>{{-1, Delivery, ptService, 1}}));
    // 10 / 42 is 0.2380952..., and the price is kept to six decimals, so the exact comparison also
    // checks the rounding.
    EXPECT_DOUBLE_EQ(position(-1).price, 0.238095) << "10 in the base currency at 42";
    EXPECT_TRUE(dialog->State().positionsChanged());
}

TEST_F(WaybillEditor, ServicesPickedInTheServicesListBecomePositionsInTheDocumentCurrency)
{
    open(0);
    dialog->cbCurr->SetKeyValue(Dollar);
    GoodsPickList picked{.posType = ptService};
    picked.lines = {{.matid = Delivery, .name = QStringLiteral("Delivery"), .amount = 2, .price = 10.5,
                     .msrname = QStringLiteral("pc")}};

    // Hands the list over directly, without a picker. The price of 10.5 is taken as already being
    // in dollars and is not divided by the rate; the rate is only noted in the row. The row's sum
    // is 2 × 10.5 = 21.
    dialog->WMPickList(picked, fkServices);

    ASSERT_EQ(rows(), (QList<Row>{{-1, Delivery, ptService, 2}}));
    const DocPos delivery = position(-1);
    EXPECT_DOUBLE_EQ(delivery.price, 10.5);
    EXPECT_DOUBLE_EQ(delivery.fullprice, 10.5);
    EXPECT_EQ(delivery.wid, 0);
    EXPECT_DOUBLE_EQ(delivery.onvalue, dialog->State().rate());
    EXPECT_DOUBLE_EQ(delivery.sumcurr, 21);
    EXPECT_TRUE(dialog->mdTmpIds.rows().isEmpty()) << "a service reserves nothing";
}

TEST_F(WaybillEditor, TheTotalsCountExtraTaxesAndARowWithoutVATAsItsOwnSumsDo)
{
    open(0);
    // Writes a row straight into the table, so that the test controls each value the totals use.
    // VAT without a value leaves the field null, which is not the same input as 0. The row is
    // posted before UpdatePos, which works out its derived sums.
    const auto add = [this](int posid, double price, std::optional<double> nds, double tax) {
        TMemoryDataSet &det = dialog->Doc.mdDet;
        det.append();
        det.fieldByName(u"posid")->setAsInteger(posid);
        det.fieldByName(u"matid")->setAsInteger(Nut);
        det.fieldByName(u"amount")->setAsFloat(1);
        det.fieldByName(u"price")->setAsFloat(price);
        det.fieldByName(u"onvalue")->setAsFloat(1);
        if (nds)
            det.fieldByName(u"nds")->setAsFloat(*nds);
        det.fieldByName(DocPosTable::taxRateField(EcoTax))->setAsFloat(tax);
        det.post();
        dialog->UpdatePos();
    };
    add(-1, 120, 20, 5);
    add(-2, 100, std::nullopt, 0);
    dialog->GetSummAll();

    // 120 with 20 % VAT: net 100.00, tax 5.00; the row without VAT counts 0 %.
    EXPECT_DOUBLE_EQ(dialog->State().summCurr(), 225);
    EXPECT_DOUBLE_EQ(dialog->State().summAll(), 225);
    // Adds up the rows' own sums, 125 and 100, and compares them with the document's total of 225.
    // The two are worked out separately, and a null VAT or an extra tax treated differently in one
    // of them would show here.
    double rowsWithVAT = 0;
    for (int row = 0; row < dialog->Doc.mdDet.recordCount(); ++row) {
        const TDataSet::RowReader reader(dialog->Doc.mdDet, row);
        rowsWithVAT += dialog->Doc.mdDet.fieldByName(u"sumwithnds")->asFloat();
    }
    EXPECT_DOUBLE_EQ(rowsWithVAT, dialog->State().summAll());
    EXPECT_TRUE(dialog->PosWithoutBatch) << "goods rows without a batch are told by the data";
}

TEST_F(WaybillEditor, ATypedPaySumIsKeptWhenTheTotalsAreRecalculated)
{
    open(0);
    show();
    dialog->gbPayment->chbPay->setChecked(true);
    dialog->AddMats(QString::number(OlderBatch));
    dialog->requestActionUpdate();
    QTest::qWait(250);
    dialog->gbPayment->edPaySumm->setFocus();
    dialog->gbPayment->edPaySumm->selectAll();
    QTest::keyClicks(dialog->gbPayment->edPaySumm, QLocale().toString(1.5));
    // Marking the totals as stale forces the recalculation that would otherwise overwrite the
    // payment sum. Without this line the update might have nothing to do, and the test would pass
    // without proving anything.
    dialog->State().setTotalsStale(true);
    dialog->requestActionUpdate();
    QTest::qWait(250);
    EXPECT_DOUBLE_EQ(dialog->gbPayment->edPaySumm->Value(), 1.5);
}

TEST_F(WaybillEditor, EnterInTheGridGoesOnToThePaymentOrToConfirm)
{
    open(StoredSale);
    show();
    focusRow(0);
    dialog->dbgWaybillDet->setFocus();
    QTest::keyClick(dialog->dbgWaybillDet, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->gbPayment->chbPay);

    // A posted payment cannot be changed, so Enter now skips it and goes to the buttons. The focus
    // is put back on the grid first, because the Enter above moved it away.
    dialog->PayChecked = true;
    dialog->requestActionUpdate();
    QTest::qWait(250);
    dialog->dbgWaybillDet->setFocus();
    QTest::keyClick(dialog->dbgWaybillDet, Qt::Key_Return);
    // OK takes the focus only if it can be pressed; a disabled button cannot hold it, and Cancel
    // is the next choice.
    EXPECT_EQ(QApplication::focusWidget(), dialog->aOK->isEnabled() ? dialog->btnOK : dialog->btnCancel);
    EXPECT_TRUE(dialog->isVisible()) << "Enter in the grid never closes the dialog";
}

TEST_F(WaybillEditor, TheDialogOpensOnItsCustomerAndEscapeClosesItUnchangedWithoutAsking)
{
    open(StoredSale);
    show();
    QTest::qWait(300);
    EXPECT_TRUE(dialog->edKAgent->isAncestorOf(QApplication::focusWidget()));
    questions.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
    EXPECT_FALSE(dialog->isVisible());
}

// A changed stored waybill asks with Yes, No and Cancel; Cancel keeps it open
// as it was, No closes it.
TEST_F(WaybillEditor, EscapeOnAChangedWaybillAsksAndCancelKeepsItOpen)
{
    open(StoredSale);
    show();
    QTest::qWait(300);
    const QString number = dialog->edNum1->text() + QStringLiteral("-b");
    dialog->edNum1->setFocus();
    QTest::keyClicks(dialog->edNum1, QStringLiteral("-b"));
    // Cancel has to come first, since No closes the dialog and leaves nothing to press Escape in.
    // Comparing the whole list also checks that a single press asks once. The typed text must
    // outlive both answers.
    for (const int given : {int(mrCancel), int(mrNo)}) {
        answer = given;
        questions.clear();
        QTest::keyClick(dialog->edNum1, Qt::Key_Escape);
        EXPECT_EQ(questions, QStringList{GetLangText(QStringLiteral("Common"), QStringLiteral("DataChangedSave"))});
        EXPECT_EQ(dialog->isVisible(), given == mrCancel);
    }
    EXPECT_EQ(dialog->edNum1->text(), number);
}

// The cases that save: each on a server of its own, so that what one stores
// is not the stock of the next.
class SavedWaybill : public WaybillEditor
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(restartWith(waybillRows())); }

    // The running server is stopped before the next one starts, and the session is opened last, on
    // the new one. The call names WaybillEditor because a plain SetUp() is virtual and would come
    // back here without end. The forms need no new registration: the suite's set-up has done it.
    void restartWith(const SeedBuilder &seed)
    {
        TearDownTestSuite();
        startSharedServer(seed);
        WaybillEditor::SetUp();
    }

    // Gives the first column of the first row, or an empty string when the query finds nothing.
    // count() turns that into 0, so a missing row and a count of 0 look alike to it.
    QString value(const QString &sql) { return adminRows(own(), sql).value(0).value(0); }
    int count(const QString &sql) { return value(sql).toInt(); }

    // Kind, batch and amount of each stock turn of waybill `wbillid`.
    QList<QStringList> storedTurns(int wbillid)
    {
        // A turn names its position and not the waybill, hence the join through the positions. The
        // amount is cast to a whole number so that it reads 5 and not 5 with decimals; a fraction
        // would be lost here. The order by batch makes the lists comparable.
        return adminRows(own(), QStringLiteral("select t.turntype, t.posid, cast(t.amount as integer) from wmatturn t "
                                               "join waybilldet d on d.posid = t.sourceid where d.wbillid = %1 "
                                               "order by t.posid")
                                    .arg(wbillid));
    }

    double balanceOf(int kaid)
    {
        // The date lies far after every document of the tests, so that the balance takes all of
        // them in.
        return value(QStringLiteral("select saldo from sp_ka_saldo(%1, '2030-01-01')").arg(kaid)).toDouble();
    }

    // A new waybill to `partner` of the stock positions `batches`, shown.
    void newFromStock(int partner, const QString &batches)
    {
        open(0);
        show();
        dialog->edKAgent->SetID(partner);
        dialog->AddMats(batches);
        dialog->requestActionUpdate();
    }

    // The user presses `button` once the dialog lets him.
    void press(QAbstractButton *button, QAction *action)
    {
        // The wait lets the action update enable the button; a click before that would be lost
        // without a sign. A time-out ends only this function, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        dialog->requestActionUpdate();
        ASSERT_TRUE(QTest::qWaitFor([action] { return action->isEnabled(); }));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void setBoltAmount(double amount)
    {
        // Changes the position and its turn by hand, without the editor and its reservation, so
        // that an amount above the stock can reach the database. Both must get the same value, and
        // the totals are marked stale because nothing else announces the change. It works only for
        // bolts added as a stock position, with minus the batch id.
        TMemoryDataSet &det = dialog->Doc.mdDet;
        ASSERT_TRUE(det.locate(QStringLiteral("posid"), {-BoltBatch}));
        det.edit();
        det.fieldByName(u"amount")->setAsFloat(amount);
        det.post();
        TMemoryDataSet &turns = dialog->Doc.mdWMatTurn;
        ASSERT_TRUE(turns.locate(QStringLiteral("sourceid"), {-BoltBatch}));
        turns.edit();
        turns.fieldByName(u"amount")->setAsFloat(amount);
        turns.post();
        dialog->State().setTotalsStale(true);
    }
};

TEST_F(SavedWaybill, ANewWaybillFromStockIsStoredUnpostedWithItsReservationsThenPosted)
{
    ASSERT_NO_FATAL_FAILURE(newFromStock(Other, QString::number(BoltBatch)));
    ASSERT_FALSE(dialog->chbPosting->isChecked());
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    EXPECT_FALSE(dialog->isVisible());
    // The save gives the dialog its id. It is copied because the next open() replaces the dialog.
    const int id = dialog->ID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(storedTurns(id), (QList<QStringList>{{"2", QString::number(BoltBatch), "5"}}));
    EXPECT_TRUE(dialog->mdTmpIds.rows().isEmpty()) << "the stored turns hold the stock now";
    const double balanceBefore = balanceOf(Other);

    open(id);
    show();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(batches().size(), 1);
    EXPECT_FALSE(dialog->chbPosting->isChecked());
    dialog->chbPosting->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    EXPECT_FALSE(dialog->isVisible());
    // Posting turns the reservation, kind 2, into an issue, kind -1, of the same batch and amount.
    // The list has one entry, so no reservation is left beside the issue to count the stock twice.
    EXPECT_EQ(storedTurns(id), (QList<QStringList>{{"-1", QString::number(BoltBatch), "5"}}));
    const double total = value(QStringLiteral("select summall from waybilllist where wbillid = %1").arg(id)).toDouble();
    EXPECT_GT(total, 0);
    // The balance before was read after the unposted save, so the difference is what the posting
    // alone brought. The absolute value leaves open which sign a debt has.
    EXPECT_DOUBLE_EQ(std::abs(balanceOf(Other) - balanceBefore), total) << "the partner owes the waybill";
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where wbillid = %1 and checked = 1").arg(id)), 1);
}

TEST_F(SavedWaybill, ASaveTheDatabaseRefusesLeavesTheDialogAsItWasAndApplyThenStoresItOnce)
{
    ASSERT_NO_FATAL_FAILURE(newFromStock(Other, QString::number(BoltBatch)));
    const QString number = dialog->edNum1->text();
    // More than the batch holds: the database refuses the turn.
    ASSERT_NO_FATAL_FAILURE(setBoltAmount(6));
    questions.clear();
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(questions.size(), 1) << "the refusal is told";
    // In the user's words: the batch short of stock.
    const QString words = GetLangText(QStringLiteral("DbExceptions"), QStringLiteral("e_stock_short"));
    EXPECT_TRUE(questions.at(0).startsWith(words.left(words.indexOf(u'%')) + QString::number(BoltBatch) + u' '))
        << questions.at(0).toStdString();
    // A refused save must leave no trace in the dialog either. The ids stay negative and the
    // positions stay marked as changed; if they already had the ids of the failed attempt, the
    // next save would refer to rows that do not exist.
    EXPECT_EQ(dialog->ID, 0);
    EXPECT_TRUE(dialog->State().positionsChanged());
    EXPECT_EQ(rows(), (QList<Row>{{-BoltBatch, Bolt, ptGoods, 6}}));
    EXPECT_EQ(batches().at(0).sourceid, -BoltBatch);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = '%1'").arg(number)), 0);

    // Back to the 5 that the batch holds, the same dialog can be saved. The counts of 1 show that
    // the first attempt left nothing half stored.
    ASSERT_NO_FATAL_FAILURE(setBoltAmount(5));
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnApply, dialog->aApply));

    const int id = value(QStringLiteral("select wbillid from waybilllist where num = '%1'").arg(number)).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where num = '%1'").arg(number)), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from waybilldet where wbillid = %1").arg(id)), 1);
    EXPECT_EQ(storedTurns(id), (QList<QStringList>{{"2", QString::number(BoltBatch), "5"}}));
    // Apply on a new waybill starts the next one.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->ID, 0);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_NE(dialog->edNum1->text(), number);
}

// Apply on a stored waybill: a posted one is done with and closes, an
// unposted one stays open for more work.
TEST_F(SavedWaybill, ApplyClosesAStoredWaybillOnlyWhenItIsPosted)
{
    struct Case
    {
        int batch;
        bool posting;
    };
    // Each pass uses a different batch because the first waybill goes on holding all the bolts
    // after it is saved. A second waybill from the same batch would find nothing free.
    for (const Case c : {Case{BoltBatch, false}, Case{OlderBatch, true}}) {
        SCOPED_TRACE(c.posting ? "posted" : "unposted");
        ASSERT_NO_FATAL_FAILURE(newFromStock(Other, QString::number(c.batch)));
        ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));
        const int id = dialog->ID;
        ASSERT_GT(id, 0);
        open(id);
        show();
        dialog->chbPosting->setChecked(c.posting);
        dialog->edNotes->setText(QStringLiteral("applied"));
        ASSERT_NO_FATAL_FAILURE(press(dialog->btnApply, dialog->aApply));
        EXPECT_EQ(dialog->isVisible(), !c.posting);
        EXPECT_EQ(count(QStringLiteral("select count(*) from waybilllist where wbillid = %1 and notes = 'applied' "
                                       "and checked = %2")
                            .arg(id)
                            .arg(c.posting ? 1 : 0)),
                  1);
    }
}

// The payment a stored unposted waybill made at Apply holds the number shown;
// the next number is reserved for whatever payment comes next.
TEST_F(SavedWaybill, ApplyThatMakesTheStoredWaybillsPaymentReservesTheNextPaymentNumber)
{
    Profile().docSettings(pdtPayDocIn).AutoNum = true;
    ASSERT_NO_FATAL_FAILURE(newFromStock(Other, QString::number(BoltBatch)));
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));
    const int id = dialog->ID;
    ASSERT_GT(id, 0);
    open(id);
    show();
    dialog->gbPayment->chbPay->setChecked(true);
    // Read after the payment is ticked, as it is the number the user sees. If the counter stands
    // at 4, the payment is stored as 4, the dialog then reserves 5 for a later one, and Cancel
    // brings the counter back to 4.
    const QString shown = dialog->gbPayment->edPayNum->Text();
    const int taken = GetDocNum(own(), dnkPayDocIn, 0);
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnApply, dialog->aApply));

    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(value(QStringLiteral("select p.docnum from paydoc p join waybillpay l on l.paydocid = p.paydocid "
                                   "where l.wbillid = %1")
                        .arg(id)),
              shown);
    EXPECT_EQ(dialog->ReservedPayNum, taken + 1);
    EXPECT_EQ(GetDocNum(own(), dnkPayDocIn, 0), taken + 1);
    EXPECT_EQ(dialog->gbPayment->edPayNum->Text(), shown) << "the stored payment keeps its number";

    // Closed without using it, the reserved number goes back.
    dialog->aCancel->trigger();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(GetDocNum(own(), dnkPayDocIn, 0), taken);
}

TEST_F(SavedWaybill, TheReservationActionsFreeAndTakeTheBatchesOfThePositions)
{
    ASSERT_NO_FATAL_FAILURE(newFromStock(Other, QStringLiteral("%1,%2").arg(BoltBatch).arg(OlderBatch)));
    ASSERT_EQ(rows().size(), 2);

    // The ids are noted before anything is freed, so that the checks follow the positions
    // themselves and not their place in the list.
    const int chosen = rows().at(0).posid;
    const int other = rows().at(1).posid;
    focusRow(0);
    answer = mrYes;
    dialog->aRemoveRsv->trigger();
    EXPECT_EQ(position(chosen).status, 0);
    EXPECT_EQ(position(other).status, 1) << "only the selected position is freed";
    EXPECT_DOUBLE_EQ(heldOf(chosen), 0);
    EXPECT_EQ(batches().size(), 1);

    dialog->aRemoveRsvAll->trigger();
    EXPECT_TRUE(batches().isEmpty());
    EXPECT_TRUE(dialog->mdTmpIds.rows().isEmpty());

    dialog->aSetRsvAll->trigger();
    EXPECT_EQ(position(-BoltBatch).status, 1);
    EXPECT_EQ(position(-OlderBatch).status, 1);
    // With everything freed before, taking again gets the full amounts of the positions: 5 bolts
    // and 4 nuts. Had the freeing left something held, one of them would come out short.
    EXPECT_DOUBLE_EQ(heldOf(-BoltBatch), 5);
    EXPECT_DOUBLE_EQ(heldOf(-OlderBatch), 4);
    EXPECT_EQ(batches().size(), 2);
    EXPECT_TRUE(dialog->State().positionsChanged());
}

TEST_F(SavedWaybill, ThePrintShowsTheWaybillAsTheDialogHoldsIt)
{
    // The language choice is shared by the whole process, so a copy is kept and put back once the
    // report is printed. The report forms are found below the folder named by VT_STAGE_DIR.
    const LangSelection kept = CurrentLangSelection();
    CurrentLangSelection().RepLang = QStringLiteral("ENG");
    CurrentLangSelection().RepLangIndex = 0;
    CurrentLangSelection().ReportsPath =
        QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/Reports/ENG/"));
    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    // Sends the report to a PDF file and not to a preview window. The function refers to the local
    // path, so it is removed again right after the printing.
    SetReportPreview([&pdf](report::Report &report) { report::exportPdf(report.prepare(), pdf); });
    adminRows(own(), QStringLiteral("insert into kaaddr (addrid, kaid, addrtype, city, address) "
                                    "values (1, %1, 0, 'Lviv', 'Rynok 5')")
                         .arg(Other));
    ASSERT_NO_FATAL_FAILURE(newFromStock(Other, QString::number(BoltBatch)));
    // The document's own enterprise, not the session's current one.
    while (dialog->cdsEnt->fieldByName(u"kaid")->asInteger() != SecondEnterprise)
        dialog->aChangeEnt->trigger();
    dialog->edReason->setText(QStringLiteral("Spring sale"));
    dialog->requestActionUpdate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->aPrint->isEnabled(); }));
    dialog->aPrint->trigger();
    SetReportPreview(nullptr);
    CurrentLangSelection() = kept;

    // The text taken from a PDF has line breaks and runs of spaces where the layout puts them.
    // Collapsing them to single spaces lets a value of several words be found.
    const QString text = pdfText(pdf).simplified();
    for (const QString &shown : {dialog->edNum1->text(), QStringLiteral("Bolt"), QStringLiteral("Spring sale"),
                                 QStringLiteral("Other"), QStringLiteral("Velto South"), QStringLiteral("Lviv, Rynok 5")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " not in\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Velto Trade"))) << text.toStdString();
    EXPECT_EQ(dialog->ID, 0) << "printing stores nothing";
}

struct PayCase
{
    const char *name;
    // The distance from the contract's unpaid sum, not the payment itself. The two cases lie on
    // the border: exactly 0 is still saved, one hundredth more is refused.
    double aboveUnpaid;
    bool saved;
};

class PayAgainstContract : public SavedWaybill, public testing::WithParamInterface<PayCase>
{
};

TEST_P(PayAgainstContract, APaySumAboveWhatTheContractLeavesUnpaidStopsTheSave)
{
    // The contract's sum and goods line are set before the waybill is opened, because choosing the
    // partner brings the contract's values into the dialog.
    adminRows(own(), QStringLiteral("update contracts set summ = 1000, amount = 100 where num = 'C-1'"));
    adminRows(own(), QStringLiteral("insert into contrdet (cdid, docid, matid, amount, currid) "
                                    "select 1, docid, %1, 100, currid from contracts where num = 'C-1'")
                         .arg(Bolt));
    ASSERT_NO_FATAL_FAILURE(newFromStock(Buyer, QString::number(BoltBatch)));
    ASSERT_GT(dialog->edContr->GetID(), 0) << "the buyer's contract comes along";
    const TvtContract::Values &contract = dialog->edContr->Contract().values();
    // The paid sum is taken without its sign, so that it lowers the total whichever way it is
    // kept. With 50 paid of 1000 the unpaid part would be 950: a payment of 950 is saved and one
    // of 950.01 is not.
    const double unpaid = contract.summ.toDouble() - std::abs(contract.paidsumm.toDouble());
    dialog->gbPayment->chbPay->setChecked(true);
    dialog->gbPayment->edPayNum->setText(QStringLiteral("P-9"));
    dialog->gbPayment->edPaySumm->setValue(unpaid + GetParam().aboveUnpaid);
    questions.clear();
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    EXPECT_EQ(dialog->ID > 0, GetParam().saved) << questions.join(u'|').toStdString();
    // The refusal is built from the same text, contract number and number format as the program
    // uses. It is looked for in both cases, so the allowed payment also has to pass without this
    // message.
    const QString refusal = GetLangText(QStringLiteral("fmContr"), QStringLiteral("CheckErr8"))
                                .arg(QStringLiteral("C-1"), formatNumber(unpaid, QStringLiteral(",0.00")));
    EXPECT_EQ(questions.contains(refusal), !GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Sums, PayAgainstContract,
                         testing::Values(PayCase{"AboveUnpaid", 0.01, false}, PayCase{"EqualToUnpaid", 0, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// An account to the buyer for 2 bolts and a customer order of his for 3
// nuts, each holding its goods on a batch.
constexpr int Account = 30;
constexpr int AccountLine = 301;
constexpr int Order = 50;
constexpr int OrderLine = 501;

// Extends the common seed, so the ids and free amounts of the other tests still hold, less what is
// reserved here: the account takes 2 of the 5 bolts, the order 3 of the 4 free nuts of the older
// batch. Both documents are unposted.
SeedBuilder sourceRows()
{
    SeedBuilder seed = waybillRows();
    seed.waybill(Account, SeedBuilder::Invoice, "2024-03-11 10:00", Buyer).with({{"checked", 0}, {"num", "A-7"}});
    seed.position(AccountLine, Account, Bolt, 2, 6);
    seed.reserve(BoltBatch, AccountLine, 2);
    seed.waybill(Order, SeedBuilder::CustomerOrder, "2024-03-11 11:00", Buyer).with({{"checked", 0}, {"num", "O-3"}});
    seed.position(OrderLine, Order, Nut, 3, 5);
    seed.reserve(OlderBatch, OrderLine, 3);
    return seed;
}

struct SourceCase
{
    const char *name;
    // Chooses the method that fills the waybill and the field that remembers the source: OrderID
    // for an order, FInAccOut for an account.
    bool order;
    int source;
    int line;
    int matid;
    int batch;
    double amount;
    const char *reasonKey;
    // What the source says of itself once its lines were shipped unposted.
    const char *sourceAfterSql;
    const char *sourceAfter;
    // The source's state once the waybill is posted from its journal: an
    // account shipped in full, an order executed.
    int sourcePosted;
};

class ShippedSource : public SavedWaybill, public testing::WithParamInterface<SourceCase>
{
protected:
    // Starts the server with the sources straight away. Calling the parent's SetUp as well would
    // start another one with the plain seed for nothing.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(restartWith(sourceRows())); }

    // Posts waybill `wbillid` as the row of the outgoing waybills' journal gives it.
    WaybillPosting::Outcome postFromJournal(int wbillid)
    {
        // The filters are kept wide, over the whole of 2024, so that the waybill is in the list.
        // The journal is then set on its row, since the posting reads the fields from the current
        // record through the function passed below.
        const auto journal = OpenProvider(own(), QStringLiteral("pWaybill_List"),
                                          {{QStringLiteral("in_wtype"), wtypeOf(DocKind::WaybillOut)},
                                           {QStringLiteral("in_fromdate"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                                           {QStringLiteral("in_todate"), QDateTime(QDate(2024, 12, 31), QTime(0, 0))},
                                           {QStringLiteral("in_checked"), -1},
                                           {QStringLiteral("in_kaid"), 0},
                                           {QStringLiteral("in_entid"), 0},
                                           {QStringLiteral("shownullbalance"), 1}});
        EXPECT_TRUE(journal->locate(QStringLiteral("wbillid"), {wbillid}));
        JournalPostingPrompts prompts(nullptr);
        return WaybillPosting(own(), prompts)
            .DoCheck(PostedWaybillOfRow(DocKind::WaybillOut,
                                        [&journal](QStringView field) { return journal->fieldByName(field)->value(); }),
                     false);
    }
};

TEST_P(ShippedSource, AWaybillTakesTheLinesAndBatchesOfItsSourceAndIsStoredLinkedToIt)
{
    const SourceCase &c = GetParam();
    open(0);
    if (c.order)
        dialog->CreateByOrderOut(c.source, QString::number(c.line), QString());
    else
        dialog->CreateByAccOut(c.source, QString::number(c.line), QString());
    show();

    // A position taken from a source starts with the id of the source's line, not with a negative
    // one. That is how its batch, which the source had reserved, is found and handed over.
    EXPECT_EQ(rows(), (QList<Row>{{c.line, c.matid, ptGoods, c.amount}}));
    ASSERT_EQ(batches().size(), 1);
    EXPECT_EQ(batches().at(0).posid, c.batch);
    EXPECT_EQ(position(c.line).status, 1);
    EXPECT_EQ(dialog->edKAgent->KAID(), Buyer);
    EXPECT_FALSE(dialog->edKAgent->isEnabled());
    EXPECT_EQ(dialog->cbCurr->isEnabled(), !c.order) << "an order fixes the currency";
    EXPECT_TRUE(dialog->edReason->text().startsWith(GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(c.reasonKey))));
    EXPECT_EQ(c.order ? dialog->OrderID : dialog->FInAccOut, c.source);
    ASSERT_NO_FATAL_FAILURE(press(dialog->btnOK, dialog->aOK));

    const int id = dialog->ID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(storedTurns(id), (QList<QStringList>{{"2", QString::number(c.batch), QString::number(int(c.amount))}}));
    // arg() replaces the lowest numbered marker left in the text, so each query has to contain
    // both. The account's query needs only the line; its test of %1 being above 0 is there to use
    // up the source's id, which would otherwise land in place of the line's.
    EXPECT_EQ(value(QString::fromLatin1(c.sourceAfterSql).arg(c.source, 0, 10).arg(c.line, 0, 10)), QString::fromLatin1(c.sourceAfter));
    // Both columns are joined into one string because value() returns a single field. For the
    // account the result is "30 none", the word standing for an empty date.
    EXPECT_EQ(value(QStringLiteral("select shipdocid || ' ' || coalesce(todate, 'none') from waybilllist "
                                   "where wbillid = %1")
                        .arg(id)),
              QStringLiteral("%1 none").arg(c.source))
        << "the shipped document is kept by its id, and no date is";
    open(id);
    EXPECT_EQ(c.order ? dialog->OrderID : dialog->FInAccOut, c.source) << "the stored waybill knows what it ships";

    ASSERT_EQ(postFromJournal(id), WaybillPosting::Outcome::Posted);
    // Posting the waybill moves its source on: the account goes to 2 and the order, which was
    // already 2 after the unposted save, to 1. The same number thus says different things for the
    // two kinds of document.
    EXPECT_EQ(count(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(c.source)), c.sourcePosted);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ShippedSource,
    testing::Values(SourceCase{"Account", false, Account, AccountLine, Bolt, BoltBatch, 2, "ByAcc",
                               "select count(*) from wmatturn where turntype = 2 and amount > 0 and %1 > 0 "
                               "and sourceid = %2",
                               "0", 2},
                    SourceCase{"Order", true, Order, OrderLine, Nut, OlderBatch, 3, "ByOrder",
                               "select checked from waybilllist where wbillid = %1 and %2 > 0", "2", 1}),
    [](const auto &info) { return std::string(info.param.name); });

struct SellingPriceCase
{
    double price;
    bool withVAT;
    double vatRate;
    double kept;
};

// Needs no dialog and no server, since the price rule is a plain function of three values.
class SellingPrices : public testing::TestWithParam<SellingPriceCase>
{
};

// A position keeps its price with VAT, whichever way the prices are typed.
TEST_P(SellingPrices, APositionKeepsThePriceWithVAT)
{
    EXPECT_DOUBLE_EQ(PriceWithVAT(GetParam().price, GetParam().withVAT, GetParam().vatRate), GetParam().kept);
}

// 100 without VAT at 20 % becomes 120, while 120 typed with VAT stays as it is. 1.234567 × 1.07 is
// 1.32098669, which is kept as 1.320987, so the last case fixes the rounding to six decimals.
INSTANTIATE_TEST_SUITE_P(Prices, SellingPrices,
                         testing::Values(SellingPriceCase{100, false, 20, 120}, SellingPriceCase{120, true, 20, 120},
                                         SellingPriceCase{10, false, 0, 10},
                                         SellingPriceCase{1.234567, false, 7, 1.320987}));

struct WarrantyCase
{
    int period;
    const char *years;
    const char *months;
};

class WarrantyWords : public testing::TestWithParam<WarrantyCase>
{
};

TEST_P(WarrantyWords, TheWordFormFollowsTheProgramsPluralRule)
{
    // The second argument chooses the unit, 0 for years and 1 for months. The 2 below stands for a
    // unit without a word, which gives an empty key.
    EXPECT_EQ(WarrantyWordKey(GetParam().period, 0), QString::fromLatin1(GetParam().years));
    EXPECT_EQ(WarrantyWordKey(GetParam().period, 1), QString::fromLatin1(GetParam().months));
    EXPECT_TRUE(WarrantyWordKey(GetParam().period, 2).isEmpty());
}

// The last digit decides, except when the last two are 11 to 14. So 1 and 21 take the plain form
// and 2 and 22 the form ending in _R, but 11, 12, 14 and 111 take _RM like 5 and 25. The case of
// 111 shows that the exception holds above one hundred too.
INSTANTIATE_TEST_SUITE_P(Periods, WarrantyWords,
                         testing::Values(WarrantyCase{1, "Year", "Month"}, WarrantyCase{2, "Year_R", "Month_R"},
                                         WarrantyCase{5, "Year_RM", "Month_RM"},
                                         WarrantyCase{11, "Year_RM", "Month_RM"},
                                         WarrantyCase{12, "Year_RM", "Month_RM"},
                                         WarrantyCase{14, "Year_RM", "Month_RM"}, WarrantyCase{21, "Year", "Month"},
                                         WarrantyCase{22, "Year_R", "Month_R"},
                                         WarrantyCase{25, "Year_RM", "Month_RM"},
                                         WarrantyCase{111, "Year_RM", "Month_RM"}));

} // namespace
