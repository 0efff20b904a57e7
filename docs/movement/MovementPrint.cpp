/*
 * Prints a stock movement between two warehouses from its own copy of the positions and a table of
 * header values. While the report walks the copied rows it asks value() for each name, which
 * answers from the current row first and from the header otherwise. PrintStoredMovement() reads a
 * saved document from the server and takes the same path.
 */
#include "docs/movement/MovementPrint.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ReportFiles.h"
#include "core/session/SessionProfile.h"
#include "docs/base/StoredDocument.h"
#include "docs/model/DocModel.h"
#include "docs/print/EntVariables.h"
#include "docs/print/PrintedPositions.h"
#include "platform/report/Report.h"

namespace {

const QString ReportTemplate = QStringLiteral("Waybill_Mov.frf");

// The name in `field` of the first row `provider` answers for `key`; empty without one.
QString nameOf(TdnSocketConnection &connection, const QString &provider, const QString &param, const QVariant &key,
               QStringView field = u"name")
{
    // A null or zero key means that nothing was chosen, so the server is not asked.
    if (key.isNull() || key.toInt() == 0)
        return {};
    const auto rows = OpenProvider(connection, provider, {{param, key}});
    return rows->isEmpty() ? QString() : rows->fieldByName(field)->asString();
}

} // namespace

// The positions are copied, so printing neither moves the cursor of the document's table nor needs
// the document afterwards. The header keys are written in lower case because value() lowers a name
// before looking it up.
MovementPrint::MovementPrint(const DocModel &doc, const MovementPrintHeader &h)
{
    mdReport.setObjectName(QStringLiteral("mdReport"));
    CopyPositions(doc.mdDet, mdReport, {});
    mdReport.first();
    m_headerValues = EntReportValues(h.ent);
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
    // With no positions there is no current row to read, so every name goes to the header values.
    if (!mdReport.isEmpty()) {
        const double price = mdReport.fieldByName(u"price")->asFloat();
        if (lower == u"item")
            return PrintedItem(mdReport, 0);
        if (lower == u"posprice")
            return price;
        // Rounded for each line to two decimals: a price of 0.333 for 3 pieces prints as 1.00, not
        // 0.999.
        if (lower == u"possumnds")
            return RoundToDigits(-2, price * mdReport.fieldByName(u"amount")->asFloat());
    }
    return HeaderValue(m_headerValues, lower);
}

// The report keeps a pointer to the copied rows and a callback into this object, so this object
// has to outlive it. Print() ensures that with a local report.
void MovementPrint::bind(report::Report &report)
{
    report.setMainDataSet(&mdReport);
    report.setValueCallback([this](const QString &name) { return value(name); });
}

bool MovementPrint::Print(bool showIt)
{
    if (mdReport.isEmpty())
        return false;
    report::Report report;
    bind(report);
    return ShowRep(report, ReportTemplate, showIt, true);
}

// Answers false without printing if the waybill, its warehouse record or its positions are
// missing.
bool PrintStoredMovement(TdnSocketConnection &connection, int wbillid, bool showIt)
{
    const ProviderParams document{{QStringLiteral("wbillid"), wbillid}};
    const auto stored = OpenProvider(connection, QStringLiteral("pWaybill_Get"), document);
    const auto warehouses = OpenProvider(connection, QStringLiteral("pWayBillMove_Get"), document);
    if (stored->isEmpty() || warehouses->isEmpty())
        return false;
    DocModel doc;
    // Has to come before the header is built, since the total there is summed from these rows.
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
    return MovementPrint(doc, header).Print(showIt);
}
