/*
 * Plays a chain of linked documents through the client's own windows, from a first receipt of
 * goods to a supply contract, with a sale, a move, a count and returns between them. A step names
 * itself in the record, opens a journal and hands the window helper a lambda that fills the
 * dialog, then notes the journal's rows and the stock. The steps share one database, so goods that
 * are sold, moved or counted later are those the receipt brought in. Changing an amount or the
 * order of steps therefore shifts the figures of the steps that follow.
 */
#include "documents/tests/walk/DocumentsWalk.h"

#include "documents/tests/walk/WalkRecord.h"
#include "documents/tests/walk/WalkSeed.h"
#include "documents/tests/walk/WalkUser.h"
#include "documents/tests/walk/WalkWindows.h"

#include <QDialog>

namespace {

const QString Documents = QStringLiteral("aDocs");
const QString Stock = QStringLiteral("aWarehouse");
// The footer of the warehouse documents: the totals in the base currency.
const QStringList BaseTotals{QStringLiteral("lSummDefNoNDS"), QStringLiteral("lSummDefNDS"), QStringLiteral("lSummDef")};
// The inventory dialog is read through these controls; the other dialogs saved in the walk are
// read through BaseTotals.
const QStringList InventoryTotals{QStringLiteral("txtSum"), QStringLiteral("txtSumReal"), QStringLiteral("txtDiffSum")};
// The number of the walk's only inventory.
const QString InventoryNumber = QStringLiteral("1");

} // namespace

// The order is a chain of dependencies: the sale and the movement need the received goods, the
// inventory needs what the movement brought to the far store, and the two steps after it look that
// inventory up by its number. Nothing is caught here, so an exception from one step leaves the
// later ones unplayed instead of running them on goods that are not there.
void DocumentsWalk::run()
{
    // The starting stock gets a step of its own, so that the effect of the receipt can be read
    // against it.
    m_record.beginStep(QStringLiteral("start"));
    // The working day, 20 March, lies after the days 1 to 9 given to the documents, so none of
    // them is dated ahead of it.
    m_windows.setWorkingDay(workingDay());
    m_windows.noteStock(walk::Warehouses);
    receipt();
    sale();
    salePosted();
    movement();
    writeOff();
    inventory();
    writeOffFromInventory();
    openingBalanceFromInventory();
    returnFromCustomer();
    returnToSupplier();
    contract();
}

// Called once the step's dialog is done with, so that the journal already reflects the saved or
// posted document. Both notes go into the record that is compared between walks, so their order is
// part of the result.
void DocumentsWalk::noteAfterStep(QWidget &journal)
{
    m_windows.noteJournal(journal);
    m_windows.noteStock(walk::Warehouses);
}

// Goods arrive from the supplier at the main warehouse, posted at once.
void DocumentsWalk::receipt()
{
    // The step is named before any window opens, because pictures take their file names, and stops
    // their step, from the name current at that moment.
    m_record.beginStep(QStringLiteral("receipt"));
    QWidget &journal = m_windows.openJournal(Documents, QStringLiteral("TfmWaybill"));
    m_windows.saveNew(QStringLiteral("frmEditWaybill"), BaseTotals, [this](QDialog &dialog) {
        WalkUser &user = m_windows.user();
        m_windows.date(dialog, 1, {9, 0});
        user.pick(dialog, QStringLiteral("edKAgent"), walk::SupplierName);
        user.chooseListed(dialog, QStringLiteral("lcbWH"), walk::MainWarehouseName);
        // Works on two levels: the inner lambda fills the position editor while the document's
        // dialog stays open beneath it. The captures by reference hold because goods() is used
        // only inside the outer lambda, where both the dialog and the user are alive.
        const auto goods = [this, &dialog, &user](const QString &name, const QString &amount, const QString &price) {
            m_windows.addGoods(dialog, QStringLiteral("frmEditPosition"), [&](QDialog &editor) {
                user.pick(editor, QStringLiteral("edFindMat"), name);
                user.type(editor, QStringLiteral("edAmount"), amount);
                user.type(editor, QStringLiteral("edPrice"), price);
            });
        };
        // The three lines come to 100 × 2 = 200, 200 × 0.5 = 100 and 300 × 0.1 = 30, so 330 in all
        // at the typed prices. These amounts are the supply that the later steps draw on.
        goods(walk::BoltName, QStringLiteral("100"), QStringLiteral("2"));
        goods(walk::NutName, QStringLiteral("200"), QStringLiteral("0.5"));
        goods(walk::WasherName, QStringLiteral("300"), QStringLiteral("0.1"));
        user.tick(dialog, QStringLiteral("chbPosting"), true);
    });
    noteAfterStep(journal);
}

// The customer buys bolts and nuts; the sale is saved unposted, its goods
// reserved.
void DocumentsWalk::sale()
{
    m_record.beginStep(QStringLiteral("sale"));
    QWidget &journal = m_windows.openJournal(Documents, QStringLiteral("TfmWaybillOut"));
    m_windows.saveNew(QStringLiteral("frmEditWaybillOut"), BaseTotals, [this](QDialog &dialog) {
        WalkUser &user = m_windows.user();
        m_windows.date(dialog, 2, {10, 0});
        user.pick(dialog, QStringLiteral("edKAgent"), walk::CustomerName);
        // Unlike in the receipt, the goods are named to addStockGoods() and not typed into the
        // editor, so the inner lambda is left with the amount, the price and the reservation.
        const auto goods = [this, &dialog, &user](const QString &name, const QString &amount, const QString &price) {
            m_windows.addStockGoods(dialog, QStringLiteral("frmEditPositionAcc"), name, [&](QDialog &editor) {
                user.type(editor, QStringLiteral("edAmount"), amount);
                user.type(editor, QStringLiteral("edPrice"), price);
                // The reservation is set for each position and not for the whole document, so both
                // lines must tick it.
                user.tick(editor, QStringLiteral("chbRsv"), true);
            });
        };
        // The sale comes to 10 × 3 + 20 × 1 = 50 at the typed prices.
        goods(walk::BoltName, QStringLiteral("10"), QStringLiteral("3"));
        goods(walk::NutName, QStringLiteral("20"), QStringLiteral("1"));
        // Cleared explicitly, so that the outcome does not hang on how the dialog opens. Posting
        // here would leave salePosted() nothing to do.
        user.tick(dialog, QStringLiteral("chbPosting"), false);
    });
    noteAfterStep(journal);
}

// The sale is posted from its journal: the reserved goods leave the stock.
void DocumentsWalk::salePosted()
{
    m_record.beginStep(QStringLiteral("sale-posted"));
    QWidget &journal = m_windows.openJournal(Documents, QStringLiteral("TfmWaybillOut"));
    // No dialog is filled here: the button acts on the journal just opened, so opening it has to
    // come first. No row is chosen in this step either, so it counts on the sale being the
    // journal's current document.
    m_windows.clickInSection(QStringLiteral("btnCheck"));
    noteAfterStep(journal);
}

// Part of the bolts and nuts go from the main warehouse to the far store.
void DocumentsWalk::movement()
{
    m_record.beginStep(QStringLiteral("movement"));
    QWidget &journal = m_windows.openJournal(Stock, QStringLiteral("TfmWaybillMov"));
    m_windows.saveNew(QStringLiteral("frmEditWaybillMov"), BaseTotals, [this](QDialog &dialog) {
        WalkUser &user = m_windows.user();
        m_windows.date(dialog, 3, {11, 0});
        // Both warehouses are set before the goods, since the positions are taken from the stock
        // of the sending one.
        user.choose(dialog, QStringLiteral("lcbWHouseOut"), walk::MainWarehouseName);
        user.choose(dialog, QStringLiteral("lcbWHouseIn"), walk::FarStoreName);
        const QString editor = QStringLiteral("frmEditPositionMov");
        // The amounts fit what the sale left: 100 - 10 = 90 bolts and 200 - 20 = 180 nuts.
        // Afterwards the main warehouse keeps 60 and 130, and the far store has received 30 and
        // 50.
        m_windows.addStockGoods(dialog, editor, walk::BoltName, m_windows.typeAmount(QStringLiteral("30")));
        m_windows.addStockGoods(dialog, editor, walk::NutName, m_windows.typeAmount(QStringLiteral("50")));
        user.tick(dialog, QStringLiteral("chbPosting"), true);
    });
    noteAfterStep(journal);
}

// Damaged washers are written off the main warehouse.
void DocumentsWalk::writeOff()
{
    m_record.beginStep(QStringLiteral("write-off"));
    QWidget &journal = m_windows.openJournal(Stock, QStringLiteral("TfmWriteOff"));
    m_windows.saveNew(QStringLiteral("frmEditWriteOff"), BaseTotals, [this](QDialog &dialog) {
        m_windows.date(dialog, 4, {12, 0});
        m_windows.user().choose(dialog, QStringLiteral("lcbWHouseOut"), walk::MainWarehouseName);
        // Of the 300 washers received 295 remain; no other step takes washers, so this one alone
        // accounts for the difference.
        m_windows.addStockGoods(dialog, QStringLiteral("frmEditPositionMov"), walk::WasherName,
                                m_windows.typeAmount(QStringLiteral("5")));
        m_windows.user().tick(dialog, QStringLiteral("chbPosting"), true);
    });
    noteAfterStep(journal);
}

// The far store is counted: two bolts are missing, three nuts more than the
// books say. The inventory is posted.
void DocumentsWalk::inventory()
{
    m_record.beginStep(QStringLiteral("inventory"));
    QWidget &journal = m_windows.openJournal(Stock, QStringLiteral("TfmInventory"));
    m_windows.saveNew(QStringLiteral("frmEditInventory"), InventoryTotals, [this](QDialog &dialog) {
        WalkUser &user = m_windows.user();
        m_windows.date(dialog, 5, {13, 0});
        // Choosing the warehouse offers to fill the positions with its stock.
        user.choose(dialog, QStringLiteral("lcbWHouseOut"), walk::FarStoreName);
        user.choose(dialog, QStringLiteral("lcbChairman"), walk::StorekeeperName);
        // The positions already exist, filled in when the warehouse was chosen, so count() edits a
        // row instead of adding one. The row must be chosen before the click, because btnProps
        // opens the editor for the current row.
        const auto count = [this, &dialog, &user](const QString &goods, const QString &counted) {
            user.chooseRow(dialog, QStringLiteral("dbgWaybillDet"), goods);
            m_windows.addPosition([&] { user.click(dialog, QStringLiteral("btnProps")); },
                                  QStringLiteral("frmEditInvPos"), m_windows.typeAmount(counted));
        };
        // The movement brought 30 bolts and 50 nuts, so counting 28 and 53 gives a shortage of 2
        // and a surplus of 3. The next two steps live on these differences, and equal counts would
        // leave them without goods.
        count(walk::BoltName, QStringLiteral("28"));
        count(walk::NutName, QStringLiteral("53"));
        user.tick(dialog, QStringLiteral("chbPosting"), true);
    });
    noteAfterStep(journal);
}

// The missing bolts are written off by the inventory's own command.
void DocumentsWalk::writeOffFromInventory()
{
    m_record.beginStep(QStringLiteral("inventory-write-off"));
    QWidget &journal = m_windows.openJournal(Stock, QStringLiteral("TfmInventory"));
    // The document is made from the inventory found by its number, so the lambda adds no goods or
    // amounts; it sets just the date and the posting.
    m_windows.saveFromDocument(journal, InventoryNumber, QStringLiteral("aMakeWriteOff"),
                               QStringLiteral("frmEditWriteOff"), BaseTotals, [this](QDialog &dialog) {
                                   // An hour after the inventory on the same day, which keeps the
                                   // write-off behind the count it comes from.
                                   m_windows.date(dialog, 5, {14, 0});
                                   m_windows.user().tick(dialog, QStringLiteral("chbPosting"), true);
                               });
    // This step concerns two journals. The inventory's is noted while it is still the one open,
    // and only then is the journal of the new write-off opened and noted together with the stock.
    m_windows.noteJournal(journal);
    noteAfterStep(m_windows.openJournal(Stock, QStringLiteral("TfmWriteOff")));
}

// The surplus nuts come in as an opening balance made from the inventory.
void DocumentsWalk::openingBalanceFromInventory()
{
    m_record.beginStep(QStringLiteral("inventory-opening-balance"));
    QWidget &journal = m_windows.openJournal(Stock, QStringLiteral("TfmInventory"));
    m_windows.saveFromDocument(journal, InventoryNumber, QStringLiteral("aMakeWBRest"),
                               QStringLiteral("frmEditWBRest"), BaseTotals, [this](QDialog &dialog) {
                                   m_windows.date(dialog, 5, {15, 0});
                                   // The warehouse is chosen here, which the write-off made from
                                   // the same inventory did not need. It has to be the far store,
                                   // where the 3 surplus nuts were counted.
                                   m_windows.user().chooseListed(dialog, QStringLiteral("lcbWH"), walk::FarStoreName);
                                   m_windows.user().tick(dialog, QStringLiteral("chbPosting"), true);
                               });
    m_windows.noteJournal(journal);
    noteAfterStep(m_windows.openJournal(Documents, QStringLiteral("TfmWBRest")));
}

// The customer brings two of the bolts back from the sale. A new position
// starts with the choice among what was shipped to the customer.
void DocumentsWalk::returnFromCustomer()
{
    m_record.beginStep(QStringLiteral("return-from-customer"));
    QWidget &journal = m_windows.openJournal(Documents, QStringLiteral("TfmWBReturnIn"));
    m_windows.saveNew(QStringLiteral("frmEditWBReturnIn"), BaseTotals, [this](QDialog &dialog) {
        WalkUser &user = m_windows.user();
        m_windows.date(dialog, 7, {10, 0});
        user.pick(dialog, QStringLiteral("edKAgent"), walk::CustomerName);
        // Plays the list of shipments that comes up before the position editor. The picture is
        // taken between choosing and confirming, while the chosen row is still on screen.
        const auto chooseShipment = [this, &user](QDialog &shipments) {
            user.chooseRow(shipments, QStringLiteral("grdMain"), walk::BoltName);
            m_record.picture(shipments, QStringLiteral("shipments"));
            m_windows.confirm(shipments);
        };
        // One click on btnAdd leads through two dialogs, so the handler for the shipments is in
        // place around the whole addition. The 2 bolts stay within the 10 that the sale shipped.
        m_windows.expect(QStringLiteral("frmKAOutParty"), chooseShipment, [&] {
            m_windows.addPosition([&] { user.click(dialog, QStringLiteral("btnAdd")); },
                                  QStringLiteral("frmEditPosReturnIn"), m_windows.typeAmount(QStringLiteral("2")));
        });
        user.tick(dialog, QStringLiteral("chbPosting"), true);
    });
    noteAfterStep(journal);
}

// Ten nuts go back to the supplier from the main warehouse. The stock list
// opens on the first warehouse, which holds nothing of the supplier's: the
// user closes it, chooses the main warehouse and types the goods.
void DocumentsWalk::returnToSupplier()
{
    m_record.beginStep(QStringLiteral("return-to-supplier"));
    QWidget &journal = m_windows.openJournal(Documents, QStringLiteral("TfmWBReturnOut"));
    m_windows.saveNew(QStringLiteral("frmEditWBReturnOut"), BaseTotals, [this](QDialog &dialog) {
        WalkUser &user = m_windows.user();
        m_windows.date(dialog, 8, {10, 0});
        user.pick(dialog, QStringLiteral("edFindKA"), walk::SupplierName);
        // Not pictured: what its lower pages show depends on how long the user looks.
        const auto closeStock = [&user](QDialog &picker) { user.click(picker, QStringLiteral("btnClose")); };
        // The stock list comes up while the position is being added, so closeStock has to be in
        // place before addGoods() starts.
        m_windows.expect(QStringLiteral("frmCCMain"), closeStock, [&] {
            m_windows.addGoods(dialog, QStringLiteral("frmEditPositionMov"), [&](QDialog &editor) {
                // The warehouse goes first, so that the goods are looked up where they lie: the
                // main warehouse still has 200 - 20 - 50 = 130 nuts, and 120 after this return.
                user.choose(editor, QStringLiteral("cbWHouse"), walk::MainWarehouseName);
                user.pick(editor, QStringLiteral("edFindMat"), walk::NutName);
                user.type(editor, QStringLiteral("edAmount"), QStringLiteral("10"));
            });
        });
        user.tick(dialog, QStringLiteral("chbPosting"), true);
    });
    noteAfterStep(journal);
}

// A supply contract with the supplier for the next bolts.
void DocumentsWalk::contract()
{
    m_record.beginStep(QStringLiteral("contract"));
    // The extra argument narrows the journal to contracts with suppliers, the side on which this
    // one is made.
    QWidget &journal = m_windows.openJournal(Documents, QStringLiteral("TfmContr"), walk::SupplierContracts);
    m_windows.saveNew(QStringLiteral("frmEditContr"), BaseTotals, [this](QDialog &dialog) {
        WalkUser &user = m_windows.user();
        m_windows.date(dialog, 9, {10, 0});
        user.pick(dialog, QStringLiteral("edFindKA"), walk::SupplierName);
        // The contract has no posting box to tick in this step, and its goods do not come from
        // stock: 500 bolts at 1.9 make 950, while the noted stock should stay as the step before
        // left it.
        m_windows.addPosition([&] { user.click(dialog, QStringLiteral("btnAdd")); }, QStringLiteral("frmEditPosition"),
                              [&](QDialog &editor) {
                                  user.pick(editor, QStringLiteral("edFindMat"), walk::BoltName);
                                  user.type(editor, QStringLiteral("edAmount"), QStringLiteral("500"));
                                  user.type(editor, QStringLiteral("edPrice"), QStringLiteral("1.9"));
                              });
    });
    noteAfterStep(journal);
}
