#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <initializer_list>
#include <utility>
#include <variant>

// One row of a seed. The builder fills the columns that show what the row is,
// and defaults; `with` sets any other column or replaces a default.
class SeedRow
{
public:
    // The value is written as an SQL literal of its type: null, a number, 1 or
    // 0 for a bool, a quoted text, a date ('2024-03-01') or a date-time. A
    // date column also takes its value as text ("2024-03-01 10:00").
    SeedRow &with(const QString &column, const QVariant &value);
    SeedRow &with(std::initializer_list<std::pair<QString, QVariant>> columns);

private:
    friend class SeedBuilder;
    explicit SeedRow(const QString &table);
    QString statement() const;
    // `sql` is an expression that the builder wrote itself, such as a sub-select.
    SeedRow &withExpression(const QString &column, const QString &sql);
    // Replaces the row with the same values of `columns` instead of adding one.
    SeedRow &matching(const QStringList &columns);

    struct Column
    {
        QString name;
        QString sql;
    };

    QString m_table;
    QList<Column> m_columns;
    QStringList m_matching;
};

// A document as links name it, by the key of its own table.
class SeedDocument
{
public:
    static SeedDocument waybill(int wbillid);
    static SeedDocument payment(int paydocid);
    static SeedDocument contract(const QString &num);

    // A sub-select answering the document's global id.
    const QString &docidQuery() const { return m_docidQuery; }

private:
    explicit SeedDocument(const QString &docidQuery) : m_docidQuery(docidQuery) {}

    QString m_docidQuery;
};

// The rows a test's database starts with, written as SQL with every value a
// literal of its type, in the order they were added. Run the script on the test
// database before its server starts (TestServer::runScript), or the statements
// on any database file.
//
// Keys are given, so that a test names its rows by them. Defaults: money in the
// base currency at rate 1; documents posted; positions at the main warehouse
// (1, which every database has); goods in the measure with the lowest key.
class SeedBuilder
{
public:
    // Waybill-type documents by their kind (wtype); any other kind is a number.
    enum WaybillKind {
        Incoming = 1,
        Outgoing = -1,
        Invoice = 2,
        Movement = 4,
        OpeningBalance = 5,
        CustomerReturn = 6,
        ReturnToSupplier = -6,
        SupplierOrder = 16,
        CustomerOrder = -16
    };
    enum PaymentKind { PaymentIn = 1, PaymentOut = -1, Charge = -2 };
    enum ContractKind { SupplierContract = 8, CustomerContract = -8 };
    enum AddressKind { LegalAddress = 0, ActualAddress = 1 };
    // Rights on a function, combined with |.
    enum Right { View = 1, Insert = 2, Modify = 4, Delete = 8, Post = 16 };

    // The base currency, whose rate is 1; documents are in it unless told otherwise.
    SeedRow &baseCurrency(int currid, const QString &name, const QString &shortName);
    SeedRow &currency(int currid, const QString &name, const QString &shortName);
    // A rate in force from `day` on: units of base currency for one unit.
    SeedRow &rate(int currid, const QVariant &day, double rate);

    SeedRow &measure(int mid, const QString &name, const QString &shortName);
    SeedRow &tax(int taxid, const QString &name, double percent);
    SeedRow &warehouse(int wid, const QString &name);
    // A group at the top of the tree when `parent` is 0.
    SeedRow &goodsGroup(int grpid, const QString &name, int parent = 0);
    // Outside every group when `grpid` is 0.
    SeedRow &goods(int matid, const QString &name, int grpid = 0);
    // Line `pos` of bundle `bundleid`: `quantity` of goods item `matid`.
    SeedRow &bundlePart(int bundleid, int pos, int matid, double quantity);

    // A price type `percent` over the base price.
    SeedRow &priceType(int ptypeid, const QString &name, double percent);
    // A price type `percent` below (a discount) or above the price of `parent`.
    SeedRow &priceTypeBelow(int ptypeid, const QString &name, double percent, int parent);
    SeedRow &priceTypeAbove(int ptypeid, const QString &name, double percent, int parent);
    // A goods item's own price for a price type: fixed in a currency, or
    // `percent` below the price of `parent`.
    SeedRow &fixedPrice(int matid, int ptypeid, double price, int currid);
    SeedRow &priceBelow(int matid, int ptypeid, double percent, int parent);

    SeedRow &ownEnterprise(int kaid, const QString &name);
    SeedRow &supplier(int kaid, const QString &name);
    SeedRow &customer(int kaid, const QString &name);
    SeedRow &privatePerson(int kaid, const QString &name);
    SeedRow &employee(int kaid, const QString &name);
    SeedRow &address(int addrid, int kaid, AddressKind kind, const QString &city, const QString &address);
    SeedRow &contactPerson(int personid, int kaid, const QString &name);
    SeedRow &identityDocument(int kaid, const QString &series, const QString &number);
    SeedRow &bank(int bankid, const QString &name, const QString &mfo);
    // A current account of the partner.
    SeedRow &account(int accid, int kaid, int bankid, const QString &accnum);
    SeedRow &cashDesk(int cashid, const QString &name);
    // A discount on all goods, with the per-item and per-group discounts on as well.
    SeedRow &partnerDiscount(int kaid, double percent);
    SeedRow &groupDiscount(int kaid, int grpid, double percent);
    SeedRow &goodsDiscount(int kaid, int matid, double percent);
    // A group of discount cards at the top of the tree.
    SeedRow &cardGroup(int grpid, const QString &name);
    SeedRow &discountCard(int cardid, const QString &num, int kaid);
    // The per cent a card gives once its turnover reaches `threshold`.
    SeedRow &cardThreshold(int cardid, double threshold, double percent);
    // An own enterprise numbers its documents of `wtype` itself: prefix, the next
    // value of sequence `gen`, suffix.
    SeedRow &enterpriseNumbering(int kaid, int wtype, const QString &gen, const QString &prefix, const QString &suffix);

    // A waybill-type document of `wtype` dated `ondate` ("2024-03-01 10:00").
    SeedRow &waybill(int wbillid, int wtype, const QVariant &ondate, int kaid = 0);
    // The warehouses movement `wbillid` takes its goods from and brings them to.
    SeedRow &movementWarehouses(int wbillid, int sourcewid, int destwid);
    // A goods position in the currency and at the rate of its document.
    SeedRow &position(int posid, int wbillid, int matid, double amount, double price);
    // Without a partner when `kaid` is 0.
    SeedRow &payment(int paydocid, int doctype, const QVariant &ondate, int kaid, double total);
    SeedRow &contract(const QString &num, int doctype, const QVariant &ondate, int kaid = 0);
    SeedRow &contractLine(int cdid, const QString &contractNum, int matid, double amount, double price);
    // `document` was made from, ships, pays or belongs to `target`.
    void link(const SeedDocument &document, const SeedDocument &target);

    // Stock turns, dated with the document of the position that causes them.
    // The positions of an incoming-type document become batches.
    void arrive(int wbillid);
    // The lines of a supplier order are expected at their warehouses.
    void expectFromOrder(int wbillid);
    // Position `sourceid` takes (issue) or holds (reserve) `amount` of batch `posid`.
    void issue(int posid, int sourceid, double amount);
    // Position `sourceid` takes its amount from several batches (batch,
    // amount): in one statement, since the database checks its issues together.
    void issueFrom(int sourceid, std::initializer_list<std::pair<int, double>> batches);
    void reserve(int posid, int sourceid, double amount);
    // Position `sourceid` of posted movement `wbillid` takes `amount` of batch
    // `posid`, and the movement's positions arrive at its destination: in one
    // statement, since the database checks both together.
    void move(int posid, int sourceid, double amount, int wbillid);
    // Return position `posid` gives back what sale position `outposid` took
    // from batch `batch`; position `dposid` of the same return is the batch
    // the goods come back as.
    struct ReturnedGoods
    {
        int posid;
        int dposid;
        int outposid;
        int batch;
    };
    // The lines of posted return `wbillid` name what they give back, and the
    // goods arrive again on the return's date.
    void arriveReturned(int wbillid, std::initializer_list<ReturnedGoods> lines);

    // A user without a password.
    SeedRow &user(int userid, const QString &name);
    // Rights of a user on the function of a form class, or of a pseudo name such
    // as f_ShowPrices; replaces what the user had on it.
    void grant(int userid, const QString &className, int rights);
    void allowWarehouses(int userid, std::initializer_list<int> wids);

    // A row of a table that has no method here.
    SeedRow &row(const QString &table);

    QStringList statements() const;
    // The statements, each ended by ";" on a line of its own; a block, which
    // holds statements of its own, between terminators that it does not hold.
    QString script() const;

private:
    // Statements that the database must take together, in one statement.
    struct Block
    {
        QString sql;
    };
    using Entry = std::variant<SeedRow, QString, Block>;

    SeedRow &partner(int kaid, const QString &name, int ktype, int kakind);
    SeedRow &priceTypeDerived(int ptypeid, const QString &name, double percent, int parent, int extratype);
    void turn(int posid, int sourceid, int turntype, double amount);
    static QString turnStatement(int posid, int sourceid, int turntype, double amount);
    void statement(const QString &sql);
    void block(const QStringList &statements);
    static QString sqlOf(const Entry &entry);

    std::deque<Entry> m_entries;
};
