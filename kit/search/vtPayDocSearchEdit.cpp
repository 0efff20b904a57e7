/*
 * Searches payment documents by number within one kind and, when set, one partner. The kind picks
 * the captions, the doctype value of the query and the list opened by the button, while loading by
 * id can also set the partner filter.
 */
#include "kit/search/vtPayDocSearchEdit.h"

#include "common/LangText.h"

namespace {

// pdtIn leaves the switch for the shared return, so pdtIn gives 1, pdtOut -1 and pdtCharge -2.
int doctypeOf(TvtPayDocType type)
{
    switch (type) {
    case pdtOut:
        return -1;
    case pdtCharge:
        return -2;
    case pdtIn:
        break;
    }
    return 1;
}

} // namespace

TvtPayDocSearchEdit::TvtPayDocSearchEdit(QWidget *parent)
    : ObjectSearchEdit(new TvtPayDoc, QStringLiteral("paydocid"), parent), m_payDoc(findChild<TvtPayDoc *>())
{
    setSearchNames({QStringLiteral("Payment number;docnum")});
    SetCaptions();
}

void TvtPayDocSearchEdit::setPayDocType(TvtPayDocType type)
{
    m_payDocType = type;
    SetCaptions();
}

void TvtPayDocSearchEdit::SetCaptions()
{
    if (!LangManager())
        return;
    setSearchNames({GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("PayNum")) + QStringLiteral(";docnum")});
    const char *reference = m_payDocType == pdtIn    ? "PDInReestr"
                            : m_payDocType == pdtOut ? "PDOutReestr"
                                                     : "PDChargeReestr";
    setCapRef(GetLangText(QStringLiteral("fmPayDoc"), QString::fromLatin1(reference)));
}

void TvtPayDocSearchEdit::setSearchParams(TParams &params) const
{
    params.createParam(TFieldType::Integer, QStringLiteral("doctype")).setValue(doctypeOf(m_payDocType));
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(m_filterKaid);
}

void TvtPayDocSearchEdit::SetID(int id)
{
    loadRecord(id);
    // Must follow loadRecord, which fills kaid. A filter already set is kept: from 0, a document
    // of partner 7 sets 7, and a later one of partner 9 leaves it at 7.
    if (m_filterKaid == 0)
        m_filterKaid = m_payDoc->values().kaid;
    showText(m_payDoc->values().docnum);
    changeBySettingId();
}

void TvtPayDocSearchEdit::RefButtonClick()
{
    if (hasRefButtonHandler()) {
        TvtSearchEdit::RefButtonClick();
        return;
    }
    // A charge is not pdtIn, so it opens the outgoing list.
    const bool incoming = m_payDocType == pdtIn;
    pickFromList(incoming ? IncomingFrameKind : OutgoingFrameKind, incoming ? IncomingViewType : OutgoingViewType,
                 QStringLiteral("TfmPayDoc"), m_filterKaid);
}
