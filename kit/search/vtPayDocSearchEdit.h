#pragma once

#include "core/session/FrameKinds.h"
#include "core/objects/vtPayDoc.h"
#include "kit/search/ObjectSearchEdit.h"

// Checked payment documents of one kind by number, of one partner once a
// partner is set; a document loaded by its id sets the partner when none is.
class TvtPayDocSearchEdit : public ObjectSearchEdit
{
    Q_OBJECT
public:
    static constexpr int IncomingFrameKind = fkIncomingPayments;
    static constexpr int OutgoingFrameKind = fkOutgoingPayments;
    static constexpr int IncomingViewType = 26;
    static constexpr int OutgoingViewType = 25;

    explicit TvtPayDocSearchEdit(QWidget *parent = nullptr);

    TvtPayDoc &PayDoc() const { return *m_payDoc; }
    TvtPayDocType PayDocType() const { return m_payDocType; }
    void setPayDocType(TvtPayDocType type);
    int FilterKAID() const { return m_filterKaid; }
    void SetFilterKAID(int kaid) { m_filterKaid = kaid; }

    void SetID(int id) override;
    void RefButtonClick() override;
    void SetCaptions() override;

protected:
    QString searchProvider() const override { return QStringLiteral("pPayDoc_Search"); }
    void setSearchParams(TParams &params) const override;

private:
    TvtPayDoc *m_payDoc;
    TvtPayDocType m_payDocType = pdtIn;
    int m_filterKaid = 0;
};
