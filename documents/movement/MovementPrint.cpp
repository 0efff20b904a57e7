/*
 * Builds the printed forms of a warehouse movement and supplies their variables. Printing a stored
 * movement reads its header, warehouses and positions from the server into a document model, and a
 * print object then keeps its own copy of the positions beside a hash of header values. The report
 * walks that copy as its main data set and asks back for each variable by name, so position values
 * follow the row the report stands on. Repricing by a price type rewrites the copy and the total,
 * and so has to come before printing.
 */
#include "documents/movement/MovementPrint.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ReportFiles.h"
#include "core/session/SessionProfile.h"
#include "documents/base/StoredDocument.h"
#include "documents/model/DocModel.h"
#include "documents/print/EntVariables.h"
#include "documents/print/PrintedPositions.h"
#include "platform/report/Report.h"

namespace {

// The name in `field` of the first row `provider` answers for `key`; empty without one.
QString nameOf(TdnSocketConnection &connection, const QString &provider, const QString &param, const QVariant &key,
               QStringView field = u"name")
{
    // A null or zero key means nobody or nothing was chosen, so no request goes to the server and
    // the printed name stays blank.
    if (key.isNull() || key.toInt() == 0)
        return {};
    const auto rows = OpenProvider(connection, provider, {{param, key}});
    return rows->isEmpty() ? QString() : rows->fieldByName(field)->asString();
}

// The current position's sum at its price, in cents.
double positionSum(const TDataSet &positions)
{
    // Rounded per position, so a printed total is the sum of rounded lines: three positions of 1
    // at 0.333 give 0.33 each and 0.99 together, not 1.00.
    return RoundToDigits(-2, positions.fieldByName(u"price")->asFloat() * positions.fieldByName(u"amount")->asFloat());
}

} // namespace

QString MovementTemplate(MovementLayout layout)
{
    // ByPriceType shares the template of the plain movement: only the prices in the data differ,
    // not the form.
    switch (layout) {
    case MovementLayout::Second:
        return QStringLiteral("Waybill_Mov1.frf");
    case MovementLayout::Torg13:
        return QStringLiteral("Waybill_Mov_Torg13.frf");
    case MovementLayout::Movement:
    case MovementLayout::ByPriceType:
        break;
    }
    return QStringLiteral("Waybill_Mov.frf");
}

MovementPrint::MovementPrint(const DocModel &doc, const MovementPrintHeader &h)
{
    mdReport.setObjectName(QStringLiteral("mdReport"));
    CopyPositions(doc.mdDet, mdReport, {});
    mdReport.first();
    m_headerValues = EntReportValues(h.ent);
    // These keys are in lower case because value() lowers the requested name before the lookup.
    // They are inserted after the enterprise's values, so on an equal key the movement's own value
    // wins.
    m_headerValues.insert({
        {QStringLiteral("docnum"), h.docnum},
        {QStringLiteral("docdate"), h.docdate},
        {QStringLiteral("whouseout"), h.whouseout},
        {QStringLiteral("whousein"), h.whousein},
        {QStringLiteral("personout"), h.personout},
        {QStringLiteral("personin"), h.personin},
        {QStringLiteral("reason"), h.reason},
        {QStringLiteral("sumall"), h.sumall},
        {QStringLiteral("matdisplayformat"), CurrentDisplayFormats().AmountFormat},
        {QStringLiteral("pricedisplayformatex"), CurrentDisplayFormats().PriceFormat},
    });
}

std::optional<QVariant> MovementPrint::value(const QString &name) const
{
    const QString lower = name.toLower();
    // The position variables need a current row. Without positions their names fall through to the
    // header lookup like any other name.
    if (!mdReport.isEmpty()) {
        const double price = mdReport.fieldByName(u"price")->asFloat();
        if (lower == u"item")
            return PrintedItem(mdReport, 0);
        if (lower == u"posprice")
            return price;
        if (lower == u"possumnds")
            return positionSum(mdReport);
    }
    return HeaderValue(m_headerValues, lower);
}

void MovementPrint::bind(report::Report &report)
{
    // The report gets the address of mdReport and a callback holding this object, so the
    // MovementPrint must outlive the report and stay where it is. Print() meets this with a local
    // report.
    report.setMainDataSet(&mdReport);
    report.setValueCallback([this](const QString &name) { return value(name); });
}

void MovementPrint::RepriceByPriceType(TdnSocketConnection &connection, int ptypeid, const QDate &ondate)
{
    double total = 0;
    for (mdReport.first(); !mdReport.eof(); mdReport.next()) {
        // The old price and rate are inputs to the new price and are overwritten below, so a
        // second run would start from the changed values.
        const double onvalue = mdReport.fieldByName(u"onvalue")->asFloat();
        bool withVAT = false;
        // The price is multiplied by the position's rate to bring it to the base currency. For
        // instance, 10 at rate 2 becomes 20, and with 20% VAT still to be added it ends as 24.
        double price = GetDefPriceOut(connection, mdReport.fieldByName(u"matid")->asInteger(), ptypeid,
                                      mdReport.fieldByName(u"price")->asFloat(), ondate, onvalue, withVAT, 0)
                       * onvalue;
        if (!withVAT)
            price = RoundToDigits(-6, AddPercent(price, mdReport.fieldByName(u"nds")->asFloat()));
        mdReport.edit();
        mdReport.fieldByName(u"price")->setValue(price);
        // The rate is already contained in the new price, so leaving the old one would count it
        // twice.
        mdReport.fieldByName(u"onvalue")->setValue(1.0);
        mdReport.post();
        // Read back from the row after the new price is written, so the total uses the same
        // rounded sums that possumnds prints.
        total += positionSum(mdReport);
    }
    mdReport.first();
    // The sum in words is that of the prices printed.
    m_headerValues.insert(QStringLiteral("sumall"), total);
}

bool MovementPrint::Print(const QString &templateName, bool showIt)
{
    if (mdReport.isEmpty())
        return false;
    report::Report report;
    bind(report);
    return ShowRep(report, templateName, showIt, true);
}

bool PrintStoredMovement(TdnSocketConnection &connection, int wbillid, MovementLayout layout,
                         const PriceTypeChoice &choosePriceType, bool showIt)
{
    const ProviderParams document{{QStringLiteral("wbillid"), wbillid}};
    const auto stored = OpenProvider(connection, QStringLiteral("pWaybill_Get"), document);
    const auto warehouses = OpenProvider(connection, QStringLiteral("pWayBillMove_Get"), document);
    // Both answers are needed: the first holds the number, date and persons, the second the two
    // warehouses.
    if (stored->isEmpty() || warehouses->isEmpty())
        return false;
    DocModel doc;
    // The positions must be in the model before the header is built, because sumall is computed
    // from them, and before MovementPrint copies them.
    AppendByFieldName(*OpenProvider(connection, QStringLiteral("pWaybillDet_Get"), document), doc.mdDet);
    const auto field = [](TDataSet &rows, QStringView name) { return rows.fieldByName(name)->value(); };
    const QString whouse = QStringLiteral("pWHouse_Get");
    const QString person = QStringLiteral("pKAgent_Get");
    const MovementPrintHeader header{
        .docnum = stored->fieldByName(u"num")->asString(),
        .docdate = stored->fieldByName(u"ondate")->asDateTime().date(),
        .ent = Profile().CurrentEntInfo,
        .whouseout = nameOf(connection, whouse, QStringLiteral("wid"), field(*warehouses, u"sourcewid")),
        .whousein = nameOf(connection, whouse, QStringLiteral("wid"), field(*warehouses, u"destwid")),
        .personout = nameOf(connection, person, QStringLiteral("kaid"), field(*stored, u"kaid")),
        .personin = nameOf(connection, person, QStringLiteral("kaid"), field(*stored, u"personid")),
        .reason = stored->fieldByName(u"reason")->asString(),
        .sumall = doc.GetSummAll().SummAll,
    };
    MovementPrint print(doc, header);
    if (layout == MovementLayout::ByPriceType) {
        // A missing callback counts the same as a user who gave up: nothing is printed.
        const std::optional<int> priceType = choosePriceType ? choosePriceType() : std::nullopt;
        if (!priceType)
            return false;
        // Prices are taken for the document's own date, not for today. This also replaces the
        // total that the header brought from the stored prices.
        print.RepriceByPriceType(connection, *priceType, header.docdate);
    }
    return print.Print(MovementTemplate(layout), showIt);
}
