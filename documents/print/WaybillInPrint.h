#pragma once

#include "core/session/ProfileValues.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

class DocModel;

namespace report {
class Report;
}

// How the incoming waybill is printed, from the session's settings.
struct WaybillInPrintSettings
{
    // 0: unit prices printed without VAT; any other value: as entered.
    int printType = 1;
    // 0 positions in the order of the grid, 1 by goods name, 2 by article.
    int sortField = 0;
    bool sortDesc = false;
    // The item text: 1 the article, 2 the name with the article beneath, otherwise the name.
    int showModel = 0;
    double commonNDS = 20;
    QString priceFormatEx = QStringLiteral(",0.00");
    // The printed form: a return from a customer prints on its own.
    QString templateName = QStringLiteral("Waybill_In.frf");

    static WaybillInPrintSettings FromSession();
};

// The header of the printed waybill as its dialog shows it.
struct WaybillInPrintHeader
{
    QString docnum;
    QDate docdate;
    EntRequisites ent;        // the own enterprise that receives the goods
    double rate = 1;          // of the document currency
    QString kafullname;       // the supplier
    QString reason;
    QString personname;       // who receives the goods
    bool checkNDS = true;     // the document is with VAT
    double sumall = 0;        // grand total as shown
    double sumnds = 0;        // VAT total as shown
};

// The print of an incoming waybill (or of a return from a customer, whose
// positions come in at the rates of their sales) from the current contents
// of its dialog, saved or not, on the settings' printed form. Works on copies: the document is not
// changed.
//
// mdReport holds the positions with the fields of mdDet plus price2 (the price
// as entered); a service whose cost is spread over the goods prices
// (svctoprice 1) is left out, as those prices already hold it. With printType
// 0 the unit price is the net one, rounded so that it and its VAT give the
// cents of the entered price.
class WaybillInPrint
{
public:
    WaybillInPrint(const DocModel &doc, const WaybillInPrintHeader &header,
                   WaybillInPrintSettings settings = WaybillInPrintSettings::FromSession());

    TMemoryDataSet mdReport;

    // The template's variables, names in any case; a position's own values
    // are those of the current row of mdReport. Nothing for other names.
    std::optional<QVariant> value(const QString &name) const;
    // Binds the positions and the variables to a report of the template.
    void bind(report::Report &report);
    // Shows the print; false when there are no positions or the template is missing.
    bool Print(bool showIt = true);

private:
    void copyPositions(const DocModel &doc);
    void preparePosition();
    QVariant positionValue(const QString &name) const;
    QHash<QString, QVariant> headerValues(const WaybillInPrintHeader &header) const;

    WaybillInPrintSettings m_settings;
    QHash<QString, QVariant> m_headerValues;
};
