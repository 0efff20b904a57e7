#pragma once

#include "platform/data/TMemoryDataSet.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace report {
class Report;
}

// The header of a printed warranty card.
struct WarrantyDocPrintHeader
{
    QString docnum;
    QDate docdate;
    QString entname;     // the seller's full name, else its short one
    QString entaddr;
    QString entphone;    // the number alone; empty when it has none
    QString kafullname;  // the buyer
};

// The warranty card of a sale on "WarrantyDoc.frf": mdReport holds a copy
// of the positions it is given, each with its warranty period in
// warrantyperiod and its unit in warrantyperiodtype.
class WarrantyDocPrint
{
public:
    WarrantyDocPrint(const TDataSet &positions, const WarrantyDocPrintHeader &header);

    TMemoryDataSet mdReport;

    // The card's variables, names in any case; "warrantyperiod" is that of
    // the current row of mdReport. Nothing for other names.
    std::optional<QVariant> value(const QString &name) const;
    void bind(report::Report &report);
    // Shows the print; false when the template is missing.
    bool Print(bool showIt = true);

private:
    WarrantyDocPrintHeader m_header;
    QString m_priceFormat;
};
