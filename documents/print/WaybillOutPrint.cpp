/*
 * Turns an outgoing waybill into the data of one printed form and shows it on that form's
 * template. The constructor does the work in a fixed order: it copies the positions into mdReport,
 * recalculates each row in place, adds its taxes to mdTaxes or mdInvTaxes, and sorts last. After
 * that, value() answers the template's variables from a header table filled once and from the
 * current row of mdReport, so moving that dataset changes the answers. The form in m_settings
 * decides the template, net or stored prices, and which tax table is filled with what.
 */
#include "documents/print/WaybillOutPrint.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/StockRests.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ReportFiles.h"
#include "documents/model/DocModel.h"
#include "documents/model/DocPosTable.h"
#include "documents/print/EntVariables.h"
#include "documents/print/PrintedPositions.h"
#include "documents/rules/PosSums.h"
#include "platform/report/Report.h"

#include <QHash>

namespace {

// Each name serves both as the table's object name and as the name bind() gives to the report, so
// the two cannot drift apart.
const QString TaxesDataSet = QStringLiteral("FsrcTaxes");
const QString InvTaxesDataSet = QStringLiteral("FsrcInvTaxes");
// Shown in place of a payment's number or date that the waybill lacks.
const QString NoPayment = QStringLiteral("__________");

QString templateOf(WaybillOutForm form)
{
    switch (form) {
    case WaybillOutForm::Invoice:
        return QStringLiteral("Waybill_Invoice.frf");
    case WaybillOutForm::Order:
        return QStringLiteral("Waybill_Out_Order.frf");
    case WaybillOutForm::WorkAct:
        return QStringLiteral("Waybill_Out_Work.frf");
    case WaybillOutForm::Torg12:
        return QStringLiteral("Waybill_Torg12.frf");
    case WaybillOutForm::Account:
        return QStringLiteral("WaybillAcc_Out.frf");
    // The plain waybill leaves the switch for the return below, which also covers a value outside
    // the enumerators. With no default label, a compiler can warn when a new form has no case.
    case WaybillOutForm::Waybill:
        break;
    }
    return QStringLiteral("Waybill_Out.frf");
}

// Both tax tables share this structure, though taxcustom is filled only in the VAT rows of
// addVATOfPosition.
void createTaxTable(TMemoryDataSet &table, const QString &name)
{
    table.setObjectName(name);
    table.addField(QStringLiteral("taxid"), TFieldType::Integer);
    table.addField(QStringLiteral("name"), TFieldType::String, 255);
    table.addField(QStringLiteral("onvalue"), TFieldType::Float);
    table.addField(QStringLiteral("taxsum"), TFieldType::Float);
    table.addField(QStringLiteral("taxcustom"), TFieldType::Float);
    table.createDataSet();
}

// Writes to the current row, which the callers have put into edit or append state beforehand.
void setValue(TDataSet &table, QStringView field, const QVariant &value)
{
    table.fieldByName(field)->setValue(value);
}

} // namespace

// The form is not a session setting and stays Waybill here, so a caller that wants another one
// sets it before building the print.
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

QList<PrintedTax> LoadPrintedTaxes(TdnSocketConnection &connection)
{
    const std::unique_ptr<TdnClientDataSet> list = OpenProvider(connection, QStringLiteral("pTaxes_ListP"));
    QList<PrintedTax> taxes;
    for (list->first(); !list->eof(); list->next())
        taxes.append({list->fieldByName(u"taxid")->asInteger(), list->fieldByName(u"name")->asString()});
    return taxes;
}

// m_settings must stay declared before m_headerValues in the class: members are initialized in
// that order, and headerValues() already reads the common VAT rate, the formats and the print type
// from it.
WaybillOutPrint::WaybillOutPrint(const DocModel &doc, const WaybillOutPrintHeader &header, const QList<PrintedTax> &taxes,
                                 WaybillOutPrintSettings settings)
    : m_settings(std::move(settings)), m_headerValues(headerValues(header))
{
    mdReport.setObjectName(QStringLiteral("mdReport"));
    createTaxTable(mdTaxes, TaxesDataSet);
    createTaxTable(mdInvTaxes, InvTaxesDataSet);

    QHash<int, QString> taxNames;
    for (const PrintedTax &tax : taxes)
        taxNames.insert(tax.taxid, tax.name);
    copyPositions(doc);
    for (mdReport.first(); !mdReport.eof(); mdReport.next()) {
        mdReport.edit();
        // Comes first because the VAT lines are built from the amount and price2 that it writes.
        preparePosition();
        addTaxesOfPosition(taxNames);
        if (m_settings.form == WaybillOutForm::Invoice)
            addVATOfPosition();
        mdReport.post();
    }
    // Sorting waits until the rows are final and posted; the other forms keep the order of
    // copyPositions.
    if (m_settings.form == WaybillOutForm::Waybill)
        SortPrintedPositions(mdReport, m_settings.sortField, m_settings.sortDesc);
    // The loop leaves mdReport past its last row, while value() needs a current one.
    mdReport.first();
    mdTaxes.first();
    mdInvTaxes.first();
}

// The invoice and the goods waybill form print prices without VAT whatever the setting.
int WaybillOutPrint::effectivePrintType() const
{
    const bool net = m_settings.form == WaybillOutForm::Invoice || m_settings.form == WaybillOutForm::Torg12;
    // Prices, row sums and the template's printtype variable all depend on this result, so they
    // agree: an invoice with 1 in the settings gets 0 in all three.
    return net ? 0 : m_settings.printType;
}

// The stored fields of mdDet with price2 and, for a document that keeps no
// tax sum of its own, taxsum; the positions in the order the grid shows them.
void WaybillOutPrint::copyPositions(const DocModel &doc)
{
    CopyPositions(doc.mdDet, mdReport, {QStringLiteral("price2"), QStringLiteral("taxsum")});
}

void WaybillOutPrint::preparePosition()
{
    const double price = PrintedFloat(mdReport, u"price");
    // Saved before price may be replaced by the net one, because the row sums and VAT lines are
    // worked out from the stored price.
    setValue(mdReport, u"price2", price);
    if (mdReport.fieldByName(u"postype")->asInteger() == ptService)
        setValue(mdReport, u"amount",
                 EffectiveAmount(PrintedFloat(mdReport, u"amount"), PrintedFloat(mdReport, u"norm")));
    // Starts from the local copy of the stored price, with the position's own VAT rate.
    if (effectivePrintType() == 0)
        setValue(mdReport, u"price", NetUnitPrice(price, PrintedFloat(mdReport, u"nds")));
}

// Each extra tax with a rate counts in the position's tax sum; a tax of the
// reference book also gets its line in the table of extra taxes.
void WaybillOutPrint::addTaxesOfPosition(const QHash<int, QString> &taxNames)
{
    // On the invoice mdTaxes is kept for the VAT lines, so the extra taxes go to the other table.
    TMemoryDataSet &taxes = m_settings.form == WaybillOutForm::Invoice ? mdInvTaxes : mdTaxes;
    double positionTaxes = 0;
    for (const TField *field : mdReport.fields()) {
        const std::optional<int> taxid = DocPosTable::taxOfRateField(field->fieldName());
        const double rate = taxid ? field->asFloat() : 0;
        // A field that is no tax rate arrives here as 0, so this one test skips it together with
        // taxes that have no positive rate.
        if (rate <= 0)
            continue;
        // A rate without its sum column counts as 0 in the total.
        const TField *sumField = mdReport.findField(DocPosTable::taxSumField(*taxid));
        const double sum = sumField ? sumField->asFloat() : 0;
        positionTaxes += sum;
        if (!taxNames.contains(*taxid))
            continue;
        // One row per taxid: sums of 10 and 5 from two positions open the row at 0 and take it to
        // 10, then 15. The rate shown stays that of the position that opened the row.
        if (taxes.locate(QStringLiteral("taxid"), {*taxid})) {
            taxes.edit();
        } else {
            taxes.append();
            setValue(taxes, u"taxid", *taxid);
            setValue(taxes, u"name", taxNames.value(*taxid));
            setValue(taxes, u"onvalue", rate);
            setValue(taxes, u"taxsum", 0.0);
        }
        setValue(taxes, u"taxsum", PrintedFloat(taxes, u"taxsum") + sum);
        taxes.post();
    }
    // Set for every position, so one without extra taxes holds 0.
    setValue(mdReport, u"taxsum", positionTaxes);
}

// The position's VAT and sum without it on the line of its rate.
void WaybillOutPrint::addVATOfPosition()
{
    const double nds = PrintedFloat(mdReport, u"nds");
    const PrintedSums sums = PrintedPositionSums(PrintedFloat(mdReport, u"amount"), PrintedFloat(mdReport, u"price2"),
                                                 PrintedFloat(mdReport, u"onvalue"), nds);
    // If one position comes to 120 with VAT and 100 without, its rate's row gets taxsum 20 and
    // taxcustom 100; a second at the same rate with 60 and 50 raises them to 30 and 150. Positions
    // at rate 0 get a row of their own too.
    if (mdTaxes.locate(QStringLiteral("onvalue"), {nds})) {
        mdTaxes.edit();
    } else {
        mdTaxes.append();
        setValue(mdTaxes, u"taxid", 0);
        // The rate in the default locale's notation, so 18.5 reads 18,5 where the comma is the
        // decimal sign.
        setValue(mdTaxes, u"name", QLocale().toString(nds));
        setValue(mdTaxes, u"onvalue", nds);
        setValue(mdTaxes, u"taxsum", 0.0);
        setValue(mdTaxes, u"taxcustom", 0.0);
    }
    setValue(mdTaxes, u"taxsum", PrintedFloat(mdTaxes, u"taxsum") + (sums.withVAT - sums.withoutVAT));
    setValue(mdTaxes, u"taxcustom", PrintedFloat(mdTaxes, u"taxcustom") + sums.withoutVAT);
    mdTaxes.post();
}

std::optional<QVariant> WaybillOutPrint::value(const QString &name) const
{
    return PrintedValue(name, [this](const QString &lower) { return positionValue(lower); }, m_headerValues);
}

QVariant WaybillOutPrint::positionValue(const QString &name) const
{
    // A work act may print without a single position, and then there is no row to read.
    if (mdReport.isEmpty())
        return QVariant();
    // These comparisons are case-sensitive, so the name has to arrive in lower case.
    if (name == u"item")
        return PrintedItem(mdReport, m_settings.showModel);
    if (name == u"postaxsum")
        return PrintedFloat(mdReport, u"taxsum");
    const double amount = PrintedFloat(mdReport, u"amount");
    const double onvalue = PrintedFloat(mdReport, u"onvalue");
    const double nds = PrintedFloat(mdReport, u"nds");
    const PrintedSums stored = PrintedPositionSums(amount, PrintedFloat(mdReport, u"price2"), onvalue, nds);
    if (name == u"possumwonds")
        return stored.withoutVAT;
    if (name == u"possumnds" || name == u"possumwithnds")
        return stored.withVAT;
    if (name == u"posnds")
        return stored.withVAT - stored.withoutVAT;
    if (name != u"possum")
        return QVariant();
    // With print type 0 the price field holds the net price. For a stored 120 at 20% VAT that is
    // 100, and a total made from it would lose the VAT, so the sum based on price2 is used.
    if (effectivePrintType() == 0)
        return stored.withVAT;
    return PrintedPositionSums(amount, PrintedFloat(mdReport, u"price"), onvalue, nds).withVAT;
}

// The header's variables, answered from here on for every row.
QHash<QString, QVariant> WaybillOutPrint::headerValues(const WaybillOutPrintHeader &h) const
{
    QHash<QString, QVariant> values = EntReportValues(h.ent);
    // An entry here replaces one of the same name from EntReportValues. The barcode encodes the
    // number behind a prefix, so document 125 gives WBO125.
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
        {QStringLiteral("printtype"), effectivePrintType()},
        {QStringLiteral("pricedisplayformatex"), m_settings.priceFormatEx},
        {QStringLiteral("matdisplayformat"), m_settings.amountFormat},
        {QStringLiteral("personname"), h.personname},
        {QStringLiteral("received"), h.received},
        {QStringLiteral("sumnds"), h.sumnds},
        {QStringLiteral("sumall"), h.sumall},
        {QStringLiteral("notes"), h.notes},
        {QStringLiteral("kainn"), h.kainn},
        {QStringLiteral("kakpp"), h.kakpp},
        {QStringLiteral("kaokpo"), h.kaokpo},
        {QStringLiteral("kaaccount"), h.kaaccount},
        {QStringLiteral("kabank"), h.kabank},
        {QStringLiteral("kamfo"), h.kamfo},
        {QStringLiteral("shipka"), h.shipka},
        {QStringLiteral("shipkaaddr"), h.shipkaaddr},
        {QStringLiteral("shipent"), h.shipent},
        {QStringLiteral("shipentaddr"), h.shipentaddr},
        {QStringLiteral("paydocnum"), h.paydocnum.isEmpty() ? NoPayment : h.paydocnum},
        {QStringLiteral("paydocdate"), h.paydocdate.isValid() ? h.paydocdate.toString(QStringLiteral("dd.MM.yyyy")) : NoPayment},
        {QStringLiteral("todate"), h.todate.isValid() ? QVariant(h.todate) : QVariant(0)},
        {QStringLiteral("director"), h.director},
        {QStringLiteral("buh"), h.buh},
    });
    return values;
}

void WaybillOutPrint::bind(report::Report &report)
{
    // The report receives the addresses of this object's tables and a callback that holds this, so
    // the print has to outlive the report and must not be moved or copied elsewhere in between.
    report.setMainDataSet(&mdReport);
    report.bindDataSet(TaxesDataSet, &mdTaxes);
    report.bindDataSet(InvTaxesDataSet, &mdInvTaxes);
    report.setValueCallback([this](const QString &name) { return value(name); });
}

// A work act of goods alone still prints: it shows that no work was charged.
bool WaybillOutPrint::Print(bool showIt)
{
    if (mdReport.isEmpty() && m_settings.form != WaybillOutForm::WorkAct)
        return false;
    // Local to this call, so the report is gone before the tables it points to.
    report::Report report;
    bind(report);
    return ShowRep(report, templateOf(m_settings.form), showIt, true);
}
