// The goods list's editing commands: new goods and groups, copy, properties,
// archive and delete, the movement history, reservations and web-shop menu.

#include "catalog/goods/fMaterials.h"

#include "catalog/goods/edit/GoodsArchive.h"
#include "catalog/goods/edit/GoodsCardOpener.h"
#include "catalog/goods/edit/GoodsDelete.h"
#include "catalog/goods/edit/GoodsListRows.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientShell.h"
#include "core/session/ListRefresh.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"

#include <QAction>
#include <QMenu>

namespace {

const QString MaterialsEditingSection = QStringLiteral("fmMaterials");
// The stock section of the main window, where the stock view finds goods.
constexpr quint8 StockView = 5;

QString text(const QString &section, const QString &key)
{
    return GetLangText(section, key);
}

// The focused row; an empty row (no goods) on an empty list.
GoodsListRow currentRow(const TfmMaterials &list)
{
    const TdnClientDataSet &rows = *list.cdsMaterials;
    // recNo counts from 1 while ReadGoodsListRow counts from 0, so record 1 is read as row 0; a
    // recNo below 1 means there is no current row.
    if (rows.isActive() && !rows.isEmpty() && rows.recNo() >= 1)
        return ReadGoodsListRow(rows, rows.recNo() - 1);
    GoodsListRow none;
    // A default row has the goods kind, so the kind must be cleared here; otherwise an empty list
    // would pass isGoods() with id 0.
    none.mtype = 0;
    return none;
}

QList<GoodsListRow> selectedRows(const TfmMaterials &list)
{
    return ReadGoodsListRows(*list.cdsMaterials, list.SelectedDataSetRows());
}

GoodsCardOpening cardOpening(TfmMaterials &list)
{
    GoodsCardOpening opening;
    opening.grpId = list.GrpID;
    opening.parentName = list.objectName();
    opening.onDate = list.OnDate;
    opening.connection = &list.Connection();
    // The callback keeps a reference to the list, so the list must outlive the opening that
    // carries it.
    opening.onSaved = [&list](int id, int mode) { list.DoRefresh(id, mode); };
    return opening;
}

// A new item, a copy or the properties: afterwards the grid has the focus
// when the card was confirmed, and the actions follow the list either way.
void openCard(TfmMaterials &list, GoodsCardCommand command)
{
    // The current and selected rows are copied before the card is shown, so a refresh that a save
    // triggers while it is open does not change what the card was handed.
    const std::optional<int> result =
        OpenGoodsCard(command, cardOpening(list), currentRow(list), selectedRows(list), Forms());
    // When no card was shown the result is empty, which never equals mrOk, and the focus stays
    // where it was.
    if (result == mrOk)
        list.dbgMaterials->setFocus();
    list.UpdateActionList();
}

void showHistoryOfCurrent(TfmMaterials &list, const QString &dialogClass)
{
    const GoodsListRow current = currentRow(list);
    // A subgroup row's id belongs to a group, so looking up its history would show some unrelated
    // goods item; such a row and an empty list do nothing.
    if (current.isGoods())
        list.ShowGoodsHistory(dialogClass, current.matid);
}

void setEditingCaptions(TfmMaterials &list)
{
    // Runs at set-up and again each time the popup opens, so the texts are looked up anew instead
    // of being kept from the start.
    list.aMatMove->setText(text(QStringLiteral("fmWaybill"), QStringLiteral("MoveInfo")));
    list.aMatRsv->setText(text(QStringLiteral("fmWaybill"), QStringLiteral("RsvInfo")));
    list.aFindAtWH->setText(text(QStringLiteral("fmWaybill"), QStringLiteral("FindAtWH")) + QStringLiteral("..."));
    list.WebShopMenu->setTitle(text(CommonTexts, QStringLiteral("WebShops")));
}

// The popup names the archive command after the current row.
void pmMainPopup(TfmMaterials &list)
{
    setEditingCaptions(list);
    // On an empty list the current row is not archived, so the command reads as a move to the
    // archive.
    list.aArchive->setText(text(CommonTexts, currentRow(list).archived ? QStringLiteral("ExtractFromArchive")
                                                                 : QStringLiteral("MoveToArchive")));
}

// The goods of the list's deleted row's place: the row after it, or before
// it when it was the last; 0 when none is left.
int idAfterDelete(const TfmMaterials &list)
{
    // Must run before the delete, while the neighbouring row can still be read. With the cursor on
    // record 3 of 3, RowAfterDelete gets row 2 and answers 1, and the id of row 1 is returned.
    const TdnClientDataSet &rows = *list.cdsMaterials;
    if (!rows.isActive() || rows.recNo() < 1)
        return 0;
    const int row = RowAfterDelete(rows.recNo() - 1, rows.recordCount());
    return row < 0 ? 0 : ReadGoodsListRow(rows, row).matid;
}

} // namespace

void TfmMaterials::setUpEditing()
{
    // Ties an action to its work through runReporting. The work is moved into the connection, and
    // `this` as the context ends the connection together with the frame.
    const auto on = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work = std::move(work)] { runReporting(work); });
    };
    aNewGrp->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    // A new group depends on no row, so empty ones are handed over. This path does not go through
    // openCard and so leaves the focus and the actions as they are.
    on(aNewGrp, [this] { OpenGoodsCard(GoodsCardCommand::NewGroup, cardOpening(*this), {}, {}, Forms()); });
    // The rows are loaded before selecting, so that the selection covers the whole list and not
    // just the part fetched so far.
    on(aSelectAll, [this] {
        LoadAllRows();
        dbgMaterials->selectAll();
    });
    on(aMatMove, [this] { showHistoryOfCurrent(*this, QStringLiteral("TfrmMatMove")); });
    on(aMatRsv, [this] { showHistoryOfCurrent(*this, QStringLiteral("TfrmMatRsv")); });
    on(aFindAtWH, [this] {
        const GoodsListRow current = currentRow(*this);
        if (current.isGoods())
            clientShell().ExecLocate(StockView, QStringLiteral("TfmWMat"), current.matid, 0);
    });
    // Stays hidden until RebuildWebShopMenu has found at least one shop.
    WebShopMenu->menuAction()->setVisible(false);
    // The order of these calls is the order of the entries in the popup.
    pmMain->addAction(aPatternInsert);
    pmMain->addAction(aSelectAll);
    pmMain->addAction(aCut);
    pmMain->addAction(aPaste);
    pmMain->addSeparator();
    pmMain->addAction(aExcel);
    pmMain->addSeparator();
    pmMain->addAction(aMatMove);
    pmMain->addAction(aMatRsv);
    pmMain->addAction(aFindAtWH);
    pmMain->addAction(sepClip);
    pmMain->addAction(aArchive);
    pmMain->addAction(aShowArchived);
    pmMain->addSeparator();
    pmMain->addMenu(WebShopMenu);
    pmMain->addSeparator();
    pmMain->addAction(aColParams);
    // The archive caption depends on the current row, so it is set just before the menu shows.
    connect(pmMain, &QMenu::aboutToShow, this, [this] { pmMainPopup(*this); });
    setEditingCaptions(*this);
}

void TfmMaterials::DoInsert()
{
    openCard(*this, GoodsCardCommand::NewGoods);
}

void TfmMaterials::DoGrpInsert()
{
    // Goes through the action, so that this call and the shortcut share the handler from
    // setUpEditing with its runReporting.
    aNewGrp->trigger();
}

void TfmMaterials::DoPatternInsert()
{
    openCard(*this, GoodsCardCommand::Copy);
}

void TfmMaterials::DoProperties()
{
    // Checked before openCard, so a subgroup row or an empty list causes no update of the actions
    // either.
    if (currentRow(*this).isGoods())
        openCard(*this, GoodsCardCommand::Properties);
}

void TfmMaterials::DoArchive()
{
    // The current row alone decides the direction for the whole selection: if it is archived, all
    // the selected goods are taken out, even when some of them are not archived.
    const GoodsListRow current = currentRow(*this);
    const GoodsArchiveResult result = ArchiveGoods(Connection(), selectedRows(*this), ArchiveModeFor(current));
    // Only the confirmation is tested, so a confirmed run refreshes the lists even when no goods
    // changed.
    if (!result.confirmed)
        return;
    aRefresh->trigger();
    RefreshFun(QStringLiteral("TfmWaybill"), 0);
    RefreshFun(QStringLiteral("TfmWBRest"), 0);
    UpdateActionList();
}

void TfmMaterials::DoDelete()
{
    const QList<GoodsListRow> selected = selectedRows(*this);
    // Inside a web-shop group deleting means taking the goods out of that group; the return keeps
    // the catalogue delete below from running on them.
    if (ShowsWebCatalog()) {
        if (RemoveFromWebGroup(*WebCatalogNode(), selected))
            ReloadList();
        return;
    }
    // Worked out before DeleteGoods, while the current row is still in the dataset. With several
    // rows selected there is no single neighbour to move to, so 0 is used.
    const int nextId = selected.size() <= 1 ? idAfterDelete(*this) : 0;
    const GoodsDeleteResult result = DeleteGoods(Connection(), selected);
    if (!result.confirmed)
        return;
    // If nothing was deleted the neighbour has no claim to the cursor, so 0 is passed instead of
    // its id.
    ReloadList(result.deleted.isEmpty() ? 0 : nextId);
    UpdateActionList();
    TdnBaseFrame::DoDelete();
}

void TfmMaterials::RebuildWebShopMenu()
{
    // Emptied first, so that a repeated call does not list the shops twice.
    WebShopMenu->clear();
    const auto shops = OpenProvider(Connection(), QStringLiteral("pWebShops_List"));
    // What the three commands should send to a shop is not settled: they are offered and do nothing.
    for (shops->first(); !shops->eof(); shops->next()) {
        // Each shop adds three entries that carry its id as their data, so two shops give six
        // entries.
        const int shopId = shops->fieldByName(u"id")->asInteger();
        const QString name = shops->fieldByName(u"name")->asString();
        for (const QString &caption : {text(CommonTexts, QStringLiteral("UploadTo")),
                                       text(QStringLiteral("fmWebShops"), QStringLiteral("UploadWHState")),
                                       text(CommonTexts, QStringLiteral("DelFrom"))})
            WebShopMenu->addAction(caption + u' ' + name)->setData(shopId);
    }
    // Without shops the whole submenu disappears from the popup.
    WebShopMenu->menuAction()->setVisible(!WebShopMenu->isEmpty());
}
