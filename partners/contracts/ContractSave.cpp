#include "partners/contracts/ContractSave.h"

#include "common/LangText.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Partners.h"

#include <stdexcept>

ContractSave::ContractSave(TdnSocketConnection &connection, ContractValues &values)
    : DocumentSave(connection), m_values(values)
{
}

// The id of a new contract is the answer of its header.
void ContractSave::takeKeys()
{
}

void ContractSave::sendPlan()
{
    m_docid = sendHeader();
    if (m_values.lines)
        sendLines(m_docid);
    DoRecalcContract(connection(), m_docid);
}

int ContractSave::sendHeader()
{
    const auto saved = OpenProvider(connection(), QStringLiteral("pContr_Upd"),
                                    ProviderParams{{QStringLiteral("docid"), m_values.docid}} + m_values.header);
    if (saved->isEmpty())
        throw std::runtime_error(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("ErrorAddPos")).toStdString());
    return saved->fieldByName(u"docid")->asInteger();
}

// A line's id 0 takes the next of the line sequence. The lines go one call
// each, without waiting: the line provider answers its id as a row, which a
// list of rows would not read.
void ContractSave::sendLines(int docid)
{
    SendProvider(connection(), QStringLiteral("pContrDet_DelByDoc"), {{QStringLiteral("docid"), docid}});
    for (const ContractLineRow &line : std::as_const(*m_values.lines))
        SendProvider(connection(), QStringLiteral("pContrDet_Ins"),
                     {{QStringLiteral("cdid"), 0},
                      {QStringLiteral("docid"), docid},
                      {QStringLiteral("matid"), line.matid},
                      {QStringLiteral("amount"), line.amount},
                      {QStringLiteral("price"), line.price},
                      {QStringLiteral("currid"), line.currid},
                      {QStringLiteral("nds"), line.nds}});
}

void ContractSave::committed()
{
    m_values.docid = m_docid;
}
