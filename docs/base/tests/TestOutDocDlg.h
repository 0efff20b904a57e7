#pragma once

#include "docs/base/BaseWBDocOut.h"

// The least outgoing stock document on the base: a movement whose setid
// loads a stored waybill through the base and then adds the positions it was
// given, and which exposes the save steps to a test.
class TfrmTestOutDocDlg : public TfrmBaseWBDocOut
{
public:
    explicit TfrmTestOutDocDlg(QList<DocPos> added = {}) : m_added(std::move(added))
    {
        setObjectName(QStringLiteral("frmTestOutDocDlg"));
        DocNumKind = 2;
    }

    void setid(int id) override
    {
        TfrmBaseWBDocOut::setid(id);
        ID = CopyMode ? 0 : id;
        for (const DocPos &pos : std::as_const(m_added)) {
            Doc.mdDet.append();
            DocPosTable::write(Doc.mdDet, pos);
            Doc.mdDet.fieldByName(u"status")->clear();
            UpdatePos();
        }
        Doc.mdDet.first();
        Modified = false;
    }

    using TfrmBaseWBDocOut::ActionListUpdate;
    using TfrmBaseWBDocOut::DeleteTurns;
    using TfrmBaseWBDocOut::PositionIds;
    using TfrmBaseWBDocOut::PositionsSaved;
    using TfrmBaseWBDocOut::WritePositions;
    using TfrmBaseWBDocOut::WriteTurns;
    using TfrmBaseWBDocOut::aCDelExecute;

private:
    QList<DocPos> m_added;
};
