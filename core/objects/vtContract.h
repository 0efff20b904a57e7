#pragma once

#include "core/objects/vtObject.h"
#include "platform/data/Decimal.h"

#include <QDateTime>
#include <QString>

// A contract with its lines ("pContrDet_GetEx").
class TvtContract : public TvtObject
{
    Q_OBJECT
public:
    struct Values
    {
        QString num;
        QDateTime ondate;
        QString fpath; // the attached file
        QDateTime todate;
        int currid = 0;
        QString currname;
        double amount = 0;
        Decimal summ;
        Decimal shippedsumm;
        double shippedamount = 0;
        Decimal paidsumm;
        int kaid = 0;
        bool isexternal = false;
        Decimal remainingSumm;   // summ - shippedsumm
        double remainingAmount = 0; // amount - shippedamount
    };

    explicit TvtContract(QObject *parent = nullptr);

    // An id of 0 or less clears the values; the lines are read in any case.
    void Load(int docId);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }
    TdnClientDataSet *Details() const { return m_details; }

private:
    void readContract(int docId);

    TdnClientDataSet *m_details;
    int m_id = 0;
    Values m_values;
};
