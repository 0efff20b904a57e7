// Every kind of document saved through its dialog on a real server, as a
// user saves it: the database refuses the save (a trigger refuses the rows
// the save writes last), the dialog and its model stay exactly as they were
// and nothing is stored; then the retry stores every row once.

#include "core/session/LangSettings.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/Register.h"
#include "documents/inventory/EditInventory.h"
#include "documents/model/DocPosTable.h"
#include "documents/movement/EditWaybillMov.h"
#include "documents/returnin/EditWBReturnIn.h"
#include "documents/returnin/ReturnShipments.h"
#include "documents/returnout/EditWBReturnOut.h"
#include "documents/torg12/Torg12.h"
#include "documents/waybillin/EditWaybill.h"
#include "documents/waybillout/EditWaybillOut.h"
#include "documents/wbrest/EditWBRest.h"
#include "documents/writeoff/EditWriteOff.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtWHouseSearchEdit.h"
#include "partners/contracts/EditContr.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The action update comes on a later turn of the event loop, seconds later on a loaded machine.
constexpr int ActionUpdateWaitMs = 30000;

// Ids the seed gives its rows, fixed so that dialogs and SQL can name them. They are unique only
// within a kind of row: 1 is Main, Nut and Incoming1, and 20 is both Supplier and SupplierGroup.
// The underlying type is int, so they go straight into id parameters and into QString::arg as
// numbers.
enum : int {
    Main = 1,
    Shop = 2,
    Nut = 1,
    Bolt = 2,
    Supplier = 20,
    Customer = 21,
    Enterprise = 30,
    Chair = 31,
    Incoming1 = 1,
    NutBatch = 101,
    BoltBatch = 102,
    // A posted sale of five nuts to the customer.
    Sale = 2,
    SoldNuts = 201,
    SupplierGroup = 20,
};

// Later than both seeded documents, the receipt of 1 March and the sale of 10 March, so the stock
// they leave is already there on the day each dialog works on.
const QDateTime WorkDay(QDate(2024, 4, 10), QTime(12, 0));

// The tables a save writes last, whose rows the database refuses while
// test_refused names them.
const QStringList RefusableTables{QStringLiteral("WMATTURN"), QStringLiteral("WAYBILLDET"), QStringLiteral("CONTRDET"),
                                  QStringLiteral("WBTORG12PARAMS")};

// Builds the script that lets the test switch refusals on and off with plain rows. Each trigger
// looks its own table up in test_refused at every insert and raises the exception if it is listed;
// while test_refused is empty, the triggers let everything through. A kind whose lastTable() is
// missing from RefusableTables would get no trigger, and its save would not be refused.
QString refusalScript()
{
    // The terminator becomes ^ because the trigger bodies contain semicolons, which would
    // otherwise end the create trigger statement too early. The last line of the script sets it
    // back.
    QString script = QStringLiteral("create exception e_test_refused 'refused for the test';\n"
                                    "create table test_refused (tablename varchar(31) not null);\n"
                                    "set term ^ ;\n");
    // arg() replaces all three %1 of a trigger: in its name, as the table it guards and as the
    // quoted text it looks up. That text is upper case, and the comparison minds the case.
    for (const QString &table : RefusableTables)
        script += QStringLiteral("create trigger trg_test_refused_%1 for %1 active before insert position 100 as\n"
                                 "begin\n"
                                 "  if (exists (select 1 from test_refused where tablename = '%1')) then\n"
                                 "    exception e_test_refused;\n"
                                 "end^\n")
                      .arg(table);
    return script + QStringLiteral("set term ; ^\n");
}

// The stock all kinds start from: 100 nuts and 50 bolts arrive at Main, then 5 nuts are sold,
// which leaves 95 and 50. The customer return and the goods waybill form work on that sale; the
// other kinds make a document of their own. No number here may begin to match a count in stored(),
// since those counts must be 0 after the refused save.
SeedBuilder documentsSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.warehouse(Shop, QStringLiteral("Shop"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.goods(Bolt, QStringLiteral("Bolt"));
    seed.priceType(1, QStringLiteral("Retail"), 50).with("def", 1);
    seed.ownEnterprise(Enterprise, QStringLiteral("Main Office")).with("def", 1);
    seed.supplier(Supplier, QStringLiteral("Supplier"));
    seed.customer(Customer, QStringLiteral("Customer"));
    seed.employee(Chair, QStringLiteral("Chairman"));
    seed.waybill(Incoming1, SeedBuilder::Incoming, QStringLiteral("2024-03-01 09:00"), Supplier);
    seed.position(NutBatch, Incoming1, Nut, 100, 2);
    seed.position(BoltBatch, Incoming1, Bolt, 50, 3);
    seed.arrive(Incoming1);
    seed.waybill(Sale, SeedBuilder::Outgoing, QStringLiteral("2024-03-10 10:00"), Customer)
        .with("num", QStringLiteral("S-2"));
    seed.position(SoldNuts, Sale, Nut, 5, 4);
    // This ties the sale line to the batch it was taken from. CustomerReturn names the same pair,
    // NutBatch and SoldNuts, as the shipment its goods come back from.
    seed.issue(NutBatch, SoldNuts, 5);
    return seed;
}

// Every row of `table`, each as its values joined.
QStringList rowsOf(const TDataSet &table)
{
    // Rows and fields keep the order of the dataset, so a table that is merely reordered also
    // counts as changed when two states are compared.
    QStringList rows;
    for (int row = 0; row < table.recordCount(); ++row) {
        QStringList values;
        for (int field = 0; field < table.fields().size(); ++field)
            values.append(table.valueAt(row, field).toString());
        rows.append(values.join(u'|'));
    }
    return rows;
}

// A count the stored document must show, once: the statement and the count.
struct StoredRows
{
    // A complete select count(*) statement; countOf() reads the first value of its first row.
    QString count;
    // The count expected after the retry. After the refused save the same statement must give 0,
    // whatever stands here.
    int once;
};

// The counts of a waybill-type document numbered `num`: its header, its
// `positions` and the stock `turns` its positions cause.
QList<StoredRows> waybillRows(const QString &num, int positions, int turns)
{
    // Appended to statements that already call waybilldet d, so that alias must stay. The number
    // goes between the quotes as it is, which suits the plain RETRY-... literals passed here.
    const QString ofIt = QStringLiteral(" join waybilllist w on w.wbillid = d.wbillid where w.num = '%1'").arg(num);
    // A turn is counted through its sourceid, that is, when it belongs to a position of this
    // document. For RETRY-MOV the three counts are 1 header, 2 positions and 4 turns. A document
    // that causes no turns passes 0, and its other two counts then carry the check.
    return {{QStringLiteral("select count(*) from waybilllist where num = '%1'").arg(num), 1},
            {QStringLiteral("select count(*) from waybilldet d") + ofIt, positions},
            {QStringLiteral("select count(*) from wmatturn t join waybilldet d on d.posid = t.sourceid") + ofIt, turns}};
}

// One document kind as the test drives it: its dialog opened on a new
// document and filled as the user fills it, what a failed save must leave as
// it was, the save as the user starts it, and the rows a stored one has.
class DocumentKind
{
public:
    // The fixture holds the kind as a DocumentKind pointer, so the destructor must be virtual for
    // the dialog inside to be destroyed with it.
    virtual ~DocumentKind() = default;
    // The table whose rows the save writes last: the database refuses them.
    virtual QString lastTable() const = 0;
    // Comes before any other call that touches the dialog, which does not exist until then. Fatal
    // assertions inside only leave the function they stand in, so the test wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    virtual void open(TdnSocketConnection &connection) = 0;
    // What the dialog shows and its model holds, as far as a save may change it.
    virtual QStringList state() const = 0;
    // Called twice on the same open dialog, first to be refused and then to succeed, so it must
    // not refill or reopen anything.
    virtual void save() = 0;
    // Each statement must find nothing before the document is stored, seeded rows included,
    // because the test also uses it to prove that the refused save left nothing.
    virtual QList<StoredRows> stored() const = 0;
};

// A document dialog on the document base: the save is the confirm button.
template <class Dialog>
class DocumentDialog : public DocumentKind
{
public:
    // The id is part of the state because the dialog was opened with id 0 as a new document: a
    // number left over from the refused save would show here. The flags show whether the changes
    // still count as unsaved, and the three tables hold the positions and their turns.
    QStringList state() const override
    {
        return QStringList{QStringLiteral("id %1").arg(dialog->ID),
                           QStringLiteral("modified %1/%2").arg(dialog->State().headerChanged()).arg(dialog->State().positionsChanged()),
                           QStringLiteral("open %1").arg(dialog->isVisible())}
               + rowsOf(dialog->Doc.mdDet) + rowsOf(dialog->Doc.mdWMatTurn) + rowsOf(dialog->Doc.mdWMatTurnOld);
    }
    void save() override
    {
        // The button follows its action, and a click on a disabled button does nothing. So an
        // update is asked for and awaited first; otherwise a save that never began could pass for
        // a refused one.
        dialog->requestActionUpdate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->aOK->isEnabled(); }, ActionUpdateWaitMs));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    }

protected:
    // Makes a fresh dialog, replacing any earlier one, and shows it as a new document on WorkDay.
    // The callers fill in the fields only after this, on a visible dialog, as a user would.
    Dialog &openOn(TdnSocketConnection &connection, const QString &parentName)
    {
        dialog = std::make_unique<Dialog>();
        dialog->setConnection(&connection);
        dialog->SetParentName(parentName);
        dialog->SetOnDate(WorkDay);
        dialog->setid(0);
        dialog->show();
        return *dialog;
    }
    // A goods position of `amount` as the position editor writes it.
    void addGoods(int matid, double amount, double price)
    {
        TMemoryDataSet &det = dialog->Doc.mdDet;
        det.append();
        // The warehouse is fixed to Main, so a kind that has a warehouse field of its own must set
        // it to Main as well. Currency 1 is the seeded base currency, hence the rate of 1.
        DocPosTable::write(det, {.posid = dialog->Doc.NextPosID(),
                                 .matid = matid,
                                 .wid = Main,
                                 .amount = amount,
                                 .price = price,
                                 .currid = 1,
                                 .onvalue = 1,
                                 .postype = ptGoods,
                                 .fullprice = price});
        det.post();
        dialog->UpdatePos();
        // The row was written straight into the model and not by the position editor, so the test
        // itself has to mark the totals as out of date.
        dialog->State().setTotalsStale(true);
    }

    std::unique_ptr<Dialog> dialog;
};

// The documents that take goods out batch by batch: a position's batches
// are bound as the position editor binds them.
template <class Dialog>
class BatchedDialog : public DocumentDialog<Dialog>
{
public:
    // Adds the batches held for the positions. The tmpid is in the text on purpose: a hold that
    // the failed save dropped and took again under another number would show as a change, even
    // with the same amount.
    QStringList state() const override
    {
        QStringList held;
        for (const TmpRsv &row : this->dialog->mdTmpIds.rows())
            held.append(QStringLiteral("held %1 of %2 for %3 as %4")
                            .arg(row.amount)
                            .arg(row.posid)
                            .arg(row.sourceid)
                            .arg(row.tmpid));
        return DocumentDialog<Dialog>::state() + held;
    }

protected:
    void addBatched(int matid, double amount)
    {
        this->addGoods(matid, amount, 0);
        // Binds the position just posted, before the next one is added. If this fails, only
        // addBatched() is left and open() goes on; the failure still stops the test, at its check
        // around open().
        ASSERT_TRUE(this->dialog->DoSetRsv());
    }
};

// Two positions from two different batches, so that the save has a turn to write for each and the
// trigger on wmatturn has something to refuse.
class OutgoingWaybill : public DocumentDialog<TfrmEditWaybillOut>
{
public:
    QString lastTable() const override { return QStringLiteral("wmatturn"); }
    void open(TdnSocketConnection &connection) override
    {
        openOn(connection, QStringLiteral("fmWaybill"));
        dialog->edNum1->setText(QStringLiteral("RETRY-OUT"));
        dialog->edKAgent->SetID(Customer);
        // The list holds batch ids, not goods: it reads "101,102", one nut batch and one bolt
        // batch, and gives the two positions that stored() expects.
        dialog->AddMats(QStringLiteral("%1,%2").arg(NutBatch).arg(BoltBatch));
    }
    QList<StoredRows> stored() const override { return waybillRows(QStringLiteral("RETRY-OUT"), 2, 2); }
};

// Goods come in here, so the positions need no batch bound to them, and plain addGoods() is
// enough. One turn is expected for each.
class IncomingWaybill : public DocumentDialog<TfrmEditWaybill>
{
public:
    QString lastTable() const override { return QStringLiteral("wmatturn"); }
    void open(TdnSocketConnection &connection) override
    {
        openOn(connection, QStringLiteral("fmWaybill"));
        dialog->edNum1->setText(QStringLiteral("RETRY-IN"));
        dialog->edKAgent->SetID(Supplier);
        dialog->lcbWH->SetID(Main);
        dialog->chbPosting->setChecked(true);
        addGoods(Nut, 4, 2);
        addGoods(Bolt, 1, 3);
    }
    QList<StoredRows> stored() const override { return waybillRows(QStringLiteral("RETRY-IN"), 2, 2); }
};

// Filled like an incoming waybill but without a partner: number, warehouse, posting and two
// positions.
class OpeningBalance : public DocumentDialog<TfrmEditWBRest>
{
public:
    QString lastTable() const override { return QStringLiteral("wmatturn"); }
    void open(TdnSocketConnection &connection) override
    {
        openOn(connection, QStringLiteral("fmWBRest"));
        dialog->edNum1->setText(QStringLiteral("RETRY-REST"));
        dialog->lcbWH->SetID(Main);
        dialog->chbPosting->setChecked(true);
        addGoods(Nut, 3, 2);
        addGoods(Bolt, 2, 3);
    }
    QList<StoredRows> stored() const override { return waybillRows(QStringLiteral("RETRY-REST"), 2, 2); }
};

class CustomerReturn : public DocumentDialog<TfrmEditWBReturnIn>
{
public:
    QString lastTable() const override { return QStringLiteral("wmatturn"); }
    void open(TdnSocketConnection &connection) override
    {
        openOn(connection, QStringLiteral("fmWaybill"));
        dialog->edNum1->setText(QStringLiteral("RETRY-RIN"));
        dialog->edKAgent->SetID(Customer);
        dialog->chbPosting->setChecked(true);
        // Two of the nuts sold come back.
        TMemoryDataSet &det = dialog->Doc.mdDet;
        det.append();
        // Written here and not through addGoods(), because the row also needs the time of the sale
        // it returns from and its shipment, both before it is posted. Price 4 and 10 March 10:00
        // are those of the seeded sale, and 2 nuts stay within the 5 sold.
        DocPosTable::write(det, {.posid = dialog->Doc.NextPosID(),
                                 .matid = Nut,
                                 .wid = Main,
                                 .amount = 2,
                                 .price = 4,
                                 .ondate = QDateTime(QDate(2024, 3, 10), QTime(10, 0)),
                                 .currid = 1,
                                 .onvalue = 1});
        // Has to come before post(), while the new row is still being edited, so that the link to
        // the sale line is stored as part of it.
        ReturnPositions::setShipment(det, TPos{NutBatch, SoldNuts});
        det.post();
        dialog->WMRefresh(0, TfrmEditWBReturnIn::rcPositionWritten);
    }
    // The returned position and the one it comes back into stock as.
    QList<StoredRows> stored() const override
    {
        // One position was entered, yet two are expected in waybilldet. Only one turn is counted,
        // and a single retrel row links the return to its shipment.
        return waybillRows(QStringLiteral("RETRY-RIN"), 2, 1)
               + QList<StoredRows>{{QStringLiteral("select count(*) from retrel r join waybilldet d on d.posid = r.posid "
                                                   "join waybilllist w on w.wbillid = d.wbillid "
                                                   "where w.num = 'RETRY-RIN'"),
                                    1}};
    }
};

// The batches are bound by addBatched(), so state() also watches the holds on them.
class SupplierReturn : public BatchedDialog<TfrmEditWBReturnOut>
{
public:
    QString lastTable() const override { return QStringLiteral("wmatturn"); }
    void open(TdnSocketConnection &connection) override
    {
        openOn(connection, QStringLiteral("fmWBReturnOut"));
        dialog->edNum1->setText(QStringLiteral("RETRY-ROUT"));
        dialog->edFindKA->SetID(Supplier);
        // The document stays a draft, yet two turns are expected: the positions of an unposted
        // document still have turns in wmatturn, so the refusal takes effect here too.
        dialog->chbPosting->setChecked(false);
        addBatched(Nut, 3);
        addBatched(Bolt, 2);
    }
    QList<StoredRows> stored() const override { return waybillRows(QStringLiteral("RETRY-ROUT"), 2, 2); }
};

class Movement : public BatchedDialog<TfrmEditWaybillMov>
{
public:
    QString lastTable() const override { return QStringLiteral("wmatturn"); }
    void open(TdnSocketConnection &connection) override
    {
        openOn(connection, QStringLiteral("fmWaybillMov"));
        dialog->edNum1->setText(QStringLiteral("RETRY-MOV"));
        // The source has to be Main, the warehouse addGoods() writes into each row, and is chosen
        // before the batches are bound.
        dialog->lcbWHouseOut->SetKeyValue(Main);
        dialog->lcbWHouseIn->SetKeyValue(Shop);
        dialog->chbPosting->setChecked(true);
        addBatched(Nut, 3);
        addBatched(Bolt, 2);
    }
    // Each position leaves its batch and arrives at the shop.
    QList<StoredRows> stored() const override { return waybillRows(QStringLiteral("RETRY-MOV"), 2, 4); }
};

class WriteOff : public BatchedDialog<TfrmEditWriteOff>
{
public:
    QString lastTable() const override { return QStringLiteral("wmatturn"); }
    void open(TdnSocketConnection &connection) override
    {
        openOn(connection, QStringLiteral("fmWriteOff"));
        dialog->edNum1->setText(QStringLiteral("RETRY-WO"));
        dialog->lcbWHouseOut->SetKeyValue(Main);
        dialog->lcbChairman->SetKeyValue(Chair);
        dialog->chbPosting->setChecked(true);
        addBatched(Nut, 1);
        addBatched(Bolt, 1);
    }
    QList<StoredRows> stored() const override
    {
        // Besides the usual rows, the chairman chosen in the dialog must be stored as one
        // commission row. After the refused save this row must be missing as well.
        return waybillRows(QStringLiteral("RETRY-WO"), 2, 2)
               + QList<StoredRows>{{QStringLiteral("select count(*) from wocommission c join waybilllist w "
                                                   "on w.wbillid = c.wbillid where w.num = 'RETRY-WO'"),
                                    1}};
    }
};

// A count of the main store: its stock fills the positions.
class Inventory : public DocumentKind
{
public:
    // An inventory causes no turns, as the 0 in stored() says, so a trigger on wmatturn would
    // never fire. The positions are the rows to refuse.
    QString lastTable() const override { return QStringLiteral("waybilldet"); }
    void open(TdnSocketConnection &connection) override
    {
        dialog = std::make_unique<TfrmEditInventory>();
        dialog->setConnection(&connection);
        dialog->SetParentName(QStringLiteral("fmInventory"));
        dialog->SetOnDate(WorkDay);
        dialog->setid(0);
        dialog->show();
        dialog->edNum1->setText(QStringLiteral("RETRY-INV"));
        // No position is added by hand: choosing Main brings in its stock, nuts and bolts, which
        // makes the two positions stored() expects.
        dialog->lcbWHouseOut->SetKeyValue(Main);
        dialog->lcbChairman->SetKeyValue(Chair);
    }
    QStringList state() const override
    {
        // Built from the dialog's own flags and its mdDet, since this kind does not go through
        // DocumentDialog, which reads State() and Doc.
        return QStringList{QStringLiteral("id %1").arg(dialog->ID),
                           QStringLiteral("modified %1/%2").arg(dialog->Modified).arg(dialog->PosModified),
                           QStringLiteral("open %1").arg(dialog->isVisible())}
               + rowsOf(*dialog->mdDet);
    }
    void save() override
    {
        dialog->requestActionUpdate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->aOK->isEnabled(); }, ActionUpdateWaitMs));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    }
    QList<StoredRows> stored() const override { return waybillRows(QStringLiteral("RETRY-INV"), 2, 0); }

private:
    std::unique_ptr<TfrmEditInventory> dialog;
};

class Contract : public DocumentDialog<TfrmEditContr>
{
public:
    QString lastTable() const override { return QStringLiteral("contrdet"); }
    void open(TdnSocketConnection &connection) override
    {
        // Repeats the steps of openOn() instead of calling it, because the group has to be set on
        // the dialog before its id is set and it is shown.
        dialog = std::make_unique<TfrmEditContr>();
        dialog->setConnection(&connection);
        dialog->SetGrpID(SupplierGroup);
        dialog->SetParentName(QStringLiteral("fmContr"));
        dialog->SetOnDate(WorkDay);
        dialog->setid(0);
        dialog->show();
        dialog->edNum1->setText(QStringLiteral("RETRY-C"));
        dialog->edFindKA->SetID(Supplier);
        addGoods(Nut, 10, 2);
        addGoods(Bolt, 5, 3);
        // The sums are worked out here, so that they are done before the test takes its first
        // state.
        dialog->GetSummAll();
    }
    QList<StoredRows> stored() const override
    {
        // Contracts live in tables of their own, joined by docid, so waybillRows() does not fit.
        // There are no turns either; the positions in contrdet are what the database refuses.
        return {{QStringLiteral("select count(*) from contracts where num = 'RETRY-C'"), 1},
                {QStringLiteral("select count(*) from contrdet d join contracts c on c.docid = d.docid "
                                "where c.num = 'RETRY-C'"),
                 2}};
    }
};

// The goods waybill form of the sale, its values corrected and kept as the
// next form's defaults.
class Torg12Form : public DocumentKind
{
public:
    QString lastTable() const override { return QStringLiteral("wbtorg12params"); }
    void open(TdnSocketConnection &connection) override
    {
        form = std::make_unique<TfrmTorg12>();
        form->setConnection(&connection);
        ASSERT_TRUE(form->LoadTemplate());
        form->SetOnDate(WorkDay);
        // Opened on the seeded sale and not as a new document, so the form has no id to compare in
        // state().
        form->SetID(Sale);
        form->show();
        form->edNetto->setText(QStringLiteral("12 kg"));
        // Keeping the values as defaults is what makes the save write to wbtorg12params, the table
        // refused here. Without the tick there would be no row to refuse.
        form->chbDefault->setChecked(true);
    }
    QStringList state() const override
    {
        return {QStringLiteral("modified %1").arg(form->isModified()), QStringLiteral("open %1").arg(form->isVisible()),
                form->edNum->text(), form->edNetto->text()};
    }
    void save() override
    {
        form->requestActionUpdate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->aSave->isEnabled(); }, ActionUpdateWaitMs));
        // Here the action is triggered directly. Like a click on a disabled button, trigger() does
        // nothing while the action is disabled, hence the wait above.
        form->aSave->trigger();
    }
    QList<StoredRows> stored() const override
    {
        // The first statement looks for the corrected weight, so it also proves that the edit
        // reached the database. The second counts the whole table, which works only as long as the
        // seed puts no defaults in it.
        return {{QStringLiteral("select count(*) from wbtorg12 where wbillid = %1 and netto = '12 kg'").arg(Sale), 1},
                {QStringLiteral("select count(*) from wbtorg12params"), 1}};
    }

private:
    std::unique_ptr<TfrmTorg12> form;
};

// Runs one kind against a database of its own. The dialog works on the connection of own(), while
// refusals and counts go through the separate admin connection; the counts therefore see what was
// really committed and not what the dialog's own transaction still holds.
template <class Kind>
class FailedSave : public AdminSessionTest
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once per kind, since each type of a typed suite is a suite of its own. Documents
        // stored by one kind thus never change the stock another starts from. Both scripts run
        // before start(), so the triggers are in place when the first client connects.
        server = new TestServer;
        server->runScript(documentsSeed().script());
        server->runScript(refusalScript());
        server->start();
        // The form registry outlives a suite while this function runs again for the next kind, so
        // the forms are registered only if one of them is not yet found.
        if (!Forms().find(QStringLiteral("TfrmEditWaybillOut")))
            RegisterDocumentForms(Forms());
    }

    void SetUp() override
    {
        // A fatal failure in the base SetUp() would return only from there; this stops here too,
        // before own() is used.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        Profile().MatPrecision = -4;
        // No currency card to confirm a rate of another day.
        Profile().CheckCurrency = false;
        CurrentLangSelection().ReportsPath = QDir(stagedClientFolder()).filePath(QStringLiteral("Reports/RUS/"));
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // Every question is agreed to; a plain message is acknowledged.
        shell.onMessage = [this](const MessageDlgRequest &request) {
            // Kept for the test, which takes an empty list after the refused save as a sign that
            // the user was told nothing.
            messages.append(request);
            return request.buttons & mdbYes ? int(mrYes) : int(mrOk);
        };
    }
    void TearDown() override
    {
        // The dialog keeps a pointer to the connection it was given, so it goes first, before the
        // base class ends the session.
        kind.reset();
        admin.reset();
        AdminSessionTest::TearDown();
    }

    // The database refuses every row of `table` from now on, or takes them again.
    void refuseRowsOf(const QString &table)
    {
        // Upper case because the triggers compare with upper-case names: "wmatturn" from
        // lastTable() must become WMATTURN, or the trigger would find no match and let the rows
        // in.
        adminExecute(*admin, QStringLiteral("insert into test_refused (tablename) values ('%1')").arg(table.toUpper()));
    }
    // Empties the whole list, so no table stays refused. The triggers remain and simply find
    // nothing.
    void takeRowsAgain() { adminExecute(*admin, QStringLiteral("delete from test_refused")); }
    // A result without rows also gives 0, because value(0) falls back to an empty value.
    int countOf(const QString &sql) { return adminRows(*admin, sql).value(0).value(0).toInt(); }

    std::unique_ptr<TdnSocketConnection> admin;
    // Made anew for each test, but without a dialog: that is created in open(), once SetUp() has
    // prepared the session and profile.
    std::unique_ptr<DocumentKind> kind = std::make_unique<Kind>();
};

using Kinds = ::testing::Types<OutgoingWaybill, IncomingWaybill, OpeningBalance, CustomerReturn, SupplierReturn,
                               Movement, WriteOff, Inventory, Contract, Torg12Form>;
// A new kind needs an entry in Kinds to be run at all, and its last table in RefusableTables to be
// refused.
TYPED_TEST_SUITE(FailedSave, Kinds);

TYPED_TEST(FailedSave, LeavesTheDialogAsItWasAndTheRetryStoresEveryRowOnce)
{
    DocumentKind &kind = *this->kind;
    ASSERT_NO_FATAL_FAILURE(kind.open(this->own()));
    // Taken after the dialog is completely filled, so everything the refused save alters in it
    // shows as a difference.
    const QStringList before = kind.state();
    ASSERT_NO_FATAL_FAILURE(this->refuseRowsOf(kind.lastTable()));
    // Opening and filling may have raised messages of their own; only those of the save may count
    // as the refusal being told.
    this->messages.clear();
    ASSERT_NO_FATAL_FAILURE(kind.save());
    // Lifted right after the save, before anything is checked, so the retry meets a database that
    // accepts the rows again.
    this->takeRowsAgain();

    EXPECT_FALSE(this->messages.isEmpty()) << "the refusal is told";
    EXPECT_EQ(kind.state(), before);
    // The header and positions are written before the refused rows, so a count above 0 means that
    // part of the document was committed. For the outgoing waybill, the header, position and turn
    // counts must all be 0.
    for (const StoredRows &rows : kind.stored())
        EXPECT_EQ(this->countOf(rows.count), 0) << rows.count.toStdString();

    this->messages.clear();
    // The same dialog is saved again with nothing entered anew, so the retry can store only what
    // the refused save left in the model.
    ASSERT_NO_FATAL_FAILURE(kind.save());
    // The counts must match exactly. For the outgoing waybill they are 1, 2 and 2: fewer means the
    // refused save lost rows from the model, more means something was stored twice. The messages
    // are printed too, since a retry that was refused explains itself there.
    for (const StoredRows &rows : kind.stored())
        EXPECT_EQ(this->countOf(rows.count), rows.once)
            << rows.count.toStdString() << "\n" << this->messageTexts().join(u'\n').toStdString();
}

} // namespace
