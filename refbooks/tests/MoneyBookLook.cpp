// Shows the currency or the bank list, and on request a page or dialog of it,
// over a test server with sample rows, for a person to look at. Built, not run
// by the tests: refbooks_money_look TfmCurrency|TfmBank [rates|contacts|person|cardperson|cardcontacts|new|properties].

#include "testsupport/client/LookSession.h"

#include "kit/forms/FormRegistry.h"
#include "kit/forms/dnBaseFrame.h"
#include "kit/grid/dnDBGrid.h"
#include "refbooks/Register.h"
#include "refbooks/dialogs/EditBank.h"
#include "refbooks/frames/fBank.h"
#include "refbooks/frames/fCurrency.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Fills a test server with sample rows, logs in and shows one list frame, built by its class name,
// in a plain window until that is closed. The first argument names the frame's class, the currency
// list when absent, and the second the view wanted. Pages are set up directly once the frame is
// shown, while dialogs are opened by timers that fire only after exec has started the event loop.
// The keys 11 and 20 that main selects come from sampleRows, so the two have to change together.
SeedBuilder sampleRows()
{
    SeedBuilder seed;
    for (const char *className : {"TfmCurrency", "TfmBank"})
        seed.grant(0, QLatin1StringView(className), 0);
    const QDate today = QDate::currentDate();
    seed.baseCurrency(10, QStringLiteral("Hryvnia"), QStringLiteral("UAH"))
        .with({{"repshortname", QStringLiteral("hrn.")}, {"repfracname", QStringLiteral("kop.")}});
    seed.currency(11, QStringLiteral("US dollar"), QStringLiteral("USD"))
        .with({{"repshortname", QStringLiteral("dol.")}, {"repfracname", QStringLiteral("cent")}});
    seed.currency(12, QStringLiteral("Euro"), QStringLiteral("EUR"));
    // Dates count back from the current day, so the dollar has rates 20 days, 6 days and 0 days
    // old whenever the program is run.
    seed.rate(11, today.addDays(-20), 40.1);
    seed.rate(11, today.addDays(-6), 40.85);
    seed.rate(11, today, 41.2);
    seed.rate(12, today.addDays(-2), 45.03);
    seed.bank(20, QStringLiteral("Central savings bank"), QStringLiteral("300001"))
        .with({{"def", 1}, {"address", QStringLiteral("1 Market Square")}, {"www", QStringLiteral("https://bank.example")},
               {"coracc", QStringLiteral("30101810400000000225")}});
    seed.bank(21, QStringLiteral("Harbour credit bank"), QStringLiteral("300002"))
        .with("address", QStringLiteral("7 Quay Street"));
    seed.row(QStringLiteral("bankspersons"))
        .with({{"personid", 1}, {"bankid", 20}, {"name", QStringLiteral("Ann Black")}, {"job", QStringLiteral("Manager")},
               {"phone", QStringLiteral("555-0101")}, {"email", QStringLiteral("ann@bank.example")}});
    // Has no phone or email, so a partly filled contact stands beside a full one. Both contacts
    // belong to bank 20, the one main selects.
    seed.row(QStringLiteral("bankspersons"))
        .with({{"personid", 2}, {"bankid", 20}, {"name", QStringLiteral("Bob White")}, {"job", QStringLiteral("Teller")}});
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString className = args.value(1, QStringLiteral("TfmCurrency"));
    const QString shown = args.value(2);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    // Has to come before the frame is created, since create looks the class up by name.
    RegisterRefbookForms(Forms());
    QWidget window;
    window.resize(680, 420);
    auto *layout = new QVBoxLayout(&window);
    // The layout makes window the frame's parent, yet this pointer stays the owner. Declared after
    // window, it is destroyed first and the frame detaches itself, so it is deleted once.
    std::unique_ptr<TdnBaseFrame> frame = Forms().create<TdnBaseFrame>(className);
    layout->addWidget(frame.get());
    frame->DoOpen(0);
    window.setWindowTitle(frame->windowTitle());
    window.show();
    frame->DoShow();
    if (auto *currencies = dynamic_cast<TfmCurrency *>(frame.get()); currencies && shown == u"rates") {
        currencies->SetCurrentID(11);
        currencies->DoDetRefresh();
        currencies->DoDown();
        currencies->aDynamic->trigger();
    }
    if (auto *banks = dynamic_cast<TfmBank *>(frame.get()); banks) {
        banks->SetCurrentID(20);
        banks->pcDetail->setCurrentWidget(banks->tsContacts);
        banks->grdContacts->setFocus();
        if (shown == u"person")
            QTimer::singleShot(300, banks->aNew, &QAction::trigger);
    }
    if (shown == u"cardperson" || shown == u"cardcontacts") {
        const int node = shown == u"cardperson" ? 1 : TfrmEditBank::ContactsNode;
        QTimer::singleShot(300, frame->aProperties, &QAction::trigger);
        // The card exists only after the earlier timer has opened it, hence the longer delay. It
        // is found as the active modal widget; with none, or one of another type, nothing is
        // selected.
        QTimer::singleShot(900, [node] {
            if (auto *card = qobject_cast<TfrmEditBank *>(QApplication::activeModalWidget()))
                card->SelectNode(node);
        });
    }
    if (shown == u"new" || shown == u"properties") {
        QAction *action = shown == u"new" ? frame->aNew : frame->aProperties;
        QTimer::singleShot(300, action, &QAction::trigger);
    }
    return QApplication::exec();
}
