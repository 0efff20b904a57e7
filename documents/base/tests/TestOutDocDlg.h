#pragma once

#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/base/BaseWBDocOut.h"
#include "documents/save/BatchedDocumentSave.h"

#include <stdexcept>

// The save of the test dialog's movement, broken off after its last write when asked.
class BrokenOffSave : public BatchedDocumentSave
{
public:
    BrokenOffSave(TdnSocketConnection &connection, WaybillHeader &header, DocModel &model, ReservationLedger &ledger,
                  bool breaks)
        : BatchedDocumentSave(connection, header, true, model, ledger, Profile().MatPrecision), m_breaks(breaks)
    {
    }

private:
    void sendOwnRows() override
    {
        if (m_breaks)
            throw std::runtime_error("the connection broke");
    }

    bool m_breaks;
};

// The least outgoing stock document on the base: a movement whose setid
// loads a stored waybill through the base and then adds the positions it was
// given, and whose save a test may break off.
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
        State().setHeaderChanged(false);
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
    using TfrmBaseWBDocOut::FormCloseQuery;
    using TfrmBaseWBDocOut::aCDelExecute;

    // The next saves break off after their last write, as a lost connection would.
    bool BreaksSave = false;

protected:
    std::unique_ptr<DocumentSave> NewSave() override
    {
        m_saving = {.wbillid = ID, .kind = DocKind::Movement, .num = edNum1->text(), .ondate = Header->DocDateTime()};
        return std::make_unique<BrokenOffSave>(Connection(), m_saving, Doc, mdTmpIds, BreaksSave);
    }
    void Saved() override
    {
        TfrmBaseWBDocOut::Saved();
        ID = m_saving.wbillid;
    }

private:
    QList<DocPos> m_added;
    WaybillHeader m_saving;
};
