/*
 * Prepares an outgoing waybill for its report template and answers the variables the template asks
 * for. The constructor does the preparation: it copies the document's positions into mdReport,
 * adjusts the price and amount of each row, gathers the extra taxes into mdTaxes and then sorts
 * the rows. Print binds both data sets and a value callback to a report and shows it. Header
 * variables are fixed at construction, while position variables are worked out from the row
 * mdReport stands on.
 */
#include "docs/print/WaybillOutPrint.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/StockRests.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ReportFiles.h"
#include "docs/model/DocModel.h"
#include "docs/model/DocPosTable.h"
#include "docs/print/EntVariables.h"
#include "docs/print/PrintedPositions.h"
#include "docs/rules/PosSums.h"
#include "platform/report/Report.h"

#include <QHash>

namespace {

const QString ReportTemplate = QStringLiteral("Waybill_Out.frf");
const QString TaxesDataSet = QStringLiteral("FsrcTaxes");

void setValue(TDataSet &table, QStringView field, const QVariant &value)
{
    table.fieldByName(field)->setValue(value);
}

} // namespace

// Gathers the profile and format values in one place, so that one print works with the same
// settings from the preparation of its rows to the last variable.
WaybillOutPrintSettings WaybillOutPrintSettings::FromSession()
{
    const ProfileValues &profile = Profile();
    WaybillOutPrintSettings settings;
    settings.printType = profile.PrintType;
    settings.sortField = profile.WBOutRepSortField;
    settings.sortDesc = profile.WBOutRepSortDesc;
    settings.showModel = profile.WBOutShowModel;
    settings.commonNDS = profile.NDS;
    settings.priceFormatEx = CurrentDisplayFormats().PriceTrimFormat;
    settings.amountFormat = CurrentDisplayFormats().AmountFormat;
    return settings;
}

// The tax names for the lines of mdTaxes. A tax missing from this list still counts in the
// position sums, but gets no line of its own.
QList<PrintedTax> LoadPrintedTaxes(TdnSocketConnection &connection)
{
    const std::unique_ptr<TdnClientDataSet> list = OpenProvider(connection, QStringLiteral("pTaxes_ListP"));
    QList<PrintedTax> taxes;
    for (list->first(); !list->eof(); list->next())
        taxes.append({list->fieldByName(u"taxid")->asInteger(), list->fieldByName(u"name")->asString()});
    return taxes;
}

// headerValues reads m_settings, so m_settings has to be initialised before m_headerValues. The
// order of their declarations in the class decides that, not the order written here.
WaybillOutPrint::WaybillOutPrint(const DocModel &doc, const WaybillOutPrintHeader &header, const QList<PrintedTax> &taxes,
                                 WaybillOutPrintSettings settings)
    : m_settings(std::move(settings)), m_headerValues(headerValues(header))
{
    mdReport.setObjectName(QStringLiteral("mdReport"));
    mdTaxes.setObjectName(TaxesDataSet);
    mdTaxes.addField(QStringLiteral("taxid"), TFieldType::Integer);
    mdTaxes.addField(QStringLiteral("name"), TFieldType::String, 255);
    mdTaxes.addField(QStringLiteral("onvalue"), TFieldType::Float);
    mdTaxes.addField(QStringLiteral("taxsum"), TFieldType::Float);
    mdTaxes.createDataSet();

    QHash<int, QString> taxNames;
    for (const PrintedTax &tax : taxes)
        taxNames.insert(tax.taxid, tax.name);
    copyPositions(doc);
    // Each row is edited and posted here; preparePosition and addTaxesOfPosition rely on the row
    // being open for editing and do not post it themselves.
    for (mdReport.first(); !mdReport.eof(); mdReport.next()) {
        mdReport.edit();
        preparePosition();
        addTaxesOfPosition(taxNames);
        mdReport.post();
    }
    // Sorting waits until the rows are no longer being walked and edited. The lines of mdTaxes
    // therefore keep the order in which the unsorted positions first met each tax.
    SortPrintedPositions(mdReport, m_settings.sortField, m_settings.sortDesc);
    mdReport.first();
    mdTaxes.first();
}

// The stored fields of mdDet with price2 and, for a document that keeps no
// tax sum of its own, taxsum; the positions in the order the grid shows them.
void WaybillOutPrint::copyPositions(const DocModel &doc)
{
    CopyPositions(doc.mdDet, mdReport, {QStringLiteral("price2"), QStringLiteral("taxsum")});
}

// Keeps the full price in price2 before price may be overwritten with the net one. positionValue
// needs both, so price2 must be set first.
void WaybillOutPrint::preparePosition()
{
    const double price = PrintedFloat(mdReport, u"price");
    setValue(mdReport, u"price2", price);
    // For a service the amount is combined with its norm once, here, so the sums in positionValue
    // can use the amount field as it stands.
    if (mdReport.fieldByName(u"postype")->asInteger() == ptService)
        setValue(mdReport, u"amount",
                 EffectiveAmount(PrintedFloat(mdReport, u"amount"), PrintedFloat(mdReport, u"norm")));
    if (m_settings.printType == 0)
        setValue(mdReport, u"price", NetUnitPrice(price, PrintedFloat(mdReport, u"nds")));
}

// Each extra tax with a rate counts in the position's tax sum; a tax of the
// reference book also gets its line in mdTaxes.
void WaybillOutPrint::addTaxesOfPosition(const QHash<int, QString> &taxNames)
{
    double positionTaxes = 0;
    for (const TField *field : mdReport.fields()) {
        const std::optional<int> taxid = DocPosTable::taxOfRateField(field->fieldName());
        // A field that is not a tax rate counts as rate 0 and is skipped below, so past that check
        // taxid holds a value.
        const double rate = taxid ? field->asFloat() : 0;
        if (rate <= 0)
            continue;
        const TField *sumField = mdReport.findField(DocPosTable::taxSumField(*taxid));
        const double sum = sumField ? sumField->asFloat() : 0;
        positionTaxes += sum;
        if (!taxNames.contains(*taxid))
            continue;
        // One line per tax for the whole document. With sums of 1.50 and 2.00 for the same tax on
        // two positions, the first appends a line at 0 and raises it to 1.50, the second finds it
        // and raises it to 3.50. The rate on the line is that of the first position.
        if (mdTaxes.locate(QStringLiteral("taxid"), {*taxid})) {
            mdTaxes.edit();
        } else {
            mdTaxes.append();
            setValue(mdTaxes, u"taxid", *taxid);
            setValue(mdTaxes, u"name", taxNames.value(*taxid));
            setValue(mdTaxes, u"onvalue", rate);
            setValue(mdTaxes, u"taxsum", 0.0);
        }
        setValue(mdTaxes, u"taxsum", PrintedFloat(mdTaxes, u"taxsum") + sum);
        mdTaxes.post();
    }
    setValue(mdReport, u"taxsum", positionTaxes);
}

// The position lookup follows the cursor of mdReport, so the same name can give another value on
// the next row; the header values do not change.
std::optional<QVariant> WaybillOutPrint::value(const QString &name) const
{
    return PrintedValue(name, [this](const QString &lower) { return positionValue(lower); }, m_headerValues);
}

QVariant WaybillOutPrint::positionValue(const QString &name) const
{
    if (mdReport.isEmpty())
        return QVariant();
    if (name == u"item")
        return PrintedItem(mdReport, m_settings.showModel);
    if (name == u"postaxsum")
        return PrintedFloat(mdReport, u"taxsum");
    // An invalid value means that the name is not a position variable.
    if (name != u"possum" && name != u"possumwonds")
        return QVariant();
    const double amount = PrintedFloat(mdReport, u"amount");
    const double onvalue = PrintedFloat(mdReport, u"onvalue");
    const double nds = PrintedFloat(mdReport, u"nds");
    if (name == u"possumwonds")
        return PrintedPositionSums(amount, PrintedFloat(mdReport, u"price2"), onvalue, nds).withoutVAT;
    // With printType 0 the price field holds the net price by now, so the gross price has to come
    // from price2; otherwise price was left as it was.
    const double price = PrintedFloat(mdReport, m_settings.printType != 0 ? u"price" : u"price2");
    return PrintedPositionSums(amount, price, onvalue, nds).withVAT;
}

// The header's variables, answered from here on for every row.
QHash<QString, QVariant> WaybillOutPrint::headerValues(const WaybillOutPrintHeader &h) const
{
    QHash<QString, QVariant> values = EntReportValues(h.ent);
    // Keys are in lower case, as the lookup expects, and would replace an enterprise value of the
    // same name. The barcode text is the prefix and the number joined: document "15" gives
    // "WBO15".
    values.insert({
        {QStringLiteral("att"), h.att},
        {QStringLiteral("barcode"), genBarCodeFromStr(QStringLiteral("WBO") + h.docnum)},
        {QStringLiteral("curnds"), m_settings.commonNDS},
        {QStringLiteral("docnum"), h.docnum},
        {QStringLiteral("docdate"), h.docdate},
        {QStringLiteral("kafullname"), h.kafullname},
        {QStringLiteral("kaaddr"), h.kaaddr},
        {QStringLiteral("kaphone"), h.kaphone},
        {QStringLiteral("reason"), h.reason},
        {QStringLiteral("printtype"), m_settings.printType},
        {QStringLiteral("pricedisplayformatex"), m_settings.priceFormatEx},
        {QStringLiteral("matdisplayformat"), m_settings.amountFormat},
        {QStringLiteral("personname"), h.personname},
        {QStringLiteral("received"), h.received},
        {QStringLiteral("sumnds"), h.sumnds},
        {QStringLiteral("sumall"), h.sumall},
    });
    return values;
}

void WaybillOutPrint::bind(report::Report &report)
{
    report.setMainDataSet(&mdReport);
    report.bindDataSet(TaxesDataSet, &mdTaxes);
    // The report now holds pointers to both data sets and a callback into this object, so this
    // object must outlive it. Print meets this with a local report.
    report.setValueCallback([this](const QString &name) { return value(name); });
}

bool WaybillOutPrint::Print(bool showIt)
{
    if (mdReport.isEmpty())
        return false;
    report::Report report;
    bind(report);
    return ShowRep(report, ReportTemplate, showIt, true);
}
