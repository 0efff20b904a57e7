// Shows the movement history ("move", the default) or the reservations
// ("rsv") of a goods item over a test server with sample rows, for a person
// to look at. Built, not run by the tests.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "catalog/history/MatMove.h"
#include "catalog/history/MatRsv.h"
#include "common/ServerMethods.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"

#include <QApplication>

namespace {

SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.goods(1, QStringLiteral("Hex nut M8"));
    seed.warehouse(2, QStringLiteral("North store"));
    seed.supplier(20, QStringLiteral("Harbour Supplies"));
    seed.customer(21, QStringLiteral("Mill Lane Workshop"));
    seed.customer(22, QStringLiteral("Riverside Garage"));
    seed.waybill(5, SeedBuilder::OpeningBalance, "2024-01-10 09:00").with("num", "OB-1");
    seed.position(100, 5, 1, 40, 1.8);
    seed.arrive(5);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20).with("num", "IN-17");
    seed.position(101, 1, 1, 1250, 2);
    seed.position(102, 1, 1, 60, 2.1).with("wid", 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-03 10:00", 21).with("num", "OUT-204");
    seed.position(104, 2, 1, 12, 5);
    seed.issue(101, 104, 12);
    seed.waybill(3, SeedBuilder::Movement, "2024-03-06 10:00").with("num", "MV-9");
    seed.movementWarehouses(3, 1, 2);
    seed.position(105, 3, 1, 30, 2);
    seed.move(101, 105, 30, 3);
    seed.waybill(4, -5, "2024-03-08 10:00").with("num", "WO-2");
    seed.position(106, 4, 1, 2, 2).with("wid", 2);
    seed.issue(102, 106, 2);
    seed.waybill(6, SeedBuilder::Outgoing, "2024-03-12 10:00", 22).with({{"num", "OUT-211"}, {"checked", 0}});
    seed.position(107, 6, 1, 5, 5.2);
    seed.reserve(101, 107, 5);
    seed.position(108, 6, 1, 3, 5.2);
    seed.reserve(101, 108, 3);
    seed.waybill(7, SeedBuilder::Invoice, "2024-03-14 10:00", 21).with({{"num", "INV-55"}, {"checked", 0}});
    seed.position(109, 7, 1, 8, 5.5).with("wid", 2);
    seed.reserve(102, 109, 8);
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ClientSession session;
    TxLngManager texts;
    texts.setCfgFile(QDir(stagedClientFolder()).filePath(QStringLiteral("LNG/lng.ini")));
    texts.setActive(true);
    texts.setDefaultSection(QStringLiteral("Common"));
    SetLangManager(&texts);
    TestServer server;
    server.runScript(sampleRows().script());
    server.start(0);
    TdmData dataModule(session, stagedClientFolder());
    dataModule.SConnection().setPort(server.port());
    if (Login(dataModule.SConnection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
              QStringLiteral("127.0.0.1"), -1, false)
        != lrDone)
        return 1;
    InitProfile(dataModule.SConnection());
    dataModule.SConnection().callServer(ServerMethods::Rsv_Add, {101, 1, 1, 1, 4});
    std::unique_ptr<TBaseDlg> dialog;
    if (app.arguments().value(1) == u"rsv")
        dialog = std::make_unique<TfrmMatRsv>();
    else
        dialog = std::make_unique<TfrmMatMove>();
    dialog->SetParentName(QStringLiteral("fmWMat"));
    dialog->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    dialog->setid(1);
    dialog->show();
    const int result = QApplication::exec();
    SetLangManager(nullptr);
    return result;
}
