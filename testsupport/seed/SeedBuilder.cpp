/*
 * Turns calls such as waybill() or position() into an ordered list of Firebird SQL statements,
 * without running any of them. Row methods append a SeedRow to m_entries and hand back a
 * reference, so later with() calls still change it; its text is put together only when
 * statements() or script() walks the list. The stock methods append finished SQL text instead.
 * Many rows find their defaults through sub-selects that the database evaluates as it inserts
 * them, so the order of calls matters: currencies and measures first, then documents, positions,
 * links and stock turns.
 */
#include "testsupport/seed/SeedBuilder.h"

#include "platform/data/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace {

// Throws at the call that brings the bad name or value, not when the script is run. Being
// noreturn, it lets literal() end its default branch without a return.
[[noreturn]] void refuse(const QString &message)
{
    throw std::invalid_argument(message.toStdString());
}

// Names stand in the SQL without quotes, so they must have the form of a plain identifier:
// "ondate" passes, while "on date", "2nd" and an empty name are refused.
const QString &checkedName(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        refuse(QStringLiteral("not a table or column name: %1").arg(name));
    return name;
}

// Doubles each apostrophe, so that O'Neil becomes 'O''Neil' and the literal does not end early.
// The copy is needed because replace() changes the string it is called on.
QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Writes the shortest digits that read back as the same double, so 0.1 stays 0.1, with a point as
// the decimal sign in every locale. Infinity and NaN have no SQL literal and are refused.
QString number(double value)
{
    if (!std::isfinite(value))
        refuse(QStringLiteral("a seed value is not a finite number"));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Date and time are joined by a space, and milliseconds appear only when there are some:
// 2024-03-01 10:00:00, or 2024-03-01 10:00:00.250.
QString dateTimeText(const QDate &date, const QTime &time)
{
    const QString format = time.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss");
    return date.toString(Qt::ISODate) + u' ' + time.toString(format);
}

// The type held by the variant decides the form, so 5 is written as 5 but the text "5" as '5'. An
// empty QVariant() becomes null; a null QString still counts as a text in Qt 6 and becomes ''.
QString literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
        return number(value.toDouble());
    case QMetaType::QString:
        return quoted(value.toString());
    case QMetaType::QDate:
        return quoted(value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        return quoted(dateTimeText(value.toDateTime().date(), value.toDateTime().time()));
    default:
        // The id of a type that is not built into Qt is given at run time, so it cannot be a case
        // label. The decimal goes in as its own text, without a detour through double.
        if (value.typeId() == qMetaTypeId<Decimal>())
            return value.value<Decimal>().toString();
        refuse(QStringLiteral("a seed value of type %1 has no literal").arg(QString::fromLatin1(value.typeName())));
    }
}

// Zero and negative ids mean "none" and become null; 7 becomes 7.
QString idOrNull(int id)
{
    return id > 0 ? QString::number(id) : QStringLiteral("null");
}

// Sub-selects for the defaults that depend on rows of the seed.
const QString BaseCurrency = QStringLiteral("(select min(currid) from currency where def = 1)");
// Like BaseCurrency, this uses min() to answer exactly one value: the lowest key when several rows
// fit, null when none does. Both are evaluated as the insert runs, so the row they look for has to
// be in the database by then.
const QString FirstMeasure = QStringLiteral("(select min(mid) from measures)");

// For "currid" and 7 this gives (select currid from waybilllist where wbillid = 7), which is null
// as long as that document has not been inserted.
QString columnOfWaybill(const QString &column, int wbillid)
{
    return QStringLiteral("(select %1 from waybilllist where wbillid = %2)").arg(column).arg(wbillid);
}

// A contract is looked up by its number, and min() keeps the answer to one row if two share it.
// Both arguments go into a single arg() call, so that a "%1" inside the number is not taken for a
// placeholder.
QString columnOfContract(const QString &column, const QString &num)
{
    return QStringLiteral("(select min(%1) from contracts where num = %2)").arg(column, quoted(num));
}

} // namespace

// ---- SeedRow

SeedRow::SeedRow(const QString &table) : m_table(checkedName(table))
{
}

SeedRow &SeedRow::with(const QString &column, const QVariant &value)
{
    return withExpression(column, literal(value));
}

// The pairs are applied in order, so the last one wins if a column is given twice.
SeedRow &SeedRow::with(std::initializer_list<std::pair<QString, QVariant>> columns)
{
    for (const auto &[column, value] : columns)
        with(column, value);
    return *this;
}

// A column that is already there keeps its place and only changes its value, which is how a test
// overrides a default: with("currid", 2) on a waybill replaces the base currency sub-select.
// Unquoted SQL names ignore case, hence the comparison; a second entry for "CURRID" would name the
// column twice in the insert.
SeedRow &SeedRow::withExpression(const QString &column, const QString &sql)
{
    checkedName(column);
    for (Column &existing : m_columns) {
        if (existing.name.compare(column, Qt::CaseInsensitive) == 0) {
            existing.sql = sql;
            return *this;
        }
    }
    m_columns.append({column, sql});
    return *this;
}

// Changes the row from a plain insert to "update or insert". The names are not checked here, and
// they should be columns that the row itself sets.
SeedRow &SeedRow::matching(const QStringList &columns)
{
    m_matching = columns;
    return *this;
}

// Names and values are gathered in step, so the two lists pair up: tax(1, "VAT", 7.5) gives insert
// into taxes (taxid, name, onvalue) values (1, 'VAT', 7.5). All three parts are filled in by one
// arg() call, since a text value may itself contain "%1" or "%2".
QString SeedRow::statement() const
{
    QStringList names;
    QStringList values;
    for (const Column &column : m_columns) {
        names.append(column.name);
        values.append(column.sql);
    }
    const QString insert = QStringLiteral("into %1 (%2) values (%3)").arg(m_table, names.join(QStringLiteral(", ")),
                                                                          values.join(QStringLiteral(", ")));
    if (m_matching.isEmpty())
        return QStringLiteral("insert ") + insert;
    return QStringLiteral("update or insert %1 matching (%2)").arg(insert, m_matching.join(QStringLiteral(", ")));
}

// ---- SeedDocument

SeedDocument SeedDocument::waybill(int wbillid)
{
    // Only the text of a sub-select is kept. The docid is looked up when the link row is inserted,
    // so the document has to come before the link.
    return SeedDocument(columnOfWaybill(QStringLiteral("docid"), wbillid));
}

SeedDocument SeedDocument::payment(int paydocid)
{
    return SeedDocument(QStringLiteral("(select docid from paydoc where paydocid = %1)").arg(paydocid));
}

SeedDocument SeedDocument::contract(const QString &num)
{
    return SeedDocument(columnOfContract(QStringLiteral("docid"), num));
}

// ---- SeedBuilder: currencies and the catalogue

SeedRow &SeedBuilder::baseCurrency(int currid, const QString &name, const QString &shortName)
{
    // currency() has already set def to 0; this replaces it with 1, the flag BaseCurrency searches
    // for.
    return currency(currid, name, shortName).with("def", 1);
}

SeedRow &SeedBuilder::currency(int currid, const QString &name, const QString &shortName)
{
    return row("currency").with({{"currid", currid}, {"name", name}, {"shortname", shortName}, {"def", 0}});
}

SeedRow &SeedBuilder::rate(int currid, const QVariant &day, double rate)
{
    // The key is the highest one plus 1, worked out at the insert: 1 in an empty table, then 2, 3
    // and so on, as each rate sees those before it.
    return row("currencyrate")
        .withExpression("rateid", QStringLiteral("(select coalesce(max(rateid), 0) + 1 from currencyrate)"))
        .with({{"currid", currid}, {"ondate", day}, {"onvalue", rate}});
}

SeedRow &SeedBuilder::measure(int mid, const QString &name, const QString &shortName)
{
    return row("measures").with({{"mid", mid}, {"name", name}, {"shortname", shortName}});
}

SeedRow &SeedBuilder::tax(int taxid, const QString &name, double percent)
{
    return row("taxes").with({{"taxid", taxid}, {"name", name}, {"onvalue", percent}});
}

SeedRow &SeedBuilder::warehouse(int wid, const QString &name)
{
    return row("warehouse").with({{"wid", wid}, {"name", name}});
}

// A top-level group stores its own key as its parent.
SeedRow &SeedBuilder::goodsGroup(int grpid, const QString &name, int parent)
{
    // goodsGroup(5, "Tools") stores pid 5, its own key; goodsGroup(6, "Saws", 5) stores pid 5 as
    // the parent.
    return row("matgroup").with({{"grpid", grpid}, {"pid", parent > 0 ? parent : grpid}, {"name", name}});
}

SeedRow &SeedBuilder::goods(int matid, const QString &name, int grpid)
{
    return row("materials")
        .with({{"matid", matid}, {"name", name}})
        .withExpression("mid", FirstMeasure)
        .withExpression("grpid", idOrNull(grpid));
}

// The database gives the line its key.
SeedRow &SeedBuilder::bundlePart(int bundleid, int pos, int matid, double quantity)
{
    return row("matkits").with({{"bundleid", bundleid}, {"pos", pos}, {"matid", matid}, {"quantity", quantity}});
}

SeedRow &SeedBuilder::priceType(int ptypeid, const QString &name, double percent)
{
    return row("pricetypes").with({{"ptypeid", ptypeid}, {"name", name}, {"onvalue", percent}, {"extratype", 0}});
}

// The method is told by the parent and extratype: 2 a mark-up over it, 0 a discount from it.
SeedRow &SeedBuilder::priceTypeDerived(int ptypeid, const QString &name, double percent, int parent, int extratype)
{
    // The second with() replaces the extratype 0 that priceType() wrote and adds the parent.
    // priceTypeAbove(3, "Retail", 10, 1) thus ends with onvalue 10, pptypeid 1 and extratype 2.
    return priceType(ptypeid, name, percent).with({{"pptypeid", parent}, {"extratype", extratype}});
}

SeedRow &SeedBuilder::priceTypeBelow(int ptypeid, const QString &name, double percent, int parent)
{
    return priceTypeDerived(ptypeid, name, percent, parent, 0);
}

SeedRow &SeedBuilder::priceTypeAbove(int ptypeid, const QString &name, double percent, int parent)
{
    return priceTypeDerived(ptypeid, name, percent, parent, 2);
}

SeedRow &SeedBuilder::fixedPrice(int matid, int ptypeid, double price, int currid)
{
    // The column onvalue holds money here, which is why a currency goes with it; priceBelow() puts
    // a per cent in the same column, and extratype tells the two apart.
    return row("matprices")
        .with({{"matid", matid}, {"ptypeid", ptypeid}, {"onvalue", price}, {"extratype", 1}, {"currid", currid}});
}

SeedRow &SeedBuilder::priceBelow(int matid, int ptypeid, double percent, int parent)
{
    return row("matprices")
        .with({{"matid", matid}, {"ptypeid", ptypeid}, {"onvalue", percent}, {"extratype", 0}, {"pptypeid", parent}});
}

// ---- partners

// ktype: 0 a firm, 1 a private person, 2 an employee, 3 an own enterprise;
// kakind: 0 a supplier, 1 a client.
SeedRow &SeedBuilder::partner(int kaid, const QString &name, int ktype, int kakind)
{
    return row("kagent").with({{"kaid", kaid}, {"ktype", ktype}, {"kakind", kakind}, {"name", name}});
}

SeedRow &SeedBuilder::ownEnterprise(int kaid, const QString &name)
{
    // Every kind of partner is a row of kagent, so their keys share one range: supplier 5 and
    // customer 5 would be two rows with the same kaid.
    return partner(kaid, name, 3, 0);
}

SeedRow &SeedBuilder::supplier(int kaid, const QString &name)
{
    return partner(kaid, name, 0, 0);
}

SeedRow &SeedBuilder::customer(int kaid, const QString &name)
{
    return partner(kaid, name, 0, 1);
}

SeedRow &SeedBuilder::privatePerson(int kaid, const QString &name)
{
    return partner(kaid, name, 1, 1);
}

SeedRow &SeedBuilder::employee(int kaid, const QString &name)
{
    return partner(kaid, name, 2, 0);
}

SeedRow &SeedBuilder::address(int addrid, int kaid, AddressKind kind, const QString &city, const QString &address)
{
    return row("kaaddr")
        .with({{"addrid", addrid}, {"kaid", kaid}, {"addrtype", int(kind)}, {"city", city}, {"address", address}});
}

SeedRow &SeedBuilder::contactPerson(int personid, int kaid, const QString &name)
{
    return row("agentpersons").with({{"personid", personid}, {"kaid", kaid}, {"name", name}});
}

SeedRow &SeedBuilder::identityDocument(int kaid, const QString &series, const QString &number)
{
    return row("agentdoc").with({{"kaid", kaid}, {"docseries", series}, {"docnum", number}});
}

SeedRow &SeedBuilder::bank(int bankid, const QString &name, const QString &mfo)
{
    return row("banks").with({{"bankid", bankid}, {"name", name}, {"mfo", mfo}});
}

// Account type 1 is the current account every database has.
SeedRow &SeedBuilder::account(int accid, int kaid, int bankid, const QString &accnum)
{
    return row("agentaccount")
        .with({{"accid", accid}, {"kaid", kaid}, {"bankid", bankid}, {"typeid", 1}, {"accnum", accnum}});
}

SeedRow &SeedBuilder::cashDesk(int cashid, const QString &name)
{
    return row("cashdesks").with({{"cashid", cashid}, {"name", name}});
}

SeedRow &SeedBuilder::partnerDiscount(int kaid, double percent)
{
    return row("kadiscount").with({{"kaid", kaid}, {"discforall", 1}, {"disccustom", 1}, {"onvalue", percent}});
}

SeedRow &SeedBuilder::groupDiscount(int kaid, int grpid, double percent)
{
    return row("kamatgroupdiscount").with({{"kaid", kaid}, {"grpid", grpid}, {"onvalue", percent}});
}

SeedRow &SeedBuilder::goodsDiscount(int kaid, int matid, double percent)
{
    return row("kamatdiscount").with({{"kaid", kaid}, {"matid", matid}, {"onvalue", percent}});
}

// A top-level group stores its own key as its parent.
SeedRow &SeedBuilder::cardGroup(int grpid, const QString &name)
{
    return row("disccardgrp").with({{"grpid", grpid}, {"pid", grpid}, {"name", name}});
}

SeedRow &SeedBuilder::discountCard(int cardid, const QString &num, int kaid)
{
    return row("disccards").with({{"cardid", cardid}, {"num", num}, {"kaid", kaid}});
}

SeedRow &SeedBuilder::cardThreshold(int cardid, double threshold, double percent)
{
    // The column name is spelled "treshold", as "preffix" is in enterpriseNumbering().
    // checkedName() accepts any well-formed name, so a changed spelling would go unnoticed until
    // the script is run.
    return row("dcaccum").with({{"cardid", cardid}, {"treshold", threshold}, {"onvalue", percent}});
}

SeedRow &SeedBuilder::enterpriseNumbering(int kaid, int wtype, const QString &gen, const QString &prefix,
                                          const QString &suffix)
{
    // Stores only the name of the sequence; the sequence itself is not created here.
    return row("entexparams").with({{"kaid", kaid}, {"wtype", wtype}, {"autonum", 1},
               {"gen", gen}, {"preffix", prefix}, {"suffix", suffix}});
}

// ---- documents

SeedRow &SeedBuilder::waybill(int wbillid, int wtype, const QVariant &ondate, int kaid)
{
    // withExpression() serves the two columns literal() cannot write: a partner that may be null
    // and the currency sub-select. For a foreign currency, replace currid and onvalue together;
    // the positions then copy both.
    return row("waybilllist")
        .with({{"wbillid", wbillid}, {"wtype", wtype}, {"ondate", ondate}})
        .withExpression("kaid", idOrNull(kaid))
        .withExpression("currid", BaseCurrency)
        .with({{"onvalue", 1}, {"checked", 1}});
}

SeedRow &SeedBuilder::movementWarehouses(int wbillid, int sourcewid, int destwid)
{
    return row("waybillmove").with({{"wbillid", wbillid}, {"sourcewid", sourcewid}, {"destwid", destwid}});
}

SeedRow &SeedBuilder::position(int posid, int wbillid, int matid, double amount, double price)
{
    // Currency and rate are read from the document's row, so with waybill 7 in currency 2 at rate
    // 1.5 its positions get 2 and 1.5 by themselves. The waybill must come first, or both would be
    // null. Goods at another warehouse need with("wid", ...).
    return row("waybilldet").with({{"posid", posid}, {"wbillid", wbillid}, {"matid", matid},
               {"wid", 1}, {"amount", amount}, {"price", price}})
        .withExpression("currid", columnOfWaybill("currid", wbillid))
        .withExpression("onvalue", columnOfWaybill("onvalue", wbillid));
}

// Cash unless told otherwise.
SeedRow &SeedBuilder::payment(int paydocid, int doctype, const QVariant &ondate, int kaid, double total)
{
    // Currency and rate are separate defaults, so a payment in another currency has to replace
    // both currid and onvalue.
    return row("paydoc")
        .with({{"paydocid", paydocid}, {"doctype", doctype}, {"ondate", ondate}})
        .withExpression("kaid", idOrNull(kaid))
        .with("ptypeid", 1)
        .withExpression("currid", BaseCurrency)
        .with({{"onvalue", 1}, {"total", total}, {"checked", 1}});
}

// The database gives the contract its global id.
SeedRow &SeedBuilder::contract(const QString &num, int doctype, const QVariant &ondate, int kaid)
{
    // No key is set, so contractLine() and SeedDocument::contract() find the row by its number.
    // Give each contract of a seed a number of its own.
    return row("contracts")
        .with({{"doctype", doctype}, {"num", num}, {"ondate", ondate}})
        .withExpression("kaid", idOrNull(kaid))
        .withExpression("currid", BaseCurrency);
}

SeedRow &SeedBuilder::contractLine(int cdid, const QString &contractNum, int matid, double amount, double price)
{
    // Takes the contract's key and currency from the row with this number, which has to be
    // inserted earlier.
    return row("contrdet")
        .with("cdid", cdid)
        .withExpression("docid", columnOfContract("docid", contractNum))
        .with({{"matid", matid}, {"amount", amount}, {"price", price}})
        .withExpression("currid", columnOfContract("currid", contractNum));
}

void SeedBuilder::link(const SeedDocument &document, const SeedDocument &target)
{
    // The direction counts: the first document becomes docid and the second rdocid, as in
    // link(SeedDocument::payment(3), SeedDocument::waybill(7)) for a payment of that waybill.
    row("docsrel")
        .withExpression("docid", document.docidQuery())
        .withExpression("rdocid", target.docidQuery());
}

// ---- stock

void SeedBuilder::arrive(int wbillid)
{
    // The call runs at its place in the script, so it belongs after the document and all its
    // positions.
    statement(QStringLiteral("execute procedure sp_wmat_doc_arrivals(%1)").arg(wbillid));
}

void SeedBuilder::expectFromOrder(int wbillid)
{
    statement(QStringLiteral("execute procedure sp_wmat_order_arrivals(%1, 3)").arg(wbillid));
}

void SeedBuilder::issue(int posid, int sourceid, double amount)
{
    turn(posid, sourceid, -1, amount);
}

// For position 20 and the batches {10, 3} and {11, 2} the block holds two inserts, taking 3 from
// batch 10 and 2 from batch 11.
void SeedBuilder::issueFrom(int sourceid, std::initializer_list<std::pair<int, double>> batches)
{
    QStringList statements;
    for (const auto &[posid, amount] : batches)
        statements << turnStatement(posid, sourceid, -1, amount);
    block(statements);
}

// Differs from issue() only in the turn type, 2 instead of -1; the amount is written as given in
// both.
void SeedBuilder::reserve(int posid, int sourceid, double amount)
{
    turn(posid, sourceid, 2, amount);
}

// The links and the arrivals in one block: a posted return is checked at the
// commit, and wants both.
void SeedBuilder::arriveReturned(int wbillid, std::initializer_list<ReturnedGoods> lines)
{
    QStringList statements;
    // The link rows are built as local SeedRows and not through row(), which would put them in the
    // list as statements of their own, outside the block. The procedure call comes last, when the
    // links are in place.
    for (const ReturnedGoods &line : lines) {
        SeedRow link("retrel");
        link.with({{"posid", line.posid}, {"pposid", line.batch}, {"outposid", line.outposid}, {"dposid", line.dposid}});
        statements.append(link.statement());
    }
    statements.append(QStringLiteral("execute procedure sp_wmat_return_arrivals(%1)").arg(wbillid));
    block(statements);
}

void SeedBuilder::move(int posid, int sourceid, double amount, int wbillid)
{
    // The issue stands before the arrival, so the goods have left the batch when the procedure
    // runs.
    block({turnStatement(posid, sourceid, -1, amount),
           QStringLiteral("execute procedure sp_wmat_doc_arrivals(%1)").arg(wbillid)});
}

void SeedBuilder::turn(int posid, int sourceid, int turntype, double amount)
{
    statement(turnStatement(posid, sourceid, turntype, amount));
}

// Only the batch, type and amount are given; goods, warehouse and date are selected from position
// sourceid and its document. Both must therefore be inserted earlier: if the position is not
// there, the select finds no row and nothing is inserted, without an error. The placeholders are
// filled by number, so the last arg(), sourceid, goes to %4 in the where clause.
QString SeedBuilder::turnStatement(int posid, int sourceid, int turntype, double amount)
{
    return QStringLiteral("insert into wmatturn (posid, sourceid, matid, wid, turntype, ondate, amount) "
                          "select %1, d.posid, d.matid, d.wid, %2, w.ondate, %3 "
                          "from waybilldet d join waybilllist w on w.wbillid = d.wbillid where d.posid = %4")
        .arg(posid)
        .arg(turntype)
        .arg(number(amount))
        .arg(sourceid);
}

// ---- users and rights

SeedRow &SeedBuilder::user(int userid, const QString &name)
{
    return row("users").with({{"userid", userid}, {"name", name}});
}

// A class without a function row gets one under the next free id.
void SeedBuilder::grant(int userid, const QString &className, int rights)
{
    // rdb$database has exactly one row, so the select yields one new function row, or none if the
    // class already has one. As a statement of its own before the rights row, it makes sure the
    // funid sub-select below finds something.
    statement(QStringLiteral("insert into functions (funid, classname) "
                             "select (select coalesce(max(funid), 0) + 1 from functions), %1 from rdb$database "
                             "where not exists (select 1 from functions where classname = %1)")
                  .arg(quoted(className)));
    // Each bit becomes a column of its own: View | Modify is 5 and sets canview and canmodify to 1
    // and the other three to 0. Matching on user and function makes a second grant overwrite the
    // first, so rights left out of it are lost and not kept.
    row("useraccess")
        .with("userid", userid)
        .withExpression("funid",
                        QStringLiteral("(select min(funid) from functions where classname = %1)").arg(quoted(className)))
        .with({{"canview", bool(rights & View)}, {"caninsert", bool(rights & Insert)},
               {"canmodify", bool(rights & Modify)},
               {"candelete", bool(rights & Delete)},
               {"canpost", bool(rights & Post)}})
        .matching({"userid", "funid"});
}

// These are plain inserts, so a second call adds warehouses to those already allowed.
void SeedBuilder::allowWarehouses(int userid, std::initializer_list<int> wids)
{
    for (const int wid : wids)
        row("useraccesswh").with({{"userid", userid}, {"wid", wid}});
}

// ---- the script

SeedRow &SeedBuilder::row(const QString &table)
{
    // Appending to a deque leaves references to its elements valid, so a test may keep the
    // returned row and change it after adding others; a vector could move the rows away. The
    // SeedRow is constructed here because its constructor is private and open to this class only,
    // not to emplace_back().
    return std::get<SeedRow>(m_entries.emplace_back(SeedRow(table)));
}

// The text must come without a closing semicolon, as script() adds it.
void SeedBuilder::statement(const QString &sql)
{
    m_entries.emplace_back(sql);
}

// Two statements a and b become a body of "a;" and "b;" between begin and end; the format supplies
// the last semicolon. At least one statement is needed, since an empty list would leave a lone
// semicolon as the body.
void SeedBuilder::block(const QStringList &statements)
{
    const QString body = statements.join(QStringLiteral(";\n  "));
    m_entries.emplace_back(Block{QStringLiteral("execute block as begin\n  %1;\nend").arg(body)});
}

QString SeedBuilder::sqlOf(const Entry &entry)
{
    if (const SeedRow *seedRow = std::get_if<SeedRow>(&entry))
        return seedRow->statement();
    if (const Block *seedBlock = std::get_if<Block>(&entry))
        return seedBlock->sql;
    // Only the plain text alternative is left here. A new alternative in Entry needs a branch
    // above, or std::get throws.
    return std::get<QString>(entry);
}

// Gives the statements without terminators, for running them one by one; a block counts as a
// single statement.
QStringList SeedBuilder::statements() const
{
    QStringList result;
    for (const Entry &entry : m_entries)
        result.append(sqlOf(entry));
    return result;
}

QString SeedBuilder::script() const
{
    QString result;
    for (const Entry &entry : m_entries) {
        // A script is split at its terminator, and a block has semicolons inside. The terminator
        // is therefore switched to ^ for the block and back to ; after it, which means that the
        // text of a block must not contain a ^.
        if (std::holds_alternative<Block>(entry))
            result += QStringLiteral("set term ^ ;\n%1^\nset term ; ^\n").arg(sqlOf(entry));
        else
            result += sqlOf(entry) + QStringLiteral(";\n");
    }
    return result;
}
