// The templates shipped in every report language folder, read through ShowRep,
// filled with data as their printers bind it, and written to PDF.

#include "core/session/ReportFiles.h"
#include "platform/data/TMemoryDataSet.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "testsupport/client/WebTestSettings.h"

#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Values = std::map<QString, QVariant>;

// The variables of a print, answered by lower-case name.
report::ValueCallback answerFrom(const Values &values)
{
    // The callback keeps a reference to the map, not a copy. The map must therefore outlive the
    // report's use of the callback, and answers put in later are seen as well. A binding may set
    // the callback first and still add values afterwards.
    return [&values](const QString &name) -> std::optional<QVariant> {
        // Only the asked name is lowered, so the keys must already be in lower case: a template
        // asking for "DocNum" finds "docnum", while a key spelt "DocNum" in the map would not be
        // found.
        const auto found = values.find(name.toLower());
        // An absent name gives no value at all, which differs from a name bound to an empty
        // QString: that one is an answer and is returned as such. This is why the bindings list
        // their blank variables too.
        return found == values.end() ? std::nullopt : std::optional<QVariant>(found->second);
    };
}

// Builds a filled in-memory table in three steps that depend on each other: declare the fields,
// create the set, append the rows. The caller gets a plain pointer and does not delete it. The
// bindings pass the test's local owner, and their callbacks keep the same pointer to read the
// current row.
TMemoryDataSet *dataSet(QObject *owner, const QString &name, const QList<std::pair<QString, TFieldType>> &fields,
                        const QList<QVariantList> &rows)
{
    // The set is made with the owner given by the caller, so it stays usable after this function
    // returns, for as long as that owner lives.
    auto *data = new TMemoryDataSet(owner);
    data->setObjectName(name);
    // String fields get a length of 200 and the other types get 0. Texts added to the bindings
    // should stay within 200 characters.
    for (const auto &[field, type] : fields)
        data->addField(field, type, type == TFieldType::String ? 200 : 0);
    // The field list has to be complete here, because the rows below address the fields that now
    // exist.
    data->createDataSet();
    for (const QVariantList &row : rows) {
        data->append();
        // Values go in by position, so each row must list them in the order of the fields, and a
        // row must not be longer than the field list. A shorter row would leave its last fields
        // unset. An invalid QVariant stands for an empty cell.
        for (int i = 0; i < row.size(); ++i)
            data->field(i)->setValue(row[i]);
        // Each appended row is posted before the next one is started.
        data->post();
    }
    return data;
}

// What a print of each template binds: its datasets and the answers of its variables.
struct Print
{
    // The name serves three purposes: it is what ShowRep loads, it is the base of the PDF's name,
    // and it is compared with the folder's listing at the end. It must match the shipped file's
    // name exactly, including case.
    QString fileName;
    // Called once per report, after the template is loaded and before it is prepared. The
    // callbacks it installs may refer to the Values and to data sets of the QObject, so both must
    // live until the report has been prepared.
    std::function<void(report::Report &, QObject &, Values &)> bind;
    // The texts are searched for in what pdftotext extracts, with case respected. Each one has to
    // come out unbroken on one line, so keep them short and choose data values rather than
    // captions, which differ between languages.
    QStringList expected; // texts the PDF must hold, whatever the language
};

// Serves several waybill-like templates and is the base of bindInvoice. Fixed answers come from
// the map, while amounts and sums of a line are worked out from the row the report stands on. A
// change of the data here affects the expected texts of all those templates.
void bindWaybill(report::Report &report, QObject &owner, Values &values)
{
    // The totals further down follow from these rows: the amounts 1 to 45 add up to 1035, and at a
    // price of 2.5 that gives 2587.5, the value of sumall. A sixth of it is the 20 percent tax
    // included in the price, 431.25, the value of sumnds. Change the count or the price and both
    // must be changed too.
    QList<QVariantList> positions;
    for (int i = 1; i <= 45; ++i)
        positions << QVariantList{i, QStringLiteral("Goods item %1").arg(i), QStringLiteral("pcs"), double(i), 2.5, 20.0};
    TMemoryDataSet *mdReport = dataSet(&owner, QStringLiteral("mdReport"),
                                       {{QStringLiteral("posid"), TFieldType::Integer}, {QStringLiteral("matname"), TFieldType::String},
                                        {QStringLiteral("msrname"), TFieldType::String}, {QStringLiteral("amount"), TFieldType::Float},
                                        {QStringLiteral("price"), TFieldType::Float}, {QStringLiteral("nds"), TFieldType::Float}},
                                       positions);
    // The single row is what the expected text "Excise 5%" is made of: the name comes from the
    // first field and the 5 from onvalue.
    TMemoryDataSet *taxes = dataSet(&owner, QStringLiteral("mdTaxes"),
                                    {{QStringLiteral("name"), TFieldType::String}, {QStringLiteral("onvalue"), TFieldType::Float},
                                     {QStringLiteral("taxsum"), TFieldType::Float}},
                                    {{QStringLiteral("Excise"), 5.0, 12.34}});
    // The positions drive the main band. The taxes are a second set that the template reaches
    // under the name FsrcTaxes, which is not the set's own object name.
    report.setMainDataSet(mdReport);
    report.bindDataSet(QStringLiteral("FsrcTaxes"), taxes);
    // The assignment replaces everything in the map, so additions by a caller such as bindInvoice
    // must come after it. Dates are given as QDate and sums as numbers, which leaves their
    // formatting to the print; the expected "05.04.2024" is made from todate.
    values = {{QStringLiteral("docnum"), QStringLiteral("WB-0042")}, {QStringLiteral("docdate"), QDate(2024, 3, 5)},
              {QStringLiteral("entname"), QStringLiteral("Romashka Ltd")}, {QStringLiteral("entaddr"), QStringLiteral("Kyiv")},
              {QStringLiteral("entphone"), QStringLiteral("044 123")}, {QStringLiteral("entinn"), QStringLiteral("1234567890")},
              {QStringLiteral("entaccount"), QStringLiteral("2600123")}, {QStringLiteral("entbank"), QStringLiteral("First Bank")},
              {QStringLiteral("entmfo"), QStringLiteral("300001")}, {QStringLiteral("mfo"), QStringLiteral("MFO")},
              {QStringLiteral("kafullname"), QStringLiteral("Buyer Inc")}, {QStringLiteral("kaaddr"), QStringLiteral("Lviv")},
              {QStringLiteral("kaphone"), QString()}, {QStringLiteral("reason"), QStringLiteral("Contract 7")},
              {QStringLiteral("matdisplayformat"), QStringLiteral(",0.###")},
              {QStringLiteral("pricedisplayformatex"), QStringLiteral(",0.00")}, {QStringLiteral("sumall"), 2587.5},
              {QStringLiteral("sumnds"), 431.25}, {QStringLiteral("poscountstr"), QStringLiteral("forty-five")},
              {QStringLiteral("propis"), QStringLiteral("two thousand five hundred")}, {QStringLiteral("personjob"), QStringLiteral("storekeeper")},
              {QStringLiteral("personname"), QStringLiteral("Ivanov")}, {QStringLiteral("received"), QStringLiteral("Petrov")},
              {QStringLiteral("att"), QString()}, {QStringLiteral("director"), QStringLiteral("Sidorov")},
              {QStringLiteral("buh"), QStringLiteral("Kuznetsova")}, {QStringLiteral("barcode"), QStringLiteral("0123456789012")},
              {QStringLiteral("todate"), QDate(2024, 4, 5)}, {QStringLiteral("printtype"), 1}};
    // The row values the printer computes from the current position.
    report.setValueCallback([&values, mdReport](const QString &name) -> std::optional<QVariant> {
        // The template may write its variable names in any case, so the comparisons below use one
        // lowered copy.
        const QString lower = name.toLower();
        // The fields are read anew on each call, so the answers follow the report as it moves
        // through mdReport. They must not be read once outside the callback, or each line would
        // show the same row.
        const double amount = mdReport->fieldByName(u"amount")->asFloat();
        const double price = mdReport->fieldByName(u"price")->asFloat();
        if (lower == u"item")
            return mdReport->fieldByName(u"matname")->asString();
        if (lower == u"posprice")
            return price;
        if (lower == u"possum")
            return amount * price;
        // The price includes 20 percent tax, so dividing by 1.2 takes it out. For the last row, 45
        // * 2.5 = 112.5 becomes 93.75.
        if (lower == u"possumwonds")
            return amount * price / 1.2;
        // The answer is a zero of type double, so the template has a number to calculate with or
        // format.
        if (lower == u"postaxsum")
            return 0.0;
        // The map comes last, so a computed name wins over an entry of the same name. A name known
        // to neither gets no value.
        return answerFrom(values)(name);
    });
}

// The taxed invoice: the waybill's data with a VAT line per rate, the extra
// taxes apart, and the parties and payment of the invoice.
void bindInvoice(report::Report &report, QObject &owner, Values &values)
{
    // This call must come first. It assigns the whole map and would drop the invoice's own answers
    // if it ran after them. The callback it installs stays in use and sees the entries added
    // below, since it refers to the same map.
    bindWaybill(report, owner, values);
    // FsrcTaxes is bound again, now with the rate in place of the excise. The figures agree with
    // the waybill's: 2587.5 in all, less 431.25 of tax, leaves 2156.25 as the taxed base in
    // taxcustom.
    report.bindDataSet(QStringLiteral("FsrcTaxes"),
                       dataSet(&owner, QStringLiteral("mdTaxes"),
                               {{QStringLiteral("name"), TFieldType::String}, {QStringLiteral("onvalue"), TFieldType::Float},
                                {QStringLiteral("taxsum"), TFieldType::Float}, {QStringLiteral("taxcustom"), TFieldType::Float}},
                               {{QStringLiteral("20"), 20.0, 431.25, 2156.25}}));
    // The excise moves to a set of its own, and the invoice's expected "Excise 5%" has its source
    // here.
    report.bindDataSet(QStringLiteral("FsrcInvTaxes"),
                       dataSet(&owner, QStringLiteral("mdInvTaxes"),
                               {{QStringLiteral("name"), TFieldType::String}, {QStringLiteral("onvalue"), TFieldType::Float},
                                {QStringLiteral("taxsum"), TFieldType::Float}},
                               {{QStringLiteral("Excise"), 5.0, 12.34}}));
    // Inserting into a std::map keeps the entries that are already there, so this can add names
    // but not change one that bindWaybill has set. possumnds and posnds are the first row's
    // figures (1 * 2.5 = 2.5, of which about 0.42 is tax) and are given for each row alike,
    // because the callback does not compute these two.
    values.insert({{QStringLiteral("kainn"), QStringLiteral("998877")}, {QStringLiteral("kaaccount"), QStringLiteral("2600555")},
                   {QStringLiteral("kabank"), QStringLiteral("Second Bank")}, {QStringLiteral("kamfo"), QStringLiteral("300002")},
                   {QStringLiteral("shipent"), QString()}, {QStringLiteral("shipentaddr"), QString()},
                   {QStringLiteral("shipka"), QStringLiteral("Buyer Depot")}, {QStringLiteral("shipkaaddr"), QStringLiteral("Brody")},
                   {QStringLiteral("paydocnum"), QStringLiteral("PD-8")}, {QStringLiteral("paydocdate"), QStringLiteral("06.03.2024")},
                   {QStringLiteral("notes"), QString()}, {QStringLiteral("possumnds"), 2.5}, {QStringLiteral("posnds"), 0.42}});
}

// The warranty card: goods with their serial numbers and warranty periods.
void bindWarranty(report::Report &report, QObject &owner, Values &values)
{
    // The second row has no serial number, so the template is also printed with that cell blank.
    report.setMainDataSet(dataSet(&owner, QStringLiteral("mdReport"),
                                  {{QStringLiteral("matname"), TFieldType::String}, {QStringLiteral("sn"), TFieldType::String},
                                   {QStringLiteral("amount"), TFieldType::Float}},
                                  {{QStringLiteral("Drill"), QStringLiteral("SN-501"), 1.0},
                                   {QStringLiteral("Saw"), QString(), 2.0}}));
    // The word "phone" is part of the value, and the expected text is the whole "phone 044 123".
    // The check thus shows that the value is printed as it was given.
    values = {{QStringLiteral("docnum"), QStringLiteral("WC-77")}, {QStringLiteral("docdate"), QDate(2024, 3, 5)},
              {QStringLiteral("entname"), QStringLiteral("Romashka Ltd")}, {QStringLiteral("entaddr"), QStringLiteral("Kyiv")},
              {QStringLiteral("entphone"), QStringLiteral("phone 044 123")}, {QStringLiteral("kafullname"), QStringLiteral("Buyer Inc")},
              {QStringLiteral("warrantyperiod"), QStringLiteral("12 months")}};
    // No variable here depends on the current row, so the plain map lookup is enough. The names of
    // the row's own fields get no answer from it.
    report.setValueCallback(answerFrom(values));
}

// The summary of the dependent documents: each document with its positions beneath.
void bindDocsList(report::Report &report, QObject &owner, Values &values)
{
    // Documents and positions share one field list. In the document rows posnum and amount are
    // just zeros; in the position rows docid stays unset, since the hook below ties them to their
    // document by timing and not by a key.
    const QList<std::pair<QString, TFieldType>> fields{{QStringLiteral("docid"), TFieldType::Integer},
                                                       {QStringLiteral("posnum"), TFieldType::Integer},
                                                       {QStringLiteral("name"), TFieldType::String},
                                                       {QStringLiteral("amount"), TFieldType::Float}};
    TMemoryDataSet *documents = dataSet(&owner, QStringLiteral("mdReport"), fields,
                                        {{1, 0, QStringLiteral("Outgoing waybill  #OUT-1 dated 02.04.2024"), 0.0},
                                         {2, 0, QStringLiteral("Write-off  #WO-2 dated 03.04.2024"), 0.0}});
    // The positions start empty. The row hook fills them again for each document while the report
    // is being prepared.
    TMemoryDataSet *positions = dataSet(&owner, QStringLiteral("mdRepDet"), fields, {});
    report.setMainDataSet(documents);
    report.bindDataSet(QStringLiteral("mdReport"), documents);
    report.bindDataSet(QStringLiteral("mdRepDet"), positions);
    // Replaces the positions each time the report comes to a document, so the nested band finds
    // just that document's goods. The hook holds plain pointers to both sets, which must still
    // exist when the report is prepared.
    report.setRowHook([documents, positions](const QString &dataset) {
        // The hook is told the name of the data set concerned. Calls for any other set are
        // ignored; refilling the positions on a call for mdRepDet would change the set while it is
        // being walked through.
        if (dataset.compare(u"mdReport", Qt::CaseInsensitive) != 0)
            return;
        const int docid = documents->fieldByName(u"docid")->asInteger();
        // The earlier document's goods must go first. Without this, the second document would list
        // "Goods of document 1" as well as its own.
        positions->emptyDataSet();
        positions->append();
        // Each document gets exactly one position, numbered 1. Document 2 gets "Goods of document
        // 2" with an amount of 2 * 2.5 = 5. Both names are among the expected texts, which shows
        // that the hook ran for each document.
        positions->fieldByName(u"posnum")->setValue(1);
        positions->fieldByName(u"name")->setValue(QStringLiteral("Goods of document %1").arg(docid));
        positions->fieldByName(u"amount")->setValue(docid * 2.5);
        positions->post();
    });
    values = {{QStringLiteral("entname"), QStringLiteral("Romashka Ltd")}, {QStringLiteral("entaddr"), QStringLiteral("Kyiv")},
              {QStringLiteral("entphone"), QString()}, {QStringLiteral("reptitle"), QStringLiteral("Documents that use IN-5")}};
    report.setValueCallback(answerFrom(values));
}

// Goods lines "<name> 1" … "<name> <count>" of amount(i) pieces at `price`,
// bound as mdReport; the variables answer from `values`, each line's sum as possum.
void bindGoodsLines(report::Report &report, QObject &owner, const Values &values, const QString &name, int count,
                    const std::function<double(int)> &amount, double price)
{
    // The amount function is called only in this loop, so a temporary lambda will do. The values
    // map is different: the callback below keeps a reference to it, and it must live until the
    // report is prepared.
    QList<QVariantList> positions;
    // Counting starts at 1 in the names and in what amount receives. A count of 0 would bind an
    // empty set.
    for (int i = 1; i <= count; ++i)
        positions << QVariantList{QStringLiteral("%1 %2").arg(name).arg(i), QStringLiteral("pcs"), amount(i), price};
    TMemoryDataSet *mdReport = dataSet(&owner, QStringLiteral("mdReport"),
                                       {{QStringLiteral("matname"), TFieldType::String}, {QStringLiteral("msrname"), TFieldType::String},
                                        {QStringLiteral("amount"), TFieldType::Float}, {QStringLiteral("price"), TFieldType::Float}},
                                       positions);
    report.setMainDataSet(mdReport);
    // The same set is the main one and is also reachable by its name, for templates that refer to
    // it explicitly.
    report.bindDataSet(QStringLiteral("mdReport"), mdReport);
    report.setValueCallback([&values, mdReport](const QString &variable) -> std::optional<QVariant> {
        // Only possum needs the current row. It is tested before the map, so an entry "possum" in
        // values would have no effect.
        if (variable.compare(u"possum", Qt::CaseInsensitive) == 0)
            return mdReport->fieldByName(u"price")->asFloat() * mdReport->fieldByName(u"amount")->asFloat();
        return answerFrom(values)(variable);
    });
}

void bindWriteOff(report::Report &report, QObject &owner, Values &values)
{
    // The sum in words is a fixed text chosen to fit the lines bound below: 1 * 5 + 2 * 5 = 15,
    // hence "fifteen". The blank person2 and person3 leave two places of the commission empty.
    values = {{QStringLiteral("docnum"), QStringLiteral("WO-7")}, {QStringLiteral("docdate"), QStringLiteral("02.05.2024")},
              {QStringLiteral("entname"), QStringLiteral("Romashka Ltd")}, {QStringLiteral("entaddr"), QStringLiteral("Kyiv")},
              {QStringLiteral("whouseout"), QStringLiteral("Cold store")}, {QStringLiteral("reason"), QStringLiteral("Spoilt")},
              {QStringLiteral("chairman"), QStringLiteral("Koval")}, {QStringLiteral("person1"), QStringLiteral("Melnyk")},
              {QStringLiteral("person2"), QString()}, {QStringLiteral("person3"), QString()},
              {QStringLiteral("propis"), QStringLiteral("fifteen")}, {QStringLiteral("pricedisplayformatex"), QStringLiteral(",0.00")}};
    // The amount equals the line number, and "Written-off goods 2" is the last line, so finding it
    // shows that the set was printed to its end.
    bindGoodsLines(report, owner, values, QStringLiteral("Written-off goods"), 2, [](int i) { return double(i); }, 5.0);
}

// A return of three positions to a supplier, with its power of attorney.
void bindReturnDocument(report::Report &report, QObject &owner, Values &values)
{
    // The lines come to 10, 20 and 30. None of the answers below contains the digits 60, so the
    // expected text "60" has to come from a total of these lines; "sixty" in propis is separate
    // fixed text.
    QList<QVariantList> positions;
    for (int i = 1; i <= 3; ++i)
        positions << QVariantList{QStringLiteral("Returned goods %1").arg(i), QStringLiteral("kg"), double(i), 10.0};
    TMemoryDataSet *mdReport = dataSet(&owner, QStringLiteral("mdReport"),
                                       {{QStringLiteral("matname"), TFieldType::String}, {QStringLiteral("msrname"), TFieldType::String},
                                        {QStringLiteral("amount"), TFieldType::Float}, {QStringLiteral("price"), TFieldType::Float}},
                                       positions);
    report.setMainDataSet(mdReport);
    report.bindDataSet(QStringLiteral("mdReport"), mdReport);
    values = {{QStringLiteral("docnum"), QStringLiteral("RT-7")}, {QStringLiteral("docdate"), QStringLiteral("03.06.2024")},
              {QStringLiteral("entname"), QStringLiteral("Romashka Ltd")}, {QStringLiteral("entaddr"), QStringLiteral("Kyiv")},
              {QStringLiteral("entphone"), QString()}, {QStringLiteral("kafullname"), QStringLiteral("Sunrise Supply")},
              {QStringLiteral("personname"), QStringLiteral("Ivanov")}, {QStringLiteral("received"), QStringLiteral("Driver Petrov")},
              {QStringLiteral("att"), QStringLiteral("No. A-5 of 01.06.2024")}, {QStringLiteral("reason"), QString()},
              {QStringLiteral("propis"), QStringLiteral("sixty")}, {QStringLiteral("pricedisplayformatex"), QStringLiteral(",0.00")}};
    // The sum follows the current row, and the other names fall through to the map. The map must
    // outlive this callback, as it is held by reference.
    report.setValueCallback([&values, mdReport](const QString &name) -> std::optional<QVariant> {
        if (name.toLower() == u"possum")
            return mdReport->fieldByName(u"price")->asFloat() * mdReport->fieldByName(u"amount")->asFloat();
        return answerFrom(values)(name);
    });
}

// An inventory's count sheet: a shortage of nuts and a surplus of bolts, as
// the inventory's print binds them.
void bindInventory(report::Report &report, QObject &owner, Values &values)
{
    // Four of the fields carry both sides of the count. As the callback uses them, amount and
    // price are the recorded side, while discount and nds hold the counted amount and its price.
    // The nuts go from 10 to 7 at 2.0, the bolts from 4 to 6 at 3.0.
    TMemoryDataSet *mdReport = dataSet(
        &owner, QStringLiteral("mdReport"),
        {{QStringLiteral("matname"), TFieldType::String}, {QStringLiteral("msrname"), TFieldType::String},
         {QStringLiteral("amount"), TFieldType::Float}, {QStringLiteral("price"), TFieldType::Float},
         {QStringLiteral("discount"), TFieldType::Float}, {QStringLiteral("nds"), TFieldType::Float}},
        {{QStringLiteral("Counted nuts"), QStringLiteral("pcs"), 10.0, 2.0, 7.0, 2.0},
         {QStringLiteral("Counted bolts"), QStringLiteral("pcs"), 4.0, 3.0, 6.0, 3.0}});
    report.setMainDataSet(mdReport);
    report.bindDataSet(QStringLiteral("mdReport"), mdReport);
    values = {{QStringLiteral("docnum"), QStringLiteral("INV-12")}, {QStringLiteral("docdate"), QStringLiteral("02.05.2024")},
              {QStringLiteral("entname"), QStringLiteral("Romashka Ltd")}, {QStringLiteral("whname"), QStringLiteral("Cold store")},
              {QStringLiteral("reason"), QStringLiteral("Year end")}, {QStringLiteral("chairman"), QStringLiteral("Koval")},
              {QStringLiteral("person1"), QStringLiteral("Melnyk")}, {QStringLiteral("person2"), QString()},
              {QStringLiteral("person3"), QString()}, {QStringLiteral("propis"), QString()},
              {QStringLiteral("basecurrname"), QStringLiteral("UAH")}};
    report.setValueCallback([&values, mdReport](const QString &name) -> std::optional<QVariant> {
        const QString lower = name.toLower();
        // A short way to read a field of the current row as a number. The field must be one of
        // those declared above.
        const auto number = [mdReport](QStringView field) { return mdReport->fieldByName(field)->asFloat(); };
        // Counted value less recorded value, worked out ahead because three of the names below use
        // it. Nuts give 7 * 2 - 10 * 2 = -6, bolts give 6 * 3 - 4 * 3 = 6.
        const double diffsum = number(u"discount") * number(u"nds") - number(u"amount") * number(u"price");
        if (lower == u"calcsum")
            return number(u"amount") * number(u"price");
        if (lower == u"realsum")
            return number(u"discount") * number(u"nds");
        if (lower == u"diffsum")
            return diffsum;
        // The difference is split into two columns by its sign. The shortage column keeps the -6
        // of the nuts and shows 0 for the bolts.
        if (lower == u"diffsum1")
            return std::min(diffsum, 0.0);
        // The surplus column is the mirror of it: 0 for the nuts and 6 for the bolts. For any row
        // the two columns add up to diffsum.
        if (lower == u"diffsum2")
            return std::max(diffsum, 0.0);
        // The difference in pieces and not in money: -3 for the nuts and 2 for the bolts.
        if (lower == u"diff")
            return number(u"discount") - number(u"amount");
        return answerFrom(values)(name);
    });
}

// An opening balance: the goods of two warehouses.
void bindOpeningBalance(report::Report &report, QObject &owner, Values &values)
{
    // Both rows are worth 12 (3 * 4 and 2 * 6), which makes the 24 of sumall and the "twenty-four"
    // of propis. The tax included at 20 percent is a sixth of that, the 4 in sumnds.
    TMemoryDataSet *mdReport = dataSet(
        &owner, QStringLiteral("mdReport"),
        {{QStringLiteral("matname"), TFieldType::String}, {QStringLiteral("whname"), TFieldType::String},
         {QStringLiteral("msrname"), TFieldType::String}, {QStringLiteral("amount"), TFieldType::Float},
         {QStringLiteral("price"), TFieldType::Float}},
        {{QStringLiteral("Found goods 1"), QStringLiteral("Main store"), QStringLiteral("pcs"), 3.0, 4.0},
         {QStringLiteral("Found goods 2"), QStringLiteral("Back store"), QStringLiteral("pcs"), 2.0, 6.0}});
    report.setMainDataSet(mdReport);
    // The date is given as a QDate, yet the expected text is "02.05.2024" for all languages. The
    // check therefore also covers how the print turns a date into text, unlike the bindings that
    // pass docdate as a ready string.
    values = {{QStringLiteral("docnum"), QStringLiteral("OB-3")}, {QStringLiteral("docdate"), QDate(2024, 5, 2)},
              {QStringLiteral("entname"), QStringLiteral("Romashka Ltd")}, {QStringLiteral("reason"), QStringLiteral("Start")},
              {QStringLiteral("pricedisplayformatex"), QStringLiteral(",0.00")}, {QStringLiteral("sumall"), 24.0},
              {QStringLiteral("sumnds"), 4.0}, {QStringLiteral("propis"), QStringLiteral("twenty-four")}};
    report.setValueCallback([&values, mdReport](const QString &name) -> std::optional<QVariant> {
        if (name.compare(u"possum", Qt::CaseInsensitive) == 0)
            return mdReport->fieldByName(u"price")->asFloat() * mdReport->fieldByName(u"amount")->asFloat();
        return answerFrom(values)(name);
    });
}

// A contract with a customer: its goods and the parties, terms and sums.
void bindContract(report::Report &report, QObject &owner, Values &values)
{
    // The totals are passed as finished text and must agree with the goods bound below: amounts of
    // 10, 20 and 30 make 60, and at a price of 4 they make 240.00. Nothing here calculates them.
    values = {{QStringLiteral("docnum"), QStringLiteral("CT-12")}, {QStringLiteral("docdate"), QStringLiteral("01.03.2024")},
              {QStringLiteral("kain"), QStringLiteral("Buyer Inc")}, {QStringLiteral("kaout"), QStringLiteral("Romashka Ltd")},
              {QStringLiteral("todate"), QStringLiteral("28.02.2025")}, {QStringLiteral("currname"), QStringLiteral("UAH")},
              {QStringLiteral("personname"), QStringLiteral("Hrytsenko")}, {QStringLiteral("summall"), QStringLiteral("240.00")},
              {QStringLiteral("summamount"), QStringLiteral("60")}, {QStringLiteral("notes"), QStringLiteral("Yearly terms")},
              {QStringLiteral("pricedisplayformatex"), QStringLiteral(",0.00")}};
    // The map is passed after it has been filled, but the order is not essential, since the goods'
    // callback refers to the map and looks names up when asked.
    bindGoodsLines(report, owner, values, QStringLiteral("Contracted goods"), 3, [](int i) { return double(i * 10); }, 4.0);
}

// A movement between warehouses, as the document printer binds it; the sum in
// words comes from the total the template puts in the tag of mPropis.
void bindMovementDocument(report::Report &report, QObject &owner, Values &values)
{
    // Each row also has an article number, which the other two movement templates print and their
    // checks look for as "ART-3". The amounts 1 to 3 at a price of 10 give the total of 60 that
    // the sum in words is tested with.
    QList<QVariantList> positions;
    for (int i = 1; i <= 3; ++i)
        positions << QVariantList{QStringLiteral("Moved goods %1").arg(i), QStringLiteral("kg"), double(i), 10.0,
                                  QStringLiteral("ART-%1").arg(i), 20.0};
    TMemoryDataSet *mdReport = dataSet(&owner, QStringLiteral("mdReport"),
                                       {{QStringLiteral("matname"), TFieldType::String}, {QStringLiteral("msrname"), TFieldType::String},
                                        {QStringLiteral("amount"), TFieldType::Float}, {QStringLiteral("price"), TFieldType::Float},
                                        {QStringLiteral("artikul"), TFieldType::String}, {QStringLiteral("nds"), TFieldType::Float}},
                                       positions);
    report.setMainDataSet(mdReport);
    // The same answers serve three templates, so the map holds more names than any single one may
    // ask for. propis is answered with "sixty" here, but an object named mPropis has its text
    // replaced by the hook at the end.
    values = {{QStringLiteral("docnum"), QStringLiteral("MV-9")}, {QStringLiteral("docdate"), QDate(2024, 6, 1)},
              {QStringLiteral("entname"), QStringLiteral("Romashka Ltd")}, {QStringLiteral("entaddr"), QStringLiteral("Kyiv")},
              {QStringLiteral("entphone"), QString()}, {QStringLiteral("entinn"), QStringLiteral("1234567890")},
              {QStringLiteral("entokpo"), QStringLiteral("12345678")}, {QStringLiteral("whouseout"), QStringLiteral("Main store")},
              {QStringLiteral("whousein"), QStringLiteral("Shop 2")}, {QStringLiteral("personout"), QStringLiteral("Ivanov")},
              {QStringLiteral("personin"), QStringLiteral("Petrov")}, {QStringLiteral("reason"), QString()},
              {QStringLiteral("propis"), QStringLiteral("sixty")}, {QStringLiteral("matdisplayformat"), QStringLiteral(",0.###")},
              {QStringLiteral("pricedisplayformatex"), QStringLiteral(",0.00")}};
    report.setValueCallback([&values, mdReport](const QString &name) -> std::optional<QVariant> {
        const QString lower = name.toLower();
        // Read on each call, before the name is known, so the report must have a current row
        // whenever it asks for a variable.
        const double price = mdReport->fieldByName(u"price")->asFloat();
        if (lower == u"item")
            return mdReport->fieldByName(u"matname")->asString();
        if (lower == u"posprice")
            return price;
        // In this binding possumnds is simply price times amount; the nds field of the row does
        // not enter into it. The lines give 10, 20 and 30.
        if (lower == u"possumnds")
            return price * mdReport->fieldByName(u"amount")->asFloat();
        return answerFrom(values)(name);
    });
    // The template's own total reaches the test through the tag. Putting the tag into the text
    // makes it visible in the PDF: "Sum: words for 60" appears only if the total was already
    // calculated and stored as "60" when the object was printed. A text set without the tag would
    // prove nothing about the total.
    report.setBeforePrint(QStringLiteral("mPropis"), [](report::PrintedObject &object) {
        object.text = QStringLiteral("Sum: words for ") + object.tag;
    });
}

// A tax waybill: its own rows and the digits of both tax ids in boxes.
void bindTaxWaybill(report::Report &report, QObject &owner, Values &values)
{
    // Field names are given here in mixed case, as in the movement list below. The one row agrees
    // with the sums in the map: 4 * 25 = 100 before tax and 20 of tax at 20 percent.
    report.setMainDataSet(dataSet(&owner, QStringLiteral("mdReport"),
                                  {{QStringLiteral("MATNAME"), TFieldType::String}, {QStringLiteral("MSRNAME"), TFieldType::String},
                                   {QStringLiteral("amount"), TFieldType::Float}, {QStringLiteral("price"), TFieldType::Float},
                                   {QStringLiteral("ondate"), TFieldType::Date}, {QStringLiteral("summ"), TFieldType::Float}},
                                  {{QStringLiteral("Taxed goods"), QStringLiteral("pcs"), 4.0, 25.0, QDate(2024, 7, 2), 100.0}}));
    values = {{QStringLiteral("ondate"), QDate(2024, 7, 2)}, {QStringLiteral("docnum"), QStringLiteral("TX-31")},
              {QStringLiteral("condition"), QStringLiteral("Contract 5")}, {QStringLiteral("form"), QStringLiteral("Bank transfer")},
              {QStringLiteral("personname"), QStringLiteral("Sidorova")}, {QStringLiteral("nds"), 20.0},
              {QStringLiteral("addcharges"), 0}, {QStringLiteral("discountadd"), 0}, {QStringLiteral("discountdec"), 0},
              {QStringLiteral("summwonds"), 100.0}, {QStringLiteral("summnds"), 20.0},
              {QStringLiteral("entfullname"), QStringLiteral("Romashka Ltd")}, {QStringLiteral("entphone"), QStringLiteral("044 123")},
              {QStringLiteral("entcertno"), QStringLiteral("C-100")}, {QStringLiteral("entadress"), QStringLiteral("Kyiv")},
              {QStringLiteral("kafullname"), QStringLiteral("Buyer Inc")}, {QStringLiteral("kaphone"), QString()},
              {QStringLiteral("kacertno"), QString()}, {QStringLiteral("kaadress"), QStringLiteral("Lviv")}};
    // The boxes are variables numbered from 1 to 12, such as entinn1 and kainn12. They are added
    // after the map is assigned, because the assignment would remove them.
    for (int i = 1; i <= 12; ++i) {
        // Ten digits fill the first ten boxes: 1 to 9, then 10 % 10 = 0. Boxes 11 and 12 get an X,
        // as the unused places of a shorter number.
        values[QStringLiteral("entinn%1").arg(i)] = i <= 10 ? QString::number(i % 10) : QStringLiteral("X");
        // The other party has no number at all, so its boxes are all crossed out.
        values[QStringLiteral("kainn%1").arg(i)] = QStringLiteral("X");
    }
    report.setValueCallback(answerFrom(values));
}

void bindMovement(report::Report &report, QObject &owner, Values &values)
{
    QList<QVariantList> rows;
    // The row kinds repeat in a cycle of seven, so 60 rows show each of them at least eight times.
    const int kinds[] = {1, -1, 4, 5, -5, 6, -6};
    // Everything in a row derives from its index. Row 59, the last, is D-59 on 29.02.2024 (59 days
    // after 1 January in a leap year) with an amount of 60. D-59 is an expected text, which shows
    // that the list was printed to its end. Only rows of kind 4 name a second warehouse; the
    // others leave it null. Those rows supply the expected "Main -> Shop".
    for (int i = 0; i < 60; ++i)
        rows << QVariantList{kinds[i % 7], QStringLiteral("D-%1").arg(i), QDateTime(QDate(2024, 1, 1).addDays(i), QTime(9, 0)),
                             QStringLiteral("Partner %1").arg(i % 5), double(i + 1), 10.5, QStringLiteral("UAH"),
                             QStringLiteral("Main"), kinds[i % 7] == 4 ? QVariant(QStringLiteral("Shop")) : QVariant(), double(100 + i)};
    report.setMainDataSet(dataSet(&owner, QStringLiteral("cdsView"),
                                  {{QStringLiteral("WTYPE"), TFieldType::Integer}, {QStringLiteral("NUM"), TFieldType::String},
                                   {QStringLiteral("ONDATE"), TFieldType::DateTime}, {QStringLiteral("kagentname"), TFieldType::String},
                                   {QStringLiteral("AMOUNT"), TFieldType::Float}, {QStringLiteral("PRICE"), TFieldType::Float},
                                   {QStringLiteral("SHORTNAME"), TFieldType::String}, {QStringLiteral("FROMWH"), TFieldType::String},
                                   {QStringLiteral("ToWH"), TFieldType::String}, {QStringLiteral("remain"), TFieldType::Float}},
                                  rows));
    // The totals are fixed texts that the test does not derive from the rows. They agree with one
    // another at the price of 10.5: 880 pieces make 9,240.00 and 450 make 4,725.00. The
    // underscores are an ordinary string value, printed where the period has no end date.
    values = {{QStringLiteral("basecurrname"), QStringLiteral("UAH")}, {QStringLiteral("wname"), QStringLiteral("Main")},
              {QStringLiteral("matname"), QStringLiteral("Hammer")}, {QStringLiteral("personname"), QString()},
              {QStringLiteral("measure"), QStringLiteral("pcs")}, {QStringLiteral("fromdate"), QStringLiteral("01.01.2024")},
              {QStringLiteral("todate"), QStringLiteral("__________")}, {QStringLiteral("amountin"), QStringLiteral("880 pcs")},
              {QStringLiteral("amountout"), QStringLiteral("450 pcs")}, {QStringLiteral("totalin"), QStringLiteral("9,240.00 UAH")},
              {QStringLiteral("totalout"), QStringLiteral("4,725.00 UAH")}, {QStringLiteral("received"), QString()},
              {QStringLiteral("att"), QString()}};
    report.setValueCallback(answerFrom(values));
}

void bindReservations(report::Report &report, QObject &owner, Values &values)
{
    // An invalid QVariant, used for the cells that the last row leaves empty.
    const QVariant none;
    // The first three rows belong to one document. Its leading row has posid equal to pid (-12)
    // and the amount 5; the next two carry that pid and split it into 2 and 3. The last row has no
    // document, date, price or parent. This covers both a group with details and a row standing
    // alone. An invalid QTime with a valid date is taken by QDateTime as midnight.
    report.setMainDataSet(dataSet(&owner, QStringLiteral("mdMain"),
                                  {{QStringLiteral("wtype"), TFieldType::Integer}, {QStringLiteral("num"), TFieldType::String},
                                   {QStringLiteral("ondate"), TFieldType::DateTime}, {QStringLiteral("kagentname"), TFieldType::String},
                                   {QStringLiteral("name"), TFieldType::String}, {QStringLiteral("amount"), TFieldType::Float},
                                   {QStringLiteral("price"), TFieldType::Float}, {QStringLiteral("pricein"), TFieldType::Float},
                                   {QStringLiteral("shortname"), TFieldType::String}, {QStringLiteral("posid"), TFieldType::Integer},
                                   {QStringLiteral("pid"), TFieldType::Integer}},
                                  {{-1, QStringLiteral("OUT-7"), QDateTime(QDate(2024, 5, 1), QTime()), QStringLiteral("Buyer"),
                                    QStringLiteral("Main"), 5.0, 12.0, 9.5, QStringLiteral("UAH"), -12, -12},
                                   {-1, QStringLiteral("OUT-7"), QDateTime(QDate(2024, 5, 1), QTime()), QStringLiteral("Buyer"),
                                    QStringLiteral("Main"), 2.0, 12.0, 9.5, QStringLiteral("UAH"), 3, -12},
                                   {-1, QStringLiteral("OUT-7"), QDateTime(QDate(2024, 5, 1), QTime()), QStringLiteral("Buyer"),
                                    QStringLiteral("Main"), 3.0, 12.0, 9.5, QStringLiteral("UAH"), 4, -12},
                                   {0, QString(), none, QString(), QStringLiteral("Shop"), 1.0, none, none, QString(), 10, none}}));
    // The totals count each reservation once: 5 for the document and 1 for the lone row make 6,
    // and at 9.5 that is 57.00. Adding up all four rows would count the details twice and give 11.
    values = {{QStringLiteral("entname"), QStringLiteral("Romashka Ltd")}, {QStringLiteral("entaddr"), QStringLiteral("Kyiv")},
              {QStringLiteral("entphone"), QStringLiteral("044 123")}, {QStringLiteral("basecurrname"), QStringLiteral("UAH")},
              {QStringLiteral("wname"), QStringLiteral("All")}, {QStringLiteral("matname"), QStringLiteral("Hammer")},
              {QStringLiteral("measure"), QStringLiteral("pcs")}, {QStringLiteral("personname"), QString()},
              {QStringLiteral("fromdate"), QStringLiteral("__________")}, {QStringLiteral("todate"), QStringLiteral("__________")},
              {QStringLiteral("amountin"), QStringLiteral("6 pcs")}, {QStringLiteral("totalin"), QStringLiteral("57.00")}};
    report.setValueCallback(answerFrom(values));
}

// A sale of 100.00 and the return of 30.00 of it.
void bindCardTurnover(report::Report &report, QObject &owner, Values &values)
{
    // Both rows store a positive total, and the kind tells them apart: -1 for the sale (2 * 50 =
    // 100) and 6 for the return (30). The expected "-30" means that the minus sign has to be
    // produced by the print, since the data does not hold it.
    TMemoryDataSet *rows = dataSet(
        &owner, QStringLiteral("mdTurnover"),
        {{QStringLiteral("wtype"), TFieldType::Integer}, {QStringLiteral("num"), TFieldType::String},
         {QStringLiteral("ondate"), TFieldType::DateTime}, {QStringLiteral("matname"), TFieldType::String},
         {QStringLiteral("amount"), TFieldType::Float}, {QStringLiteral("price"), TFieldType::Float},
         {QStringLiteral("shortname"), TFieldType::String}, {QStringLiteral("discount"), TFieldType::Float},
         {QStringLiteral("total"), TFieldType::Float}},
        {{-1, QStringLiteral("OUT-11"), QDateTime(QDate(2024, 3, 2), QTime(10, 0)), QStringLiteral("Sold goods"), 2.0, 50.0,
          QStringLiteral("UAH"), 5.0, 100.0},
         {6, QStringLiteral("RET-12"), QDateTime(QDate(2024, 3, 9), QTime(10, 0)), QStringLiteral("Returned goods"), 1.0, 30.0,
          QStringLiteral("UAH"), 5.0, 30.0}});
    report.bindDataSet(QStringLiteral("mdTurnover"), rows);
    report.setMainDataSet(rows);
    // The total is the sale less the return, 100 - 30 = 70. It is a number, so its decimals depend
    // on the language, and the expected text is just "70".
    values = {{QStringLiteral("cardnum"), QStringLiteral("DC-0042")}, {QStringLiteral("holder"), QStringLiteral("Anna Buyer")},
              {QStringLiteral("fromdate"), QStringLiteral("01.03.2024")}, {QStringLiteral("todate"), QStringLiteral("31.03.2024")},
              {QStringLiteral("poscount"), 1}, {QStringLiteral("total"), 70.0}, {QStringLiteral("currname"), QStringLiteral("UAH")}};
    report.setValueCallback(answerFrom(values));
}

// The goods waybill form TORG-12 as its window binds it: the goods at their
// printed prices, the parties and the values of the window's fields.
void bindTorg12(report::Report &report, QObject &owner, Values &values)
{
    // The amounts 1 to 45 at a price of 10 come to 10350, which the words in propis give roughly
    // as "ten thousand". "Shipped goods 45" and "ART-45" are expected, so the last row must reach
    // the PDF.
    QList<QVariantList> positions;
    for (int i = 1; i <= 45; ++i)
        positions << QVariantList{QStringLiteral("Shipped goods %1").arg(i), QStringLiteral("ART-%1").arg(i),
                                  QStringLiteral("pcs"), double(i), 10.0, 20.0};
    TMemoryDataSet *mdReport = dataSet(&owner, QStringLiteral("mdReport"),
                                       {{QStringLiteral("matname"), TFieldType::String}, {QStringLiteral("artikul"), TFieldType::String},
                                        {QStringLiteral("msrname"), TFieldType::String}, {QStringLiteral("amount"), TFieldType::Float},
                                        {QStringLiteral("price"), TFieldType::Float}, {QStringLiteral("nds"), TFieldType::Float}},
                                       positions);
    report.setMainDataSet(mdReport);
    values = {{QStringLiteral("docnum"), QStringLiteral("TG-12")}, {QStringLiteral("docdate"), QStringLiteral("05.03.2024")},
              {QStringLiteral("date_str"), QStringLiteral("5 March 2024")}, {QStringLiteral("okud"), QStringLiteral("0330212")},
              {QStringLiteral("okdp"), QStringLiteral("5190000")}, {QStringLiteral("shipent"), QStringLiteral("Romashka Ltd, Kyiv")},
              {QStringLiteral("ent"), QStringLiteral("Romashka Ltd, Kyiv")}, {QStringLiteral("shipka"), QStringLiteral("Buyer Depot, Lviv")},
              {QStringLiteral("ka"), QStringLiteral("Buyer Inc, Lviv")}, {QStringLiteral("shipentokpo"), QStringLiteral("12345678")},
              {QStringLiteral("entokpo"), QStringLiteral("12345678")}, {QStringLiteral("shipkaokpo"), QStringLiteral("87654321")},
              {QStringLiteral("kaokpo"), QStringLiteral("87654321")}, {QStringLiteral("reason"), QStringLiteral("Contract 7")},
              {QStringLiteral("attnum"), QStringLiteral("A-5")}, {QStringLiteral("attdate"), QStringLiteral("4 March 2024")},
              {QStringLiteral("att"), QStringLiteral("Petrov")}, {QStringLiteral("placecount"), QStringLiteral("two")},
              {QStringLiteral("netto"), QStringLiteral("twelve kg")}, {QStringLiteral("brutto"), QStringLiteral("fifteen kg")},
              {QStringLiteral("appx"), QString()}, {QStringLiteral("appx2"), QString()},
              {QStringLiteral("poscountstr"), QStringLiteral("forty-five")}, {QStringLiteral("propis"), QStringLiteral("ten thousand")},
              {QStringLiteral("director"), QStringLiteral("Sidorov")}, {QStringLiteral("buh"), QStringLiteral("Sidorova")},
              {QStringLiteral("directorjob"), QStringLiteral("Director")}, {QStringLiteral("shipper"), QStringLiteral("Ivanov")},
              {QStringLiteral("shipperjob"), QStringLiteral("Storekeeper")}};
    // All money values of a line start from one sum, taken from the current row. The last row
    // gives 45 * 10 = 450.
    report.setValueCallback([&values, mdReport](const QString &name) -> std::optional<QVariant> {
        const QString lower = name.toLower();
        const double sum = mdReport->fieldByName(u"amount")->asFloat() * mdReport->fieldByName(u"price")->asFloat();
        if (lower == u"posprice")
            return mdReport->fieldByName(u"price")->asFloat();
        if (lower == u"possum")
            return sum;
        // The tax is added on top here, while the waybill's price includes it. The rate is fixed
        // in this line and the next sum, and the nds field of the row is not read; a different
        // rate in the rows would need a change here. For 450 the tax is 90.
        if (lower == u"posnds")
            return sum * 0.2;
        // The line with its tax, 450 + 90 = 540 for the last row.
        if (lower == u"possumnds")
            return sum * 1.2;
        return answerFrom(values)(name);
    });
}

// Turns a PDF back into text with the external pdftotext tool, which must be on the PATH of the
// test run. If it cannot be started, the result is an empty string, and the searches for the
// expected texts then fail.
QString pdfText(const QString &path)
{
    QProcess process;
    // The -layout option keeps the words of one printed line together in the output, which matters
    // for texts such as "Hammer (pcs)". The final dash sends the result to standard output instead
    // of a file.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The output is read after the tool has ended, so that all pages are in it. The wait is
    // limited to 30 seconds.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The parameter is a language code that is also the name of that language's report folder. The
// language and folder are set through CurrentLangSelection(), which the test body reads again when
// it lists the templates.
class ShippedReports : public WebTestSettings, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the language and folder chosen below are the last ones
        // set before the test runs.
        WebTestSettings::SetUp();
        CurrentLangSelection().RepLang = QString::fromLatin1(GetParam());
        // The templates are taken from the staged installation named by VT_STAGE_DIR, for example
        // client/Reports/ENG/ beneath it. If the variable is not set, the path is relative to the
        // current directory. The closing slash marks it as a folder and should be kept.
        CurrentLangSelection().ReportsPath =
            QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/Reports/%1/").arg(GetParam()));
    }
};

TEST_P(ShippedReports, PrintTheirDataInEveryLanguage)
{
    // The listing comes from the disk and not from the table below, so that a template without an
    // entry is noticed at the end.
    QStringList shipped = QDir(CurrentLangSelection().ReportsPath).entryList({QStringLiteral("*.frf")}, QDir::Files);
    // Sorted the same way as the printed names later on. The two lists are compared element by
    // element, and a difference in order alone would fail the test.
    shipped.sort();
    // One entry for each shipped template. Several templates share a binding, but each has
    // expected texts of its own, chosen from what that layout prints. A new template needs a line
    // here in order to pass the final comparison.
    const Print prints[] = {
        {QStringLiteral("Waybill_Out.frf"), bindWaybill,
         {QStringLiteral("WB-0042"), QStringLiteral("Goods item 45"), QStringLiteral("Buyer Inc"), QStringLiteral("Excise 5%"),
          QStringLiteral("forty-five"), QStringLiteral("Sidorov")}},
        {QStringLiteral("MatMove.frf"), bindMovement,
         {QStringLiteral("Hammer (pcs)"), QStringLiteral("D-59"), QStringLiteral("Main -> Shop"), QStringLiteral("880 pcs")}},
        {QStringLiteral("MatRsv.frf"), bindReservations,
         {QStringLiteral("Romashka Ltd"), QStringLiteral("OUT-7"), QStringLiteral("Hammer (pcs)"), QStringLiteral("57.00")}},
        // What the operation log prints besides the outgoing waybill.
        {QStringLiteral("Waybill_In.frf"), bindWaybill,
         {QStringLiteral("WB-0042"), QStringLiteral("Goods item 45"), QStringLiteral("Buyer Inc"), QStringLiteral("Ivanov")}},
        {QStringLiteral("Return_In.frf"), bindWaybill,
         {QStringLiteral("WB-0042"), QStringLiteral("Goods item 45"), QStringLiteral("Buyer Inc"), QStringLiteral("Ivanov")}},
        {QStringLiteral("WaybillAcc_Out.frf"), bindWaybill,
         {QStringLiteral("WB-0042"), QStringLiteral("Goods item 45"), QStringLiteral("Excise 5%"), QStringLiteral("05.04.2024"),
          QStringLiteral("two thousand five hundred")}},
        {QStringLiteral("Waybill_Mov.frf"), bindMovementDocument,
         {QStringLiteral("MV-9"), QStringLiteral("Main store"), QStringLiteral("Shop 2"), QStringLiteral("Moved goods 3"),
          QStringLiteral("Sum: words for 60")}},
        // The movement's second layout and the form TORG-13, on the movement's variables.
        {QStringLiteral("Waybill_Mov1.frf"), bindMovementDocument,
         {QStringLiteral("MV-9"), QStringLiteral("Main store"), QStringLiteral("Shop 2"), QStringLiteral("Moved goods 3"),
          QStringLiteral("ART-3"), QStringLiteral("Petrov")}},
        {QStringLiteral("Waybill_Mov_Torg13.frf"), bindMovementDocument,
         {QStringLiteral("MV-9"), QStringLiteral("0330213"), QStringLiteral("12345678"), QStringLiteral("Main store"), QStringLiteral("Shop 2"),
          QStringLiteral("Moved goods 3"), QStringLiteral("ART-3"), QStringLiteral("Ivanov")}},
        {QStringLiteral("WriteOff.frf"), bindWriteOff,
         {QStringLiteral("WO-7"), QStringLiteral("Cold store"), QStringLiteral("Written-off goods 2"), QStringLiteral("Koval"),
          QStringLiteral("Melnyk"), QStringLiteral("fifteen")}},
        {QStringLiteral("Contr.frf"), bindContract,
         {QStringLiteral("CT-12"), QStringLiteral("Buyer Inc"), QStringLiteral("Romashka Ltd"), QStringLiteral("Contracted goods 3"),
          QStringLiteral("28.02.2025"), QStringLiteral("Hrytsenko"), QStringLiteral("240.00"), QStringLiteral("Yearly terms")}},
        {QStringLiteral("Return_Out.frf"), bindReturnDocument,
         {QStringLiteral("RT-7"), QStringLiteral("Sunrise Supply"), QStringLiteral("Returned goods 3"),
          QStringLiteral("Driver Petrov"), QStringLiteral("A-5"), QStringLiteral("60")}},
        {QStringLiteral("Inv.frf"), bindInventory,
         {QStringLiteral("INV-12"), QStringLiteral("Cold store"), QStringLiteral("Counted bolts"), QStringLiteral("Koval"),
          QStringLiteral("Melnyk"), QStringLiteral("UAH")}},
        {QStringLiteral("Waybill_Rest.frf"), bindOpeningBalance,
         {QStringLiteral("OB-3"), QStringLiteral("02.05.2024"), QStringLiteral("Back store"), QStringLiteral("Found goods 2"),
          QStringLiteral("twenty-four")}},
        {QStringLiteral("DocsList.frf"), bindDocsList,
         {QStringLiteral("Documents that use IN-5"), QStringLiteral("#WO-2"), QStringLiteral("Goods of document 1"),
          QStringLiteral("Goods of document 2")}},
        {QStringLiteral("TaxWB.frf"), bindTaxWaybill,
         {QStringLiteral("TX-31"), QStringLiteral("Taxed goods"), QStringLiteral("02.07.2024"), QStringLiteral("Bank transfer"),
          QStringLiteral("Sidorova")}},
        {QStringLiteral("Waybill_Invoice.frf"), bindInvoice,
         {QStringLiteral("WB-0042"), QStringLiteral("Goods item 45"), QStringLiteral("Buyer Depot"), QStringLiteral("PD-8"),
          QStringLiteral("Excise 5%"), QStringLiteral("998877"), QStringLiteral("Second Bank")}},
        {QStringLiteral("Waybill_Out_Order.frf"), bindWaybill,
         {QStringLiteral("WB-0042"), QStringLiteral("Goods item 45"), QStringLiteral("Buyer Inc"), QStringLiteral("Excise 5%"),
          QStringLiteral("forty-five"), QStringLiteral("Ivanov")}},
        {QStringLiteral("Waybill_Out_Work.frf"), bindWaybill,
         {QStringLiteral("WB-0042"), QStringLiteral("Goods item 45"), QStringLiteral("Buyer Inc"),
          QStringLiteral("two thousand five hundred"), QStringLiteral("Ivanov")}},
        {QStringLiteral("WarrantyDoc.frf"), bindWarranty,
         {QStringLiteral("WC-77"), QStringLiteral("Drill"), QStringLiteral("SN-501"), QStringLiteral("12 months"),
          QStringLiteral("phone 044 123"), QStringLiteral("Buyer Inc")}},
        {QStringLiteral("Waybill_Torg12.frf"), bindTorg12,
         {QStringLiteral("TG-12"), QStringLiteral("0330212"), QStringLiteral("Shipped goods 45"), QStringLiteral("ART-45"),
          QStringLiteral("Buyer Depot, Lviv"), QStringLiteral("Romashka Ltd, Kyiv"), QStringLiteral("twelve kg"),
          QStringLiteral("ten thousand"), QStringLiteral("Sidorova"), QStringLiteral("Storekeeper")}},
        {QStringLiteral("DCTurnover.frf"), bindCardTurnover,
         // The sums are written in the language's number format.
         {QStringLiteral("DC-0042"), QStringLiteral("Anna Buyer"), QStringLiteral("Returned goods"), QStringLiteral("-30"),
          QStringLiteral("70"), QStringLiteral("UAH")}},
    };
    // Each template starts with a fresh report, owner and map, so no data set or answer is carried
    // over from the one before.
    for (const Print &print : prints) {
        report::Report report;
        // An assertion ends the test for this language at once, as there is nothing to bind to or
        // print without the template. The file name in the message tells which one it was.
        ASSERT_TRUE(ShowRep(report, print.fileName, false, true)) << print.fileName.toStdString();
        // Owner and values are declared outside the binding because the callbacks refer to them.
        // They live to the end of this round, past the preparation and the export.
        QObject owner;
        Values values;
        print.bind(report, owner, values);
        report::PreparedReport prepared;
        // The result is declared before the macro and assigned inside it, because a variable
        // declared within the macro's statement would be out of reach afterwards. This step runs
        // the callbacks and hooks, so all of the binding must be done by now.
        ASSERT_NO_THROW(prepared = report.prepare()) << print.fileName.toStdString();
        // The template's full name is kept, as in "Inv.frf.pdf", so each report has its own PDF.
        const QString path = m_dir.filePath(print.fileName + QStringLiteral(".pdf"));
        report::exportPdf(prepared, path);
        const QString text = pdfText(path);
        // These checks do not stop the test, so one run lists all missing texts of all templates.
        for (const QString &expected : print.expected)
            EXPECT_TRUE(text.contains(expected)) << print.fileName.toStdString() << " lacks " << expected.toStdString();
        // Every page names its number and the count.
        const QRegularExpression pageNumber(QStringLiteral("\\b%1\\b").arg(prepared.pages.size()));
        // The word boundaries keep the page count from being found inside a longer number: with 3
        // pages, the 3 in "1234567890" does not match. The search covers the whole text and asks
        // for the count once, not on each page.
        EXPECT_TRUE(text.contains(pageNumber)) << print.fileName.toStdString();
    }
    // Checked once after all the prints, so a message left by any of them fails the test without
    // naming the template.
    EXPECT_TRUE(m_messages.isEmpty());
    QStringList printed;
    for (const Print &print : prints)
        printed << print.fileName;
    printed.sort();
    // The comparison works in both directions. It fails for a template in the folder that has no
    // entry in the table, for an entry whose file is not in the folder, and for a name entered
    // twice.
    EXPECT_EQ(shipped, printed) << "every shipped template is printed here";
}

// Each code runs the whole table once, with the same data and expected texts. A further language
// needs its code here and a folder of the same name holding the same set of templates.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedReports, ::testing::Values("ENG", "RUS", "UKR", "ESP"));

} // namespace
