#pragma once

#include "documents/base/BaseWBDocOut.h"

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

    // The movement's own print variables, after the base's.
    std::optional<QVariant> frDocGetValue(const QString &name) override
    {
        if (std::optional<QVariant> value = TfrmBaseWBDocOut::frDocGetValue(name))
            return value;
        const QString key = name.toLower();
        if (key == u"posprice" || key == u"possumnds")
            return 0.0;
        if (key == u"matdisplayformat")
            return QStringLiteral(",0.####");
        static const QStringList texts{QStringLiteral("whousein"), QStringLiteral("whouseout"),
                                       QStringLiteral("personin"), QStringLiteral("personout"), QStringLiteral("item")};
        if (texts.contains(key))
            return name;
        return std::nullopt;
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
