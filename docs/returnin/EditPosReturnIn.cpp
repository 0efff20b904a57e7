/*
 * Sets up the dialog for a position of a return on the given document and keeps the position
 * handed to SetPos, leaving captions, keys and showing to TBaseDlg.
 */
#include "docs/returnin/EditPosReturnIn.h"

#include "core/session/ProfileValues.h"
#include "docs/model/DocModel.h"

// The amount precision is read from the profile at construction, so the profile must be loaded
// before the dialog is created.
TfrmEditPosReturnIn::TfrmEditPosReturnIn(DocModel &doc, QWidget *parent)
    : TBaseDlg(parent), m_doc(doc), m_amountDigits(Profile().MatPrecision)
{
    setObjectName(QStringLiteral("frmEditPosReturnIn"));
}

TfrmEditPosReturnIn::~TfrmEditPosReturnIn() = default;

void TfrmEditPosReturnIn::setid(int) {}

void TfrmEditPosReturnIn::SetCaptions()
{
    TBaseDlg::SetCaptions();
}

void TfrmEditPosReturnIn::WMRefresh(int, int) {}

void TfrmEditPosReturnIn::WMRealignPanels(const QList<PanelChoice> &) {}

void TfrmEditPosReturnIn::SetPos(TPos pos)
{
    Pos = pos;
}

void TfrmEditPosReturnIn::CalcSummary() {}

bool TfrmEditPosReturnIn::FormCloseQuery(int &)
{
    return true;
}

void TfrmEditPosReturnIn::ActionListUpdate() {}

void TfrmEditPosReturnIn::keyPressEvent(QKeyEvent *event)
{
    TBaseDlg::keyPressEvent(event);
}

void TfrmEditPosReturnIn::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
}
