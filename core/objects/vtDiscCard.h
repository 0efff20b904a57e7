#pragma once

#include "core/objects/vtObject.h"

#include <QDateTime>
#include <QString>

// A discount card with its turnover thresholds ("pDiscCards_AccumGet").
class TvtDiscCard : public TvtObject
{
    Q_OBJECT
public:
    struct Values
    {
        QString num;
        QString notes;
        QString name; // the holder's
        double onvalue = 0;
        int disctype = 0;
        int kaid = 0;
        int poscount = 0;
        QDateTime expiredate;
        double total = 0;
    };

    explicit TvtDiscCard(QObject *parent = nullptr);

    // Reads the card, also for an id of 0 or less, and its thresholds; tells nobody.
    void Load(int cardId);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }
    TdnClientDataSet *Accumulation() const { return m_accumulation; }

private:
    TdnClientDataSet *m_accumulation;
    int m_id = 0;
    Values m_values;
};
