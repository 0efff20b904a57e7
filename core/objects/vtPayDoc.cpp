/*
 * Loads one payment document by id into m_values. Load either clears the values or reads them, and
 * both ways end in OnChange. The doctype is translated apart from the mapped columns, because
 * readField has no overload for the enum.
 */
#include "core/objects/vtPayDoc.h"

#include "core/data/dnClientDataSet.h"

namespace {

using PayDocValues = TvtPayDoc::Values;

// Every column but doctype, which maps onto the kind.
constexpr MappedColumn<PayDocValues> PayDocColumns[] = {
    {u"docnum", &PayDocValues::docnum},
    {u"ondate", &PayDocValues::ondate},
    {u"currid", &PayDocValues::currid},
    {u"total", &PayDocValues::total},
    {u"kaid", &PayDocValues::kaid},
    {u"name", &PayDocValues::name},
    {u"ptypeid", &PayDocValues::ptypeid},
    {u"cashid", &PayDocValues::cashid},
    {u"accid", &PayDocValues::accid},
    {u"ctypeid", &PayDocValues::ctypeid},
    {u"checked", &PayDocValues::checked},
    {u"withnds", &PayDocValues::withnds},
    {u"notes", &PayDocValues::notes},
    {u"reason", &PayDocValues::reason},
    {u"mpersonid", &PayDocValues::mpersonid},
    {u"operid", &PayDocValues::operid},
};

// An unknown doctype leaves the kind as it was.
void readKind(const TDataSet &row, TvtPayDocType &kind)
{
    // After a charge, a doctype of 5 matches no case, so the kind remains pdtCharge.
    switch (row.fieldByName(u"doctype")->asInteger()) {
    case 1: kind = pdtIn; break;
    case -1: kind = pdtOut; break;
    case -2: kind = pdtCharge; break;
    default: break;
    }
}

} // namespace

TvtPayDoc::TvtPayDoc(QObject *parent) : TvtObject(parent)
{
}

void TvtPayDoc::Load(int payDocId)
{
    const auto trace = traceScope(QStringLiteral("TvtPayDoc.Load"));
    if (!RemoteServer())
        return;
    m_id = payDocId;
    if (payDocId <= 0)
        clearKeepingKind();
    else
        readPayDoc(payDocId);
    emit OnChange();
}

void TvtPayDoc::clearKeepingKind()
{
    // Saved first because the reset puts doctype back to its default, pdtIn; a cleared pdtOut
    // document would otherwise turn into an incoming one.
    const TvtPayDocType kind = m_values.doctype;
    m_values = {};
    m_values.doctype = kind;
}

void TvtPayDoc::readPayDoc(int payDocId)
{
    // Held in a variable so that both reads below use the same open row and the provider is called
    // once.
    const auto payDoc = openWithId(QStringLiteral("pPayDoc_Get"), QStringLiteral("paydocid"), payDocId);
    readColumns(*payDoc, PayDocColumns, m_values);
    readKind(*payDoc, m_values.doctype);
}
