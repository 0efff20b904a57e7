#include "core/objects/vtContract.h"

#include "core/data/dnClientDataSet.h"

namespace {

using Values = TvtContract::Values;

const QString DocIdParam = QStringLiteral("docid");

constexpr MappedColumn<Values> ContractColumns[] = {
    {u"num", &Values::num},
    {u"ondate", &Values::ondate},
    {u"fpath", &Values::fpath},
    {u"todate", &Values::todate},
    {u"currid", &Values::currid},
    {u"currname", &Values::currname},
    {u"amount", &Values::amount},
    {u"summ", &Values::summ},
    {u"shippedsumm", &Values::shippedsumm},
    {u"shippedamount", &Values::shippedamount},
    {u"paidsumm", &Values::paidsumm},
    {u"kaid", &Values::kaid},
    {u"isexternal", &Values::isexternal},
};

// a - b, exact at the places of a.
Decimal difference(const Decimal &a, const Decimal &b)
{
    return Decimal(a.mantissa() - b.rescaled(a.scale()).mantissa(), a.scale());
}

} // namespace

TvtContract::TvtContract(QObject *parent)
    : TvtObject(parent), m_details(makeOwnedDataSet(QStringLiteral("pContrDet_GetEx")))
{
}

void TvtContract::Load(int docId)
{
    const auto trace = traceScope(QStringLiteral("TvtContract.Load"));
    if (!RemoteServer())
        return;
    m_id = docId;
    // No contract has nothing to read: nor any right to read it with.
    if (docId <= 0) {
        m_values = {};
        m_details->close();
    } else {
        readContract(docId);
        reopenWithId(*m_details, DocIdParam, docId);
    }
    emit OnChange();
}

void TvtContract::readContract(int docId)
{
    readColumns(*openWithId(QStringLiteral("pContr_Get"), DocIdParam, docId), ContractColumns, m_values);
    m_values.remainingSumm = difference(m_values.summ, m_values.shippedsumm);
    m_values.remainingAmount = m_values.amount - m_values.shippedamount;
}
