#include "core/objects/vtPayDoc.h"

#include "core/data/dnClientDataSet.h"

namespace {

using Values = TvtPayDoc::Values;

// Every column but doctype, which maps onto the kind.
constexpr MappedColumn<Values> PayDocColumns[] = {
    {u"docnum", &Values::docnum},
    {u"ondate", &Values::ondate},
    {u"currid", &Values::currid},
    {u"total", &Values::total},
    {u"kaid", &Values::kaid},
    {u"name", &Values::name},
    {u"ptypeid", &Values::ptypeid},
    {u"cashid", &Values::cashid},
    {u"accid", &Values::accid},
    {u"ctypeid", &Values::ctypeid},
    {u"checked", &Values::checked},
    {u"withnds", &Values::withnds},
    {u"notes", &Values::notes},
    {u"reason", &Values::reason},
    {u"mpersonid", &Values::mpersonid},
    {u"operid", &Values::operid},
};

// An unknown doctype leaves the kind as it was.
void readKind(const TDataSet &row, TvtPayDocType &kind)
{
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
    const TvtPayDocType kind = m_values.doctype;
    m_values = {};
    m_values.doctype = kind;
}

void TvtPayDoc::readPayDoc(int payDocId)
{
    const auto payDoc = openWithId(QStringLiteral("pPayDoc_Get"), QStringLiteral("paydocid"), payDocId);
    readColumns(*payDoc, PayDocColumns, m_values);
    readKind(*payDoc, m_values.doctype);
}
