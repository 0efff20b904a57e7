/*
 * Searches orders by number, narrowed by the order kind and the partner that setSearchParams adds
 * to the query. SetID goes round the search: it loads the record, puts its number in the editor
 * and then reports the change.
 */
#include "kit/search/vtOrderSearchEdit.h"

#include "common/LangText.h"

namespace {

constexpr int OrdersFrameOffset = 16;

} // namespace

// The base gets the new TvtOrder, and findChild fetches it back with its own type, so the base
// must have made it a child by then.
TvtOrderSearchEdit::TvtOrderSearchEdit(QWidget *parent)
    : ObjectSearchEdit(new TvtOrder, QStringLiteral("wbillid"), parent), m_order(findChild<TvtOrder *>())
{
    // Stays in use when there is no language manager, as SetCaptions then returns early.
    setSearchNames({QStringLiteral("Order number;num")});
    SetCaptions();
}

void TvtOrderSearchEdit::setDocType(TvtOrderType type)
{
    m_docType = type;
    SetCaptions();
}

void TvtOrderSearchEdit::SetCaptions()
{
    if (!LangManager())
        return;
    const QString orders = QStringLiteral("fmOrders");
    setSearchNames({GetLangText(orders, QStringLiteral("OrderNum")) + QStringLiteral(";num")});
    setCapRef(GetLangText(orders, m_docType == otIn ? QStringLiteral("OrderInReestr") : QStringLiteral("OrderOutReestr")));
}

void TvtOrderSearchEdit::setSearchParams(TParams &params) const
{
    params.createParam(TFieldType::Integer, QStringLiteral("wtype"))
        .setValue(m_docType == otIn ? SupplierOrder : CustomerOrder);
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(m_filterKaid);
}

void TvtOrderSearchEdit::SetID(int id)
{
    loadRecord(id);
    showText(m_order->values().num);
    changeBySettingId();
}

void TvtOrderSearchEdit::RefButtonClick()
{
    if (hasRefButtonHandler()) {
        TvtSearchEdit::RefButtonClick();
        return;
    }
    const int frameKind = m_docType == otIn ? SupplierOrdersFrameKind : CustomerOrdersFrameKind;
    pickFromList(frameKind, frameKind - OrdersFrameOffset, QStringLiteral("TfmOrders"), m_filterKaid);
}
