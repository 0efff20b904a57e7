#pragma once

#include "core/session/ProfileValues.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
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

// The printed forms of a movement: the movement, its second layout, the
// movement at the prices of a price type, and the form TORG-13.
enum class MovementLayout { Movement = 0, Second = 1, ByPriceType = 2, Torg13 = 3 };

// The template of a layout.
QString MovementTemplate(MovementLayout layout);

// The print of a movement from its positions (a copy: the document is not
// changed). The variables are the header's names; a position's `item`,
// `posprice` and `possumnds` come from the current row of mdReport.
class MovementPrint
{
public:
    MovementPrint(const DocModel &doc, const MovementPrintHeader &header);

    TMemoryDataSet mdReport;

    // The template's variables, names in any case; nothing for other names.
    std::optional<QVariant> value(const QString &name) const;
    void bind(report::Report &report);
    // Gives every position the price of price type `ptypeid` for its goods on
    // `ondate`, with VAT added when the price type's price is without it, in
    // the base currency (rate 1). Server errors reach the caller.
    void RepriceByPriceType(TdnSocketConnection &connection, int ptypeid, const QDate &ondate);
    // Shows the print on `templateName`; false when there are no positions or
    // the template is missing.
    bool Print(const QString &templateName = MovementTemplate(MovementLayout::Movement), bool showIt = true);

private:
    QHash<QString, QVariant> m_headerValues;
};

// Asks the user for the price type of a print: its id, or nothing when the
// user gave up.
using PriceTypeChoice = std::function<std::optional<int>()>;

// Prints stored movement `wbillid` on `layout`; false when it is not there or
// nothing was printed. ByPriceType first asks `choosePriceType` and prints
// nothing when it answers nothing.
bool PrintStoredMovement(TdnSocketConnection &connection, int wbillid, MovementLayout layout = MovementLayout::Movement,
                         const PriceTypeChoice &choosePriceType = {}, bool showIt = true);
