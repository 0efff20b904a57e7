#pragma once

#include "core/session/ProfileValues.h"
#include "platform/data/TMemoryDataSet.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class DocModel;
class TdnSocketConnection;

namespace report {
class Report;
}

// The printed forms of an outgoing waybill.
enum class WaybillOutForm {
    Waybill,  // "Waybill_Out.frf", in the chosen order
    Invoice,  // "Waybill_Invoice.frf": net prices always, a VAT line per rate
    Order,    // "Waybill_Out_Order.frf"
    WorkAct,  // "Waybill_Out_Work.frf": the services the caller leaves in it
    Torg12,   // "Waybill_Torg12.frf": the goods the caller leaves in it, net prices always
    Account,  // "WaybillAcc_Out.frf": an invoice to a customer or a customer order
};

// How the outgoing waybill is printed, from the session's settings.
struct WaybillOutPrintSettings
{
    WaybillOutForm form = WaybillOutForm::Waybill;
    // 0: positions printed with prices without VAT; any other value: as stored.
    int printType = 1;
    // 0 positions in the order of the grid, 1 by goods name, 2 by article.
    int sortField = 1;
    bool sortDesc = false;
    // The item text: 1 the article, 2 the name with the article beneath, otherwise the name.
    int showModel = 0;
    double commonNDS = 20;
    QString priceFormatEx = QStringLiteral(",0.00####");
    QString amountFormat = QStringLiteral(",0.####");

    static WaybillOutPrintSettings FromSession();
};

// The header of the printed waybill as its dialog shows it.
struct WaybillOutPrintHeader
{
    QString docnum;
    QDate docdate;
    EntRequisites ent;        // the document's own enterprise
    QString kafullname;
    QString kaaddr;
    QString kaphone;
    QString reason;
    QString personname;       // who releases the goods
    QString received;         // who receives them
    QString att;              // the power of attorney as its button shows it; empty without a number
    double sumall = 0;        // grand total as shown
    double sumnds = 0;        // VAT total as shown
    QString notes;

    // The customer's codes and first bank account.
    QString kainn;
    QString kakpp;
    QString kaokpo;
    QString kaaccount;
    QString kabank;
    QString kamfo;
    // Whom the goods are shipped to and from whom, with their addresses.
    QString shipka;
    QString shipkaaddr;
    QString shipent;
    QString shipentaddr;
    // The payment made at once with the waybill.
    QString paydocnum;
    QDate paydocdate;
    // A sales document's term; none prints as 0.
    QDate todate;
    // The own enterprise's director and chief accountant.
    QString director;
    QString buh;
};

// A tax of the reference book, as the print names it.
struct PrintedTax
{
    int taxid = 0;
    QString name;
};

// Every tax of the reference book (deleted ones too).
QList<PrintedTax> LoadPrintedTaxes(TdnSocketConnection &connection);

// The print of an outgoing waybill from the current contents of its dialog,
// saved or not, on the template of its form. Works on copies: the document is
// not changed.
//
// mdReport holds every position with the fields of mdDet plus price2 (the
// price as stored) and taxsum (the sum of its extra taxes). A normed service
// prints the hours it is charged for as its amount, and with printType 0 the
// unit price is the net one, rounded so that it and its VAT give the cents of
// the gross price. mdTaxes holds one row per extra tax of the reference book
// that the positions carry: taxid, name, onvalue (its rate), taxsum. The
// invoice has those in mdInvTaxes, and in mdTaxes one row per VAT rate:
// name and onvalue the rate, taxsum the VAT, taxcustom the sum without VAT.
class WaybillOutPrint
{
public:
    WaybillOutPrint(const DocModel &doc, const WaybillOutPrintHeader &header, const QList<PrintedTax> &taxes,
                    WaybillOutPrintSettings settings = WaybillOutPrintSettings::FromSession());

    TMemoryDataSet mdReport;
    TMemoryDataSet mdTaxes;
    TMemoryDataSet mdInvTaxes;

    // The template's variables, names in any case; a position's own values
    // are those of the current row of mdReport. Nothing for other names.
    std::optional<QVariant> value(const QString &name) const;
    // Binds the datasets and the variables to a report of the template.
    void bind(report::Report &report);
    // Shows the print; false when the template is missing, or when there are
    // no positions on a form other than the work act.
    bool Print(bool showIt = true);

private:
    void copyPositions(const DocModel &doc);
    void preparePosition();
    int effectivePrintType() const;
    void addTaxesOfPosition(const QHash<int, QString> &taxNames);
    void addVATOfPosition();
    QVariant positionValue(const QString &name) const;
    QHash<QString, QVariant> headerValues(const WaybillOutPrintHeader &header) const;

    WaybillOutPrintSettings m_settings;
    QHash<QString, QVariant> m_headerValues;
};
