/*
 * Loads a contract and its lines by id. Load reads one row through the column map into the values,
 * works out what remains, reopens the lines with the same id and only then emits OnChange, so
 * listeners find both parts up to date.
 */
#include "core/objects/vtContract.h"

#include "core/data/dnClientDataSet.h"

namespace {

using ContractValues = TvtContract::Values;

const QString DocIdParam = QStringLiteral("docid");

constexpr MappedColumn<ContractValues> ContractColumns[] = {
    {u"num", &ContractValues::num},
    {u"ondate", &ContractValues::ondate},
    {u"fpath", &ContractValues::fpath},
    {u"todate", &ContractValues::todate},
    {u"currid", &ContractValues::currid},
    {u"currname", &ContractValues::currname},
    {u"amount", &ContractValues::amount},
    {u"summ", &ContractValues::summ},
    {u"shippedsumm", &ContractValues::shippedsumm},
    {u"shippedamount", &ContractValues::shippedamount},
    {u"paidsumm", &ContractValues::paidsumm},
    {u"kaid", &ContractValues::kaid},
    {u"isexternal", &ContractValues::isexternal},
};

// a - b, exact at the places of a.
Decimal difference(const Decimal &a, const Decimal &b)
{
    // Mantissas can be subtracted only at one scale, so b is brought to that of a first: 100.00
    // less 30.5 is 10000 - 3050 = 6950, or 69.50.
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
    // Returning before m_id is set keeps the old id together with the old values.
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
    // Must follow the read, since both remainders are derived from the values just filled in.
    m_values.remainingSumm = difference(m_values.summ, m_values.shippedsumm);
    m_values.remainingAmount = m_values.amount - m_values.shippedamount;
}
