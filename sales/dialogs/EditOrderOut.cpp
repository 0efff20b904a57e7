/*
 * Adapts the invoice dialog to customer orders: it hands the order kind to the base constructor
 * and replaces the texts that differ.
 */
#include "sales/dialogs/EditOrderOut.h"

#include "common/LangText.h"

namespace {

QString orderText(const char *key)
{
    return GetLangText(QStringLiteral("fmWaybill"), QString::fromLatin1(key));
}

} // namespace

TfrmEditOrderOut::TfrmEditOrderOut(QWidget *parent) : TfrmEditAccOut(DocKind::OrderOut, parent)
{
    // Repeats the call made by the base constructor, which could not yet reach this class's
    // termCaptionKey.
    SetCaptions();
}

QString TfrmEditOrderOut::titleOf(bool stored) const
{
    return orderText(stored ? "TitleEditOrderOut" : "TitleAddOrderOut");
}

QString TfrmEditOrderOut::paymentTitle() const
{
    return orderText("DocOrderOut");
}

const char *TfrmEditOrderOut::termCaptionKey() const
{
    return "ValidToDate";
}
