#include "documents/tests/walk/DocumentsWalk.h"

#include "documents/tests/walk/ShownFigures.h"
#include "documents/tests/walk/WalkDialogs.h"
#include "documents/tests/walk/WalkRecord.h"
#include "documents/tests/walk/WalkSeed.h"
#include "documents/tests/walk/WalkUser.h"
#include "documents/tests/walk/WarehouseStock.h"

#include "kit/grid/GridView.h"
#include "shell/navtree/NavigationTree.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTest>

namespace {

const QString Documents = QStringLiteral("aDocs");
const QString Stock = QStringLiteral("aWarehouse");
// How often, and after how long, the user clicks a row of the stock list
// again for Select to follow it.
constexpr int ReclicksForSelect = 10;
constexpr int ReclickPauseMs = 500;
// The footer of the warehouse documents: the totals in the base currency.
const QStringList BaseTotals{QStringLiteral("lSummDefNoNDS"), QStringLiteral("lSummDefNDS"), QStringLiteral("lSummDef")};

// The node of the list `frameClass` (of group type `gtype` when not 0).
QTreeWidgetItem *nodeOf(const NavigationTree &tree, const QString &frameClass, int gtype)
{
    for (QTreeWidgetItem *node : tree.NodesInIndexOrder()) {
        const TTreeItemInfo *info = NavigationTree::ItemInfo(node);
        if (info && info->ClassName == frameClass && (gtype == 0 || info->GType == gtype))
            return node;
    }
    return nullptr;
}

// The object name of a frame class: TfmWaybill shows as fmWaybill.
QString frameName(const QString &frameClass)
{
    return frameClass.mid(1);
}

} // namespace

DocumentsWalk::DocumentsWalk(WalkRecord &record, WalkUser &user, WalkDialogs &dialogs, QWidget &mainWindow,
                             TdnSocketConnection &connection)
    : m_record(record), m_user(user), m_dialogs(dialogs), m_mainWindow(mainWindow), m_connection(connection)
{
}

QDate DocumentsWalk::workingDay()
{
    return {2024, 3, 20};
}

void DocumentsWalk::run()
{
    m_record.beginStep(QStringLiteral("start"));
    m_user.setDate(m_mainWindow, QStringLiteral("edOnDate"), workingDay());
    noteStock();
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

// Goods arrive from the supplier at the main warehouse, posted at once.
void DocumentsWalk::receipt()
{
    m_record.beginStep(QStringLiteral("receipt"));
    QWidget &journal = openJournal(Documents, QStringLiteral("TfmWaybill"));
    runDocument(QStringLiteral("btnNew"), QStringLiteral("frmEditWaybill"), [this](QDialog &dialog) {
        date(dialog, 1, {9, 0});
        m_user.pick(dialog, QStringLiteral("edKAgent"), walk::SupplierName);
        m_user.chooseListed(dialog, QStringLiteral("lcbWH"), walk::MainWarehouseName);
        const auto goods = [this](const QString &name, const QString &amount, const QString &price) {
            return [this, name, amount, price](QDialog &editor) {
                m_user.pick(editor, QStringLiteral("edMat"), name);
                m_user.type(editor, QStringLiteral("edAmount"), amount);
                m_user.type(editor, QStringLiteral("edPrice"), price);
            };
        };
        const QString editor = QStringLiteral("frmEditPosition");
        addGoods(dialog, editor, goods(walk::BoltName, QStringLiteral("100"), QStringLiteral("2")));
        addGoods(dialog, editor, goods(walk::NutName, QStringLiteral("200"), QStringLiteral("0.5")));
        addGoods(dialog, editor, goods(walk::WasherName, QStringLiteral("300"), QStringLiteral("0.1")));
        m_user.tick(dialog, QStringLiteral("chbPosting"), true);
        noteDocument(dialog, BaseTotals);
        confirm(dialog);
    });
    noteJournal(journal);
    noteStock();
}

// The customer buys bolts and nuts; the sale is saved unposted, its goods
// reserved.
void DocumentsWalk::sale()
{
    m_record.beginStep(QStringLiteral("sale"));
    QWidget &journal = openJournal(Documents, QStringLiteral("TfmWaybillOut"));
    runDocument(QStringLiteral("btnNew"), QStringLiteral("frmEditWaybillOut"), [this](QDialog &dialog) {
        date(dialog, 2, {10, 0});
        m_user.pick(dialog, QStringLiteral("edKAgent"), walk::CustomerName);
        const auto goods = [this, &dialog](const QString &name, const QString &amount, const QString &price) {
            addStockGoods(dialog, QStringLiteral("frmEditPositionAcc"), name, [this, amount, price](QDialog &editor) {
                m_user.type(editor, QStringLiteral("edAmount"), amount);
                m_user.type(editor, QStringLiteral("edPrice"), price);
                m_user.tick(editor, QStringLiteral("chbRsv"), true);
            });
        };
        goods(walk::BoltName, QStringLiteral("10"), QStringLiteral("3"));
        goods(walk::NutName, QStringLiteral("20"), QStringLiteral("1"));
        m_user.tick(dialog, QStringLiteral("chbPosting"), false);
        noteDocument(dialog, BaseTotals);
        confirm(dialog);
    });
    noteJournal(journal);
    noteStock();
}

// The sale is posted from its journal: the reserved goods leave the stock.
void DocumentsWalk::salePosted()
{
    m_record.beginStep(QStringLiteral("sale-posted"));
    QWidget &journal = openJournal(Documents, QStringLiteral("TfmWaybillOut"));
    m_user.click(*m_section, QStringLiteral("btnCheck"));
    noteJournal(journal);
    noteStock();
}

// Part of the bolts and nuts go from the main warehouse to the far store.
void DocumentsWalk::movement()
{
    m_record.beginStep(QStringLiteral("movement"));
    QWidget &journal = openJournal(Stock, QStringLiteral("TfmWaybillMov"));
    runDocument(QStringLiteral("btnNew"), QStringLiteral("frmEditWaybillMov"), [this](QDialog &dialog) {
        date(dialog, 3, {11, 0});
        m_user.choose(dialog, QStringLiteral("lcbWHouseOut"), walk::MainWarehouseName);
        m_user.choose(dialog, QStringLiteral("lcbWHouseIn"), walk::FarStoreName);
        const QString editor = QStringLiteral("frmEditPositionMov");
        addStockGoods(dialog, editor, walk::BoltName, amount(QStringLiteral("30")));
        addStockGoods(dialog, editor, walk::NutName, amount(QStringLiteral("50")));
        m_user.tick(dialog, QStringLiteral("chbPosting"), true);
        noteDocument(dialog, BaseTotals);
        confirm(dialog);
    });
    noteJournal(journal);
    noteStock();
}

// Damaged washers are written off the main warehouse.
void DocumentsWalk::writeOff()
{
    m_record.beginStep(QStringLiteral("write-off"));
    QWidget &journal = openJournal(Stock, QStringLiteral("TfmWriteOff"));
    runDocument(QStringLiteral("btnNew"), QStringLiteral("frmEditWriteOff"), [this](QDialog &dialog) {
        date(dialog, 4, {12, 0});
        m_user.choose(dialog, QStringLiteral("lcbWHouseOut"), walk::MainWarehouseName);
        addStockGoods(dialog, QStringLiteral("frmEditPositionMov"), walk::WasherName, amount(QStringLiteral("5")));
        m_user.tick(dialog, QStringLiteral("chbPosting"), true);
        noteDocument(dialog, BaseTotals);
        confirm(dialog);
    });
    noteJournal(journal);
    noteStock();
}

// The far store is counted: two bolts are missing, three nuts more than
// the books say. The inventory is posted.
void DocumentsWalk::inventory()
{
    m_record.beginStep(QStringLiteral("inventory"));
    QWidget &journal = openJournal(Stock, QStringLiteral("TfmInventory"));
    runDocument(QStringLiteral("btnNew"), QStringLiteral("frmEditInventory"), [this](QDialog &dialog) {
        date(dialog, 5, {13, 0});
        // Choosing the warehouse offers to fill the positions with its stock.
        m_user.choose(dialog, QStringLiteral("lcbWHouseOut"), walk::FarStoreName);
        m_user.choose(dialog, QStringLiteral("lcbChairman"), walk::StorekeeperName);
        const auto count = [this, &dialog](const QString &goods, const QString &counted) {
            m_user.chooseRow(dialog, QStringLiteral("dbgWaybillDet"), goods);
            addPosition([this, &dialog] { m_user.click(dialog, QStringLiteral("btnProps")); },
                        QStringLiteral("frmEditInvPos"), amount(counted));
        };
        count(walk::BoltName, QStringLiteral("28"));
        count(walk::NutName, QStringLiteral("53"));
        m_user.tick(dialog, QStringLiteral("chbPosting"), true);
        noteDocument(dialog, {QStringLiteral("txtSum"), QStringLiteral("txtSumReal"), QStringLiteral("txtDiffSum")});
        confirm(dialog);
    });
    noteJournal(journal);
    noteStock();
}

// The missing bolts are written off by the inventory's own command.
void DocumentsWalk::writeOffFromInventory()
{
    m_record.beginStep(QStringLiteral("inventory-write-off"));
    QWidget &journal = openJournal(Stock, QStringLiteral("TfmInventory"));
    runFromDocument(journal, QStringLiteral("1"), QStringLiteral("aMakeWriteOff"), QStringLiteral("frmEditWriteOff"),
                    [this](QDialog &dialog) {
                        date(dialog, 5, {14, 0});
                        m_user.tick(dialog, QStringLiteral("chbPosting"), true);
                        noteDocument(dialog, BaseTotals);
                        confirm(dialog);
                    });
    noteJournal(journal);
    noteJournal(openJournal(Stock, QStringLiteral("TfmWriteOff")));
    noteStock();
}

// The surplus nuts come in as an opening balance made from the inventory.
void DocumentsWalk::openingBalanceFromInventory()
{
    m_record.beginStep(QStringLiteral("inventory-opening-balance"));
    QWidget &journal = openJournal(Stock, QStringLiteral("TfmInventory"));
    runFromDocument(journal, QStringLiteral("1"), QStringLiteral("aMakeWBRest"), QStringLiteral("frmEditWBRest"),
                    [this](QDialog &dialog) {
                        date(dialog, 5, {15, 0});
                        m_user.chooseListed(dialog, QStringLiteral("lcbWH"), walk::FarStoreName);
                        m_user.tick(dialog, QStringLiteral("chbPosting"), true);
                        noteDocument(dialog, BaseTotals);
                        confirm(dialog);
                    });
    noteJournal(journal);
    noteJournal(openJournal(Documents, QStringLiteral("TfmWBRest")));
    noteStock();
}

// The customer brings two of the bolts back from the sale.
void DocumentsWalk::returnFromCustomer()
{
    m_record.beginStep(QStringLiteral("return-from-customer"));
    QWidget &journal = openJournal(Documents, QStringLiteral("TfmWBReturnIn"));
    runDocument(QStringLiteral("btnNew"), QStringLiteral("frmEditWBReturnIn"), [this](QDialog &dialog) {
        date(dialog, 7, {10, 0});
        m_user.pick(dialog, QStringLiteral("edKAgent"), walk::CustomerName);
        // A new position starts with the choice of what was shipped to the customer.
        m_dialogs.on(QStringLiteral("frmKAOutParty"), [this](QDialog &shipments) {
            m_user.chooseRow(shipments, QStringLiteral("grdMain"), walk::BoltName);
            m_record.picture(shipments, QStringLiteral("shipments"));
            confirm(shipments);
        });
        const auto forget = qScopeGuard([this] { m_dialogs.off(QStringLiteral("frmKAOutParty")); });
        addPosition([this, &dialog] { m_user.click(dialog, QStringLiteral("btnAdd")); },
                    QStringLiteral("frmEditPosReturnIn"), amount(QStringLiteral("2")));
        m_user.tick(dialog, QStringLiteral("chbPosting"), true);
        noteDocument(dialog, BaseTotals);
        confirm(dialog);
    });
    noteJournal(journal);
    noteStock();
}

// Ten nuts go back to the supplier from the main warehouse.
void DocumentsWalk::returnToSupplier()
{
    m_record.beginStep(QStringLiteral("return-to-supplier"));
    QWidget &journal = openJournal(Documents, QStringLiteral("TfmWBReturnOut"));
    runDocument(QStringLiteral("btnNew"), QStringLiteral("frmEditWBReturnOut"), [this](QDialog &dialog) {
        date(dialog, 8, {10, 0});
        m_user.pick(dialog, QStringLiteral("edFindKA"), walk::SupplierName);
        // The stock list opens on the first warehouse, which holds nothing of
        // the supplier's: the user closes it, chooses the main warehouse and
        // types the goods.
        m_dialogs.on(QStringLiteral("frmCCMain"), [this](QDialog &picker) {
            m_record.picture(picker, QStringLiteral("stock"));
            m_user.click(picker, QStringLiteral("btnClose"));
        });
        const auto forget = qScopeGuard([this] { m_dialogs.off(QStringLiteral("frmCCMain")); });
        addGoods(dialog, QStringLiteral("frmEditPositionMov"), [this](QDialog &editor) {
            m_user.choose(editor, QStringLiteral("cbWHouse"), walk::MainWarehouseName);
            m_user.pick(editor, QStringLiteral("edFindMat"), walk::NutName);
            m_user.type(editor, QStringLiteral("edAmount"), QStringLiteral("10"));
        });
        m_user.tick(dialog, QStringLiteral("chbPosting"), true);
        noteDocument(dialog, BaseTotals);
        confirm(dialog);
    });
    noteJournal(journal);
    noteStock();
}

// A supply contract with the supplier for the next bolts.
void DocumentsWalk::contract()
{
    m_record.beginStep(QStringLiteral("contract"));
    QWidget &journal = openJournal(Documents, QStringLiteral("TfmContr"), walk::SupplierContracts);
    runDocument(QStringLiteral("btnNew"), QStringLiteral("frmEditContr"), [this](QDialog &dialog) {
        date(dialog, 9, {10, 0});
        m_user.pick(dialog, QStringLiteral("edFindKA"), walk::SupplierName);
        addPosition([this, &dialog] { m_user.click(dialog, QStringLiteral("btnAdd")); },
                    QStringLiteral("frmEditPosition"), [this](QDialog &editor) {
                        m_user.pick(editor, QStringLiteral("edMat"), walk::BoltName);
                        m_user.type(editor, QStringLiteral("edAmount"), QStringLiteral("500"));
                        m_user.type(editor, QStringLiteral("edPrice"), QStringLiteral("1.9"));
                    });
        noteDocument(dialog, BaseTotals);
        confirm(dialog);
    });
    noteJournal(journal);
    noteStock();
}

std::function<void(QDialog &)> DocumentsWalk::amount(const QString &typed)
{
    return [this, typed](QDialog &editor) { m_user.type(editor, QStringLiteral("edAmount"), typed); };
}

QWidget &DocumentsWalk::openJournal(const QString &sectionAction, const QString &frameClass, int gtype)
{
    m_user.trigger(m_mainWindow, sectionAction);
    QMdiSubWindow *front = m_user.find<QMdiArea>(m_mainWindow, QStringLiteral("mdiMain")).currentSubWindow();
    if (!front || !front->widget())
        m_user.stop(QStringLiteral("the section %1 shows no window").arg(sectionAction));
    m_section = front->widget();
    auto &tree = m_user.find<NavigationTree>(*m_section, QStringLiteral("tlMain"));
    QTreeWidgetItem *node = nodeOf(tree, frameClass, gtype);
    if (!node)
        m_user.stop(QStringLiteral("the section has no node of %1").arg(frameClass));
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree.scrollToItem(node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    WalkUser::settle();
    QWidget &journal = m_user.find(*m_section, frameName(frameClass));
    const QDate day = workingDay();
    m_user.typeDate(journal, QStringLiteral("edFrom"), QDate(day.year(), day.month(), 1));
    m_user.typeDate(journal, QStringLiteral("edTo"), QDate(day.year(), day.month(), day.daysInMonth()));
    return journal;
}

void DocumentsWalk::runDocument(const QString &command, const QString &dialog,
                                const std::function<void(QDialog &)> &play)
{
    bool opened = false;
    m_dialogs.on(dialog, [&opened, &play](QDialog &shown) {
        opened = true;
        play(shown);
    });
    const auto forget = qScopeGuard([this, &dialog] { m_dialogs.off(dialog); });
    m_user.click(*m_section, command);
    if (!opened)
        m_user.stop(QStringLiteral("%1 did not open %2").arg(command, dialog));
}

void DocumentsWalk::addGoods(QDialog &document, const QString &editor, const std::function<void(QDialog &)> &fill)
{
    addPosition([this, &document] { m_user.trigger(document, QStringLiteral("aAddMat")); }, editor, fill);
}

// A new position of goods taken from stock starts with the choice of the
// goods in the stock list, before the editor shows.
void DocumentsWalk::addStockGoods(QDialog &document, const QString &editor, const QString &goods,
                                  const std::function<void(QDialog &)> &fill)
{
    m_dialogs.on(QStringLiteral("frmCCMain"), [this, goods](QDialog &picker) {
        m_user.chooseRow(picker, QStringLiteral("grdMain"), goods);
        // Select follows the goods' free stock, read a moment after the row
        // changed, only on the next input: the user clicks the row again
        // while it stays grey.
        for (int click = 0; click < ReclicksForSelect && !m_user.isUsable(picker, QStringLiteral("btnSelect")); ++click) {
            QTest::qWait(ReclickPauseMs);
            m_user.chooseRow(picker, QStringLiteral("grdMain"), goods);
        }
        m_user.waitUntilUsable(picker, QStringLiteral("btnSelect"));
        m_record.picture(picker, QStringLiteral("stock"));
        m_user.click(picker, QStringLiteral("btnSelect"));
    });
    const auto forget = qScopeGuard([this] { m_dialogs.off(QStringLiteral("frmCCMain")); });
    addGoods(document, editor, fill);
}

void DocumentsWalk::addPosition(const std::function<void()> &open, const QString &editor,
                                const std::function<void(QDialog &)> &fill)
{
    bool opened = false;
    m_dialogs.on(editor, [this, &opened, &fill](QDialog &shown) {
        opened = true;
        fill(shown);
        m_record.picture(shown, QStringLiteral("position"));
        confirm(shown);
    });
    const auto forget = qScopeGuard([this, &editor] { m_dialogs.off(editor); });
    open();
    if (!opened)
        m_user.stop(QStringLiteral("%1 did not open").arg(editor));
}

void DocumentsWalk::date(QDialog &document, int dayOfMonth, const QTime &time)
{
    m_user.setDate(document, QStringLiteral("edDate"), QDate(workingDay().year(), workingDay().month(), dayOfMonth));
    m_user.setTime(document, QStringLiteral("edTime"), time);
}

void DocumentsWalk::noteDocument(QDialog &document, const QStringList &totals, const QString &grid)
{
    WalkUser::settle();
    m_record.picture(document, QStringLiteral("dialog"));
    for (const QString &total : totals)
        m_record.figure(QStringLiteral("%1: %2").arg(total, shownText(m_user.find(document, total))));
    for (const QString &row : shownRows(m_user.find<GridView>(document, grid)))
        m_record.figure(QStringLiteral("position: ") + row);
}

void DocumentsWalk::runFromDocument(QWidget &journal, const QString &number, const QString &action,
                                    const QString &dialog, const std::function<void(QDialog &)> &play)
{
    m_user.chooseRow(journal, QStringLiteral("grdMain"), number);
    bool opened = false;
    m_dialogs.on(dialog, [&opened, &play](QDialog &shown) {
        opened = true;
        play(shown);
    });
    const auto forget = qScopeGuard([this, &dialog] { m_dialogs.off(dialog); });
    m_user.trigger(journal, action);
    if (!opened)
        m_user.stop(QStringLiteral("%1 did not open %2").arg(action, dialog));
}

void DocumentsWalk::confirm(QDialog &dialog)
{
    m_user.click(dialog, QStringLiteral("btnOK"));
    if (dialog.isVisible())
        m_user.stop(QStringLiteral("%1 stayed open after OK").arg(dialog.objectName()));
}

void DocumentsWalk::noteJournal(QWidget &journal)
{
    WalkUser::settle();
    m_record.picture(*m_section, QStringLiteral("journal"));
    for (const QString &row : shownRows(m_user.find<GridView>(journal, QStringLiteral("grdMain"))))
        m_record.figure(QStringLiteral("journal: ") + row);
    for (const QString &footer : {QStringLiteral("stCount"), QStringLiteral("stTotal")}) {
        if (const QWidget &shown = m_user.find(journal, footer); shown.isVisible())
            m_record.figure(QStringLiteral("%1: %2").arg(footer, shownText(shown)));
    }
}

void DocumentsWalk::noteStock()
{
    for (const QString &line : warehouseStock(m_connection, walk::Warehouses, workingDay()))
        m_record.figure(line);
}
