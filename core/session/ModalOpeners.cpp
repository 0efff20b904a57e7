/*
 * Gets a picker window from the shell, sets it up and runs it modally, answering the window's
 * modal result. Each opener goes through preparedPicker for the caller, date, parameter and view,
 * then adds its own settings before showModal. The stock opener sets pick mode, document and
 * supplier lock on the stock frame, while the goods and services openers share one path that hands
 * over the document. What the user picks reaches the owner through IPickCaller, not the return
 * value, and the window is destroyed when the opener returns.
 */
#include "core/session/ModalOpeners.h"

#include "common/Trace.h"
#include "core/session/ClientShell.h"
#include "core/data/DataSetHelpers.h"

#include <stdexcept>

namespace {

constexpr int GoodsPickView = 6;
constexpr int ServicesPickView = 16;
constexpr int StockByWarehouseView = 5;

std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section)
{
    std::unique_ptr<IPickWindow> picker = clientShell().createPicker(frameKind, section);
    // Turning a null picker into an exception here lets the setup steps after it use the pointer
    // unchecked.
    if (!picker)
        throw std::runtime_error(QStringLiteral("no picker for %1").arg(section).toStdString());
    return picker;
}

// The steps every picker goes through before its own settings. The parameter
// goes in twice: switching the view reloads the frame, which takes it again.
std::unique_ptr<IPickWindow> preparedPicker(IPickCaller *owner, int frameKind, int viewType, const QString &section,
                                            const QDateTime &date, int param)
{
    std::unique_ptr<IPickWindow> picker = createPicker(frameKind, section);
    picker->setCaller(owner);
    picker->SetOnDate(date);
    picker->SetParam(param);
    picker->SetViewType(viewType);
    picker->SetParam(param);
    return picker;
}

// Must not be called with an empty filter, since std::get would throw std::bad_variant_access;
// setUpStockFrame checks that first. A partner id wins whatever the mode. For a document with kaid
// 42, mode 6 (return to supplier) gives 42, while mode 2 gives 0, which offers every supplier's
// goods.
int lockedSupplier(int mode, const StockPickFilter &filter)
{
    if (const int *partnerId = std::get_if<int>(&filter))
        return *partnerId;
    const auto &context = std::get<DocContextRecord>(filter);
    return mode == spmReturnToSupplier ? context.kaid : 0;
}

void setUpStockFrame(IStockPickFrame &frame, int mode, const StockPickFilter &filter)
{
    frame.setAddMatMode(mode);
    const auto *context = std::get_if<DocContextRecord>(&filter);
    // Mode 1 takes no document even when the filter holds one, but the supplier filter below is
    // still locked, to 0.
    if (mode > spmMovementPosition && context)
        frame.setDocContext(*context);
    if (!std::holds_alternative<std::monostate>(filter))
        frame.lockSupplierFilter(lockedSupplier(mode, filter));
}

} // namespace

int ShowModalRef(IPickCaller *owner, int frameKind, int viewType, const QString &section, const QDateTime &date, int id,
                 int param)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "ShowModalRef");
    const std::unique_ptr<IPickWindow> picker = preparedPicker(owner, frameKind, viewType, section, date, param);
    if (id != 0)
        picker->SetID(id);
    return picker->showModal();
}

int ShowModalWH(IPickCaller *owner, int id, int mode, const QDateTime &date, int param, const StockPickFilter &filter)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "ShowModalWH");
    const std::unique_ptr<IPickWindow> picker =
        preparedPicker(owner, fkStock, StockByWarehouseView, QStringLiteral("TfmWMat"), date, param);
    IStockPickFrame *frame = picker->stockFrame();
    // A missing picker is a runtime error, but a stock picker without its stock frame means the
    // shell broke the interface's contract, hence logic_error.
    if (!frame)
        throw std::logic_error("the stock picker shows no stock view");
    setUpStockFrame(*frame, mode, filter);
    if (id != 0)
        picker->SetID(id);
    // Comes after the mode, filter and record id, so that the frame is shown with them already
    // set.
    frame->DoShow();
    return picker->showModal();
}

namespace {

// A picker on a list that picks for the document of `context`.
int showDocumentPicker(IPickCaller *owner, int frameKind, int viewType, const QString &section, const QDateTime &date,
                       const DocContextRecord &context)
{
    const std::unique_ptr<IPickWindow> picker = preparedPicker(owner, frameKind, viewType, section, date, 0);
    IGoodsPickFrame *frame = picker->goodsFrame();
    if (!frame)
        throw std::logic_error(QStringLiteral("the picker shows no %1").arg(section).toStdString());
    frame->setDocContext(context);
    return picker->showModal();
}

} // namespace

int ShowModalGoods(IPickCaller *owner, const DocContextRecord &context)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "ShowModalGoods");
    return showDocumentPicker(owner, fkGoods, GoodsPickView, QStringLiteral("TfmMaterials"), context.onDate, context);
}

int ShowModalServices(IPickCaller *owner, const DocContextRecord &context, const QDateTime &date)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "ShowModalServices");
    return showDocumentPicker(owner, fkServices, ServicesPickView, QStringLiteral("TfmServices"), date, context);
}
