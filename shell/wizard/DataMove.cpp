/*
 * Moves chosen data from one database to another and turns the money and stock remains of a date
 * into opening documents there. The free functions do the planning without touching a database:
 * they make ordered copy steps from the choices, group the remains and work out totals.
 * DataMove::run carries the plan out, with the remains placed between two rounds of table copies.
 * Tables are copied by a server call on the target connection; remains are read from the source
 * connection and written document by document, each in its own transaction. A failure is thrown,
 * ends the run and becomes its result text; nothing here undoes earlier steps.
 */
#include "shell/wizard/DataMove.h"

#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/rules/Rounding.h"

#include <QTime>
#include <algorithm>
#include <stdexcept>

namespace {

// Kinds of the documents the remains become.
constexpr int IncomingWaybill = 1;
// Also used for stock without a known partner when incoming waybills were chosen.
constexpr int OpeningBalance = 5;
// Written as the doctype of the payment documents that carry the money remains.
constexpr int MoneyAdjustment = 6;

// An id of 0 means that there is none, so 0 and null both become null: 0 gives null, 12 stays 12.
QVariant nullIfZero(const QVariant &value)
{
    return value.isNull() || value.toInt() == 0 ? QVariant() : value;
}

// Documents are dated at the first moment of the day, while the stock is read as of its last
// second.
QVariant dateTimeOf(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

QVariant valueOf(TdnClientDataSet &rows, QStringView field)
{
    return rows.fieldByName(field)->value();
}

// The partner counts only for incoming waybills.
auto documentKey(const RemainRow &row, bool byPartner)
{
    // Without grouping by partner the value is 0 for every row, so partners no longer separate
    // documents; a row without a partner gets 0 too.
    const int kaid = byPartner && !row.kaid.isNull() ? row.kaid.toInt() : 0;
    // Tuples compare part by part, so rows are ordered by partner, then currency, then rate. The
    // same key serves for sorting and for finding where one document ends, and the two have to
    // agree.
    return std::make_tuple(kaid, row.currid, row.onvalue);
}

} // namespace

// The list is in the order of execution. A caption can appear in more than one step, and then only
// the step with counts set moves the progress on.
QList<CopyStep> CopyStepsBeforeRemains(const MoveChoices &c)
{
    QList<CopyStep> steps;
    // Adds a step only if its choice is made. The defaults describe the plain case: copy type 0,
    // no date, counted as a step.
    const auto add = [&steps](bool chosen, const char *caption, const char *tables, int copyType = 0,
                              const QDate &onDate = QDate(), bool counts = true) {
        if (chosen)
            steps.append({QLatin1StringView(caption), QLatin1StringView(tables), copyType, onDate, counts});
    };
    add(c.warehouses, "WH", "warehouse");
    add(c.countries, "Countries", "countries");
    add(c.measures, "Measures", "measures");
    add(c.priceTypes, "PriceTypes", "pricetypes");
    // Tables that belong together go as one comma-separated list and so into one server call.
    add(c.currencies, "Currencies", "currency,currencyrate");
    add(c.taxes, "Taxes", "taxes");
    add(c.goods, "Materials", "matgroup,materials,matchange,matprices,matgroupprices,matgrouptaxes");
    add(c.banks, "Banks", "banks,bankspersons");
    add(c.accountTypes, "AccTypes", "accounttype");
    // With balances the partners are copied with type 1 and the balance date; without them with
    // type 0 and an invalid date, which copyTables later replaces.
    add(c.partners, "KA", "kagent", c.partnerBalances ? 1 : 0, c.partnerBalances ? c.partnerBalanceDate : QDate());
    // Continues the step above under the same caption, so it is not counted again.
    add(c.partners, "KA", "kaaddr,agentpersons,agentaccount,agentdoc,kadiscount", 0, QDate(), false);
    // These discounts link a partner to goods or goods groups, so they are copied only if both
    // sides were chosen.
    add(c.partners && c.goods, "KA", "kamatdiscount,kamatgroupdiscount", 0, QDate(), false);
    add(c.chargeTypes, "ChargeTypes", "chargetype");
    add(c.services, "Services", "services");
    add(c.cashDesks, "CashDesks", "cashdesks");
    // Runs when partners were not chosen: their tables are still handled, with copy type 2. As
    // this excludes the partner steps above, KA is counted exactly once in either case.
    add(!c.partners, "KA", "kagent,kaaddr,agentpersons,agentaccount,agentdoc,kadiscount", 2);
    return steps;
}

QList<CopyStep> CopyStepsAfterRemains(const MoveChoices &c)
{
    QList<CopyStep> steps;
    // This step and the custom tree below do not depend on a choice, so the list has at least two
    // steps.
    steps.append({QStringLiteral("DBMoveData"),
                  QStringLiteral("commonparams,profcommon,profdocparams,prgparams,users,useraccess"), 0, QDate(), true});
    // Access rights to warehouses need both the warehouses and the users, so this follows the
    // users' step and is left out when no warehouses were copied.
    if (c.warehouses)
        steps.append({QStringLiteral("WH"), QStringLiteral("useraccesswh"), 0, QDate(), false});
    steps.append({QStringLiteral("DBMoveData"), QStringLiteral("customtree,ctint,ctnumeric,ctdouble,cttext"), 0, QDate(),
                  true});
    if (c.webShops)
        steps.append({QStringLiteral("WebShops"), QStringLiteral("webshops"), 0, QDate(), true});
    return steps;
}

// With nothing chosen the result is 3: the KA step of type 2 and the two fixed steps after the
// remains. Choosing only warehouses makes it 4, because the step for useraccesswh is not counted.
int MoveStepCount(const MoveChoices &choices)
{
    const auto counting = [](const QList<CopyStep> &steps) {
        return int(std::count_if(steps.begin(), steps.end(), [](const CopyStep &s) { return s.counts; }));
    };
    return counting(CopyStepsBeforeRemains(choices)) + counting(CopyStepsAfterRemains(choices))
           + (choices.stockRemains ? 1 : 0);
}

// Sorts the rows by document key and starts a new document wherever the key changes. Without
// partners and at one rate, rows in currencies 1, 2, 1 give two documents: the first and third
// row, then the second. No rows give no documents.
QList<RemainDocument> GroupRemains(const QList<RemainRow> &rows, bool byPartner)
{
    QList<RemainRow> sorted = rows;
    // The stable sort keeps rows with equal keys in the order in which they were read, so
    // positions in a document follow the source.
    std::stable_sort(sorted.begin(), sorted.end(), [byPartner](const RemainRow &a, const RemainRow &b) {
        return documentKey(a, byPartner) < documentKey(b, byPartner);
    });
    QList<RemainDocument> documents;
    for (const RemainRow &row : std::as_const(sorted)) {
        // The rows of a document share one key, so comparing with its first row is enough. The
        // empty check has to come first, as there is no last document at the start.
        if (documents.isEmpty() || documentKey(documents.last().rows.first(), byPartner) != documentKey(row, byPartner))
            documents.append({byPartner ? row.kaid : QVariant(), row.currid, row.onvalue, {}});
        documents.last().rows.append(row);
    }
    return documents;
}

double RemainTotal(double remain, double price, double nds)
{
    double sum = 0;
    double tax = 0;
    // Fills sum and tax through its reference parameters; rounding happens once, on the two
    // together.
    NDSCalc(1, sum, tax, remain, price, nds);
    return RoundToDigits(-2, sum + tax);
}

// Keeps the pointer and the reference without owning them, so both connections have to outlive
// this object. The source may be null as long as no remains are moved.
DataMove::DataMove(TdnSocketConnection *source, TdnSocketConnection &target, int sourceDBID, int targetDBID,
                   const QString &sourceAdminPassword)
    : m_source(source), m_target(target), m_sourceDBID(sourceDBID), m_targetDBID(targetDBID),
      m_sourceAdminPassword(sourceAdminPassword)
{
}

// Returns an empty string on success and the error text otherwise. The first exception skips the
// remaining steps.
QString DataMove::run(const MoveChoices &choices, const StepReport &step)
{
    try {
        for (const CopyStep &copy : CopyStepsBeforeRemains(choices)) {
            // Reported before the work starts, so the caption shown is that of the step now
            // running.
            step(copy.caption, copy.counts);
            copyTables(copy);
        }
        // The money documents refer to cash desks, which the copy steps above have brought over by
        // now.
        if (choices.cashDesks && choices.moneyRemains) {
            // Reported as not counted, in line with MoveStepCount, which leaves the money remains
            // out.
            step(QStringLiteral("RemainsOn"), false);
            moveMoneyRemains(choices.moneyDate);
        }
        // The positions refer to goods, so without copied goods no stock documents are written.
        if (choices.goods && choices.stockRemains) {
            step(QStringLiteral("MatRemains"), true);
            moveStockRemains(choices.remainsDate, choices.asIncomingWaybills);
        }
        for (const CopyStep &copy : CopyStepsAfterRemains(choices)) {
            step(copy.caption, copy.counts);
            copyTables(copy);
        }
        return QString();
    } catch (const std::exception &e) {
        // The text is read as UTF-8 because toStdString, used where copyTables throws, writes
        // UTF-8; other letters than Latin ones survive that way.
        return QString::fromUtf8(e.what());
    }
}

void DataMove::copyTables(const CopyStep &step)
{
    // The target's server does the copying and gets both database ids, so no rows pass through
    // this program. Without a valid date it is sent 30 December 1899, day zero of OLE dates.
    const QString error = m_target
                              .callServer(ServerMethods::db_Copy,
                                          {m_sourceDBID, m_targetDBID, step.tables, 1, step.copyType,
                                           step.onDate.isValid() ? QVariant(step.onDate) : QVariant(QDate(1899, 12, 30)),
                                           m_sourceAdminPassword})
                              .toString();
    // The call answers with an error text, and an empty one means success. Throwing is what makes
    // run() stop.
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

// Asked for only when remains are read, so a move of tables alone works without a source
// connection. The exception thrown here ends up as the result text of run().
TdnSocketConnection &DataMove::sourceConnection()
{
    if (!m_source)
        throw std::logic_error("the remains are read from the source database, which is not connected");
    return *m_source;
}

void DataMove::moveMoneyRemains(const QDate &onDate)
{
    auto saldos = OpenProvider(sourceConnection(), QStringLiteral("pMoneySaldo_Get"),
                               {{QStringLiteral("ondate"), dateTimeOf(onDate)}});
    for (saldos->first(); !saldos->eof(); saldos->next()) {
        const QVariant cashid = nullIfZero(valueOf(*saldos, u"cashid"));
        const QVariant accid = nullIfZero(valueOf(*saldos, u"accid"));
        const QVariant saldo = valueOf(*saldos, u"saldo");
        // Skips a balance that belongs to neither a desk nor an account and one of zero. Negative
        // balances are not zero and are moved as they are.
        if ((cashid.isNull() && accid.isNull()) || saldos->fieldByName(u"saldo")->asDecimal() == Decimal())
            continue;
        writeMoneyRemain(onDate, saldos->fieldByName(u"saldotype")->asInteger(), cashid, accid,
                         valueOf(*saldos, u"currid"), valueOf(*saldos, u"onvalue"), saldo);
    }
}

void DataMove::writeMoneyRemain(const QDate &onDate, int saldotype, const QVariant &cashid, const QVariant &accid,
                                const QVariant &currid, const QVariant &onvalue, const QVariant &saldo)
{
    // Both ids are fetched and used within one transaction, so a failed insert leaves no half-made
    // document.
    RunInTransaction(m_target, [&] {
        const int paydocid = GetMaxID(m_target, QStringLiteral("paydoc"), QStringLiteral("paydocid"));
        const int operid = GetMaxID(m_target, QStringLiteral("paydoc"), QStringLiteral("operid"));
        // The type decides which of the two ids is written, the other goes in as null: type 0
        // gives the cash desk with ptypeid 1, type 1 the account with ptypeid 2.
        const bool isAccount = saldotype != 0;
        ExecuteProvider(m_target, QStringLiteral("pPayDoc_MM_Ins"),
                        {{QStringLiteral("paydocid"), paydocid},
                         {QStringLiteral("operid"), operid},
                         {QStringLiteral("ondate"), dateTimeOf(onDate)},
                         {QStringLiteral("docnum"), QString::number(paydocid)},
                         {QStringLiteral("kaid"), QVariant()},
                         {QStringLiteral("checked"), 1},
                         {QStringLiteral("withnds"), 1},
                         {QStringLiteral("mpersonid"), QVariant()},
                         {QStringLiteral("ctypeid"), 1},
                         {QStringLiteral("notes"), QString()},
                         {QStringLiteral("reason"), QString()},
                         {QStringLiteral("doctype"), MoneyAdjustment},
                         {QStringLiteral("total"), saldo},
                         {QStringLiteral("onvalue"), onvalue},
                         {QStringLiteral("ptypeid"), saldotype + 1},
                         {QStringLiteral("currid"), currid},
                         {QStringLiteral("accid"), isAccount ? accid : QVariant()},
                         {QStringLiteral("cashid"), isAccount ? QVariant() : cashid}});
    });
}

QList<RemainRow> DataMove::readRemains(const QDate &onDate)
{
    // Asks for the last second of the day, so the remains include the movements of that whole day.
    auto batches = OpenProvider(sourceConnection(), QStringLiteral("pWMat_Get_All"),
                                {{QStringLiteral("ondate"), QDateTime(onDate, QTime(23, 59, 59))}});
    QList<RemainRow> rows;
    for (batches->first(); !batches->eof(); batches->next()) {
        RemainRow row;
        // Zero becomes null here, and writeRemainDocument later relies on null to mean that there
        // is no partner.
        row.kaid = nullIfZero(valueOf(*batches, u"kaid"));
        row.currid = batches->fieldByName(u"currid")->asInteger();
        // The rate is part of the document key and is compared for equality, so it is kept as a
        // decimal and not as a floating-point number.
        row.onvalue = batches->fieldByName(u"onvalue")->asDecimal();
        row.matid = batches->fieldByName(u"matid")->asInteger();
        row.wid = batches->fieldByName(u"wid")->asInteger();
        row.remain = batches->fieldByName(u"remain")->asFloat();
        // Kept as read, so a missing price stays null in the position, while its total is worked
        // out with 0.
        row.price = valueOf(*batches, u"price");
        row.nds = batches->fieldByName(u"nds")->asFloat();
        row.sn = batches->fieldByName(u"sn")->asString();
        row.producer = valueOf(*batches, u"producer");
        row.certnum = valueOf(*batches, u"certnum");
        row.gtd = valueOf(*batches, u"gtd");
        row.certdate = valueOf(*batches, u"certdate");
        rows.append(row);
    }
    return rows;
}

void DataMove::moveStockRemains(const QDate &onDate, bool asIncomingWaybills)
{
    // All remains are read and grouped before the first document is written. The same flag steers
    // grouping and writing; otherwise a document could hold rows of several partners under the
    // first one's name.
    for (const RemainDocument &document : GroupRemains(readRemains(onDate), asIncomingWaybills))
        writeRemainDocument(onDate, document, asIncomingWaybills);
}

void DataMove::writeRemainDocument(const QDate &onDate, const RemainDocument &document, bool asIncomingWaybills)
{
    // Header, positions, stock turns and sums belong to one transaction, so a failure in any
    // position takes the whole document back.
    RunInTransaction(m_target, [&] {
        const int wbillid = GetMaxID(m_target, QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
        // Even when waybills were chosen, goods without a partner become an opening balance, since
        // an incoming waybill needs someone it came from.
        const bool fromPartner = asIncomingWaybills && !document.kaid.isNull();
        ExecuteProvider(m_target, QStringLiteral("pWaybill_InsEx"),
                        {{QStringLiteral("wbillid"), wbillid},
                         {QStringLiteral("num"), QString::number(wbillid)},
                         {QStringLiteral("defnum"), 0},
                         {QStringLiteral("ondate"), dateTimeOf(onDate)},
                         {QStringLiteral("kaid"), fromPartner ? document.kaid : QVariant()},
                         {QStringLiteral("wtype"), fromPartner ? IncomingWaybill : OpeningBalance},
                         {QStringLiteral("attnum"), QString()},
                         {QStringLiteral("attdate"), QVariant()},
                         {QStringLiteral("reason"), QString()},
                         {QStringLiteral("notes"), m_note},
                         {QStringLiteral("personid"), QVariant()},
                         {QStringLiteral("currid"), document.currid},
                         {QStringLiteral("onvalue"), QVariant::fromValue(document.onvalue)},
                         {QStringLiteral("checked"), 1},
                         {QStringLiteral("deleted"), 0},
                         {QStringLiteral("summall"), 0},
                         {QStringLiteral("summincurr"), 0},
                         {QStringLiteral("nds"), m_nds},
                         {QStringLiteral("received"), QString()},
                         {QStringLiteral("todate"), QVariant()},
                         {QStringLiteral("entid"), QVariant()}});
        // The header was inserted with zero sums, because they are known only after the positions
        // are written. These two collect them across the calls of writePosition.
        double summAll = 0;
        double summInCurr = 0;
        for (const RemainRow &row : document.rows)
            writePosition(onDate, wbillid, document, row, summAll, summInCurr);
        // Has to follow the positions, as it is given only the document's id. The procedure is
        // chosen by the same condition as the document type.
        ExecuteProvider(m_target, fromPartner ? QStringLiteral("pWMatTurn_Ins") : QStringLiteral("pWMatTurn_InsEx"),
                        {{QStringLiteral("wbillid"), wbillid}});
        // Replaces the zeros in the header. Positions of 10.00 and 5.50 at a rate of 2 give 31.00
        // for summall and 15.50 for summincurr.
        ExecuteProvider(m_target, QStringLiteral("pWaybill_UpdSumEx"),
                        {{QStringLiteral("wbillid"), wbillid},
                         {QStringLiteral("summall"), RoundToDigits(-2, summAll)},
                         {QStringLiteral("summincurr"), RoundToDigits(-4, summInCurr)}});
    });
}

// Writes one position with its serial number and extra data, and adds its total to the two sums,
// which belong to the caller and are not reset here.
void DataMove::writePosition(const QDate &onDate, int wbillid, const RemainDocument &document, const RemainRow &row,
                             double &summAll, double &summInCurr)
{
    // Serves as the key of the position and also as its number in the document.
    const int posid = GetMaxID(m_target, QStringLiteral("waybilldet"), QStringLiteral("posid"));
    const double total = RemainTotal(row.remain, row.price.toDouble(), row.nds);
    ExecuteProvider(m_target, QStringLiteral("pWaybillDet_Ins"),
                    {{QStringLiteral("posid"), posid},
                     {QStringLiteral("wbillid"), wbillid},
                     {QStringLiteral("matid"), row.matid},
                     {QStringLiteral("wid"), row.wid},
                     {QStringLiteral("amount"), row.remain},
                     {QStringLiteral("onvalue"), QVariant::fromValue(document.onvalue)},
                     {QStringLiteral("price"), row.price},
                     {QStringLiteral("discount"), QVariant()},
                     {QStringLiteral("nds"), row.nds},
                     {QStringLiteral("currid"), row.currid},
                     {QStringLiteral("ondate"), dateTimeOf(onDate)},
                     {QStringLiteral("ptypeid"), QVariant()},
                     {QStringLiteral("num"), posid},
                     {QStringLiteral("total"), total}});
    // Each position is rounded after conversion and before adding. Two totals of 3.33 at a rate of
    // 1.26 give 4.20 each and 8.40 together, whereas rounding only the sum would give 8.39.
    summAll += RoundToDigits(-2, total * document.onvalue.toDouble());
    summInCurr += total;
    // The serial number refers to the position by posid, so it is written after it, and only if
    // there is one.
    if (!row.sn.isEmpty()) {
        ExecuteProvider(m_target, QStringLiteral("rSN_Ins"),
                        {{QStringLiteral("sid"), GetMaxID(m_target, QStringLiteral("serials"), QStringLiteral("sid"))},
                         {QStringLiteral("posid"), posid},
                         {QStringLiteral("serialno"), row.sn}});
    }
    // A date that is null or cannot be read as a valid date and time is stored as null rather than
    // passed on.
    const bool emptyCertDate = row.certdate.isNull() || !row.certdate.toDateTime().isValid();
    // Written for every position, even if the producer and certificate fields are all null.
    ExecuteProvider(m_target, QStringLiteral("pWaybillDetAP_Ins"),
                    {{QStringLiteral("posid"), posid},
                     {QStringLiteral("producer"), row.producer},
                     {QStringLiteral("certnum"), row.certnum},
                     {QStringLiteral("gtd"), row.gtd},
                     {QStringLiteral("certdate"), emptyCertDate ? QVariant() : row.certdate},
                     {QStringLiteral("cardid"), QVariant()}});
}
