/*
 * Carries out the stock view's commands on behalf of its frame. connectCommands ties the frame's
 * actions to methods here, and run wraps each of them so that an exception ends as a message. The
 * commands take their goods item, warehouse and rows from the frame's grids and datasets, then
 * open a dialog made by class name or call the server. Those that change stock data copy the rows
 * they need first and reload the list afterwards.
 */
#include "catalog/stock/actions/WMatActions.h"

#include "catalog/stock/WMat.h"
#include "catalog/stock/WMatText.h"
#include "catalog/stock/actions/AnaloguesDialog.h"
#include "catalog/stock/actions/OrderMinRsv.h"
#include "catalog/stock/actions/RecalcRemains.h"
#include "catalog/stock/actions/WriteOffAll.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/StockRests.h"
#include "core/session/DisplayFormats.h"
#include "core/session/LangSettings.h"
#include "core/session/ListRefresh.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/BatchDocumentDialog.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/SupplyRequestDialog.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TField.h"

#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <optional>

namespace {

using WMatText::text;
using WMatText::langText;
using WMatText::currentInt;

} // namespace

// The frame becomes the QObject parent and so deletes this object; nobody else has to keep the
// pointer.
WMatActions::WMatActions(TfmWMat &frame) : QObject(&frame), m_frame(frame)
{
    setObjectName(QStringLiteral("WMatActions"));
    connectCommands();
}

void WMatActions::Register()
{
    // Without this flag a second call would add the extension again, and a frame would get two of
    // these objects, each running every command.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    TfmWMat::AddExtension([](TfmWMat &frame) { new WMatActions(frame); });
}

void WMatActions::connectCommands()
{
    const auto on = [this](QAction *action, std::function<void()> work) {
        // With this object as the context, the connection ends when it is destroyed, so the
        // captured pointer is not used after that.
        connect(action, &QAction::triggered, this, [this, work = std::move(work)] { run(work); });
    };
    on(m_frame.aMatMove, [this] { showMatMove(); });
    on(m_frame.aMatRsv, [this] { showMatRsv(); });
    on(m_frame.aMatInfo, [this] { showMatInfo(); });
    on(m_frame.aShowMCList, [this] { showMCList(); });
    on(m_frame.aRecalc, [this] { recalc(false); });
    on(m_frame.aRecalcAll, [this] { recalc(true); });
    on(m_frame.aCreateAccOut, [this] { createFromBatches(BatchDocument::AccOut); });
    on(m_frame.aCreateWBOut, [this] { createFromBatches(BatchDocument::WaybillOut); });
    on(m_frame.aCreateWBMove, [this] { createFromBatches(BatchDocument::WaybillMove); });
    on(m_frame.aCreateWriteOff, [this] { createFromBatches(BatchDocument::WriteOff); });
    on(m_frame.aWriteOffAll, [this] { writeOffAll(false); });
    on(m_frame.aRePosting, [this] { writeOffAll(true); });
    on(m_frame.aOrderMinRsv, [this] { orderMinRsv(); });
    on(m_frame.aOrder, [this] { order(); });
    connect(&m_frame, &TfmWMat::MainRowActivated, this,
            [this](bool byEnter) { run([this, byEnter] { mainRowActivated(byEnter); }); });
}

// Errors of a command are told to the user; they never leave the event loop.
void WMatActions::run(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

// Runs refresh whether work succeeds or throws. The rethrow passes the original error on to run,
// so the user reads the message over a list that is already reloaded.
void WMatActions::runThenRefresh(const std::function<void()> &work, const std::function<void()> &refresh)
{
    try {
        work();
    } catch (...) {
        refresh();
        throw;
    }
    refresh();
}

// The focus decides: with grdMC focused its current row is meant, otherwise the main list's. The
// callers take 0 as no item and do nothing.
int WMatActions::TargetGoods() const
{
    if (m_frame.grdMC->hasFocus())
        return currentInt(*m_frame.mdMC, u"matid");
    return m_frame.CurrentMatID();
}

// Outside the warehouse grid this falls back to the frame's warehouse, whereas
// ReservationWarehouse falls back to 0. With FrameWID 5 and the main list focused, the history is
// opened for 5 and the reservations for 0.
int WMatActions::HistoryWarehouse() const
{
    if (m_frame.grdWHouse->hasFocus())
        return currentInt(*m_frame.cdsWHouse, u"WID");
    return m_frame.FrameWID;
}

int WMatActions::ReservationWarehouse() const
{
    if (m_frame.grdWHouse->hasFocus())
        return currentInt(*m_frame.cdsWHouse, u"WID");
    return 0;
}

void WMatActions::showMatMove()
{
    const int goods = TargetGoods();
    if (goods == 0)
        return;
    ShowGoodsViewByClass(QStringLiteral("TfrmMatMove"), goods, HistoryWarehouse(), m_frame.OnDate,
                         &m_frame.Connection());
}

void WMatActions::showMatRsv()
{
    const int goods = TargetGoods();
    if (goods == 0)
        return;
    ShowGoodsViewByClass(QStringLiteral("TfrmMatRsv"), goods, ReservationWarehouse(), m_frame.OnDate,
                         &m_frame.Connection());
}

void WMatActions::showMatInfo()
{
    const int goods = TargetGoods();
    if (goods == 0)
        return;
    ShowReadOnlyByClass(QStringLiteral("TfrmEditMaterials"), QStringLiteral("fmMaterials"), goods, m_frame.OnDate,
                        &m_frame.Connection());
}

void WMatActions::showMCList()
{
    const int goods = TargetGoods();
    if (goods == 0)
        return;
    const std::unique_ptr<TBaseDlg> dialog = Forms().create<TBaseDlg>(IAnaloguesDialog::ClassName);
    // This refers to the dialog object itself, so it may be used only while dialog lives; the
    // chosen analogue is read after the modal run but before the dialog is freed.
    const IAnaloguesDialog &analogues = FormInterface<IAnaloguesDialog>(*dialog);
    dialog->SetOnDate(m_frame.OnDate);
    dialog->setid(goods);
    if (RunModal(*dialog) != QDialog::Accepted)
        return;
    if (const std::optional<IAnaloguesDialog::Analogue> chosen = analogues.CurrentAnalogue())
        locateAnalogue(chosen->id, chosen->name);
}

// The name serves the message alone; the search goes by id.
void WMatActions::locateAnalogue(int matID, const QString &name)
{
    if (m_frame.LocateMat(matID))
        return;
    ShowMessageDlg(text("MatNotFound").arg(name), mdkError, mdbOk);
}

void WMatActions::recalc(bool all)
{
    QList<RecalcItem> items;
    TdnClientDataSet &view = *m_frame.cdsView;
    // The loop below reads just the rows the dataset holds, so the rest must be loaded before it.
    if (all)
        m_frame.LoadAllRows();
    if (all && view.isActive()) {
        for (int row = 0; row < view.recordCount(); ++row) {
            // While the reader lives, fieldByName answers for this row and not for the current
            // one, so it has to be made anew in each pass.
            const TDataSet::RowReader reader(view, row);
            items << RecalcItem{view.fieldByName(u"MATID")->asInteger(), view.fieldByName(u"MATNAME")->asString()};
        }
    } else if (!all && m_frame.CurrentMatID() != 0) {
        items << RecalcItem{m_frame.CurrentMatID(), view.fieldByName(u"MATNAME")->asString()};
    }
    // The list shows what the server holds now, also after an error.
    runThenRefresh([&] {
        // Filled only for the whole list: 40 items give a bar of 40 steps, a single item shows
        // none. It lives inside the work, so it is gone before the list is refreshed, also after
        // an error.
        std::optional<ProgressScope> progress;
        if (all)
            progress.emplace(text("RecalcRemains") + QStringLiteral("..."), int(items.size()));
        RecalcRemains(m_frame.Connection(), items, m_frame.OnDate, [&progress](const QString &name) {
            if (progress)
                progress->step(name);
        });
    }, [this] { m_frame.DoRefresh(0, 0); });
}

QList<ChosenBatchRow> WMatActions::chosenBatches() const
{
    QList<ChosenBatchRow> batches;
    TDataSet &rows = *m_frame.cdsPrice;
    // The values are copied out row by row, so the result no longer depends on the dataset or the
    // selection.
    for (int row : TfmWMat::SelectedRows(*m_frame.grdPrice)) {
        const TDataSet::RowReader reader(rows, row);
        batches << ChosenBatchRow{rows.fieldByName(u"POSID")->asInteger(), rows.fieldByName(u"WID")->asInteger(),
                               rows.fieldByName(u"REMAIN")->asFloat(), rows.fieldByName(u"reserved")->asFloat()};
    }
    return batches;
}

void WMatActions::createFromBatches(BatchDocument document)
{
    if (m_frame.IsPickerWindow())
        return;
    // Two outcomes stop the command here: batches from several warehouses for a movement or
    // write-off bring a message, while an empty list, from no selection or nothing free, ends it
    // silently.
    const BatchListResult list = batchListFor(document, chosenBatches());
    if (!list.sameWarehouse) {
        ShowMessageDlg(text("NotTheSameWH"), mdkError, mdbOk);
        return;
    }
    if (list.posids.isEmpty())
        return;
    const BatchDocumentDialog opened = dialogOf(document);
    const std::unique_ptr<TBaseDlg> editor = frameDialog(opened.className);
    // Refers to the editor and is valid only as long as it is.
    IBatchDocumentDialog &batches = FormInterface<IBatchDocumentDialog>(*editor);
    editor->SetParentName(opened.parentName);
    editor->SetOnDate(m_frame.OnDate);
    // Id 0 stands for a new document; the batches are added after it is set and before the dialog
    // is run.
    editor->setid(0);
    batches.AddMats(list.posids);
    RunModal(*editor);
}

QList<int> WMatActions::warehousesToWriteOff() const
{
    // The same condition picks the question in writeOffAll. The two must stay alike, or the user
    // would confirm one warehouse and have others written off.
    if (m_frame.FrameWID != 0 && m_frame.ByWHouse)
        return {m_frame.FrameWID};
    const auto warehouses = OpenProvider(m_frame.Connection(), QStringLiteral("pWHouse_List"));
    QList<int> wids;
    for (warehouses->first(); !warehouses->eof(); warehouses->next())
        wids << warehouses->fieldByName(u"wid")->asInteger();
    return wids;
}

void WMatActions::writeOffAll(bool rePosting)
{
    const bool oneWarehouse = m_frame.FrameWID != 0 && m_frame.ByWHouse;
    const QString question = oneWarehouse
                                 ? text("OkToWriteOffWH").arg(WHName(m_frame.Connection(), m_frame.FrameWID))
                                 : text("OkToWriteOffAll");
    // Nothing has been changed up to here, so any answer but Yes leaves the stock as it was.
    if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    const QList<int> wids = warehousesToWriteOff();
    if (wids.isEmpty())
        return;
    {
        // This block bounds the progress displays: both are closed before the refreshes below.
        // documentProgress is declared later and therefore destroyed first, which keeps it nested
        // within the warehouses' run.
        ProgressScope progress(text("WriteOffMats") + QStringLiteral("..."), int(wids.size()));
        // Each document's positions run inside the warehouses' run.
        std::optional<ProgressScope> documentProgress;
        WriteOffProgress steps;
        // The three callbacks hold references to this block's locals, so steps must not be kept
        // beyond it.
        steps.documentStarted = [&](const WrittenOff &document, int count) {
            // The previous document's display ends before the next one's is made, so at most one
            // is open within the warehouses' run.
            documentProgress.reset();
            documentProgress.emplace(langText("fmWaybill", "DocWriteOff") + GetAmountPrefix(true) + document.num +
                                         QStringLiteral(" (") + WHName(m_frame.Connection(), document.wid) +
                                         QStringLiteral(")"),
                                     count);
        };
        steps.positionStep = [&](const QString &matname, double amount, const QString &msrname) {
            if (documentProgress)
                documentProgress->step(matname + QStringLiteral(" - ") +
                                       formatNumber(amount, CurrentDisplayFormats().AmountFormat) + u' ' + msrname);
        };
        steps.warehouseDone = [&] {
            // Closes the last document's display before the outer bar moves; with 3 warehouses
            // that bar takes 3 such steps.
            documentProgress.reset();
            progress.step();
        };
        WriteOffAll(m_frame.Connection(), wids, WriteOffAllSettings::fromProfile(m_frame.OnDate, rePosting), steps);
    }
    m_frame.DoRefresh(0, 0);
    // The write-offs made here belong in another list too, which is refreshed by its class name.
    RefreshFun(QStringLiteral("TfmWriteOff"), 0);
}

// Prefers the frame's own warehouse, then the one whose def field is 1, then 0. FrameWID 3 gives
// 3; FrameWID 0 with warehouse 7 marked def gives 7. The list is refreshed before the search, so
// the mark is looked up in current rows.
int WMatActions::orderWarehouse()
{
    if (m_frame.FrameWID >= 1)
        return m_frame.FrameWID;
    TdnClientDataSet &warehouses = *m_frame.cdsWH;
    DSRefresh(&warehouses, QStringLiteral("wid"), 0, true, true);
    return warehouses.locate(QStringLiteral("def"), {1}) ? warehouses.fieldByName(u"wid")->asInteger() : 0;
}

void WMatActions::orderMinRsv()
{
    const int wid = orderWarehouse();
    // The shortfalls are read from the view, so it is refreshed first and then loaded in full;
    // rows not loaded would be left out of the order.
    m_frame.DoRefresh(0, 0);
    m_frame.LoadAllRows();
    TdnClientDataSet &view = *m_frame.cdsView;
    QList<ShortfallRow> rows;
    // An inactive view leaves rows empty, and the run then orders nothing.
    for (int row = 0; view.isActive() && row < view.recordCount(); ++row) {
        const TDataSet::RowReader reader(view, row);
        rows << ShortfallRow{view.fieldByName(u"MATID")->asInteger(), view.fieldByName(u"MATNAME")->asString(),
                             view.fieldByName(u"isserial")->asInteger() != 0,
                             view.fieldByName(u"minrsvneeded")->asFloat()};
    }
    // Shared by the whole run: each line gets the same warehouse, reason, user name and VAT rate,
    // and differs only in goods and amount.
    const SupplyRequestLine line{wid, text("NotEnough"), Profile().UserFullName, Profile().NDS};
    // Remembered after the refresh above and before the run, so that the final refresh can be
    // given the item the user stood on.
    const int current = m_frame.CurrentMatID();
    // Items ordered before an error stay ordered: the list shows them either way.
    runThenRefresh([&] {
        // Sized by all rows, since OrderMinRsv reports skipped ones as well: 50 rows of which 4
        // are ordered still make 50 steps.
        ProgressScope progress(text("OrderMinRsvCap"), int(rows.size()));
        // Released together with the progress when the work ends, also by an error, so the view is
        // no longer frozen when RefreshView runs.
        const ControlsDisabled frozen(view);
        OrderMinRsv(m_frame.Connection(), rows, line, [&progress](const QString &name) { progress.step(name); });
    }, [this, current] { m_frame.RefreshView(current); });
}

void WMatActions::order()
{
    const std::unique_ptr<TBaseDlg> editor = frameDialog(orderDialogClass());
    ISupplyRequestDialog &request = FormInterface<ISupplyRequestDialog>(*editor);
    editor->setid(0);
    // Takes the main list's item whatever grid has the focus, unlike the commands that go through
    // TargetGoods.
    request.SetMatID(m_frame.CurrentMatID());
    RunModal(*editor);
}

std::unique_ptr<TBaseDlg> WMatActions::frameDialog(const QString &className) const
{
    std::unique_ptr<TBaseDlg> dialog = Forms().create<TBaseDlg>(className);
    // Parent and unique_ptr do not clash: a QObject deleted first takes itself off its parent's
    // list. The flags are passed so that the dialog stays a window of its own instead of being
    // embedded in the frame.
    dialog->setParent(&m_frame, dialog->windowFlags() | Qt::Dialog);
    return dialog;
}

// Outside a picker a double click on the main list shows the item's movement
// history when the warehouses page is there to say where.
void WMatActions::mainRowActivated(bool byEnter)
{
    if (m_frame.IsPickerWindow() || byEnter)
        return;
    // Read before RefreshDetail, so the decision rests on the pages as they were at the double
    // click. The details are refreshed in either case; only the history depends on the warehouses
    // page.
    const bool warehousesShown = m_frame.pcMain->isTabVisible(m_frame.pcMain->indexOf(m_frame.tsWHouse));
    m_frame.RefreshDetail();
    if (warehousesShown)
        showMatMove();
}
