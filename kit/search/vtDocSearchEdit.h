#pragma once

#include "kit/search/vtSearchEdit.h"

#include <QDateTime>

// Documents of one kind (WType) by number, within one partner's documents
// when the form sets a partner. The partner of the document found or loaded
// is among its values; it does not narrow later searches, which would keep
// the user from ever reaching another partner's document by typing on.
class TvtDocSearchEdit : public TvtSearchEdit
{
    Q_OBJECT
public:
    struct Values
    {
        int wbillid = 0;
        QString num;
        QDateTime ondate;
        int kaid = 0;
        double summall = 0;
        double summpay = 0;
        double balance = 0;  // summall - summpay
    };

    explicit TvtDocSearchEdit(QWidget *parent = nullptr);

    int WType() const { return m_wtype; }
    void setWType(int wtype) { m_wtype = wtype; }
    // The partner whose documents are searched; 0: every partner's.
    int FilterKAID() const { return m_filterKaid; }
    void SetFilterKAID(int kaid) { m_filterKaid = kaid; }

    const Values &values() const { return m_values; }
    int GetID() const override { return m_values.wbillid; }
    void SetID(int id) override;
    void SetCaptions() override;

protected:
    QString searchProvider() const override { return QStringLiteral("pWaybill_Search"); }
    void setSearchParams(TParams &params) const override;
    void takeHit(const TDataSet &row) override;
    void clearChoice() override;

private:
    void readValues(const TDataSet &row);

    int m_wtype = 0;
    int m_filterKaid = 0;
    Values m_values;
};
