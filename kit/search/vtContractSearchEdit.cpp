/*
 * Narrows the contract search by kind and partner and applies the kind again when a contract is
 * set by its ID. The kind chosen decides the doctype sent to the server, the check in SetID and
 * the list the reference button opens. The partner filter goes only into the search parameters.
 */
#include "kit/search/vtContractSearchEdit.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"

namespace {

// Subtracted from a frame kind to get the second argument of pickFromList.
constexpr int ContractsFrameOffset = 15;

} // namespace

TvtContractSearchEdit::TvtContractSearchEdit(QWidget *parent)
    : ObjectSearchEdit(new TvtContract, QStringLiteral("docid"), parent), m_contract(findChild<TvtContract *>())
{
    setSearchNames({QStringLiteral("Contract;num")});
    SetCaptions();
}

void TvtContractSearchEdit::SetCaptions()
{
    if (!LangManager())
        return;
    setSearchNames({GetLangText(QStringLiteral("fmContr"), QStringLiteral("Contract")) + QStringLiteral(";num")});
    setCapRef(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("ContrReestr")));
}

void TvtContractSearchEdit::setSearchParams(TParams &params) const
{
    // ctIn sends 8, ctOut sends -8 and ctAll sends 0.
    const int doctype = m_contractType == ctIn ? SupplierContract : m_contractType == ctOut ? CustomerContract : 0;
    params.createParam(TFieldType::Integer, QStringLiteral("doctype")).setValue(doctype);
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(m_filterKaid);
}

bool TvtContractSearchEdit::fits(int doctype) const
{
    switch (m_contractType) {
    case ctIn:
        return doctype == SupplierContract;
    case ctOut:
        return doctype == CustomerContract;
    case ctAll:
        break;
    }
    return doctype == SupplierContract || doctype == CustomerContract;
}

// An ID of zero or less, an ID without a record and a contract of the wrong kind all end as
// loadRecord(0). With ctIn, for example, a contract of doctype -8 is not accepted.
void TvtContractSearchEdit::SetID(int id)
{
    bool accepted = false;
    if (id > 0) {
        const auto contract = OpenProvider(server(), QStringLiteral("pContr_Get"), {{QStringLiteral("docid"), id}});
        accepted = !contract->isEmpty() && fits(contract->fieldByName(u"doctype")->asInteger());
    }
    loadRecord(accepted ? id : 0);
    showText(m_contract->values().num);
    changeBySettingId();
}

void TvtContractSearchEdit::RefButtonClick()
{
    if (hasRefButtonHandler()) {
        TvtSearchEdit::RefButtonClick();
        return;
    }
    // ctAll has no list of its own and opens the customers' contracts.
    const int frameKind = m_contractType == ctIn ? SupplierContractsFrameKind : CustomerContractsFrameKind;
    pickFromList(frameKind, frameKind - ContractsFrameOffset, QStringLiteral("TfmContr"));
}
