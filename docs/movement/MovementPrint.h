#pragma once

#include "core/session/ProfileValues.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

class DocModel;
class TdnSocketConnection;

namespace report {
class Report;
}

// The header of a printed movement.
struct MovementPrintHeader
{
    QString docnum;
    QDate docdate;
    EntRequisites ent;        // the current own enterprise
    QString whouseout;
    QString whousein;
    QString personout;        // who hands the goods over
    QString personin;         // who receives them
    QString reason;
    double sumall = 0;        // the movement's total at the positions' prices
};

// The print of a movement on "Waybill_Mov.frf" from its positions (a copy:
// the document is not changed). The variables are the header's names; a
// position's `item`, `posprice` and `possumnds` come from the current row of
// mdReport.
class MovementPrint
{
public:
    MovementPrint(const DocModel &doc, const MovementPrintHeader &header);

    TMemoryDataSet mdReport;

    // The template's variables, names in any case; nothing for other names.
    std::optional<QVariant> value(const QString &name) const;
    void bind(report::Report &report);
    // Shows the print; false when there are no positions or the template is missing.
    bool Print(bool showIt = true);

private:
    QHash<QString, QVariant> m_headerValues;
};

// Prints stored movement `wbillid` as it is stored; false when it is not there.
bool PrintStoredMovement(TdnSocketConnection &connection, int wbillid, bool showIt = true);
