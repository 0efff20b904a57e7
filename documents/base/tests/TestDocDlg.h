#pragma once

#include "documents/base/BaseWBDocDlg.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/dnBevel.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSource.h"

#include <QDateEdit>

// A document as stored.
struct StoredTestDoc
{
    QDate date;
    int currid;
    double rate;
    QList<DocPos> positions;
};

// Loads `stored` as document `id` does: the positions, then the header (a
// stored document at its stored rate, a new one at the rate of its date).
inline void loadTestDoc(TfrmBaseWBDocDlg &dialog, const StoredTestDoc &stored, int id)
{
    dialog.ID = id;
    for (const DocPos &pos : stored.positions) {
        dialog.Doc.mdDet.append();
        DocPosTable::write(dialog.Doc.mdDet, pos);
        dialog.UpdatePos();
    }
    dialog.Doc.mdDet.first();
    dialog.edDate->setDate(stored.date);
    if (stored.currid != 0)
        dialog.cbCurr->SetKeyValue(stored.currid);
    if (id != 0)
        dialog.edRate->setValue(stored.rate);
    dialog.GetSummAll();
    dialog.State().setHeaderChanged(false);
    dialog.State().setPositionsChanged(false);
}

// The least document on the base: setid loads the positions it was given, then
// the header (a stored document at its stored rate, a new one at the rate of
// its date), and ActionListUpdate recomputes stale totals, as every document
// does.
class TfrmTestDocDlg : public TfrmBaseWBDocDlg
{
public:
    using Stored = StoredTestDoc;

    explicit TfrmTestDocDlg(Stored stored) : m_stored(std::move(stored))
    {
        setObjectName(QStringLiteral("frmTestDocDlg"));
    }

    void setid(int id) override
    {
        TfrmBaseWBDocDlg::setid(id);
        loadTestDoc(*this, m_stored, id);
    }

    // The totals as the footer shows them: in the currency, without VAT, VAT, with VAT.
    QStringList footer() const
    {
        QStringList texts;
        for (const TdnBevel *total : {Totals->lSummCurr, Totals->lSummDefNoNDS, Totals->lSummDefNDS, Totals->lSummDef})
            texts.append(total->Caption());
        return texts;
    }

protected:
    void ActionListUpdate() override
    {
        TfrmBaseWBDocDlg::ActionListUpdate();
        if (State().totalsStale())
            GetSummAll();
    }

private:
    Stored m_stored;
};

// A goods position of `amount` at `price` (VAT included) at 20 % VAT.
inline DocPos testGoods(int posid, const QString &name, double amount, double price)
{
    DocPos pos;
    pos.posid = posid;
    pos.matid = 100 + posid;
    pos.matname = name;
    pos.msrname = QStringLiteral("pcs");
    pos.amount = amount;
    pos.price = price;
    pos.nds = 20;
    pos.onvalue = 1;
    return pos;
}
