/*
 * Prints stored documents, given a connection and the document's id. The usual path reads the
 * header and stops if there is none, loads the positions into a DocModel, drops the rows the form
 * leaves out, takes the totals from the rest and hands everything to a print class. Rows have to
 * be removed before the totals are taken, or the sums would not match the printed lines.
 * Write-offs and outgoing returns go through their editors instead. storedPrints() maps each
 * printed form to its function, and InstallDocumentPrinter() registers the dispatcher over that
 * map.
 */
#include "documents/print/stored/StoredDocPrint.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/objects/vtKAgent.h"
#include "core/rules/DocKinds.h"
#include "core/session/DocumentPrint.h"
#include "core/session/OwnEnterprise.h"
#include "core/session/ProfileValues.h"
#include "documents/dialogs/EditAtt.h"
#include "documents/inventory/InventoryPrint.h"
#include "documents/journal/EditorPrint.h"
#include "documents/model/DocModel.h"
#include "documents/model/LineTaxes.h"
#include "documents/print/WarrantyDocPrint.h"
#include "documents/print/WaybillInPrint.h"
#include "documents/print/WaybillOutPrint.h"
#include "documents/returnout/EditWBReturnOut.h"
#include "documents/waybillout/StoredWaybill.h"
#include "documents/writeoff/EditWriteOff.h"

#include <QHash>
#include <functional>
#include <memory>

namespace {

// Holds 1 for a service spread over the goods prices. The field is added to mdDet and read back
// under this one name.
const QString SpreadField = QStringLiteral("svctoprice");
const QString ReturnInTemplate = QStringLiteral("Return_In.frf");
const QString WBRestTemplate = QStringLiteral("Waybill_Rest.frf");

struct Partner
{
    QString name;  // the full name, else the short one
    QString phone;
};

// A missing id, an id of 0 and an id without a row all give empty strings, so callers can print
// the result without a check. The first two don't even ask the provider.
Partner readPartner(TdnSocketConnection &connection, std::optional<int> kaid)
{
    if (!kaid || *kaid == 0)
        return {};
    const auto rows = OpenProvider(connection, QStringLiteral("pKAgent_Get"), {{QStringLiteral("kaid"), *kaid}});
    if (rows->isEmpty())
        return {};
    const QString fullname = rows->fieldByName(u"fullname")->asString();
    return {fullname.isEmpty() ? rows->fieldByName(u"name")->asString() : fullname,
            rows->fieldByName(u"phone")->asString()};
}

// Persons are read through the same provider as partners, with the person's id passed as kaid. The
// result is the short name, or an empty string when there is no person.
QString personName(TdnSocketConnection &connection, std::optional<int> personid)
{
    if (!personid || *personid == 0)
        return QString();
    const auto rows = OpenProvider(connection, QStringLiteral("pKAgent_Get"), {{QStringLiteral("kaid"), *personid}});
    return rows->isEmpty() ? QString() : rows->fieldByName(u"name")->asString();
}

// Deletes the positions for which `leaveOut` holds.
template<typename Predicate>
void removePositions(TMemoryDataSet &positions, Predicate leaveOut)
{
    // Deleting a row brings the following one into its place, so next() is called only for a row
    // that stays. With rows A, B, C and both A and B to go, a next() after each deletion would
    // jump over B.
    positions.first();
    while (!positions.eof()) {
        if (leaveOut(positions))
            positions.deleteRecord();
        else
            positions.next();
    }
    // Leaves the cursor on the first remaining row for whoever reads the table next.
    positions.first();
}

// Whether the document is with VAT: its dialog gives every position the
// document's rate, none when it is without.
bool hasVAT(TMemoryDataSet &positions)
{
    // Moves the cursor and does not put it back: it stops on the first row with a rate, or past
    // the end when there is none. An empty table counts as without VAT.
    for (positions.first(); !positions.eof(); positions.next())
        if (positions.fieldByName(u"nds")->asFloat() != 0)
            return true;
    return false;
}

// The incoming waybill's positions as its dialog holds them; the services
// spread over the goods prices are left out, as its totals leave them.
void loadIncomingPositions(TdnSocketConnection &connection, DocModel &doc, int wbillid)
{
    // Added before the rows are copied, so that mdDet has a place for the mark that the filter
    // below reads.
    doc.addPositionField(SpreadField, TFieldType::Integer);
    // The dataset that OpenProvider returns is a temporary and lives until the end of this
    // statement, long enough for the copy.
    AppendByFieldName(*OpenProvider(connection, QStringLiteral("pWaybillDet_GetIn"), {{QStringLiteral("wbillid"), wbillid}}),
                      doc.mdDet);
    removePositions(doc.mdDet, [](const TDataSet &row) { return row.fieldByName(SpreadField)->asInteger() == 1; });
}

void loadOutgoingPositions(TdnSocketConnection &connection, DocModel &doc, int wbillid, const QList<int> &posIds)
{
    // The tax columns cover the whole reference book and are created before any row is loaded.
    // WaybillOutPrint later finds a position's extra taxes by walking these columns.
    QList<int> taxIds;
    for (const PrintedTax &tax : LoadPrintedTaxes(connection))
        taxIds << tax.taxid;
    doc.addTaxFields(taxIds);
    LoadPositions(connection, doc, wbillid);
    LoadLineTaxes(connection, doc, wbillid);
    // An empty list means the whole document, not an empty print. With ids 5 and 7 given, every
    // other position is dropped.
    if (!posIds.isEmpty())
        removePositions(doc.mdDet,
                        [&posIds](const TDataSet &row) { return !posIds.contains(row.fieldByName(u"posid")->asInteger()); });
}

std::unique_ptr<TvtKAgent> loadPartner(TdnSocketConnection &connection, int kaid)
{
    auto partner = std::make_unique<TvtKAgent>();
    partner->SetRemoteServer(&connection);
    // Contracts and persons are switched off before Load, as the print needs only names, codes,
    // accounts and addresses.
    partner->setLoadContracts(false);
    partner->setLoadPersons(false);
    partner->Load(kaid);
    return partner;
}

QString addressOf(const TvtKAgent &partner)
{
    // The text follows the address currently chosen in the partner, so callers pick one with
    // SetAddressID or a locate in Addresses() before they ask for it.
    return partner.GetAddressText().trimmed();
}

// The parties of the taxed-invoice form: as chosen for the waybill when they
// were, else the customer shipped to at its actual address and no shipper.
void addInvoiceParties(TdnSocketConnection &connection, int wbillid, const WaybillOutHeader &stored,
                       WaybillOutPrintHeader &header)
{
    const auto payment = OpenProvider(connection, QStringLiteral("pWayBillPay_Get"), {{QStringLiteral("wbillid"), wbillid}});
    // Without a payment the number stays empty and the date invalid, and WaybillOutPrint then
    // prints a blank line of underscores for both.
    if (!payment->isEmpty()) {
        header.paydocnum = payment->fieldByName(u"docnum")->asString();
        header.paydocdate = payment->fieldByName(u"ondate")->asDateTime().date();
    }
    const auto params = OpenProvider(connection, QStringLiteral("pInvoiceParams_Get"), {{QStringLiteral("wbillid"), wbillid}});
    // Gives 0 when the waybill has no stored invoice parameters, so the lambda can be called
    // without checking for a row first.
    const auto idOf = [&params](QStringView field) {
        return params->isEmpty() ? 0 : params->fieldByName(field)->asInteger();
    };
    const std::unique_ptr<TvtKAgent> customer = loadPartner(connection, stored.kaid);
    const TvtKAgent::Values &values = customer->values();
    header.kainn = values.inn;
    header.kakpp = values.kpp;
    header.kaokpo = values.okpo;
    // Only the first account is printed. Without one the three bank fields stay empty.
    if (TdnClientDataSet *accounts = customer->Accounts(); accounts->isActive() && !accounts->isEmpty()) {
        accounts->first();
        header.kaaccount = accounts->fieldByName(u"accnum")->asString();
        header.kabank = accounts->fieldByName(u"name")->asString();
        header.kamfo = accounts->fieldByName(u"mfo")->asString();
    }
    customer->SetAddressID(idOf(u"kaaddrid"));
    // Replaces the address the caller had already put in the header. It is taken before the branch
    // below, which moves the same customer to another address.
    header.kaaddr = addressOf(*customer);
    // No parameters were stored for this waybill, so the customer doubles as the consignee and the
    // shipper fields stay empty.
    if (params->isEmpty()) {
        customer->Addresses()->locate(QStringLiteral("addrtype"), {1});
        header.shipka = customer->GetFullName();
        header.shipkaaddr = addressOf(*customer);
        return;
    }
    // Once parameters exist, an id of 0 means that nobody was chosen: the consignee stays blank
    // and the customer does not step in.
    if (const int shipkaid = idOf(u"shipkaid"); shipkaid > 0) {
        const std::unique_ptr<TvtKAgent> consignee = loadPartner(connection, shipkaid);
        consignee->SetAddressID(idOf(u"shipkaaddrid"));
        header.shipka = consignee->GetFullName();
        header.shipkaaddr = addressOf(*consignee);
    }
    if (const int shipentid = idOf(u"shipentid"); shipentid > 0) {
        const std::unique_ptr<TvtKAgent> shipper = loadPartner(connection, shipentid);
        shipper->SetAddressID(idOf(u"shipentaddrid"));
        header.shipent = shipper->GetFullName();
        header.shipentaddr = addressOf(*shipper);
    }
    // Needs both a chosen address and an enterprise on the document. Only the address is replaced;
    // the name and other details remain those from DocumentEntRequisites.
    if (const int entaddrid = idOf(u"entaddrid"); entaddrid > 0 && stored.entid.value_or(0) > 0) {
        const std::unique_ptr<TvtKAgent> ent = loadPartner(connection, *stored.entid);
        ent->SetAddressID(entaddrid);
        header.ent.Address = addressOf(*ent);
    }
}

// Empty when no warranty card is stored for the waybill.
QString warrantyCardNumber(TdnSocketConnection &connection, int wbillid)
{
    const auto card = OpenProvider(connection, QStringLiteral("pWarrantyDocs_Get"), {{QStringLiteral("wbillid"), wbillid}});
    return card->isEmpty() ? QString() : card->fieldByName(u"num")->asString();
}

// The outgoing stock documents print as their dialogs print them.
template<typename Editor>
void printInEditor(TdnSocketConnection &connection, DocKind kind, int wbillid)
{
    // The editor is passed as a factory, so PrintInEditor decides when it is created. The current
    // time goes along as the last argument.
    PrintInEditor([] { return std::make_unique<Editor>(); }, connection, wbillid,
                  QString::fromLatin1(DocKindOf(kind).journalClass), QDateTime::currentDateTime());
}

using StoredPrint = std::function<void(TdnSocketConnection &connection, const DocumentPrintRequest &request)>;

// The prints of stored documents by their printed form.
const QHash<int, StoredPrint> &storedPrints()
{
    // Built on the first call and kept for the life of the program, which makes the returned
    // reference valid at any time. Its keys are also the list of supported forms, so a new entry
    // here is enough to make another form printable.
    static const QHash<int, StoredPrint> prints{
        {rkWaybillOut, [](auto &connection, const auto &request) {
             // Leaves out the last two arguments, so the declared defaults choose the form and
             // whether the print is shown.
             PrintStoredWaybillOut(connection, request.id, request.posIds);
         }},
        {rkWaybillIn, [](auto &connection, const auto &request) { PrintStoredWaybillIn(connection, request.id); }},
        {rkOpeningBalance, [](auto &connection, const auto &request) { PrintStoredWBRest(connection, request.id); }},
        {rkWriteOff, [](auto &connection, const auto &request) {
             printInEditor<TfrmEditWriteOff>(connection, DocKind::WriteOff, request.id);
         }},
        {rkTaxedInvoice, [](auto &connection, const auto &request) {
             PrintStoredWaybillOut(connection, request.id, request.posIds, true, WaybillOutForm::Invoice);
         }},
        {rkReturnOut, [](auto &connection, const auto &request) {
             printInEditor<TfrmEditWBReturnOut>(connection, DocKind::ReturnOut, request.id);
         }},
        {rkReturnIn, [](auto &connection, const auto &request) { PrintStoredReturnIn(connection, request.id); }},
        {rkInventory, [](auto &connection, const auto &request) { PrintStoredInventory(connection, request.id); }},
        {rkOrderForm, [](auto &connection, const auto &request) {
             // The order form and the work act pass an empty list, so positions picked in the
             // request do not narrow them.
             PrintStoredWaybillOut(connection, request.id, {}, true, WaybillOutForm::Order);
         }},
        {rkWorkAct, [](auto &connection, const auto &request) {
             PrintStoredWaybillOut(connection, request.id, {}, true, WaybillOutForm::WorkAct);
         }},
        {rkWarrantyCard, [](auto &connection, const auto &request) {
             PrintStoredWarrantyDoc(connection, request.id, request.posIds);
         }},
    };
    return prints;
}

void printByKind(TdnSocketConnection &connection, const DocumentPrintRequest &request)
{
    // For a key not in the map value() returns an empty function, and calling that throws
    // std::bad_function_call. The caller must therefore keep to the keys that
    // InstallDocumentPrinter registers.
    storedPrints().value(request.repKind)(connection, request);
}

} // namespace

namespace {

// The stored incoming-type document `wbillid` whose positions `loadPositions`
// reads, printed with `settings`.
bool printIncoming(TdnSocketConnection &connection, int wbillid, DocModel &doc,
                   const std::function<void()> &loadPositions, const WaybillInPrintSettings &settings, bool showIt)
{
    const std::optional<WaybillOutHeader> stored = ReadWaybillOutHeader(connection, wbillid);
    if (!stored)
        return false;
    // The document's rate is set before the positions are loaded and summed.
    doc.Header.rate = stored->onvalue;
    // The callback fills the very doc passed as a parameter, so both have to refer to the same
    // object.
    loadPositions();
    // Taken after the load, which has already dropped any rows the form does not print.
    const DocTotals totals = doc.GetSummAll();
    // The initializers run from top to bottom, so hasVAT moves the cursor of mdDet only after the
    // totals are done.
    const WaybillInPrintHeader header{.docnum = stored->num,
                                      .docdate = stored->ondate.date(),
                                      .ent = DocumentEntRequisites(connection, stored->entid),
                                      .rate = stored->onvalue,
                                      .kafullname = readPartner(connection, stored->kaid).name,
                                      .reason = stored->reason,
                                      .personname = personName(connection, stored->personid),
                                      .checkNDS = hasVAT(doc.mdDet),
                                      .sumall = totals.SummAll,
                                      .sumnds = totals.SummNDS};
    return WaybillInPrint(doc, header, settings).Print(showIt);
}

} // namespace

bool PrintStoredWaybillIn(TdnSocketConnection &connection, int wbillid, bool showIt)
{
    DocModel doc;
    // The lambda holds references to locals, which is fine because printIncoming calls it before
    // returning.
    return printIncoming(connection, wbillid, doc, [&] { loadIncomingPositions(connection, doc, wbillid); },
                         WaybillInPrintSettings::FromSession(), showIt);
}

// Each position at the currency and rate of the sale it gives back.
bool PrintStoredReturnIn(TdnSocketConnection &connection, int wbillid, bool showIt)
{
    DocModel doc;
    // Switched on before the rows arrive and the totals are taken, so that the sums use each row's
    // own rate.
    doc.RowRates = true;
    WaybillInPrintSettings settings = WaybillInPrintSettings::FromSession();
    settings.templateName = ReturnInTemplate;
    // Returned positions come from a provider of their own and are all kept; the filter for spread
    // services does not apply here.
    const auto load = [&] {
        AppendByFieldName(
            *OpenProvider(connection, QStringLiteral("pRetOutDet_Get"), {{QStringLiteral("wbillid"), wbillid}}),
            doc.mdDet);
    };
    return printIncoming(connection, wbillid, doc, load, settings, showIt);
}

bool PrintStoredWBRest(TdnSocketConnection &connection, int wbillid, bool showIt)
{
    DocModel doc;
    WaybillInPrintSettings settings = WaybillInPrintSettings::FromSession();
    // Overrides the sort order chosen in the session, while the other session settings stay in
    // force. The positions are read exactly as for an incoming waybill.
    settings.sortField = 0;
    settings.templateName = WBRestTemplate;
    return printIncoming(connection, wbillid, doc, [&] { loadIncomingPositions(connection, doc, wbillid); }, settings,
                         showIt);
}

std::unique_ptr<WaybillOutPrint> ReadStoredWaybillOutPrint(TdnSocketConnection &connection, int wbillid,
                                                           const QList<int> &posIds, WaybillOutForm form)
{
    const std::optional<WaybillOutHeader> stored = ReadWaybillOutHeader(connection, wbillid);
    // A null result is how the caller learns that the document does not exist.
    if (!stored)
        return nullptr;
    DocModel doc;
    doc.Header.rate = stored->onvalue;
    loadOutgoingPositions(connection, doc, wbillid, posIds);
    // Goods have postype 0. The work act keeps everything else and the goods waybill keeps only
    // them, on top of any choice by posIds: ids 5 (goods) and 7 (a service) leave 7 on the act and
    // 5 on the goods form.
    if (form == WaybillOutForm::WorkAct)
        removePositions(doc.mdDet, [](const TDataSet &row) { return row.fieldByName(u"postype")->asInteger() == 0; });
    else if (form == WaybillOutForm::Torg12)
        removePositions(doc.mdDet, [](const TDataSet &row) { return row.fieldByName(u"postype")->asInteger() != 0; });
    // Covers only the rows left by the filters above, so a partial print shows the total of its
    // own lines.
    const DocTotals totals = doc.GetSummAll();
    const Partner partner = readPartner(connection, stored->kaid);
    WaybillOutPrintHeader header{.docnum = stored->num,
                                 .docdate = stored->ondate.date(),
                                 .ent = DocumentEntRequisites(connection, stored->entid),
                                 .kafullname = partner.name,
                                 .kaaddr = addressOf(*loadPartner(connection, stored->kaid)),
                                 .kaphone = partner.phone,
                                 .reason = stored->reason,
                                 .personname = personName(connection, stored->personid),
                                 .received = stored->received,
                                 .att = stored->attnum.isEmpty() ? QString()
                                                                 : AttorneyText(stored->attnum, stored->attdate),
                                 .sumall = totals.SummAll,
                                 .sumnds = totals.SummNDS,
                                 .notes = stored->notes};
    // Has to follow the construction of the header, because it overwrites the customer's address
    // and sometimes the enterprise's.
    if (form == WaybillOutForm::Invoice)
        addInvoiceParties(connection, wbillid, *stored, header);
    WaybillOutPrintSettings settings = WaybillOutPrintSettings::FromSession();
    // Set before the print is built, since the constructor already uses the form to prepare prices
    // and taxes.
    settings.form = form;
    // The document and the header end with this function; the print keeps its own copies of the
    // positions and header values.
    return std::make_unique<WaybillOutPrint>(doc, header, LoadPrintedTaxes(connection), settings);
}

bool PrintStoredWaybillOut(TdnSocketConnection &connection, int wbillid, const QList<int> &posIds, bool showIt,
                           WaybillOutForm form)
{
    const std::unique_ptr<WaybillOutPrint> print = ReadStoredWaybillOutPrint(connection, wbillid, posIds, form);
    return print && print->Print(showIt);
}

bool PrintStoredWarrantyDoc(TdnSocketConnection &connection, int wbillid, const QList<int> &posIds, bool showIt)
{
    const std::optional<WaybillOutHeader> stored = ReadWaybillOutHeader(connection, wbillid);
    if (!stored)
        return false;
    DocModel doc;
    LoadPositions(connection, doc, wbillid);
    // Without chosen ids only positions with a warranty period are printed. Chosen ones are
    // printed whether or not they have a period.
    if (posIds.isEmpty())
        removePositions(doc.mdDet, [](const TDataSet &row) { return row.fieldByName(u"warrantyperiod")->isNull(); });
    else
        removePositions(doc.mdDet,
                        [&posIds](const TDataSet &row) { return !posIds.contains(row.fieldByName(u"posid")->asInteger()); });
    // Tells the user why nothing appears, then reports failure to the caller.
    if (doc.mdDet.isEmpty()) {
        ShowMessageDlg(GetLangText(QStringLiteral("qmRep"), QStringLiteral("noWarrantyItems")), mdkInformation, mdbOk);
        return false;
    }
    const EntRequisites ent = DocumentEntRequisites(connection, stored->entid);
    // A print of the whole document carries the number of its stored warranty card, which may be
    // empty; a print of chosen positions carries the waybill's own number. The enterprise's short
    // name stands in when it has no full one.
    const WarrantyDocPrintHeader header{
        .docnum = posIds.isEmpty() ? warrantyCardNumber(connection, wbillid) : stored->num,
        .docdate = stored->ondate.date(),
        .entname = ent.FullName.isEmpty() ? ent.ShortName : ent.FullName,
        .entaddr = ent.Address,
        .entphone = ent.Phone,
        .kafullname = readPartner(connection, stored->kaid).name.trimmed()};
    return WarrantyDocPrint(doc.mdDet, header).Print(showIt);
}

void InstallDocumentPrinter()
{
    // The map's keys go along with the dispatcher, which keeps the announced forms and those
    // printByKind can handle the same.
    SetDocumentPrinter(PrinterOnSession(printByKind), storedPrints().keys());
}
