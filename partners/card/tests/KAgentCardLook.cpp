// Shows the partner card over a test server with sample rows, for a person to
// look at: a firm on its main page, or with "extra", "contact", "persons",
// "accounts", "discounts" or "notes" that page of the firm, with "person" an
// employee, with "doc" a private person's identity document and with "ent" an
// own enterprise's numbering. Built, not run by the tests.

#include "testsupport/client/LookSession.h"

#include "kit/forms/FormRegistry.h"
#include "partners/Register.h"
#include "partners/card/EditKAgent.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

// The card takes the ids of any kind of partner through the same setid(), so the four must stay
// distinct. sampleRows() seeds one row for each, and main() picks among them by the view word.
constexpr int Firm = 100;
constexpr int Person = 101;
constexpr int Employee = 102;
constexpr int Enterprise = 103;

SeedBuilder sampleRows()
{
    // Rows refer to one another by number: the firm's ptypeid 2 is the Wholesale price type,
    // account 1 names bank 1, and the group and goods discounts name goods group 1 and goods 1.
    // Renumber a row together with its references.
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.priceType(1, QStringLiteral("Retail"), 30).with("num", 1);
    seed.priceType(2, QStringLiteral("Wholesale"), 10).with("num", 2);
    // The negative startsaldo shows in the card as the amount 150 with the credit button checked,
    // and ndspayer 1 is what opens the certificate number.
    seed.customer(Firm, QStringLiteral("Baltic Fasteners"))
        .with({{"fullname", QStringLiteral("Baltic Fasteners Trading Company")}, {"inn", QStringLiteral("7701234567")},
               {"okpo", QStringLiteral("12345678")}, {"kpp", QStringLiteral("770101001")}, {"ndspayer", 1},
               {"certnum", QStringLiteral("CRT-0042")}, {"phone", QStringLiteral("+48 58 555 01 02")},
               {"email", QStringLiteral("orders@baltic.example")}, {"www", QStringLiteral("baltic.example")},
               {"ptypeid", 2}, {"startsaldo", -150}, {"startsaldodate", QDate(2024, 1, 1)},
               {"notes", QStringLiteral("Delivers on Tuesdays.")}});
    seed.address(1, Firm, SeedBuilder::LegalAddress, QStringLiteral("Gdansk"), QStringLiteral("Portowa 12"))
        .with({{"country", QStringLiteral("Poland")}, {"postindex", QStringLiteral("80-001")}});
    seed.privatePerson(Person, QStringLiteral("Olena Kovalenko"));
    seed.identityDocument(Person, QStringLiteral("KE"), QStringLiteral("204511"))
        .with({{"docname", QStringLiteral("Passport")}, {"docwhoproduce", QStringLiteral("City office 3")},
               {"docdate", QDate(2015, 5, 20)}});
    seed.employee(Employee, QStringLiteral("Marek Nowak")).with({{"job", QStringLiteral("Storekeeper")}});
    seed.contactPerson(1, Firm, QStringLiteral("Anna Wolska")).with("jobtype", 0);
    seed.contactPerson(2, Firm, QStringLiteral("Piotr Zielinski")).with("post", QStringLiteral("Buyer"));
    seed.bank(1, QStringLiteral("Northern Bank"), QStringLiteral("100001")).with("def", 1);
    seed.account(1, Firm, 1, QStringLiteral("PL61109010140000071219812874")).with("def", 1);
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs")).with("def", 1);
    seed.goodsGroup(1, QStringLiteral("Fasteners"));
    seed.goods(1, QStringLiteral("Hex bolt M8"), 1).with("artikul", QStringLiteral("HB-8"));
    seed.partnerDiscount(Firm, 3);
    seed.groupDiscount(Firm, 1, 5);
    seed.goodsDiscount(Firm, 1, 8);
    seed.ownEnterprise(Enterprise, QStringLiteral("Velto Trade"));
    return seed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LookSession look(sampleRows());
    if (!look.isLoggedIn())
        return 1;
    // value(1) gives an empty string when no word was passed. That matches no page below, so the
    // firm stays on the page the card opens with.
    const QString view = app.arguments().value(1);
    FormRegistry forms;
    // The persons, accounts, discounts and numbering units come from this registration, so it has
    // to run before the card is constructed.
    RegisterPartnerForms(forms);
    TfrmEditKAgent card;
    card.SetParentName(QStringLiteral("fmKAgent"));
    card.SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    // The word also selects the partner, because some pages exist for one kind alone: a firm has
    // no identity document, so "doc" needs the private person. An unknown word opens the firm.
    card.setid(view == u"person" ? Employee : view == u"doc" ? Person : view == u"ent" ? Enterprise : Firm);
    card.show();
    // "person" has no row here, so the employee stays on the opening page. "extra" and "ent" lead
    // to the same entry and differ in the partner loaded above.
    const std::pair<const char *, int> pages[] = {
        {"extra", ktAddInfo}, {"contact", ktContact}, {"persons", ktPersons}, {"accounts", ktAccounts},
        {"discounts", ktDiscounts}, {"notes", ktNotes}, {"doc", ktDoc}, {"ent", ktAddInfo}};
    for (const auto &[name, tag] : pages) {
        if (view == QLatin1StringView(name))
            card.tvMain->setCurrentItem(card.Entry(tag));
    }
    return QApplication::exec();
}
