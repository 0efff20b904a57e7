/*
 * Sends a contract as three steps of one document save: header, lines, recalculation. The header's
 * answer supplies the id that the other two need, so it goes first. m_docid holds that id until
 * committed() hands it to the caller's values.
 */
#include "partners/contracts/ContractSave.h"

#include "common/LangText.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Partners.h"
#include "documents/save/ProviderRows.h"

#include <stdexcept>

// The values are held by reference and written to on commit, so they must outlive this object.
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
    // Without a list the stored lines stay as they are; an empty list still deletes them.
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

// Every line anew, as one list; a line's id 0 takes the next of the line sequence.
void ContractSave::sendLines(int docid)
{
    using enum TFieldType;
    // Deleted before the insert, or the old lines would stay beside the new ones.
    SendProvider(connection(), QStringLiteral("pContrDet_DelByDoc"), {{QStringLiteral("docid"), docid}});
    ProviderRows rows(QStringLiteral("pContrDet_Ins"), {{u"matid", Integer},
                                                         {u"amount", Float},
                                                         {u"price", Float},
                                                         {u"currid", Integer},
                                                         {u"nds", Float}});
    for (const ContractLineRow &line : std::as_const(*m_values.lines))
        rows.append({line.matid, line.amount, line.price, line.currid, line.nds});
    rows.send(connection(), {{QStringLiteral("cdid"), 0}, {QStringLiteral("docid"), docid}});
}

void ContractSave::committed()
{
    m_values.docid = m_docid;
}
