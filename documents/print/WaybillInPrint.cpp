/*
 * Prints an incoming waybill from a copy of the dialog's positions, prepared once in the
 * constructor. Spread services are dropped, each row's entered price is kept in price2, and the
 * rows are sorted. Header values are also fixed at construction, so later changes in the dialog
 * need a new object. During the print, value answers from the current row of mdReport first and
 * then from the header.
 */
#include "documents/print/WaybillInPrint.h"

#include "core/session/DisplayFormats.h"
#include "core/session/ReportFiles.h"
#include "documents/model/DocModel.h"
#include "documents/print/EntVariables.h"
#include "documents/print/PrintedPositions.h"
#include "platform/report/Report.h"

namespace {

const QString EnteredPrice = QStringLiteral("price2");

// A service spread over the goods prices: its cost is printed within them.
bool isSpreadService(const DataPacket &packet, const DataRow &row)
{
    const qsizetype column = packet.fieldIndex(u"svctoprice");
    // A packet without the svctoprice column has no spread services, so its rows all stay.
    return column >= 0 && row.at(column).toInt() == 1;
}

} // namespace

WaybillInPrintSettings WaybillInPrintSettings::FromSession()
{
    const ProfileValues &profile = Profile();
    // templateName is not taken from the session: it keeps its default, and a caller printing
    // another form sets it afterwards.
    WaybillInPrintSettings settings;
    settings.printType = profile.PrintType;
    settings.sortField = profile.WBInRepSortField;
    settings.sortDesc = profile.WBInRepSortDesc;
    settings.showModel = profile.WBInShowModel;
    settings.commonNDS = profile.NDS;
    settings.priceFormatEx = CurrentDisplayFormats().PriceFormat;
    return settings;
}

WaybillInPrint::WaybillInPrint(const DocModel &doc, const WaybillInPrintHeader &header, WaybillInPrintSettings settings)
    : m_settings(std::move(settings)), m_headerValues(headerValues(header))
{
    mdReport.setObjectName(QStringLiteral("mdReport"));
    copyPositions(doc);
    for (mdReport.first(); !mdReport.eof(); mdReport.next()) {
        mdReport.edit();
        preparePosition();
        mdReport.post();
    }
    SortPrintedPositions(mdReport, m_settings.sortField, m_settings.sortDesc);
    mdReport.first();
}

void WaybillInPrint::copyPositions(const DocModel &doc)
{
    CopyPositions(doc.mdDet, mdReport, {EnteredPrice});
    DataPacket packet = mdReport.toPacket();
    // The rows leave the copy only; the document's own mdDet keeps its services.
    packet.rows.removeIf([&packet](const DataRow &row) { return isSpreadService(packet, row); });
    mdReport.loadPacket(std::move(packet));
}

void WaybillInPrint::preparePosition()
{
    const double price = PrintedFloat(mdReport, u"price");
    // The entered price must be saved before price is overwritten, as the sums are worked out from
    // it. With printType 0, a price of 12.00 at 20% leaves 12.00 in price2 and 10.00 in price.
    mdReport.fieldByName(EnteredPrice)->setValue(price);
    if (m_settings.printType == 0)
        mdReport.fieldByName(u"price")->setValue(NetUnitPrice(price, PrintedFloat(mdReport, u"nds")));
}

std::optional<QVariant> WaybillInPrint::value(const QString &name) const
{
    return PrintedValue(name, [this](const QString &lower) { return positionValue(lower); }, m_headerValues);
}

// The row's sums in the base currency. Printed without VAT, the sum is the
// net part of the entered price's rounded sum; else the rounded gross sum.
QVariant WaybillInPrint::positionValue(const QString &name) const
{
    if (mdReport.isEmpty())
        return QVariant();
    if (name == u"item")
        return PrintedItem(mdReport, m_settings.showModel);
    // An invalid value sends the name on to the header values.
    if (name != u"possum" && name != u"possumwonds")
        return QVariant();
    const double amount = PrintedFloat(mdReport, u"amount");
    const double onvalue = PrintedFloat(mdReport, u"onvalue");
    const double nds = PrintedFloat(mdReport, u"nds");
    const bool withoutVAT = m_settings.printType == 0;
    // With printType 0 the price field is already net, and splitting it again would take VAT off
    // twice, so the entered price is used. For other print types both fields hold the same price.
    const double price =
        PrintedFloat(mdReport, name == u"possumwonds" || withoutVAT ? EnteredPrice : QStringLiteral("price"));
    const PrintedSums sums = PrintedPositionSums(amount, price, onvalue, nds);
    if (name == u"possumwonds")
        return sums.withoutVAT;
    // The VAT comes off unrounded here, unlike in possumwonds: 1 x 10.00 at 20% gives 8.3333 for
    // possum and 8.33 for possumwonds.
    return withoutVAT ? sums.withVAT - sums.tax : sums.withVAT;
}

QHash<QString, QVariant> WaybillInPrint::headerValues(const WaybillInPrintHeader &h) const
{
    QHash<QString, QVariant> values = EntReportValues(h.ent);
    values.insert({
        {QStringLiteral("att"), QString()},
        {QStringLiteral("curnds"), h.checkNDS ? m_settings.commonNDS : 0.0},
        {QStringLiteral("docnum"), h.docnum},
        {QStringLiteral("docdate"), h.docdate},
        {QStringLiteral("kafullname"), h.kafullname},
        {QStringLiteral("personname"), h.personname},
        {QStringLiteral("pricedisplayformatex"), m_settings.priceFormatEx},
        {QStringLiteral("printtype"), m_settings.printType},
        {QStringLiteral("rate"), h.rate},
        {QStringLiteral("reason"), h.reason},
        {QStringLiteral("received"), QString()},
        {QStringLiteral("sumall"), h.sumall},
        {QStringLiteral("sumnds"), h.sumnds},
    });
    return values;
}

void WaybillInPrint::bind(report::Report &report)
{
    report.setMainDataSet(&mdReport);
    // The callback keeps this, so the print object must outlive the report and not be moved.
    report.setValueCallback([this](const QString &name) { return value(name); });
}

bool WaybillInPrint::Print(bool showIt)
{
    // The test is on the copy, so a document holding nothing but spread services is not printed
    // either.
    if (mdReport.isEmpty())
        return false;
    report::Report report;
    bind(report);
    return ShowRep(report, m_settings.templateName, showIt, true);
}
