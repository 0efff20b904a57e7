// Measures the partner windows on a database of 50,000 partners and 1,000,000
// posted waybills naming them, offscreen, against a real server:
//  - the partner list with every partner's balance on the working date,
//    opened and shown (target: median under 1 s);
//  - a partner card with contact persons and bank accounts opened on it
//    (target: under 200 ms);
//  - a find by a name prefix in the shown list (target: under 100 ms).
// The balances the database keeps are filled from the documents in one
// statement, as the database would have kept them document by document.
// Exits with 1 when a figure misses its target.
//
// Run by hand: bench_partners [runs]. VT_BENCH_DB names a file that keeps the
// generated database for later runs.

#include "bench/BenchDatabase.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "partners/Register.h"
#include "partners/card/EditKAgent.h"
#include "partners/list/fKAgent.h"
#include "platform/data/LocalTimeZone.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int PartnerCount = 50000;
constexpr int DocumentCount = 1000000;
constexpr int MeasuredPartner = 12345;
constexpr int MeasuredPersons = 5;
constexpr int MeasuredAccounts = 3;
constexpr double ListTargetMs = 1000;
constexpr double CardTargetMs = 200;
constexpr double FindTargetMs = 100;

// Partners named "<word> <number>" and waybills spread over two years before
// the working date, incoming and outgoing in turn; the variables are written
// :"name", which the statement layer does not take for parameters.
const char *const fillPartners = R"(
execute block ("partners" integer = :partners, "documents" integer = :documents, "since" timestamp = :since)
as
declare "k" integer = 1;
declare "d" integer = 1;
begin
  while ("k" <= "partners") do
  begin
    insert into kagent (kaid, ktype, kakind, name)
    values (:"k", 0, 2,
            decode(mod(:"k", 8), 0, 'Alder', 1, 'Birch', 2, 'Cedar', 3, 'Dogwood', 4, 'Elm', 5, 'Fir', 6, 'Gum',
                   'Hazel') || ' ' || lpad(:"k", 5, '0'));
    "k" = "k" + 1;
  end
  while ("d" <= "documents") do
  begin
    insert into waybilllist (wbillid, wtype, num, ondate, kaid, currid, onvalue, checked, summall)
    values (:"d", iif(mod(:"d", 2) = 0, 1, -1), :"d", dateadd(mod(:"d" * 7919, 17520) hour to :"since"),
            mod(:"d", :"partners") + 1, 1, 1, 1, 10 + mod(:"d", 997));
    "d" = "d" + 1;
  end
end
)";

// The running balance after every moment of every partner, as the balance
// procedure writes it for partners without a start balance.
const char *const fillBalances = R"(
insert into kagentsaldo (kaid, ondate, saldo)
select t.kaid, t.ondate, sum(t.summ) over (partition by t.kaid order by t.ondate)
from (select kaid, ondate, sum(summ) as summ from v_ka_turns group by kaid, ondate) t
)";

void fillDatabase(const QString &path)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    {
        SeedBuilder seed;
        seed.baseCurrency(1, "Base", "BAS");
        fb::runScript(db, seed.script());
    }
    switchStockBooking(db, false);
    {
        fb::Transaction transaction(db);
        fb::Statement statement(transaction, QString::fromLatin1(fillPartners));
        TParams values = statement.params();
        values.paramByName(u"partners").setValue(PartnerCount);
        values.paramByName(u"documents").setValue(DocumentCount);
        values.paramByName(u"since").setValue(QDateTime::currentDateTime().addDays(-730));
        statement.execute(values);
        transaction.commit();
    }
    execute(db, QString::fromLatin1(fillBalances));
    SeedBuilder details;
    details.bank(1, "First Bank", "300001");
    for (int person = 1; person <= MeasuredPersons; ++person)
        details.contactPerson(person, MeasuredPartner, QStringLiteral("Person %1").arg(person));
    for (int account = 1; account <= MeasuredAccounts; ++account)
        details.account(account, MeasuredPartner, 1, QStringLiteral("2600%1").arg(account));
    details.address(1, MeasuredPartner, SeedBuilder::LegalAddress, QStringLiteral("Brno"),
                    QStringLiteral("Main street 1"));
    fb::runScript(db, details.script());
    bookBatchesFromTurns(db);
    db.detach();
}

std::unique_ptr<TfmKAgent> openList(TdnSocketConnection &connection)
{
    auto list = std::make_unique<TfmKAgent>();
    list->setConnection(&connection);
    list->SetOnDate(QDateTime::currentDateTime());
    list->DoOpen(QVariant());
    list->resize(900, 600);
    list->show();
    list->DoShow();
    QApplication::processEvents();
    return list;
}

int listedRows(const TfmKAgent &list)
{
    return list.cdsMain->recordCount();
}

void openCard()
{
    TfrmEditKAgent card;
    card.SetParentName(QStringLiteral("fmKAgent"));
    card.SetOnDate(QDateTime::currentDateTime());
    card.setid(MeasuredPartner);
    card.SetSubID(-1);
    card.show();
    QApplication::processEvents();
}

// A prefix of a listed name, less its last two digits: about a dozen partners.
QString prefixOfRun(const TfmKAgent &list, int run)
{
    const TdnClientDataSet &rows = *list.cdsMain;
    const QString name = rows.valueAt(run * 1237 % rows.recordCount(), rows.fieldByName(u"name")->index()).toString();
    return name.left(name.size() - 2);
}

void printFigure(const QString &what, double ms, double target)
{
    std::printf("  %-58s %9.1f ms   (target < %.0f ms)\n", qPrintable(what), ms, target);
}

int runBench(int runs)
{
    TestServer server;
    prepareDatabase(server.databasePath(), fillDatabase);
    server.start(0);
    ClientSession session;
    TdmData data(session, QDir(TestServer::stageDir()).filePath(QStringLiteral("client")));
    data.SConnection().setPort(server.port());
    if (Login(data.SConnection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
              QStringLiteral("127.0.0.1"), -1, false)
        != lrDone) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    InitProfile(data.SConnection());
    RegisterPartnerForms(Forms());

    int rows = 0;
    const double list = medianMs(runs, [&] { rows = listedRows(*openList(data.SConnection())); });
    if (rows != PartnerCount)
        throw std::runtime_error("the list did not show every partner");

    openCard();
    const double card = medianMs(runs, openCard);

    std::unique_ptr<TfmKAgent> shown = openList(data.SConnection());
    std::vector<double> finds;
    int found = 0;
    for (int run = 0; run < runs; ++run) {
        const QString prefix = prefixOfRun(*shown, run);
        finds.push_back(medianMs(1, [&] {
            shown->DoFind(QStringLiteral("name"), prefix, ltBeginsWith, true);
            QApplication::processEvents();
        }));
        found = listedRows(*shown);
        shown->DoFind(QStringLiteral("name"), QString(), ltBeginsWith, true);
    }
    const double find = medianOf(finds);

    std::printf("\n%d partners, %d documents; medians of %d runs:\n", PartnerCount, DocumentCount, runs);
    printFigure(QStringLiteral("partner list with balances (%1 rows) shown").arg(rows), list, ListTargetMs);
    printFigure(QStringLiteral("partner card with %1 persons and %2 accounts shown")
                    .arg(MeasuredPersons)
                    .arg(MeasuredAccounts),
                card, CardTargetMs);
    printFigure(QStringLiteral("find by a name prefix in the list (%1 rows found)").arg(found), find, FindTargetMs);
    std::fflush(stdout);
    return list < ListTargetMs && card < CardTargetMs && find < FindTargetMs ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    fixLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VT_STAGE_DIR"))
        qputenv("VT_STAGE_DIR", VT_STAGE_DIR_DEFAULT);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    QTemporaryDir home;
    qputenv("VT_USER_SETTINGS", QDir(home.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());
    try {
        return runBench(runs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
