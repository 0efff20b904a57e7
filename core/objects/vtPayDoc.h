#pragma once

#include "core/objects/vtObject.h"
#include "platform/data/Decimal.h"

#include <QDateTime>
#include <QString>

// The kinds of payment document, as the server's doctype 1, -1 and -2.
enum TvtPayDocType { pdtIn, pdtOut, pdtCharge };

class TvtPayDoc : public TvtObject
{
    Q_OBJECT
public:
    struct Values
    {
        QString docnum;
        QDateTime ondate;
        TvtPayDocType doctype = pdtIn;
        int currid = 0;
        Decimal total;
        int kaid = 0;
        QString name; // the partner's
        int ptypeid = 0;
        int cashid = 0;
        int accid = 0;
        int ctypeid = 0;
        bool checked = false;
        bool withnds = false;
        QString notes;
        QString reason;
        int mpersonid = 0;
        int operid = 0;
    };

    explicit TvtPayDoc(QObject *parent = nullptr);

    // An id of 0 or less clears every value but the kind.
    void Load(int payDocId);
    int GetID() const override { return m_id; }
    void SetID(int id) override { Load(id); }

    const Values &values() const { return m_values; }

private:
    void clearKeepingKind();
    void readPayDoc(int payDocId);

    int m_id = 0;
    Values m_values;
};
