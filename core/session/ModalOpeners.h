#pragma once

#include "core/session/FrameKinds.h"
#include "core/session/GoodsPick.h"
#include "core/session/PickCaller.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <variant>

// Opening a list as a modal picker. The windows belong to the shell, which
// implements the small interfaces below and makes the pickers
// (ClientShell::createPicker). Edit dialogs open through the form kit's
// dialog opener (kit/forms/DialogOpener.h).

// How the stock view hands picked goods back (`AddMatMode`).
enum StockPickMode {
    spmMovementPosition = 1,
    spmOutgoingWaybill = 2,
    spmCustomerInvoice = 3,
    spmWriteOff = 4,
    spmMovement = 5,
    spmReturnToSupplier = 6,
    spmCustomerOrder = 7,
};

// The document an editor fills, as the stock view needs it to price the goods
// it hands back.
struct DocContextRecord
{
    int kaid = 0;  // the document's partner
    QDateTime onDate;
    int ptypeid = 0;  // price type
    QString currencyShortName;
    int currid = 0;
    double rate = 0;
    double nds = 0;  // VAT rate in percent
    bool entIsNdsPayer = false;  // the own enterprise pays VAT
    // The picture the services list gives its add list: 0 incoming waybill,
    // 1 outgoing waybill, 2 invoice, 3 customer order.
    int pickImageKind = 0;
};

// What ShowModalWH narrows the stock view to: nothing, a partner id (the
// supplier whose goods are offered) or the document being filled.
using StockPickFilter = std::variant<std::monostate, int, DocContextRecord>;

// The stock view's frame inside a stock picker.
class IStockPickFrame
{
public:
    virtual ~IStockPickFrame() = default;
    virtual void setAddMatMode(int mode) = 0;
    virtual void setDocContext(const DocContextRecord &context) = 0;
    // Shows the filter panel on the goods of `supplierId` (0: every supplier's),
    // its supplier list loaded, and keeps the user from changing either.
    virtual void lockSupplierFilter(int supplierId) = 0;
    virtual void DoShow() = 0;
};

// The navigation window as a modal picker on one list. When the user confirms
// a record it answers the caller (IPickCaller), WMRefresh with the picked id
// and the frame kind unless its list answers otherwise.
class IPickWindow
{
public:
    virtual ~IPickWindow() = default;
    // Nothing is answered without a caller.
    virtual void setCaller(IPickCaller *caller) = 0;
    virtual void SetOnDate(const QDateTime &date) = 0;
    virtual void SetParam(int param) = 0;
    virtual void SetViewType(int viewType) = 0;
    virtual void SetID(int id) = 0;
    // nullptr unless the window shows the stock view.
    virtual IStockPickFrame *stockFrame() = 0;
    // nullptr unless the window shows a list that picks for a document (the
    // goods list, the services list).
    virtual IGoodsPickFrame *goodsFrame() { return nullptr; }
    // The modal result: 1 confirmed, 2 cancelled.
    virtual int showModal() = 0;
};

// Opens a picker for lists of `frameKind` and answers its modal result; `id`
// (when not 0) is the record to stand on. Throws std::runtime_error when the
// shell has no picker for them.
int ShowModalRef(IPickCaller *owner, int frameKind, int viewType, const QString &section, const QDateTime &date, int id,
                 int param);

// Opens the stock view by warehouse as a picker in pick mode `mode`. A filter
// locks the supplier choice: to a partner id when one is given, to the
// document's partner on a return to a supplier, to every supplier otherwise;
// modes above 1 also take the document.
int ShowModalWH(IPickCaller *owner, int id, int mode, const QDateTime &date, int param,
                const StockPickFilter &filter = {});

// Opens the goods list as a picker for the document described by `context`,
// on the document's date. Confirmed, it hands `owner` the pick list
// (WMPickList) before it closes. Answers the modal result; throws
// std::runtime_error when the shell has no picker.
int ShowModalGoods(IPickCaller *owner, const DocContextRecord &context);

// Opens the services list as a picker for the document described by
// `context`, on the working date `date`, which the prices of its add list are
// converted on. Confirmed, it hands `owner` the add list (WMPickList) with the
// services' kind of positions. Answers the modal result; throws
// std::runtime_error when the shell has no picker.
int ShowModalServices(IPickCaller *owner, const DocContextRecord &context, const QDateTime &date);
