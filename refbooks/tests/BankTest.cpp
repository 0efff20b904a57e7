// The bank book on a real server: the card saving a bank with its contact
// persons in place, copies, persons without a name, the default bank, the
// person dialog of the list, and saves the server refuses.

#include "MoneyBookFixture.h"

#include "common/CountryRules.h"
#include "platform/data/TMemoryDataSet.h"
#include "refbooks/dialogs/BankPersonsEdit.h"
#include "refbooks/dialogs/EditBank.h"
#include "refbooks/frames/fBank.h"

#include <QStackedWidget>

namespace {

// The seed is loaded once for the suite and the tests share that server, so what one test stores
// is there for the next. That is why tests read the stored rows first and compare with those, or
// remove what they added.
class BankBook : public MoneyBookOnServer
{
protected:
    static constexpr int Central = 20;
    static constexpr int Harbour = 21;
    static constexpr int Ann = 300;
    static constexpr int Bob = 301;
    static constexpr int Cid = 302;

    static void SetUpTestSuite()
    {
        SeedBuilder seed;
        // Central starts as the default bank and Harbour does not; the test of the default flag
        // starts from this.
        seed.bank(Central, QStringLiteral("Central bank"), QStringLiteral("300001")).with("def", 1);
        seed.bank(Harbour, QStringLiteral("Harbour bank"), QStringLiteral("300002"));
        // All three persons belong to Harbour and Central has none in the seed. The phone is made
        // from the id, so Ann gets 555-300.
        for (const auto &[id, name] : {std::pair{Ann, "Ann"}, {Bob, "Bob"}, {Cid, "Cid"}})
            seed.row(QStringLiteral("bankspersons"))
                .with({{"personid", id}, {"bankid", Harbour}, {"name", QLatin1StringView(name).toString()},
                       {"phone", QStringLiteral("555-%1").arg(id)}});
        // The viewer may look at the banks but add none.
        seed.grant(TestServer::ViewerId, QStringLiteral("TfmBank"), SeedBuilder::View);
        startMoneyServer(seed);
    }

    // Reads from the server, not from the open list. A row is its fields joined by bars, such as
    // 301|Bob|555-301.
    QStringList personsOf(int bankId)
    {
        return storedRows(QStringLiteral("pBankPersons_List"), {"personid", "name", "phone"},
                          {{QStringLiteral("bankid"), bankId}});
    }
    // Selecting the person's node has to bring up the person page before the name is typed. A
    // failed ASSERT leaves this helper only, not the test that called it.
    static void typePerson(TfrmEditBank &card, int personId, const QString &name)
    {
        card.SelectNode(personId);
        ASSERT_EQ(card.pcMain->currentWidget(), card.tsPerson);
        typeInto(card, "edFIO", name);
    }
};

// One save covers three cases: Ann is renamed, Bob is deleted and replaced by Dora, and Cid is
// untouched. Had the save deleted all persons and inserted them again, Ann and Cid would come back
// under new ids.
TEST_F(BankBook, SavingABankUpdatesItsPersonsInPlaceKeepingTheirIds)
{
    const QStringList before = personsOf(Harbour);
    auto &banks = showList<TfmBank>(QStringLiteral("TfmBank"));
    selectKeys({Harbour});
    // Set before the card opens, so that a question raised while it is open is answered with yes.
    answerQuestions(mrYes);
    runDialog<TfrmEditBank>(banks.aProperties, [](TfrmEditBank &card) {
        EXPECT_EQ(card.mdContact->recordCount(), 3);
        typePerson(card, Ann, QStringLiteral("Anne"));
        // The delete action works on the selected node, so Bob is selected first.
        card.SelectNode(Bob);
        card.aCDel->trigger();
        card.aCIns->trigger();
        EXPECT_EQ(card.pcMain->currentWidget(), card.tsPerson) << "the new person is ready to be named";
        typeInto(card, "edFIO", QStringLiteral("Dora"));
        typeInto(card, "edPhone", QStringLiteral("555-1"));
        confirm(card);
    });
    const QStringList after = personsOf(Harbour);
    // The size is asserted, not just expected, because the at() calls below need three rows.
    ASSERT_EQ(after.size(), 3) << after.join(u", ").toStdString();
    EXPECT_EQ(after.at(0), QStringLiteral("%1|Anne|555-%1").arg(Ann)) << "renamed under its own id";
    EXPECT_EQ(after.at(1), before.at(2)) << "Cid stays as he was";
    // Field 0 of a row such as 303|Dora|555-1 is the key; the rest is compared separately because
    // the new key is not known beforehand.
    const int dora = after.at(2).section(u'|', 0, 0).toInt();
    EXPECT_GT(dora, int(Cid)) << "a new person's key comes from the server's counter";
    EXPECT_EQ(after.at(2).section(u'|', 1), u"Dora|555-1");
}

// Apply stores the person and leaves the card open. If the card still took Eve for a new person
// afterwards, the second save would insert her again and Central would have two rows.
TEST_F(BankBook, ApplyTakesTheNewPersonsIdsSoASecondSaveStoresThemOnce)
{
    auto &banks = showList<TfmBank>(QStringLiteral("TfmBank"));
    selectKeys({Central});
    runDialog<TfrmEditBank>(banks.aProperties, [](TfrmEditBank &card) {
        card.aCIns->trigger();
        typeInto(card, "edFIO", QStringLiteral("Eve"));
        apply(card);
        EXPECT_EQ(card.ID, int(Central)) << "an existing bank stays loaded";
        // The other name shows that the second save updated the row that the first one made.
        typeInto(card, "edFIO", QStringLiteral("Eva"));
        confirm(card);
    });
    const QStringList persons = personsOf(Central);
    ASSERT_EQ(persons.size(), 1) << persons.join(u", ").toStdString();
    EXPECT_EQ(persons.first().section(u'|', 1, 1), u"Eva");
}

TEST_F(BankBook, CopyMakesASecondBankWithCopiesOfThePersons)
{
    // Read from the server instead of using the seeded names, because an earlier test may have
    // changed Harbour's persons.
    const QStringList source = personsOf(Harbour);
    auto &banks = showList<TfmBank>(QStringLiteral("TfmBank"));
    selectKeys({Harbour});
    int copy = 0;
    runDialog<TfrmEditBank>(banks.aPatternInsert, [&copy](TfrmEditBank &card) {
        // The copy carries the source's fields but no key of its own until it is saved; the key is
        // read from the card after the confirm.
        EXPECT_EQ(card.ID, 0);
        EXPECT_EQ(card.edMFO->text(), u"300002");
        typeInto(card, "edName", QStringLiteral("Harbour bank, west"));
        confirm(card);
        copy = card.ID;
    });
    // The variable starts at 0, so this also fails when the card was not saved.
    ASSERT_GT(copy, 0);
    ASSERT_NE(copy, int(Harbour));
    EXPECT_EQ(personsOf(Harbour), source) << "the source's persons stay its own";
    QStringList copied;
    // The copied persons have ids of their own, so field 0 is cut off and only name and phone are
    // compared.
    for (const QString &row : personsOf(copy))
        copied.append(row.section(u'|', 1));
    QStringList expected;
    for (const QString &row : source)
        expected.append(row.section(u'|', 1));
    EXPECT_EQ(copied, expected);
}

// The bank's name is changed along with the unnamed person, so a save that stored the bank before
// refusing the person would be noticed.
TEST_F(BankBook, APersonWithoutANameKeepsTheCardOpenAndStoresNothing)
{
    const QStringList before = personsOf(Central);
    auto &banks = showList<TfmBank>(QStringLiteral("TfmBank"));
    answerQuestions(mrYes);
    selectKeys({Central});
    runDialog<TfrmEditBank>(banks.aProperties, [this](TfrmEditBank &card) {
        card.aCIns->trigger();
        typeInto(card, "edName", QStringLiteral("Central bank ltd"));
        confirm(card);
        EXPECT_TRUE(card.isVisible());
        // Compared before Cancel is clicked, so the list holds just what the refused save raised.
        EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmBank"), QStringLiteral("ErrorContacts"))});
        QTest::mouseClick(card.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(personsOf(Central), before);
    // The search is for a whole entry, so a stored Central bank ltd would not pass for Central
    // bank.
    EXPECT_TRUE(storedRows(QStringLiteral("pBanks_List"), {"name"}).contains(QStringLiteral("Central bank")));
}

TEST_F(BankBook, TheDefaultBankKeepsItsFlagAndAnotherBankSavedAsDefaultTakesIt)
{
    auto &banks = showList<TfmBank>(QStringLiteral("TfmBank"));
    selectKeys({Central});
    runDialog<TfrmEditBank>(banks.aProperties, [](TfrmEditBank &card) {
        EXPECT_TRUE(card.chbDefault->isChecked());
        // The flag cannot be switched off on the default bank itself; it moves when another bank
        // is saved with it.
        EXPECT_FALSE(card.chbDefault->isEnabled());
    });
    selectKeys({Harbour});
    runDialog<TfrmEditBank>(banks.aProperties, [](TfrmEditBank &card) {
        ASSERT_TRUE(card.chbDefault->isEnabled());
        // The click goes near the left edge, where the box is drawn, because the middle of a wide
        // check box can lie outside the part that reacts.
        QTest::mouseClick(card.chbDefault, Qt::LeftButton, {}, QPoint(6, card.chbDefault->height() / 2));
        confirm(card);
    });
    EXPECT_EQ(storedDefault(QStringLiteral("pBanks_List"), QStringLiteral("bankid")), int(Harbour));
    auto admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    ExecuteProvider(*admin, QStringLiteral("pBanks_SetDef"));
}

TEST_F(BankBook, NewWithTheFocusInThePersonsAddsAPersonToTheCurrentBankAndShowsIt)
{
    auto &banks = showList<TfmBank>(QStringLiteral("TfmBank"));
    selectKeys({Central});
    banks.pcDetail->setCurrentWidget(banks.tsContacts);
    banks.grdContacts->setFocus();
    // The focus decides whether New adds a person or a bank, so the test stops here if the grid
    // did not get it.
    ASSERT_EQ(banks.window()->focusWidget(), banks.grdContacts);
    int person = 0;
    runDialog<TfrmBankPersonsEdit>(banks.aNew, [&person](TfrmBankPersonsEdit &dialog) {
        // The dialog opens without a name and therefore cannot be confirmed yet.
        EXPECT_FALSE(dialog.aOK->isEnabled());
        typeInto(dialog, "edFIO", QStringLiteral("Finn"));
        typeInto(dialog, "edJob", QStringLiteral("Teller"));
        confirm(dialog);
        person = dialog.ID;
    });
    ASSERT_GT(person, 0);
    EXPECT_EQ(banks.cdsContacts->fieldByName(u"personid")->asInteger(), person) << "the list stands on the new person";
    EXPECT_TRUE(storedRows(QStringLiteral("pBankPersons_List"), {"personid", "name"}, {{QStringLiteral("bankid"), Central}})
                    .contains(QStringLiteral("%1|Finn").arg(person)));
}

TEST_F(BankBook, TheAddressPageOffersOnlyAWebAddressAsALink)
{
    auto admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // Makes the bank through the provider, since the card is not what is tested. The account is
    // 301 followed by the id: bank 95 gets 30195, which is checked below.
    const auto bankWithWeb = [&admin](int id, const QString &www) {
        ExecuteProvider(*admin, QStringLiteral("pBanks_Ins"),
                        {{QStringLiteral("bankid"), id}, {QStringLiteral("name"), QStringLiteral("Web %1").arg(id)},
                         {QStringLiteral("coracc"), QStringLiteral("301%1").arg(id)}, {QStringLiteral("mfo"), QString::number(id)},
                         {QStringLiteral("address"), QString()}, {QStringLiteral("www"), www},
                         {QStringLiteral("def"), 0}});
    };
    // The tag in the address has to come out escaped both in the link's target and in its visible
    // text; otherwise the label would read it as markup.
    bankWithWeb(95, QStringLiteral("https://bank.example/<b>"));
    // An address with another scheme has to stay plain text, without an anchor around it.
    bankWithWeb(96, QStringLiteral("file:///etc/passwd"));
    auto &banks = showList<TfmBank>(QStringLiteral("TfmBank"));
    selectKeys({95});
    EXPECT_EQ(banks.lWWWValue->text(),
              u"<a href=\"https://bank.example/&lt;b&gt;\">https://bank.example/&lt;b&gt;</a>");
    EXPECT_EQ(banks.lCorAccValue->text(), u"30195");
    selectKeys({96});
    EXPECT_EQ(banks.lWWWValue->text(), u"file:///etc/passwd") << "shown, never opened";
    // Both banks are removed again because the suite shares the server.
    for (const int id : {95, 96})
        ASSERT_TRUE(DeleteData(*admin, QStringLiteral("banks"), id));
}

TEST_F(BankBook, InAPickerADoubleClickPicksTheBankAndOnlyTheListShows)
{
    logInAsAdmin();
    // The frame is built by hand instead of through showList, because the pick mode has to be set
    // before the list is opened.
    frame = Forms().create<TdnBaseFrame>(QStringLiteral("TfmBank"));
    auto &banks = dynamic_cast<TfmBank &>(*frame);
    banks.PickMode = true;
    host.layout()->addWidget(&banks);
    banks.DoOpen(0);
    host.show();
    banks.DoShow();
    EXPECT_FALSE(banks.pcDetail->isVisible());
    int picked = 0;
    // The pick is read from CurrentID at the moment of the signal, so picked stays 0 if the signal
    // does not come.
    QObject::connect(&banks, &TfmBaseRef::WMSelectItem, &banks, [&picked, &banks] { picked = banks.CurrentID; });
    selectKeys({Harbour});
    // The click is aimed at the name cell of the row that selectKeys made current.
    const QModelIndex name = banks.grdMain->model()->index(banks.grdMain->currentIndex().row(),
                                                           banks.grdMain->sectionOf(QStringLiteral("colName")));
    const QPoint row = banks.grdMain->visualRect(name).center();
    // Has to live through the clicks below: a double click in a picker may not open the bank's
    // card.
    const ModalAnswererScope noCard = ModalAnswererScope::noDialog();
    // The first click of a double click, then the double click.
    QTest::mouseClick(banks.grdMain->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(banks.grdMain->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(picked, int(Harbour));
}

TEST_F(BankBook, ASaveTheServerRefusesShowsItsReasonAndKeepsTheCard)
{
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    // The card is opened through a request and not from the list, because the viewer was granted
    // no more than a look at the banks.
    DialogRequest request;
    request.dialogClass = dialogClassOf(QStringLiteral("TfrmEditBank"));
    request.action = faNew;
    request.parentName = QStringLiteral("fmBank");
    answerQuestions(mrYes);
    // Installed before OpenEditDialog, because the card is answered from inside that call.
    const ModalAnswererScope scope([this](QDialog &shown) {
        auto &card = dynamic_cast<TfrmEditBank &>(shown);
        typeInto(card, "edName", QStringLiteral("Refused bank"));
        typeInto(card, "edMFO", QStringLiteral("399999"));
        confirm(card);
        ASSERT_EQ(messages.size(), 1);
        // The refusal names the list for which the right is missing.
        EXPECT_TRUE(messages.first().text.contains(QStringLiteral("TfmBank"))) << messages.first().text.toStdString();
        EXPECT_TRUE(card.isVisible());
        // The key stays 0 after a refused save, so the card still stands for a new bank.
        EXPECT_EQ(card.ID, 0);
        QTest::mouseClick(card.btnCancel, Qt::LeftButton);
    });
    OpenEditDialog(request);
    EXPECT_FALSE(storedRows(QStringLiteral("pBanks_List"), {"name"}).contains(QStringLiteral("Refused bank")));
}

// Works on a bank of its own, so the seeded ones survive. Unlike the currencies, where the lowest
// one left becomes the base, no other bank takes over the flag.
TEST_F(BankBook, DeletingTheDefaultBankLeavesTheBookWithoutOne)
{
    auto admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    ExecuteProvider(*admin, QStringLiteral("pBanks_Ins"),
                    {{QStringLiteral("bankid"), 90}, {QStringLiteral("name"), QStringLiteral("Doomed bank")},
                     {QStringLiteral("coracc"), QString()}, {QStringLiteral("mfo"), QStringLiteral("1")},
                     {QStringLiteral("address"), QString()}, {QStringLiteral("www"), QString()},
                     {QStringLiteral("def"), 0}});
    ExecuteProvider(*admin, QStringLiteral("pBanks_SetDef"));
    // The bank was inserted without the flag; this update makes it the default before the list is
    // opened.
    ExecuteProvider(*admin, QStringLiteral("pBanks_Upd"),
                    {{QStringLiteral("bankid"), 90}, {QStringLiteral("name"), QStringLiteral("Doomed bank")},
                     {QStringLiteral("coracc"), QString()}, {QStringLiteral("mfo"), QStringLiteral("1")},
                     {QStringLiteral("address"), QString()}, {QStringLiteral("www"), QString()},
                     {QStringLiteral("def"), 1}});
    auto &banks = showList<TfmBank>(QStringLiteral("TfmBank"));
    selectKeys({90});
    answerQuestions(mrYes);
    banks.aDel->trigger();
    EXPECT_FALSE(shownKeys().contains(90));
    // With no default bank stored, storedDefault gives 0.
    EXPECT_EQ(storedDefault(QStringLiteral("pBanks_List"), QStringLiteral("bankid")), 0);
}

// One case: the accounting rules to set, the key of the label's text in the fmBank section, and
// the greatest length of the code field.
struct CodeLabelCase
{
    int accRules;
    const char *label;
    int length;
};

// Joins the server fixture with the parameter, because the card under test needs a login.
class BankCodeLabel : public BankBook, public testing::WithParamInterface<CodeLabelCase>
{
};

TEST_P(BankCodeLabel, FollowsTheAccountingRulesInTheCard)
{
    logInAsAdmin();
    // The rules set below are a local object, so the old pointer has to be put back before this
    // function ends, or the global one would be left dangling.
    TCountryRules *const before = CountryRules();
    TCountryRules rules{QString()};
    ASSERT_TRUE(rules.SelectByCode(QStringLiteral("UA")));
    rules.SetAccRules(GetParam().accRules);
    SetCountryRules(&rules);
    {
        // The rules are in place before the card is built, and the inner block destroys the card
        // before they are replaced.
        TfrmEditBank card;
        card.SetParentName(QStringLiteral("fmBank"));
        EXPECT_EQ(card.lMFO->text(), GetLangText(QStringLiteral("fmBank"), QLatin1StringView(GetParam().label)) + u':');
        EXPECT_EQ(card.edMFO->maxLength(), GetParam().length);
    }
    SetCountryRules(before);
}

// Two cases share the length 10 and differ in the label alone. With arcUkraine the label is the
// text of MFO followed by a colon, and the field takes 6 characters.
INSTANTIATE_TEST_SUITE_P(AccountingRules, BankCodeLabel,
                         testing::Values(CodeLabelCase{arcRussia, "BIC", 10}, CodeLabelCase{arcUkraine, "MFO", 6},
                                         CodeLabelCase{arcUSA, "ABA", 10}));

} // namespace
