// Shows the partner list over a test server with sample partners, for a
// person to look at: every kind, or with an argument 1-5 the kind node of
// that number (5 own enterprises); with "contacts" or "doc" as the second
// argument that detail page. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "kit/widgets/dnPageControl.h"
#include "partners/Register.h"
#include "partners/list/fKAgent.h"

#include <QApplication>

namespace {

// Fills a test server with sample partners and shows the list on them in a window of its own. The
// rows vary in kind, role, archive state and contact details, so that filters and detail pages
// have something to show. main starts the server session with these rows, registers the partner
// forms, opens the list and only then applies the arguments, since node and page are switched on a
// list already open.
SeedBuilder sampleRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.ownEnterprise(1, QStringLiteral("Northwind Trading")).with({{"def", 1}, {"fullname", QStringLiteral("Northwind Trading Ltd")}});
    seed.ownEnterprise(2, QStringLiteral("Northwind Retail"));
    seed.supplier(10, QStringLiteral("Acme Supplies"))
        .with({{"fullname", QStringLiteral("Acme Supplies Ltd")}, {"phone", QStringLiteral("+1 555 0100")},
               {"email", QStringLiteral("orders@acme.example")}, {"www", QStringLiteral("https://acme.example")},
               {"inn", QStringLiteral("7701234567")}, {"ndspayer", 1}, {"notes", QStringLiteral("Delivers on Mondays")}});
    seed.address(1, 10, SeedBuilder::LegalAddress, QStringLiteral("Springfield"), QStringLiteral("12 Main Street"));
    seed.customer(11, QStringLiteral("Zenith Trade"));
    seed.supplier(12, QStringLiteral("Blue River Farm")).with("kakind", 2);
    seed.supplier(13, QStringLiteral("Old Partner")).with("archived", 1);
    seed.privatePerson(20, QStringLiteral("Ivan Petrov")).with("birthdate", QStringLiteral("1980-05-17"));
    seed.identityDocument(20, QStringLiteral("AB"), QStringLiteral("123456"));
    seed.employee(30, QStringLiteral("Olga Director")).with("jobtype", 0);
    seed.employee(31, QStringLiteral("Pavel Storekeeper")).with("job", QStringLiteral("Storekeeper"));
    seed.payment(1, SeedBuilder::PaymentIn, QStringLiteral("2024-03-05 10:00"), 11, 1250);
    seed.payment(2, SeedBuilder::PaymentOut, QStringLiteral("2024-03-06 10:00"), 10, 310.5);
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Declared before the list, so that the list is destroyed first, while its session still
    // exists.
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    RegisterPartnerForms(Forms());
    TfmKAgent list;
    list.resize(1000, 640);
    // Late enough for both sample payments, of 5 and 6 March, to count in the balances.
    list.SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    list.DoOpen(QVariant());
    list.show();
    list.DoShow();
    // A missing or non-numeric argument becomes 0 and leaves the list as it opened; to choose only
    // a page, pass 0 first.
    const int node = app.arguments().value(1).toInt();
    if (node > 0)
        list.DoRefresh(node, TfmKAgent::rcKindNode);
    const QString page = app.arguments().value(2);
    // Any other word keeps the page the list opened with.
    if (page == u"contacts")
        list.pcEditKAgent->setCurrentWidget(list.tsContacts);
    else if (page == u"doc")
        list.pcEditKAgent->setCurrentWidget(list.tsDoc);
    list.DoSetFocus();
    return QApplication::exec();
}
