#pragma once

#include <QDateTime>
#include <QString>

// One batch a goods position takes its stock from: a row of mdWMatTurn (the
// batches taken now) or of mdWMatTurnOld (those stored when the document was
// loaded): position `sourceid` takes `amount` of batch `posid`.
struct BatchTurn
{
    int posid = 0;       // the incoming batch position
    int matid = 0;
    int wid = 0;
    int turntype = 0;
    int sourceid = 0;    // the posid of the document's own position
    double amount = 0;
    QDateTime ondate{};  // not valid until the save stamps the document date
    int flag = 0;        // marks, during one reservation run, a stored batch the position keeps
    QString SN{};

    bool operator==(const BatchTurn &) const = default;
};
