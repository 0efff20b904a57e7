#include "documents/tests/walk/WalkWindows.h"

#include "documents/tests/walk/ShownFigures.h"
#include "documents/tests/walk/WalkDialogs.h"
#include "documents/tests/walk/WalkRecord.h"
#include "documents/tests/walk/WalkUser.h"

#include "kit/grid/GridView.h"
#include "shell/navtree/NavigationTree.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

// How long the user looks at a dialog or journal before it is pictured:
// longer than the windows wait before they follow their current row (a
// journal's lower pages, 250 ms) and update their totals and commands.
constexpr int LookMs = 1000;
// How often, and after how long, the user clicks a row of the stock list
// again for Select to follow it.
constexpr int ReclicksForSelect = 10;
constexpr int ReclickPauseMs = 500;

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

WalkWindows::WalkWindows(WalkRecord &record, WalkUser &user, WalkDialogs &dialogs, QWidget &mainWindow,
                         TdnSocketConnection &connection)
    : m_record(record), m_user(user), m_dialogs(dialogs), m_mainWindow(mainWindow), m_connection(connection)
{
}

void WalkWindows::setWorkingDay(const QDate &day)
{
    m_day = day;
    m_user.setDate(m_mainWindow, QStringLiteral("edOnDate"), day);
}

QWidget &WalkWindows::openJournal(const QString &sectionCommand, const QString &frameClass, int gtype)
{
    m_user.trigger(m_mainWindow, sectionCommand);
    QMdiSubWindow *front = m_user.find<QMdiArea>(m_mainWindow, QStringLiteral("mdiMain")).currentSubWindow();
    if (!front || !front->widget())
        m_user.stop(QStringLiteral("the section of %1 shows no window").arg(sectionCommand));
    m_section = front->widget();
    auto &tree = m_user.find<NavigationTree>(*m_section, QStringLiteral("tlMain"));
    QTreeWidgetItem *node = nodeOf(tree, frameClass, gtype);
    if (!node)
        m_user.stop(*m_section, QStringLiteral("the section has no node of %1").arg(frameClass));
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree.scrollToItem(node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    WalkUser::settle();
    QWidget &journal = m_user.find(*m_section, frameName(frameClass));
    m_user.typeDate(journal, QStringLiteral("edFrom"), QDate(m_day.year(), m_day.month(), 1));
    m_user.typeDate(journal, QStringLiteral("edTo"), QDate(m_day.year(), m_day.month(), m_day.daysInMonth()));
    return journal;
}

void WalkWindows::clickInSection(const QString &button)
{
    m_user.click(*m_section, button);
}

void WalkWindows::saveNew(const QString &dialog, const QStringList &totals, const Play &fill)
{
    expect(dialog, [&](QDialog &document) { noteThenConfirm(document, totals, fill); },
           [this] { clickInSection(QStringLiteral("btnNew")); });
}

void WalkWindows::saveFromDocument(QWidget &journal, const QString &number, const QString &command,
                                   const QString &dialog, const QStringList &totals, const Play &fill)
{
    m_user.chooseRow(journal, QStringLiteral("grdMain"), number);
    expect(dialog, [&](QDialog &document) { noteThenConfirm(document, totals, fill); },
           [&] { m_user.trigger(journal, command); });
}

void WalkWindows::noteThenConfirm(QDialog &document, const QStringList &totals, const Play &fill)
{
    fill(document);
    noteDocument(document, totals);
    confirm(document);
}

void WalkWindows::expect(const QString &dialog, const Play &play, const std::function<void()> &open)
{
    if (!m_dialogs.playDuring(dialog, play, open))
        m_user.stop(QStringLiteral("%1 did not open").arg(dialog));
}

void WalkWindows::addPosition(const std::function<void()> &open, const QString &editor, const Play &fill)
{
    expect(editor,
           [&](QDialog &shown) {
               fill(shown);
               m_record.picture(shown, QStringLiteral("position"));
               confirm(shown);
           },
           open);
}

void WalkWindows::addGoods(QDialog &document, const QString &editor, const Play &fill)
{
    addPosition([&] { m_user.trigger(document, QStringLiteral("aAddMat")); }, editor, fill);
}

// A new position of goods taken from stock starts with the choice of the
// goods in the stock list, before the editor shows. Select follows the
// goods' free stock, read a moment after the row changed, only on the next
// input: the user clicks the row again while it stays grey.
void WalkWindows::addStockGoods(QDialog &document, const QString &editor, const QString &goods, const Play &fill)
{
    const QString grid = QStringLiteral("grdMain");
    const QString select = QStringLiteral("btnSelect");
    const auto choose = [&](QDialog &picker) {
        m_user.chooseRow(picker, grid, goods);
        for (int click = 0; click < ReclicksForSelect && !m_user.isUsable(picker, select); ++click) {
            QTest::qWait(ReclickPauseMs);
            m_user.chooseRow(picker, grid, goods);
        }
        m_user.waitUntilUsable(picker, select);
        m_record.picture(picker, QStringLiteral("stock"));
        m_user.click(picker, select);
    };
    expect(QStringLiteral("frmCCMain"), choose, [&] { addGoods(document, editor, fill); });
}

WalkWindows::Play WalkWindows::typeAmount(const QString &amount) const
{
    return [this, amount](QDialog &editor) { m_user.type(editor, QStringLiteral("edAmount"), amount); };
}

void WalkWindows::date(QDialog &document, int dayOfMonth, const QTime &time)
{
    m_user.setDate(document, QStringLiteral("edDate"), QDate(m_day.year(), m_day.month(), dayOfMonth));
    m_user.setTime(document, QStringLiteral("edTime"), time);
}

void WalkWindows::confirm(QDialog &dialog)
{
    m_user.click(dialog, QStringLiteral("btnOK"));
    if (dialog.isVisible())
        m_user.stop(dialog, QStringLiteral("%1 stayed open after OK").arg(dialog.objectName()));
}

// The positions grid of every document dialog carries the same name.
void WalkWindows::noteDocument(QDialog &document, const QStringList &totals)
{
    QTest::qWait(LookMs);
    m_record.picture(document, QStringLiteral("dialog"));
    for (const QString &total : totals)
        m_record.figure(QStringLiteral("%1: %2").arg(total, shownText(m_user.find(document, total))));
    for (const QString &row : shownRows(m_user.find<GridView>(document, QStringLiteral("dbgWaybillDet"))))
        m_record.figure(QStringLiteral("position: ") + row);
}

void WalkWindows::noteJournal(QWidget &journal)
{
    QTest::qWait(LookMs);
    m_record.picture(*m_section, QStringLiteral("journal"));
    for (const QString &row : shownRows(m_user.find<GridView>(journal, QStringLiteral("grdMain"))))
        m_record.figure(QStringLiteral("journal: ") + row);
    for (const QString &footer : {QStringLiteral("stCount"), QStringLiteral("stTotal")}) {
        if (const QWidget &shown = m_user.find(journal, footer); shown.isVisible())
            m_record.figure(QStringLiteral("%1: %2").arg(footer, shownText(shown)));
    }
}

void WalkWindows::noteStock(const QList<Warehouse> &warehouses)
{
    for (const QString &line : warehouseStock(m_connection, warehouses, m_day))
        m_record.figure(line);
}
