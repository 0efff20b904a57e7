#pragma once

#include "core/objects/vtObject.h"
#include "platform/data/Decimal.h"

#include <QDateTime>
#include <QString>

// The header of an order or another waybill-type document.
class TvtOrder : public TvtObject
{
    Q_OBJECT
public:
    struct Values
    {
        QString num;
        QDateTime ondate;
        QDateTime todate;
        int wtype = 0; // the DocKind
        int currid = 0;
        Decimal summall;
        Decimal summincurr;
        int kaid = 0;
        QString kaname;
        bool checked = false;
        QString notes;
    };

    explicit TvtOrder(QObject *parent = nullptr);

    // An id of 0 or less clears the values.
    void Load(int wbillId);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }

private:
    int m_id = 0;
    Values m_values;
};
