// Shows the turnover of a partner over a test server with sample documents,
// for a person to look at: March 2024, or with "all" the whole history.
// Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "kit/search/vtPeriod.h"
#include "partners/turnover/KATurnover.h"

#include <QApplication>

namespace {

SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(2, QStringLiteral("Dollar"), QStringLiteral("USD"));
    seed.rate(2, QDate(2024, 1, 1), 1.5);
    // Dated before March, so the March view has no start-balance row; with "all" it lies inside
    // the period and gets one.
    seed.supplier(10, QStringLiteral("Harbour Supplies Ltd"))
        .with({{"startsaldo", -150}, {"startsaldodate", QStringLiteral("2024-02-10")}});
    // Earlier than 1 March, so in the March view this waybill can count only through the opening
    // balance.
    seed.waybill(1, SeedBuilder::Incoming, QStringLiteral("2024-02-20 10:00"), 10).with({{"num", "IN-1"}, {"summall", 500}});
    seed.waybill(2, SeedBuilder::Incoming, QStringLiteral("2024-03-01 10:00"), 10).with({{"num", "IN-2"}, {"summall", 80}});
    seed.waybill(3, SeedBuilder::Outgoing, QStringLiteral("2024-03-02 10:00"), 10)
        .with({{"num", "OUT-2"}, {"summall", 1200}});
    seed.payment(4, SeedBuilder::PaymentIn, QStringLiteral("2024-03-05 10:00"), 10, 100).with("docnum", "PAY-IN");
    // Tests conversion and rounding together: nationalAmount turns 10.005 at 1.5 into 15.01.
    seed.payment(5, SeedBuilder::PaymentOut, QStringLiteral("2024-03-10 10:00"), 10, 10.005)
        .with({{"docnum", "PAY-OUT"}, {"currid", 2}, {"onvalue", 1.5}});
    seed.waybill(6, SeedBuilder::CustomerReturn, QStringLiteral("2024-03-15 10:00"), 10)
        .with({{"num", "RET-IN"}, {"summall", 30}});
    // The type is given as the plain number -6, which is tdReturnOut.
    seed.waybill(7, -6, QStringLiteral("2024-03-18 10:00"), 10).with({{"num", "RET-OUT"}, {"summall", 20}});
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    TfrmKATurnover dialog;
    dialog.SetParentName(QStringLiteral("fmKAgent"));
    dialog.SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    // Set after SetOnDate, which loads the saved period and would otherwise overwrite these
    // choices.
    dialog.prdMain->setPeriodType(ptCustom);
    const bool whole = app.arguments().value(1) == u"all";
    // An invalid date leaves the beginning open, so no opening balance is asked for.
    dialog.prdMain->SetFromDate(whole ? QDateTime() : QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    dialog.prdMain->SetToDate(QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
    // Comes last, so the turnover is first read with the period already in place.
    dialog.setid(10);
    dialog.show();
    return QApplication::exec();
}
