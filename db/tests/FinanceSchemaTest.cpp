// Behaviour of the finance, price-list and exchange tables of the business database:
// money balances computed from payments, what goes with a deleted payment, waybill
// or price list, the single-row defaults, and the seed rows the programs rely on.

#include "TemplateDatabase.h"

#include "platform/data/Decimal.h"
#include "platform/fb/FbError.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

// Stands outside the unnamed namespace because GoogleTest looks for PrintTo in the namespace of
// the type, and Decimal is a global one. Moved inside, it would no longer be found.
void PrintTo(const Decimal &value, std::ostream *out)
{
    *out << value.toString().toStdString();
}

namespace {

// Takes names without the colon. One entry serves every place where the SQL repeats the name, as
// the price-list statements do with :plid.
TParams paramsOf(std::initializer_list<std::pair<QString, QVariant>> values)
{
    TParams params;
    for (const auto &[name, value] : values)
        params.createParam(TFieldType::Unknown, name).setValue(value);
    return params;
}

// Text in another format gives an invalid QDateTime rather than an error, so dates need the full
// "2024-01-10 10:00:00" form.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The result is dereferenced without a check, so the text has to be a valid number with a decimal
// point.
Decimal money(const QString &text)
{
    return *Decimal::fromString(text);
}

// Turns the 0 that means "none" in Payment into null, so that the column stays empty instead of
// naming a row 0.
QVariant idOrNull(int id)
{
    return id ? QVariant(id) : QVariant();
}

// A missing row and a null balance both count as 0. Tests that need to tell them apart have to
// count rows instead.
Decimal asMoney(const QVariant &value)
{
    return value.isValid() ? value.value<Decimal>() : money(QStringLiteral("0"));
}

// Ids of the rows that SetUp writes. Some SQL texts below repeat them as plain numbers, such as
// account 10 in entaccid and kaaccid, so the two must change together.
constexpr int baseCurrency = 1;
constexpr int otherCurrency = 2;
constexpr int mainDesk = 1;
constexpr int spareDesk = 2;
constexpr int ownAccount = 10;

// One row of paydoc, as the payment dialog and the money movement dialog write them.
struct Payment
{
    int paydocid;
    // The sign gives the direction: 1, 3 and 4 bring money in; -1, -2, -3 and -4 take it out. Type
    // 6 is an adjustment, whose direction comes from the sign of its total.
    int doctype;
    QString ondate;
    int currid;
    int cashid;   // 0: not a cash row
    int accid;    // 0: not an account row
    QString total;
    // 1 for a posted payment; an unposted one, 0, does not count in balances.
    int checked = 1;
    // 1 puts the payment in the recycle bin, where it stops counting even though it is posted.
    int deleted = 0;
    // Shared by the two rows of a move or a conversion, such as 100 for payments 5 and 6. 0 is
    // stored as null.
    int operid = 0;
};

class FinanceSchemaTest : public TemplateDatabase
{
protected:
    void SetUp() override
    {
        TemplateDatabase::SetUp();
        SeedBuilder seed;
        // Rows go in before those that name them: the enterprise and the bank are needed by the
        // two accounts. Account 11 is there to stay without movements and to be deleted.
        seed.currency(baseCurrency, "Base", "BAS");
        seed.currency(otherCurrency, "Other", "OTH");
        seed.cashDesk(mainDesk, "Main desk");
        seed.cashDesk(spareDesk, "Spare desk");
        seed.ownEnterprise(1, "Own enterprise");
        seed.bank(1, "Bank", "300001");
        seed.account(ownAccount, 1, 1, "2600100");
        seed.account(11, 1, 1, "2600200");
        run(seed);
    }

    // Without a partner; by cash when it names a desk, else cashless.
    void insertPayment(const Payment &payment)
    {
        SeedBuilder seed;
        // The with() call sets the columns the seed's own arguments do not cover. The payment type
        // follows from the desk, 1 with one and 2 without, and the document number is the
        // payment's id as text.
        seed.payment(payment.paydocid, payment.doctype, at(payment.ondate), 0, payment.total.toDouble())
            .with({{"operid", idOrNull(payment.operid)}, {"docnum", QString::number(payment.paydocid)},
                   {"ptypeid", payment.cashid ? 1 : 2}, {"ctypeid", 1}, {"currid", payment.currid},
                   {"cashid", idOrNull(payment.cashid)}, {"accid", idOrNull(payment.accid)},
                   {"checked", payment.checked}, {"withnds", 0}, {"deleted", payment.deleted}});
        run(seed);
    }

    // The procedure takes a desk and an account, and the one not asked for is passed as null. The
    // date bounds the payments that count.
    Decimal cashSaldo(int cashid, int currid, const QString &ondate)
    {
        return asMoney(value(QStringLiteral("select saldo from sp_moneysaldo(:ondate, :currid, :cashid, null)"),
                             paramsOf({{QStringLiteral("ondate"), at(ondate)},
                                       {QStringLiteral("currid"), currid},
                                       {QStringLiteral("cashid"), cashid}})));
    }

    Decimal accountSaldo(int accid, int currid, const QString &ondate)
    {
        return asMoney(value(QStringLiteral("select saldo from sp_moneysaldo(:ondate, :currid, null, :accid)"),
                             paramsOf({{QStringLiteral("ondate"), at(ondate)},
                                       {QStringLiteral("currid"), currid},
                                       {QStringLiteral("accid"), accid}})));
    }

    qlonglong number(const QString &sql)
    {
        return value(sql).toLongLong();
    }

    // Gives the message of a refused statement and an empty string for an accepted one. It catches
    // database errors alone, so any other exception still fails the test.
    QString errorOf(const QString &sql)
    {
        try {
            run(sql);
        } catch (const fb::Error &error) {
            return error.message();
        }
        return QString();
    }
};

// Money balances

// Posted and unposted payments of both directions, a charge, a move, a conversion,
// two adjustments and a payment in the recycle bin, spread over several days.
const Payment moneyHistory[] = {
    {1, 1, "2024-01-10 10:00:00", baseCurrency, mainDesk, 0, "1000.00"},
    {2, -1, "2024-01-15 09:30:00", baseCurrency, mainDesk, 0, "300.00"},
    {3, -1, "2024-01-15 11:00:00", baseCurrency, mainDesk, 0, "50.00", 0},
    {4, -2, "2024-01-20 12:00:00", baseCurrency, mainDesk, 0, "20.00"},
    {5, -3, "2024-01-25 08:00:00", baseCurrency, mainDesk, 0, "200.00", 1, 0, 100},
    {6, 3, "2024-01-25 08:00:00", baseCurrency, 0, ownAccount, "200.00", 1, 0, 100},
    {7, 6, "2024-02-01 15:00:00", baseCurrency, mainDesk, 0, "-30.00", 1, 0, 101},
    {8, 6, "2024-02-01 15:00:00", baseCurrency, 0, ownAccount, "15.00", 1, 0, 102},
    {9, -4, "2024-02-05 10:00:00", baseCurrency, 0, ownAccount, "100.00", 1, 0, 103},
    {10, 4, "2024-02-05 10:00:00", otherCurrency, 0, ownAccount, "2.7548", 1, 0, 103},
    {11, 1, "2024-02-10 10:00:00", otherCurrency, mainDesk, 0, "500.00"},
    {12, 1, "2024-02-11 10:00:00", baseCurrency, mainDesk, 0, "70.00", 1, 1},
    {13, -1, "2024-02-12 10:00:00", baseCurrency, 0, ownAccount, "40.00", 0},
};

struct SaldoCase
{
    // A sentence for failure messages, printed through PrintTo.
    const char *what;
    int saldotype;   // 0 cash desk, 1 own account
    int place;
    int currid;
    // The moment is included: at 10:00:00 the first payment counts, a second earlier it does not.
    const char *ondate;
    const char *saldo;
};

void PrintTo(const SaldoCase &c, std::ostream *out)
{
    *out << c.what;
}

// Expected balances follow from moneyHistory. Main desk in base currency: 1000 - 300 = 700, then -
// 20 - 200 = 480, then - 30 = 450; the unposted 50 and the binned 70 stay out. Own account: 200 +
// 15 - 100 = 115, with the unposted 40 left out. A new row in moneyHistory changes the cases dated
// after it.
const SaldoCase saldoCases[] = {
    {"nothing before the first payment", 0, mainDesk, baseCurrency, "2024-01-10 09:59:59", "0"},
    {"a payment counts from its own moment", 0, mainDesk, baseCurrency, "2024-01-10 10:00:00", "1000"},
    {"an outgoing payment takes out, the unposted one does not", 0, mainDesk, baseCurrency, "2024-01-15 23:59:59",
     "700"},
    {"a charge and the source of a move take out", 0, mainDesk, baseCurrency, "2024-01-31 23:59:59", "480"},
    {"a negative adjustment writes off; the binned payment stays out", 0, mainDesk, baseCurrency,
     "9999-12-31 23:59:59", "450"},
    {"the destination of a move brings in", 1, ownAccount, baseCurrency, "2024-01-31 23:59:59", "200"},
    {"a positive adjustment puts on, a conversion source takes out", 1, ownAccount, baseCurrency,
     "9999-12-31 23:59:59", "115"},
    {"a conversion destination counts in its own currency", 1, ownAccount, otherCurrency, "9999-12-31 23:59:59",
     "2.7548"},
    {"each currency of a desk has its own balance", 0, mainDesk, otherCurrency, "9999-12-31 23:59:59", "500"},
    {"an untouched desk has none", 0, spareDesk, baseCurrency, "9999-12-31 23:59:59", "0"},
    {"an untouched account has none", 1, 11, baseCurrency, "9999-12-31 23:59:59", "0"},
};

class MoneySaldoTest : public FinanceSchemaTest, public ::testing::WithParamInterface<SaldoCase>
{
protected:
    void SetUp() override
    {
        // The payments name the currencies, desks and account that the base SetUp writes, so it
        // has to run first.
        FinanceSchemaTest::SetUp();
        for (const Payment &payment : moneyHistory)
            insertPayment(payment);
    }

    // The balance of the place as the list of all places answers it (no row: none).
    Decimal saldoFromPlaceList(const SaldoCase &c)
    {
        // A column name cannot be an SQL parameter, so it is put into the text from these two
        // fixed choices, while the values are bound.
        const QString place = c.saldotype == 0 ? QStringLiteral("ms.cashid") : QStringLiteral("ms.accid");
        return asMoney(value(QStringLiteral("select ms.saldo from sp_moneysaldos(:ondate) ms"
                                            " where ms.saldotype = :saldotype and ms.currid = :currid and %1 = :place")
                                 .arg(place),
                             paramsOf({{QStringLiteral("ondate"), at(QString::fromLatin1(c.ondate))},
                                       {QStringLiteral("saldotype"), c.saldotype},
                                       {QStringLiteral("currid"), c.currid},
                                       {QStringLiteral("place"), c.place}})));
    }
};

// Asks the procedure for one place, by desk or by account.
TEST_P(MoneySaldoTest, BalanceCountsPostedRowsUpToTheDate)
{
    const SaldoCase &c = GetParam();
    const QString ondate = QString::fromLatin1(c.ondate);
    const Decimal saldo = c.saldotype == 0 ? cashSaldo(c.place, c.currid, ondate)
                                           : accountSaldo(c.place, c.currid, ondate);
    EXPECT_EQ(saldo, money(QString::fromLatin1(c.saldo))) << c.what;
}

// Puts the same cases to the procedure that lists all places, so the two ways of computing a
// balance cannot drift apart unnoticed. A place without movements has no row there and reads as 0.
TEST_P(MoneySaldoTest, ListOfAllPlacesAgreesWithThePlace)
{
    const SaldoCase &c = GetParam();
    EXPECT_EQ(saldoFromPlaceList(c), money(QString::fromLatin1(c.saldo))) << c.what;
}

// The descriptions contain spaces and cannot be test names, so the cases are numbered and the text
// shows up through PrintTo.
INSTANTIATE_TEST_SUITE_P(History, MoneySaldoTest, ::testing::ValuesIn(saldoCases));

TEST_F(FinanceSchemaTest, PostingUnpostingAndDeletingChangeTheBalanceAtOnce)
{
    // The last 0 leaves the payment unposted, so the balance starts at 0 although the date has
    // been reached.
    insertPayment({1, 1, "2024-03-01 10:00:00", baseCurrency, mainDesk, 0, "100.00", 0});
    const QString end = QStringLiteral("2024-03-31 23:59:59");
    EXPECT_EQ(cashSaldo(mainDesk, baseCurrency, end), money(QStringLiteral("0")));

    run(QStringLiteral("update paydoc set checked = 1 where paydocid = 1"));
    EXPECT_EQ(cashSaldo(mainDesk, baseCurrency, end), money(QStringLiteral("100")));

    // A posted payment is changed in place: the balance has to become 80, not 180.
    run(QStringLiteral("update paydoc set total = 80 where paydocid = 1"));
    EXPECT_EQ(cashSaldo(mainDesk, baseCurrency, end), money(QStringLiteral("80")));

    run(QStringLiteral("update paydoc set checked = 0 where paydocid = 1"));
    EXPECT_EQ(cashSaldo(mainDesk, baseCurrency, end), money(QStringLiteral("0")));

    // Posted again first, so that the deletion has 100 less 20, that is 80, to take off the
    // balance.
    run(QStringLiteral("update paydoc set checked = 1 where paydocid = 1"));
    run(QStringLiteral("delete from paydoc where paydocid = 1"));
    EXPECT_EQ(cashSaldo(mainDesk, baseCurrency, end), money(QStringLiteral("0")));
}

// What goes with a deleted document

TEST_F(FinanceSchemaTest, DeletingAPaymentDeletesItsPrintedOrders)
{
    insertPayment({1, -1, "2024-03-01 10:00:00", baseCurrency, 0, ownAccount, "100.00", 0});
    run(QStringLiteral("insert into payorder (paydocid, num, ondate, acc, entaccid, pkindid)"
                       " values (1, '15', date '2024-03-01', '0401060', 10, 3)"));
    run(QStringLiteral("insert into cashorder (paydocid, num, ondate) values (1, '7', date '2024-03-01')"));

    run(QStringLiteral("delete from paydoc where paydocid = 1"));

    // Counts the whole table, as this payment's order is the one row written to it.
    EXPECT_EQ(number(QStringLiteral("select count(*) from payorder")), 0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from cashorder")), 0);
}

TEST_F(FinanceSchemaTest, DeletingAnAccountClearsItFromPrintedFormsOnly)
{
    insertPayment({1, -1, "2024-03-01 10:00:00", baseCurrency, 0, ownAccount, "100.00", 0});
    // The form names account 11 in accid and account 10 in entaccid. The payment itself is on
    // account 10, so 11 is named by the form alone.
    run(QStringLiteral("insert into payorder (paydocid, num, accid, entaccid) values (1, '15', 11, 10)"));

    run(QStringLiteral("delete from agentaccount where accid = 11"));

    // The form must survive with accid cleared and entaccid untouched.
    EXPECT_EQ(number(QStringLiteral("select count(*) from payorder where accid is null and entaccid = 10")), 1);
}

TEST_F(FinanceSchemaTest, DeletingAWaybillDeletesItsGoodsWaybillForm)
{
    run(QStringLiteral("insert into waybilllist (wbillid, wtype, ondate) values (5, -1, current_timestamp)"));
    // The net weight is Cyrillic text, so the insert also needs a column and a connection that can
    // carry it.
    run(QStringLiteral("insert into wbtorg12 (wbillid, docnum, shipkaid, kaaccid, netto)"
                       " values (5, '12', 1, 10, 'двенадцать килограммов восемьсот граммов')"));

    run(QStringLiteral("delete from waybilllist where wbillid = 5"));

    EXPECT_EQ(number(QStringLiteral("select count(*) from wbtorg12")), 0);
}

TEST_F(FinanceSchemaTest, APartnerNamedOnAGoodsWaybillFormCannotBeDeleted)
{
    run(QStringLiteral("insert into kagent (kaid, ktype, name) values (2, 0, 'Consignee')"));
    run(QStringLiteral("insert into waybilllist (wbillid, wtype, ondate) values (5, -1, current_timestamp)"));
    // Partner 2 is named as the consignee on the form and nowhere on the waybill, so the refusal
    // comes from the form's own foreign key.
    run(QStringLiteral("insert into wbtorg12 (wbillid, docnum, shipkaid) values (5, '12', 2)"));

    EXPECT_TRUE(errorOf(QStringLiteral("delete from kagent where kaid = 2")).contains(QStringLiteral("FOREIGN KEY")));
}

// What the payments paid of a document

// One change to payments or their links, and what the database then keeps as
// paid of waybills 5 and 6.
struct PaidStep
{
    const char *what;
    // Runs on the state the earlier steps left behind.
    const char *sql;
    // Totals after the step, not the change it made.
    const char *paid5;
    const char *paid6;
};

// The steps build on one another, so their order is fixed. Payment 1 is 100 and payment 2 starts
// as an unposted 40. With total 45.5 and rate 1.333 payment 2 comes to 60.6515, kept as 60.65, and
// waybill 5 to 160.65. A payment linked to both waybills counts in full for each: 100 is not
// shared out.
const PaidStep paidSteps[] = {
    {"a posted payment linked", "insert into waybillpay (wbillid, paydocid) values (5, 1)", "100", "0"},
    {"an unposted payment linked", "insert into waybillpay (wbillid, paydocid) values (5, 2)", "100", "0"},
    {"the unposted payment posted", "update paydoc set checked = 1 where paydocid = 2", "140", "0"},
    {"its total changed", "update paydoc set total = 45.5 where paydocid = 2", "145.5", "0"},
    {"its rate changed, each payment rounded to cents", "update paydoc set onvalue = 1.333 where paydocid = 2",
     "160.65", "0"},
    {"a change that moves no money", "update paydoc set notes = 'checked' where paydocid = 2", "160.65", "0"},
    {"one payment linked to both waybills", "insert into waybillpay (wbillid, paydocid) values (6, 1)", "160.65",
     "100"},
    {"a payment put in the recycle bin", "update paydoc set deleted = 1 where paydocid = 1", "60.65", "0"},
    {"and taken back out", "update paydoc set deleted = 0 where paydocid = 1", "160.65", "100"},
    {"a payment unposted", "update paydoc set checked = 0 where paydocid = 1", "60.65", "0"},
    {"and posted again", "update paydoc set checked = 1 where paydocid = 1", "160.65", "100"},
    {"a link moved to the other waybill", "update waybillpay set wbillid = 6 where wbillid = 5 and paydocid = 2",
     "100", "160.65"},
    {"a link removed", "delete from waybillpay where wbillid = 5", "0", "160.65"},
    {"a linked payment deleted", "delete from paydoc where paydocid = 2", "0", "100"},
    {"a paid waybill deleted", "delete from waybilllist where wbillid = 6", "0", "0"},
};

class PaidFigureTest : public FinanceSchemaTest
{
protected:
    // Both waybills and both payments exist before the first step, but no links do, so both
    // waybills start with nothing paid.
    void SetUp() override
    {
        FinanceSchemaTest::SetUp();
        run(QStringLiteral("insert into waybilllist (wbillid, wtype, ondate) values (5, -1, current_timestamp)"));
        run(QStringLiteral("insert into waybilllist (wbillid, wtype, ondate) values (6, -1, current_timestamp)"));
        insertPayment({1, 1, "2024-03-01 10:00:00", baseCurrency, mainDesk, 0, "100.00"});
        insertPayment({2, 1, "2024-03-02 10:00:00", baseCurrency, mainDesk, 0, "40.00", 0});
    }

    // The kept figure, as the journals read it.
    Decimal keptPaid(int wbillid)
    {
        // A waybill without a row here reads as 0, through asMoney.
        return asMoney(value(QStringLiteral("select summpay from waybillpaid where wbillid = %1").arg(wbillid)));
    }

    // The figure worked out from the payments.
    Decimal rawPaid(int wbillid)
    {
        return asMoney(value(QStringLiteral("select summpay from v_waybill_paid where wbillid = %1").arg(wbillid)));
    }
};

TEST_F(PaidFigureTest, KeptFigureFollowsEveryChangeOfPaymentsAndLinks)
{
    for (const PaidStep &step : paidSteps) {
        // Names the step in any failure below it. The checks are EXPECTs, so a wrong figure does
        // not hide the results of later steps.
        SCOPED_TRACE(step.what);
        run(QString::fromLatin1(step.sql));
        EXPECT_EQ(keptPaid(5), money(QString::fromLatin1(step.paid5)));
        EXPECT_EQ(keptPaid(6), money(QString::fromLatin1(step.paid6)));
        // Comparing with the view as well shows whether a wrong figure lies in the stored row or
        // in the calculation.
        EXPECT_EQ(keptPaid(5), rawPaid(5));
        EXPECT_EQ(keptPaid(6), rawPaid(6));
    }
    // keptPaid reads a missing row and a stored zero alike, so the absence of zero rows needs this
    // separate count.
    EXPECT_EQ(number(QStringLiteral("select count(*) from waybillpaid where summpay = 0")), 0)
        << "documents paid nothing keep no row";
}

// Defaults of the printed forms

class SingleRowDefaultsTest : public FinanceSchemaTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(SingleRowDefaultsTest, HoldAtMostOneRowThatASaveReplaces)
{
    const QString table = QString::fromLatin1(GetParam());
    EXPECT_EQ(number(QStringLiteral("select count(*) from %1").arg(table)), 0);
    run(QStringLiteral("insert into %1 (doccount) values (2)").arg(table));
    // Any error will do here: the value 3 is as good as 2, so it is the second row that is
    // refused.
    EXPECT_FALSE(errorOf(QStringLiteral("insert into %1 (doccount) values (3)").arg(table)).isEmpty());

    // Saving means deleting and inserting in one transaction. The delete has to come first, or the
    // insert would meet the old row; a failure in between leaves the old defaults in place.
    fb::Transaction transaction(m_db);
    run(transaction, QStringLiteral("delete from %1").arg(table));
    run(transaction, QStringLiteral("insert into %1 (doccount) values (4)").arg(table));
    // The check below reads outside this transaction, so the new row has to be committed first.
    transaction.commit();
    EXPECT_EQ(number(QStringLiteral("select doccount from %1").arg(table)), 4);
}

TEST_P(SingleRowDefaultsTest, RefuseACopyCountOutsideTheFormRange)
{
    const QString table = QString::fromLatin1(GetParam());
    // The table is still empty at both inserts, so the one-row rule cannot be the cause of the
    // errors; 0 and 100001 themselves are refused.
    EXPECT_FALSE(errorOf(QStringLiteral("insert into %1 (doccount) values (0)").arg(table)).isEmpty());
    EXPECT_FALSE(errorOf(QStringLiteral("insert into %1 (doccount) values (100001)").arg(table)).isEmpty());
}

// The parameters are table names, put straight into the SQL; a table added here needs a doccount
// column with the same rules.
INSTANTIATE_TEST_SUITE_P(Forms, SingleRowDefaultsTest,
                         ::testing::Values("payorderparams", "cashorderparams", "wbtorg12params"));

// Actives snapshots

TEST_F(FinanceSchemaTest, ActivesAddMoneyAndStockAndSubtractPartnerBalances)
{
    run(QStringLiteral("insert into activesnap (ondate, whsumm, cash, cashless, debtors, creditors)"
                       " values (date '2024-03-01', 1000, 200, 300, -150, 400)"));
    // 1000 + 200 + 300 is 1500; subtracting debtors of -150 adds 150 and subtracting creditors of
    // 400 leaves 1250. The insert does not give `actives`; the database works it out.
    EXPECT_EQ(asMoney(value(QStringLiteral("select actives from activesnap"))), money(QStringLiteral("1250")));
}

TEST_F(FinanceSchemaTest, ActivesRefuseBalancesOfTheWrongSign)
{
    // What partners owe is held as a negative balance and what is owed to them as a positive one,
    // so 10 and -10 are each on the wrong side.
    EXPECT_FALSE(errorOf(QStringLiteral("insert into activesnap (ondate, debtors) values (date '2024-03-01', 10)"))
                     .isEmpty());
    EXPECT_FALSE(errorOf(QStringLiteral("insert into activesnap (ondate, creditors) values (date '2024-03-01', -10)"))
                     .isEmpty());
}

// Price lists

class PriceListTest : public FinanceSchemaTest
{
protected:
    void SetUp() override
    {
        FinanceSchemaTest::SetUp();
        // Price type 1 has to exist before insertList links a column to it.
        run(QStringLiteral("insert into pricetypes (ptypeid, name) values (1, 'Retail')"));
    }

    // A list with a key column, a price column linked to a price type and a free
    // column, and two rows with cells in both text columns.
    void insertList(int plid)
    {
        // Spaces the column ids by ten so that lists do not collide: list 12 gets 120, 121 and
        // 122, list 13 gets 130, 131 and 132.
        const int col = plid * 10;
        const TParams list = paramsOf({{QStringLiteral("plid"), plid}, {QStringLiteral("col"), col}});
        run(QStringLiteral("insert into pricelist (plid, name, ondate, currid, uselogo)"
                           " values (:plid, 'List ' || :plid, date '2024-03-01', 1, 0)"),
            list);
        run(QStringLiteral("insert into plcols (colid, plid, name, coltype, num, fname, visible, align, width)"
                           " values (:col, :plid, 'Id', -1, 0, 'PLDetId', 0, -1, 20)"),
            list);
        run(QStringLiteral("insert into plcols (colid, plid, name, coltype, num, fname, visible, align, width)"
                           " values (:col + 1, :plid, 'Retail', 0, 5, 'aPrice1', 1, 1, 50)"),
            list);
        run(QStringLiteral("insert into plcols (colid, plid, name, coltype, num, fname, visible, align, width)"
                           " values (:col + 2, :plid, 'Remark', 0, 6, 'afield1', 1, -1, 80)"),
            list);
        run(QStringLiteral("insert into plcolptypes (colid, ptypeid, currid) values (:col + 1, 1, 1)"), list);
        // Row ids 1 and 2 repeat in each list, so a row is known by its list and number together.
        for (int row = 1; row <= 2; ++row) {
            const TParams cell = paramsOf({{QStringLiteral("plid"), plid},
                                           {QStringLiteral("col"), col},
                                           {QStringLiteral("row"), row}});
            run(QStringLiteral("insert into plrows (plid, pldetid, matid, pmatid, isgroup, amount)"
                               " values (:plid, :row, :row, 3, 0, '1,00')"),
                cell);
            run(QStringLiteral("insert into plcells (plid, pldetid, colid, cellvalue)"
                               " values (:plid, :row, :col + 1, '12,50')"),
                cell);
            // The doubled quote is SQL for a single one; the stored text is it's "new".
            run(QStringLiteral("insert into plcells (plid, pldetid, colid, cellvalue)"
                               " values (:plid, :row, :col + 2, 'it''s \"new\"')"),
                cell);
        }
    }

    qlonglong partsOfList(int plid)
    {
        // Adds four counts in one query; rdb$database serves as a table of exactly one row. Column
        // links carry no list id, so they are reached through their column.
        const TParams list = paramsOf({{QStringLiteral("plid"), plid}});
        return value(QStringLiteral("select (select count(*) from plcols where plid = :plid)"
                                    " + (select count(*) from plcolptypes t join plcols c on c.colid = t.colid"
                                    " where c.plid = :plid)"
                                    " + (select count(*) from plrows where plid = :plid)"
                                    " + (select count(*) from plcells where plid = :plid)"
                                    " from rdb$database"),
                     list)
            .toLongLong();
    }
};

TEST_F(PriceListTest, DeletingAListDeletesItsColumnsLinksRowsAndCellsOnly)
{
    insertList(12);
    insertList(13);
    // Three columns, one price-type link, two rows and four cells, two in each row: 10 parts in
    // all.
    ASSERT_EQ(partsOfList(12), 3 + 1 + 2 + 4);

    run(QStringLiteral("delete from pricelist where plid = 12"));

    EXPECT_EQ(partsOfList(12), 0);
    // The second list has the same row numbers, so this catches a deletion that goes by row number
    // without the list.
    EXPECT_EQ(partsOfList(13), 3 + 1 + 2 + 4);
}

TEST_F(PriceListTest, DeletingTheRowsOfAListKeepsItsColumns)
{
    insertList(12);
    run(QStringLiteral("delete from plrows where plid = 12"));
    // No other list is written in this test, so counting the whole tables is enough: the cells go
    // with their rows, the three columns stay.
    EXPECT_EQ(number(QStringLiteral("select count(*) from plcells")), 0);
    EXPECT_EQ(number(QStringLiteral("select count(*) from plcols")), 3);
}

TEST_F(PriceListTest, CellTextComesBackUnchanged)
{
    insertList(12);
    // Finds the cell by its column's fname rather than by id, and checks that both kinds of quote
    // survive storing and reading.
    EXPECT_EQ(value(QStringLiteral("select c.cellvalue from plcells c join plcols p on p.colid = c.colid"
                                   " where c.plid = 12 and c.pldetid = 2 and p.fname = 'afield1'")),
              QVariant(QStringLiteral("it's \"new\"")));
}

TEST_F(PriceListTest, ACellCannotUseAColumnOfAnotherList)
{
    insertList(12);
    insertList(13);
    // Row 1 of list 12 exists and so does column 132, but the column belongs to list 13. The
    // foreign key must therefore cover list and column together.
    EXPECT_TRUE(errorOf(QStringLiteral("insert into plcells (plid, pldetid, colid, cellvalue)"
                                       " values (12, 1, 132, 'x')"))
                    .contains(QStringLiteral("FOREIGN KEY")));
}

TEST_F(PriceListTest, AListNamesItsOldTableNameItself)
{
    insertList(12);
    // insertList gives no tablename, so the database derives it from the key: 12 becomes PL_12.
    EXPECT_EQ(value(QStringLiteral("select tablename from pricelist where plid = 12")),
              QVariant(QStringLiteral("PL_12")));
}

TEST_F(PriceListTest, DeletingAPriceTypeDropsOnlyItsColumnLinks)
{
    insertList(12);
    run(QStringLiteral("delete from pricetypes where ptypeid = 1"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from plcolptypes")), 0);
    // The link is gone, while three columns, two rows and four cells remain; the price column
    // itself stays.
    EXPECT_EQ(partsOfList(12), 3 + 2 + 4);
}

// Web shops

// What the server stores for a secret: "sealed:" and base64 of a nonce and a sealed box.
const QString sealedSecret = QStringLiteral("sealed:") + QString(QLatin1Char('A')).repeated(54) + QStringLiteral("==");

TEST_F(FinanceSchemaTest, AWebShopGetsItsIdFromTheServerAndIsFoundByItsName)
{
    // The insert gives no id, and the check below expects a positive one from the database.
    run(QStringLiteral("insert into webshops (name, xmllogin, xmlpass) values ('shop.example', 'user', '%1')")
            .arg(sealedSecret));
    EXPECT_GT(number(QStringLiteral("select id from webshops where name = 'shop.example'")), 0);
    EXPECT_TRUE(errorOf(QStringLiteral("insert into webshops (name) values ('shop.example')"))
                    .contains(QStringLiteral("UNIQUE")));
}

TEST_F(FinanceSchemaTest, AWebShopsPasswordAndKeyAreStoredOnlySealed)
{
    // arg() fills both places marked %1, so the password and the key get the same sealed text.
    run(QStringLiteral("insert into webshops (name, xmlpass, xmlseckey) values ('sealed.example', '%1', '%1')")
            .arg(sealedSecret));
    for (const QString &column : {QStringLiteral("xmlpass"), QStringLiteral("xmlseckey")}) {
        // Three ways to miss the format: plain text without the prefix, the prefix with characters
        // that are not base64, and the prefix with four characters where sealedSecret has 56.
        for (const QString &clear : {QStringLiteral("secret"), QStringLiteral("sealed:not base64!"),
                                     QStringLiteral("sealed:QUJD")}) {
            // "validation error" is Firebird's wording for a value that a column's check rejects,
            // so another kind of failure does not count as a refusal.
            EXPECT_TRUE(errorOf(QStringLiteral("update webshops set %1 = '%2' where name = 'sealed.example'")
                                    .arg(column, clear))
                            .contains(QStringLiteral("validation error")))
                << column.toStdString() << " took " << clear.toStdString();
        }
    }
    // Null stays allowed, so a secret can be removed. There is no EXPECT because run() throws when
    // the database refuses, which fails the test.
    run(QStringLiteral("update webshops set xmlpass = null, xmlseckey = null where name = 'sealed.example'"));
}

// Seed rows

struct ReportGroup
{
    int grpid;
    // In ascending order, since the query sorts by repid and the lists are compared element by
    // element.
    QList<int> repids;
};

void PrintTo(const ReportGroup &group, std::ostream *out)
{
    *out << "group " << group.grpid;
}

// Has to list the seeded reports exactly: a report added to or taken from a group in the seed
// needs the same change here.
const ReportGroup reportGroups[] = {
    {35, {1, 2, 7, 9, 10, 13, 14, 15, 18, 19, 25, 9999}},
    {36, {16, 17, 21, 23}},
    {37, {5, 6, 8}},
    {41, {3, 4, 11, 22}},
    {42, {20}},
    {43, {24}},
};

class ReportListTest : public FinanceSchemaTest, public ::testing::WithParamInterface<ReportGroup>
{
};

TEST_P(ReportListTest, GroupListsItsRunnableReports)
{
    // Reports of the group whose fil is not 1 are filtered out, so they must not appear in
    // reportGroups.
    const DataPacket rows = run(QStringLiteral("select repid from reports where grpid = :grpid and fil = 1"
                                               " order by repid"),
                                paramsOf({{QStringLiteral("grpid"), GetParam().grpid}}));
    QList<int> repids;
    for (const DataRow &row : rows.rows)
        repids.append(row.value(0).toInt());
    EXPECT_EQ(repids, GetParam().repids);
}

INSTANTIATE_TEST_SUITE_P(Seed, ReportListTest, ::testing::ValuesIn(reportGroups));

TEST_F(FinanceSchemaTest, EveryReportHasATitleInEveryLanguage)
{
    // The cross join pairs each report with each language and counts the pairs without a usable
    // title. A blank or null name counts as missing, so one untranslated report is enough to fail.
    EXPECT_EQ(number(QStringLiteral("select count(*) from reports r cross join languages l"
                                   " where not exists (select 1 from reportnames n"
                                   " where n.repid = r.repid and n.lang = l.shortname and trim(n.name) <> '')")),
              0);
}

TEST_F(FinanceSchemaTest, PaymentOrderKindsAreSeeded)
{
    EXPECT_EQ(number(QStringLiteral("select count(*) from paykind")), 4);
}

} // namespace
