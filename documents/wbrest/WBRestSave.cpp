#include "documents/wbrest/WBRestSave.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/DocNumbering.h"
#include "core/rules/Rounding.h"
#include "documents/model/DocModel.h"
#include "documents/save/WaybillSaveSteps.h"

using namespace WaybillSaveSteps;

namespace {

constexpr int PriceDigits = -6;

} // namespace

WBRestSave::WBRestSave(TdnSocketConnection &connection, WBRestValues &values, DocModel &model, int amountDigits)
    : DocumentSave(connection), m_values(values), m_model(model), m_amountDigits(amountDigits)
{
}

void WBRestSave::takeKeys()
{
    m_header = m_values.header;
    if (m_header.defnum < 1)
        m_header.defnum = GetNextDefNum(connection(), wtypeOf(DocKind::OpeningBalance));
    if (isNew())
        m_header.wbillid = GetMaxID(connection(), QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    if (!writesPositions())
        return;
    TDataSet &det = m_model.mdDet;
    forEachRow(det, [&] {
        const DocPos pos = DocPosTable::read(det);
        m_rows.addGoods({.matid = pos.matid,
                         .wid = pos.wid,
                         .amount = RoundToDigits(m_amountDigits, pos.amount),
                         .onvalue = m_header.onvalue,
                         .price = RoundToDigits(PriceDigits, pos.price),
                         .nds = m_header.nds,
                         .currid = m_header.currid,
                         .ondate = m_header.ondate,
                         .num = det.recNo(),
                         .sn = pos.sn,
                         .properties = PositionProperties::of(pos)});
    });
    m_rows.takeKeys(connection());
}

void WBRestSave::sendPlan()
{
    SendWaybillHeader(connection(), m_header, isNew());
    const ProviderParams document{{QStringLiteral("wbillid"), m_header.wbillid}};
    if (writesPositions()) {
        SendProvider(connection(), QStringLiteral("pWaybillDet_Del"), document);
        m_rows.send(connection(), m_header.wbillid);
    }
    SendProvider(connection(), QStringLiteral("pWMatTurn_Del"), document);
    if (m_header.checked)
        SendProvider(connection(), QStringLiteral("pWMatTurn_InsEx"), document);
    if (m_values.InvID > 0)
        SendProvider(connection(), QStringLiteral("pDocsRel_Inv_WBRest_Ins"),
                     {{QStringLiteral("wbillid"), m_header.wbillid}, {QStringLiteral("invid"), m_values.InvID}});
}

void WBRestSave::committed()
{
    if (m_rows.goodsCount() > 0) {
        int row = 0;
        forEachRow(m_model.mdDet, [&] { setInteger(m_model.mdDet, u"posid", m_rows.goodsId(row++)); });
    }
    m_values.header = m_header;
    m_values.InvID = 0;
    m_values.Modified = false;
    m_values.PosModified = false;
}
