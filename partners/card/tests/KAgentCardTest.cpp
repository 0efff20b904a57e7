// The partner card on a real server: partners stored as the user typed them,
// the start balance and its sign, employees' positions and program users, the
// own enterprises, Apply and copy, the page units inside the one transaction,
// the contact channels that open only safe addresses, and the card with every
// unit the program registers, driven by the names of its controls.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/client/PickingShell.h"
#include "testsupport/client/UserInput.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientData.h"
#include "core/session/FrameKinds.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/dnCalcEdit.h"
#include "partners/Register.h"
#include "partners/card/EditKAgent.h"
#include "partners/card/SafeLinks.h"
#include "partners/card/pages/KAgentDiscounts.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <stdexcept>

namespace {

// Crown and Retail can both be 1 because currencies and price types are numbered apart, while
// partners of every kind share one run of ids, 100 to 105. Tests rely on the role noted beside
// each partner, so a document added to Corvid, for example, would close its start balance.
constexpr int Crown = 1;
constexpr int Retail = 1;
constexpr int Wholesale = 2;
constexpr int Acme = 100;          // a supplier with a waybill
constexpr int Brightway = 101;     // a customer with a payment
constexpr int Corvid = 102;        // a supplier without documents, a start balance and addresses
constexpr int Dana = 103;          // a private person with an identity document
constexpr int Evan = 104;          // an employee, the clerk's
constexpr int Fiona = 105;         // an employee without a user
constexpr int Clerk = 42;
const QString ClerkPassword = QStringLiteral("clerk-secret");
// open() hands this date to the card. A start balance entered without typing a date is stored with
// it, as 2026-07-15, and the pick windows are expected to work on the same day.
const QDateTime WorkingDate(QDate(2026, 7, 15), QTime(12, 0));

SeedBuilder cardRows()
{
    SeedBuilder seed;
    seed.baseCurrency(Crown, "Crown", "CRN");
    seed.priceType(Retail, "Retail", 30).with("num", 1);
    seed.priceType(Wholesale, "Wholesale", 10).with("num", 2);
    // Acme has both a start balance and a waybill, so the tests can see the balance closed for
    // editing, kept unchanged by a save, and opened again in a copy.
    seed.supplier(Acme, "Acme").with({{"startsaldo", 75}, {"startsaldodate", QDate(2026, 1, 1)}});
    seed.waybill(900, 1, QDateTime(QDate(2026, 2, 1), QTime(10, 0)), Acme);
    seed.customer(Brightway, "Brightway");
    seed.payment(901, 1, QDateTime(QDate(2026, 2, 2), QTime(10, 0)), Brightway, 40);
    // The balance of -20 tests the sign: the card has to show 20 with the credit button checked
    // and store -20 again. The price type is Wholesale, the second one, so a card that merely fell
    // back to the first would be noticed.
    seed.supplier(Corvid, "Corvid")
        .with({{"fullname", QStringLiteral("Corvid Trading Ltd")}, {"inn", QStringLiteral("7701")}, {"ndspayer", 1},
               {"certnum", QStringLiteral("C-9")}, {"ptypeid", Wholesale}, {"startsaldo", -20},
               {"startsaldodate", QDate(2026, 3, 1)}, {"email", QStringLiteral("sales@corvid.example")}});
    // Corvid gets a legal address and no actual one, so that saving it shows what the card does
    // with the missing one: it writes an empty row.
    seed.address(700, Corvid, SeedBuilder::LegalAddress, QStringLiteral("Brno"), QStringLiteral("Main street 1"));
    seed.privatePerson(Dana, "Dana Novak");
    seed.identityDocument(Dana, QStringLiteral("AB"), QStringLiteral("123456"));
    // The row holds the hash of the password, while logInAs() and logIn() pass the plain
    // ClerkPassword.
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    // The clerk may view, add and change partners but has no right to manage users. That gap is
    // what closes lcbUser in the clerk's card and makes the server refuse pKAgent_UpdUser.
    seed.grant(Clerk, QStringLiteral("TfmKAgent"), SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    seed.employee(Evan, "Evan Hill").with("userid", Clerk);
    seed.employee(Fiona, "Fiona Reed");
    return seed;
}

// Turns a field into text that can be compared exactly. A null becomes the word "null", so it
// stays distinct from an empty string; numbers get four decimals, so -150 reads "-150.0000"; dates
// lose their time, so noon on the working date reads "2026-07-15".
QString textOf(const TField *field)
{
    if (field->isNull())
        return QStringLiteral("null");
    switch (field->dataType()) {
    case TFieldType::Decimal:
    case TFieldType::Float:
        return QString::number(field->asFloat(), 'f', 4);
    case TFieldType::Date:
    case TFieldType::DateTime:
        return field->asDateTime().date().toString(Qt::ISODate);
    default:
        return field->asString();
    }
}

// A page unit that records the card's calls, whether the partner row was
// there inside the transaction, and that can refuse or fail the save.
class RecordingUnit : public KAgentCardPage
{
public:
    explicit RecordingUnit(KAgentCardHost &card) : KAgentCardPage(card) {}

    // The card builds the unit itself through the registered factory, so a test holds no pointer
    // to it. These members are static to give the test a way in, and SetUp() clears them because
    // they outlive the card.
    static inline QStringList calls;
    static inline QString refusal;
    // Counts down with each failing Save(), so a value of 1 makes the first attempt throw and lets
    // the retry through.
    static inline int failuresLeft = 0;

    void SetCaptions() override { calls.append(QStringLiteral("SetCaptions")); }
    void KindChanged(int kind) override { calls.append(QStringLiteral("KindChanged %1").arg(kind)); }
    void Load(const KAgentCardLoad &load) override
    {
        calls.append(QStringLiteral("Load %1%2").arg(load.id).arg(load.isCopy ? QStringLiteral(" copy") : QString()));
    }
    // An empty refusal lets the save go on. Any other value is the key of a text in the "fmKAgent"
    // section, which the card looks up and shows, so a test sets "PagePersons" and expects the
    // translated text.
    QString Check() const override
    {
        calls.append(QStringLiteral("Check"));
        return refusal;
    }
    void Save(const KAgentCardSave &save) override
    {
        // The row is read over the card's own connection, which sees what its open transaction has
        // written so far. "there" for a new partner therefore shows that the partner row is
        // written before the units save; the fixture's second connection could not see it yet.
        const auto row = OpenProvider(card().Connection(), QStringLiteral("pKAgent_Get"), {{QStringLiteral("kaid"), save.id}});
        calls.append(QStringLiteral("Save %1 row %2").arg(save.isNew ? QStringLiteral("new") : QStringLiteral("stored"),
                                                           row->isEmpty() ? QStringLiteral("missing") : QStringLiteral("there")));
        // The call is recorded before the throw, so a test can still find "Save new row there"
        // after a save that was rolled back.
        if (failuresLeft > 0) {
            --failuresLeft;
            throw std::runtime_error("the unit could not write");
        }
    }
    void Saved(int) override { calls.append(QStringLiteral("Saved")); }
    // Accepts items with a tag above zero, such as the 7 that the popup test puts on its person.
    // Page entries like persons, tagged -4, are refused, which keeps Delete disabled on them.
    bool TreeActionsApply(QTreeWidgetItem *item) const override
    {
        return item->data(0, KAgentCardHost::TagRole).toInt() > 0;
    }
    void TreeDelete(QTreeWidgetItem *item) override
    {
        calls.append(QStringLiteral("TreeDelete %1").arg(item->data(0, KAgentCardHost::TagRole).toInt()));
    }
    void Clear() override { calls.append(QStringLiteral("Clear")); }
};

// Runs the card against a server started once per suite, using two connections. The card works
// over the one in dataModule, and the helpers read results back over `other`, so they see
// committed data and not what the card holds in memory. A test logs in, calls open(), edits the
// controls, clicks a button through confirm(), apply() or cancel(), and then compares stored rows.
// Rows changed by one test stay changed for the next in the suite, so a test must not assume that
// others left the seed as it was.
class KAgentCard : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(cardRows()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // The recorder's members and the card's LastKType and LastKAKind are static and survive
        // from test to test. Without the reset, a kind chosen in one test could carry into the
        // next, where a new card is expected to start as a firm.
        RecordingUnit::calls.clear();
        RecordingUnit::refusal.clear();
        RecordingUnit::failuresLeft = 0;
        TfrmEditKAgent::LastKType = 0;
        TfrmEditKAgent::LastKAKind = 0;
    }
    void TearDown() override
    {
        // Registrations last as long as the program. Registering the name again with a factory
        // that gives no page takes RecordingUnit out for later tests, whether or not this one had
        // put it in.
        AddKAgentCardPage(QStringLiteral("recording"), [](KAgentCardHost &) { return std::unique_ptr<KAgentCardPage>(); });
        // The card goes first, since it works over the connection that dataModule owns.
        card.reset();
        other.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    // The assertion ends this helper and not the test that called it. After a failed login
    // InitProfile() is skipped and the test carries on, so look at the first failure reported.
    void logInAs(const QString &login, const QString &password)
    {
        ASSERT_EQ(Login(own(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(own());
    }
    void logInAsAdmin() { logInAs(TestServer::AdminLogin, TestServer::AdminPassword); }
    void registerRecordingUnit()
    {
        // Has to be called before open(), because a card asks the registered factories for its
        // pages when it is built.
        AddKAgentCardPage(QStringLiteral("recording"),
                          [](KAgentCardHost &host) { return std::make_unique<RecordingUnit>(host); });
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // The card as the partner list opens it.
    TfrmEditKAgent &open(int id, bool copy = false)
    {
        // The assignment destroys the card from an earlier open(). A reference returned by that
        // call is dangling from here on, so a test that opens a second card must use the new
        // reference.
        card = std::make_unique<TfrmEditKAgent>();
        card->SetParentName(QStringLiteral("fmKAgent"));
        card->SetOnDate(WorkingDate);
        // Copy mode and the date are set before the id, so the partner is loaded with both already
        // known. Units learn of the copy through the isCopy flag of their load, and the card
        // reports ID 0 although it was given the id of the source.
        card->CopyMode = copy;
        card->setid(id);
        card->SetSubID(id == 0 ? 0 : -1);
        card->show();
        return *card;
    }

    // These three go through the real buttons. A disabled button ignores the click, so a card that
    // may not be saved stays as it is instead of being forced to save.
    void confirm() { QTest::mouseClick(card->btnOK, Qt::LeftButton); }
    void apply() { QTest::mouseClick(card->btnApply, Qt::LeftButton); }
    void cancel() { QTest::mouseClick(card->btnCancel, Qt::LeftButton); }

    // Stored values of partner `kaid`, joined by "|"; empty for no partner.
    QString stored(int kaid, std::initializer_list<const char *> columns)
    {
        // Reads over the second connection, so a value counts as stored once the card's
        // transaction is committed. Asking for name, ktype, kpp and phone gives, for example,
        // "Hana First|1|K1|555".
        const auto row = OpenProvider(*other, QStringLiteral("pKAgent_Get"), {{QStringLiteral("kaid"), kaid}});
        if (row->isEmpty())
            return QString();
        QStringList values;
        for (const char *column : columns)
            values.append(textOf(row->fieldByName(QString::fromLatin1(column))));
        return values.join(u'|');
    }
    // The partners named `name`.
    QList<int> partnersNamed(const QString &name)
    {
        // Goes through the whole partner list and compares names exactly, case included. Returning
        // every match lets a test tell one stored partner from two, which matters after a retried
        // save.
        const auto rows = OpenProvider(*other, QStringLiteral("p_KAgentList"));
        QList<int> ids;
        for (rows->first(); !rows->eof(); rows->next()) {
            if (rows->fieldByName(u"name")->asString() == name)
                ids.append(rows->fieldByName(u"kaid")->asInteger());
        }
        return ids;
    }
    // One text per address, as type:city/address. Type 0 is the legal address, so Corvid gives
    // "0:Brno/Main street 1"; an actual address written without content gives "1:/".
    QStringList addressesOf(int kaid)
    {
        const auto rows = OpenProvider(*other, QStringLiteral("pKAAddr_Get"), {{QStringLiteral("kaid"), kaid}});
        QStringList addresses;
        for (rows->first(); !rows->eof(); rows->next()) {
            addresses.append(rows->fieldByName(u"addrtype")->asString() + u':' + rows->fieldByName(u"city")->asString()
                             + u'/' + rows->fieldByName(u"address")->asString());
        }
        return addresses;
    }
    // "none" means that there is no document row. A row with blank fields looks different:
    // "|CD|123456|null" has an empty name, a series, a number and no date.
    QString documentOf(int kaid)
    {
        const auto row = OpenProvider(*other, QStringLiteral("pAgentDoc_Get"), {{QStringLiteral("kaid"), kaid}});
        if (row->isEmpty())
            return QStringLiteral("none");
        QStringList values;
        for (const char *column : {"docname", "docseries", "docnum", "docdate"})
            values.append(textOf(row->fieldByName(QString::fromLatin1(column))));
        return values.join(u'|');
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> other;
    std::unique_ptr<TfrmEditKAgent> card;
};

TEST_F(KAgentCard, CancelAfterEditingWritesNothingAndTellsNoOne)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    typeInto(kagent.edName, QStringLiteral("Never stored"));
    EXPECT_TRUE(kagent.Modified);
    cancel();
    // The fixture's message handler records the question and answers No, so cancel() discards the
    // edit and closes the card. A test that needs another answer replaces shell.onMessage.
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("Common"), QStringLiteral("DataChangedSave"))})
        << "answered No";
    EXPECT_TRUE(partnersNamed(QStringLiteral("Never stored")).isEmpty());
    EXPECT_EQ(saved.count(), 0);
    EXPECT_FALSE(kagent.isVisible());
}

TEST_F(KAgentCard, ANewFirmIsStoredWithItsAddressesAndItsStartBalanceOwedToUs)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    // A save is announced twice: RecordSaved carries the id and a code, PartnerSaved a notice with
    // the id and the kind. Both are watched because listeners to either need the new id.
    QSignalSpy notices(&kagent, &TfrmEditKAgent::PartnerSaved);
    kagent.cbKAKind->setCurrentIndex(1);
    typeInto(kagent.edName, QStringLiteral("Delta"));
    // Copies the short name into the full name, which is why "Delta" is expected in both although
    // it is typed once.
    QTest::mouseClick(kagent.sbAddToFull, Qt::LeftButton);
    typeInto(kagent.edINN, QStringLiteral("5501"));
    typeInto(kagent.edKPP, QStringLiteral("77"));
    kagent.lcbPriceType->SetKeyValue(Retail);
    typeInto(kagent.edCity, QStringLiteral("Ostrava"));
    // The spaces around the country, and around the web address below, must be gone in the stored
    // row.
    typeInto(kagent.edCountry, QStringLiteral("  Czechia "));
    kagent.edAddress->setPlainText(QStringLiteral("Quay 5"));
    // Copies the legal address to the actual one. It has to come after city and street are filled
    // in, and it accounts for the two equal rows, types 0 and 1, expected at the end.
    QTest::mouseClick(kagent.btnCopyAddr, Qt::LeftButton);
    typeInto(kagent.edWWW, QStringLiteral(" delta.example "));
    kagent.chbStartSaldo->setChecked(true);
    ASSERT_TRUE(kagent.edStartSaldo->isEnabled());
    // The amount is typed without a sign and the credit button supplies it, so 150 is stored as
    // -150. No date is typed, so the working date is stored with it.
    typeInto(kagent.edStartSaldo, QStringLiteral("150"));
    kagent.rbtSSCredit->setChecked(true);
    ASSERT_TRUE(kagent.aOK->isEnabled());
    confirm();

    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int id = saved.at(0).at(0).toInt();
    EXPECT_EQ(saved.at(0).at(1).toInt(), SavedPartnerCode);
    ASSERT_EQ(notices.count(), 1);
    const auto notice = notices.at(0).at(0).value<SavedPartnerNotice>();
    EXPECT_EQ(notice.kaid, id);
    EXPECT_EQ(notice.ktype, pkFirm);
    // In the order of the columns: a firm (0) with role 1, the typed texts trimmed, price type 1,
    // the signed balance and its date. A firm has no position, so jobtype is null, and def stays 0
    // because it is not an own enterprise.
    EXPECT_EQ(stored(id, {"ktype", "kakind", "name", "fullname", "inn", "kpp", "ptypeid", "country", "city", "www",
                          "startsaldo", "startsaldodate", "jobtype", "def"}),
              QStringLiteral("0|1|Delta|Delta|5501|77|%1|Czechia|Ostrava|delta.example|-150.0000|2026-07-15|null|0")
                  .arg(Retail));
    EXPECT_EQ(addressesOf(id), (QStringList{QStringLiteral("0:Ostrava/Quay 5"), QStringLiteral("1:Ostrava/Quay 5")}));
    EXPECT_FALSE(kagent.isVisible());
}

TEST_F(KAgentCard, AStoredPartnerLoadsAsStoredAndKeepsItWhenSavedUnchanged)
{
    logInAsAdmin();
    const QString before = stored(Corvid, {"fullname", "inn", "ndspayer", "certnum", "ptypeid", "startsaldo", "email"});
    TfrmEditKAgent &kagent = open(Corvid);
    EXPECT_EQ(kagent.edName->text(), QStringLiteral("Corvid"));
    EXPECT_EQ(kagent.lcbPriceType->KeyValue(), Wholesale);
    EXPECT_TRUE(kagent.edCertNum->isEnabled()) << "a VAT payer has a certificate";
    EXPECT_TRUE(kagent.rbtSSCredit->isChecked()) << "a negative start balance is owed to us";
    EXPECT_DOUBLE_EQ(kagent.edStartSaldo->Value(), 20);
    EXPECT_EQ(kagent.edCity->text(), QStringLiteral("Brno"));
    EXPECT_FALSE(kagent.aApply->isEnabled()) << "nothing changed yet";
    EXPECT_EQ(kagent.tvMain->topLevelItem(1)->data(0, KAgentCardHost::TagRole).toInt(), ktAddInfo)
        << "a firm has no identity document";
    // Switching the VAT box off and on again disables the certificate number but must not erase
    // it: certnum is among the values compared after the save. The toggling also counts as an
    // edit, which gives confirm() something to write.
    kagent.chbNDSPayer->setChecked(false);
    EXPECT_FALSE(kagent.edCertNum->isEnabled());
    kagent.chbNDSPayer->setChecked(true);
    confirm();
    EXPECT_EQ(stored(Corvid, {"fullname", "inn", "ndspayer", "certnum", "ptypeid", "startsaldo", "email"}), before);
    EXPECT_EQ(addressesOf(Corvid).size(), 2) << "the missing actual address is written, empty";
}

struct DocumentsCase
{
    // Serves both as the test's name and as the phone number typed into the card, so it must
    // consist of characters that GoogleTest accepts in names.
    const char *name;
    int kaid;
    bool copy;
    // Expected state of the check box. The amount field needs more: the box must be enabled and
    // checked as well.
    bool startSaldoOpen;
};

class StartBalanceWithDocuments : public KAgentCard, public ::testing::WithParamInterface<DocumentsCase>
{};

// Documents already rest on the start balance, so the card closes it once a partner has any. A
// copy is a new partner without documents, so there it is open again even when the source, Acme,
// has a waybill.
TEST_P(StartBalanceWithDocuments, IsClosedAndNotWrittenUnlessTheCardIsACopy)
{
    logInAsAdmin();
    const DocumentsCase &param = GetParam();
    const QString before = stored(param.kaid, {"startsaldo", "startsaldodate"});
    TfrmEditKAgent &kagent = open(param.kaid, param.copy);
    EXPECT_EQ(kagent.chbStartSaldo->isEnabled(), param.startSaldoOpen);
    EXPECT_EQ(kagent.edStartSaldo->isEnabled(), param.startSaldoOpen && kagent.chbStartSaldo->isChecked());
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    // Edits an unrelated field, so that the save really runs and the comparison below tests
    // whether it leaves the balance alone.
    typeInto(kagent.edPhone, QString::fromLatin1(param.name));
    confirm();
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    // In the copy case param.kaid is still the source, so this checks that saving the copy left
    // Acme's own balance as it was.
    EXPECT_EQ(stored(param.kaid, {"startsaldo", "startsaldodate"}), before);
    if (param.copy)
        EXPECT_NE(saved.at(0).at(0).toInt(), param.kaid) << "a copy is a new partner";
}

INSTANTIATE_TEST_SUITE_P(Partners, StartBalanceWithDocuments,
                         ::testing::Values(DocumentsCase{"Waybill", Acme, false, false},
                                           DocumentsCase{"Payment", Brightway, false, false},
                                           DocumentsCase{"Copy", Acme, true, true},
                                           DocumentsCase{"None", Corvid, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

struct JobCase
{
    const char *name;
    const char *button;
    const char *typed;
    // The expected ktype|kakind|job|jobtype. Exactly one of the last two is set:
    // "2|0|Storekeeper|null" is a typed position, "2|0|null|0" the director.
    const char *storedJob;
};

class EmployeePositions : public KAgentCard, public ::testing::WithParamInterface<JobCase>
{};

TEST_P(EmployeePositions, AreStoredAsAJobTypeOrAsTheTypedText)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    kagent.cbKType->setCurrentIndex(pkEmployee);
    typeInto(kagent.edFIO, QString::fromLatin1(GetParam().name));
    // The text is entered before the button is chosen. The Director case thus has "Boss" left in
    // the box when it saves, and the stored job must still be null.
    typeInto(kagent.cbJob->lineEdit(), QString::fromLatin1(GetParam().typed));
    kagent.findChild<QRadioButton *>(QString::fromLatin1(GetParam().button))->click();
    // A typed position makes sense for "other" alone, so that button is the one that leaves the
    // combo box enabled.
    EXPECT_EQ(kagent.cbJob->isEnabled(), QLatin1StringView(GetParam().button) == u"rbtOther");
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    confirm();
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(stored(saved.at(0).at(0).toInt(), {"ktype", "kakind", "job", "jobtype"}),
              QString::fromLatin1(GetParam().storedJob));
}

INSTANTIATE_TEST_SUITE_P(Partners, EmployeePositions,
                         ::testing::Values(JobCase{"Storekeeper", "rbtOther", "Storekeeper", "2|0|Storekeeper|null"},
                                           JobCase{"Director", "rbtDirector", "Boss", "2|0|null|0"},
                                           JobCase{"Accountant", "rbtBuh", "", "2|0|null|1"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct EnablingCase
{
    const char *name;
    int kind;
    const char *firmName;
    const char *personName;
    bool startSaldoWithoutDate;
    bool ok;
};

class ConfirmEnabling : public KAgentCard, public ::testing::WithParamInterface<EnablingCase>
{};

// Fills the name fields of both kinds in every case, so a name in the field that the chosen kind
// does not use is also tried. "Epsilon" typed as a firm name does not enable OK for a private
// person, and three spaces do not count as a name.
TEST_P(ConfirmEnabling, FollowsTheNameOfTheKindAndTheStartBalanceDate)
{
    logInAsAdmin();
    const EnablingCase &param = GetParam();
    TfrmEditKAgent &kagent = open(0);
    kagent.cbKType->setCurrentIndex(param.kind);
    typeInto(kagent.edName, QString::fromLatin1(param.firmName));
    typeInto(kagent.edFIO, QString::fromLatin1(param.personName));
    if (param.startSaldoWithoutDate) {
        kagent.chbStartSaldo->setChecked(true);
        // Clears the date that came with the checked box. A start balance without a date must
        // block the save even though the firm is named.
        typeInto(kagent.edStartSaldoDate, QString());
    }
    // The actions may be brought up to date a little after the typing, so the test waits and
    // drains the event queue before it reads their state.
    QTest::qWait(250);
    QCoreApplication::processEvents();
    EXPECT_EQ(kagent.aOK->isEnabled(), param.ok);
    EXPECT_EQ(kagent.aApply->isEnabled(), param.ok);
}

INSTANTIATE_TEST_SUITE_P(Partners, ConfirmEnabling,
                         ::testing::Values(EnablingCase{"FirmNamed", pkFirm, "Epsilon", "", false, true},
                                           EnablingCase{"FirmBlank", pkFirm, "   ", "Someone", false, false},
                                           EnablingCase{"PersonWithFirmName", pkPerson, "Epsilon", "", false, false},
                                           EnablingCase{"EmployeeNamed", pkEmployee, "", "Gina", false, true},
                                           EnablingCase{"OwnEnterpriseNamed", pkOwnEnt, "Ours", "", false, true},
                                           EnablingCase{"StartBalanceUndated", pkFirm, "Zeta", "", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(KAgentCard, SwitchingTheKindRebuildsTheRolesAndTheDocumentEntry)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    // Counts anew on each call, because changing the kind refills the combo box.
    const auto roles = [&kagent] { return kagent.cbKAKind->count(); };
    EXPECT_EQ(roles(), 3);
    EXPECT_EQ(kagent.Entry(ktDoc), nullptr);
    // An employee has a single role, so the combo box is disabled. The same step swaps the name
    // panel, inserts the document entry second in the tree and shows the program user.
    kagent.cbKType->setCurrentIndex(pkEmployee);
    EXPECT_EQ(roles(), 1);
    EXPECT_FALSE(kagent.cbKAKind->isEnabled());
    EXPECT_EQ(kagent.pcName->currentWidget(), kagent.tsPerson);
    ASSERT_NE(kagent.Entry(ktDoc), nullptr);
    EXPECT_EQ(kagent.tvMain->indexOfTopLevelItem(kagent.Entry(ktDoc)), 1) << "the document comes second";
    EXPECT_TRUE(kagent.lcbUser->isVisible());
    kagent.cbKType->setCurrentIndex(pkOwnEnt);
    EXPECT_FALSE(kagent.chbStartSaldo->isEnabled()) << "an own enterprise has no start balance";
    EXPECT_EQ(kagent.Entry(ktDoc), nullptr);
    kagent.cbKType->setCurrentIndex(pkFirm);
    EXPECT_EQ(roles(), 3);
    EXPECT_TRUE(kagent.cbKAKind->isEnabled());
    // Refilling the roles puts the choice back on the first one instead of leaving the combo box
    // without a selection.
    EXPECT_EQ(kagent.cbKAKind->currentIndex(), 0);
    EXPECT_EQ(TfrmEditKAgent::LastKType, pkFirm) << "the kind last chosen in a shown card";
}

TEST_F(KAgentCard, TheKeyboardLeadsFromTheKindToTheNameOfTheKindAndEscapeWritesNothing)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    kagent.cbKType->setFocus();
    // Ctrl+Down and Ctrl+Up move between controls here, while a plain arrow would change the kind
    // of a new partner. The target depends on the kind: edName for a firm, edFIO for a person.
    QTest::keyClick(kagent.cbKType, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(kagent.focusWidget(), kagent.edName);
    QTest::keyClick(kagent.edName, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(kagent.focusWidget(), kagent.cbKType);
    kagent.cbKType->setCurrentIndex(pkPerson);
    kagent.cbKAKind->setFocus();
    QTest::keyClick(kagent.cbKAKind, Qt::Key_Return);
    EXPECT_EQ(kagent.focusWidget(), kagent.edFIO);
    QTest::keyClicks(kagent.edFIO, QStringLiteral("Kim Escape"));
    // The card has changed, so Escape brings up the save question; the fixture answers No and
    // nothing is stored.
    QTest::keyClick(kagent.edFIO, Qt::Key_Escape);
    EXPECT_FALSE(kagent.isVisible());
    EXPECT_TRUE(partnersNamed(QStringLiteral("Kim Escape")).isEmpty());
}

// The kind has focus as soon as the card opens, so a stray key or a turn of the wheel could turn a
// stored firm into something else. Each closed-list way of changing a combo box is tried in turn,
// then the deliberate way through the opened list.
TEST_F(KAgentCard, AStoredPartnersKindChangesOnlyFromTheOpenedList)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(Corvid);
    EXPECT_EQ(kagent.focusWidget(), kagent.cbKType) << "the card opens on the kind";
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Home}) {
        QTest::keyClick(kagent.cbKType, key);
        EXPECT_EQ(kagent.Kind(), pkFirm) << QKeySequence(key).toString().toStdString();
    }
    // Qt marks the keypad's arrows with KeypadModifier, so a filter that matches keys without
    // modifiers would let this one through.
    QTest::keyClick(kagent.cbKType, Qt::Key_Down, Qt::KeypadModifier);
    EXPECT_EQ(kagent.Kind(), pkFirm) << "the keypad's arrow";
    // Letters that begin other kinds' names find nothing either.
    for (int kind = 0; kind < kagent.cbKType->count(); ++kind) {
        // A closed combo box selects by typed letters. The initials are read from the list because
        // the captions depend on the language, and both cases are typed.
        const QString initial = kagent.cbKType->itemText(kind).left(1);
        QTest::keyClicks(kagent.cbKType, initial);
        QTest::keyClicks(kagent.cbKType, initial.toLower());
        EXPECT_EQ(kagent.Kind(), pkFirm) << initial.toStdString();
    }
    // One notch of a wheel reports 120 units. Both directions are sent straight to the combo box,
    // without relying on where the mouse is.
    for (const int steps : {-120, 120}) {
        const QPoint centre = kagent.cbKType->rect().center();
        QWheelEvent wheel(centre, kagent.cbKType->mapToGlobal(centre), QPoint(), QPoint(0, steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(kagent.cbKType, &wheel);
        EXPECT_EQ(kagent.Kind(), pkFirm) << "the wheel " << steps;
    }
    EXPECT_FALSE(kagent.aApply->isEnabled()) << "nothing changed";
    QTest::keyClick(kagent.cbKType, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(kagent.cbKType->view()->isVisible()) << "Alt+Down opens the list";
    // While the list is open its view receives the keys, so they go there. Down moves from firm to
    // private person and Return accepts it.
    QTest::keyClick(kagent.cbKType->view(), Qt::Key_Down);
    QTest::keyClick(kagent.cbKType->view(), Qt::Key_Return);
    EXPECT_EQ(kagent.Kind(), pkPerson) << "the opened list changes it";
    EXPECT_TRUE(kagent.aApply->isEnabled());
}

// The guard on the kind applies to stored partners. On a new one nothing can be lost yet, so a
// plain arrow steps from firm to private person.
TEST_F(KAgentCard, ANewPartnersKindStepsWithTheArrowKeys)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    EXPECT_EQ(kagent.focusWidget(), kagent.cbKType);
    QTest::keyClick(kagent.cbKType, Qt::Key_Down);
    EXPECT_EQ(kagent.Kind(), pkPerson);
}

TEST_F(KAgentCard, ApplyOnANewPartnerSavesItAndLeavesAnEmptyCardForTheNext)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    kagent.cbKType->setCurrentIndex(pkPerson);
    typeInto(kagent.edFIO, QStringLiteral("Hana First"));
    typeInto(kagent.edKPP, QStringLiteral("K1"));
    typeInto(kagent.edPhone, QStringLiteral("555"));
    apply();
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(kagent.isVisible());
    // The id returns to 0 after the save. That is what makes the second Apply insert another
    // person instead of overwriting the first.
    EXPECT_EQ(kagent.ID(), 0);
    EXPECT_TRUE(kagent.edFIO->text().isEmpty());
    EXPECT_TRUE(kagent.edPhone->text().isEmpty());
    EXPECT_EQ(kagent.edKPP->text(), QStringLiteral("K1")) << "the registration code is kept";
    EXPECT_EQ(kagent.Kind(), pkPerson);
    typeInto(kagent.edFIO, QStringLiteral("Hana Second"));
    apply();
    ASSERT_EQ(saved.count(), 2) << messageTexts().join(u'\n').toStdString();
    const int first = saved.at(0).at(0).toInt();
    const int second = saved.at(1).at(0).toInt();
    EXPECT_NE(first, second);
    EXPECT_EQ(stored(first, {"name", "ktype", "kpp", "phone"}), QStringLiteral("Hana First|1|K1|555"));
    // The second person has K1 without its being typed again, and the phone is empty, not 555: the
    // code is carried over and the phone is not.
    EXPECT_EQ(stored(second, {"name", "ktype", "kpp", "phone"}), QStringLiteral("Hana Second|1|K1|"));
}

TEST_F(KAgentCard, ACopyIsANewPartnerWithTheSourcesValuesAndLeavesTheSource)
{
    logInAsAdmin();
    const QString source = stored(Corvid, {"name", "inn", "ptypeid", "startsaldo"});
    TfrmEditKAgent &kagent = open(Corvid, true);
    // A copy is new from the moment it opens: the values come from Corvid but the id is 0, so
    // saving inserts a partner.
    EXPECT_EQ(kagent.ID(), 0);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    typeInto(kagent.edName, QStringLiteral("Corvid Two"));
    apply();
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int copy = saved.at(0).at(0).toInt();
    EXPECT_NE(copy, Corvid);
    EXPECT_EQ(kagent.edName->text(), QStringLiteral("Corvid Two")) << "a copy keeps its values after Apply";
    EXPECT_EQ(stored(copy, {"inn", "ptypeid", "startsaldo"}), QStringLiteral("7701|%1|-20.0000").arg(Wholesale));
    // The source was seeded with a legal address alone, so the copy gets that one and an empty
    // actual address, "1:/".
    EXPECT_EQ(addressesOf(copy), (QStringList{QStringLiteral("0:Brno/Main street 1"), QStringLiteral("1:/")}));
    EXPECT_EQ(stored(Corvid, {"name", "inn", "ptypeid", "startsaldo"}), source);
    // Compares the first address and not the number of them, since another test of the suite saves
    // Corvid and thereby adds its empty actual address.
    EXPECT_EQ(addressesOf(Corvid).first(), QStringLiteral("0:Brno/Main street 1"));
}

TEST_F(KAgentCard, APrivatePersonThatBecomesAFirmLosesItsIdentityDocument)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(Dana);
    EXPECT_EQ(kagent.edDocNum->text(), QStringLiteral("123456"));
    typeInto(kagent.edDocSeries, QStringLiteral(" CD "));
    // A blank date must be stored as null while the series is trimmed to "CD" and the untouched
    // number stays.
    typeInto(kagent.edDocDate, QStringLiteral(" "));
    typeInto(kagent.edPhone, QStringLiteral("777"));
    // Apply keeps a stored partner open, so the change to a firm below acts on Dana's own row. The
    // document is checked between the two steps to show that it was there before the change of
    // kind removed it.
    apply();
    EXPECT_EQ(documentOf(Dana), QStringLiteral("|CD|123456|null")) << "a blank date is stored as none";
    kagent.cbKType->setCurrentIndex(pkFirm);
    typeInto(kagent.edName, QStringLiteral("Dana Novak Ltd"));
    confirm();
    EXPECT_EQ(documentOf(Dana), QStringLiteral("none"));
}

TEST_F(KAgentCard, AProgramUserBelongsToOneEmployeeAndOnlyAUsersAdministratorLinksIt)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(Fiona);
    ASSERT_TRUE(kagent.lcbUser->isEnabled());
    // The clerk's user is seeded on Evan. Giving it to Fiona must also take it from Evan, since a
    // user belongs to one employee.
    kagent.lcbUser->SetKeyValue(Clerk);
    confirm();
    EXPECT_EQ(stored(Fiona, {"userid"}), QString::number(Clerk));
    EXPECT_EQ(stored(Evan, {"userid"}), QStringLiteral("null")) << "the user left the other employee";

    // Calls the provider directly as the clerk, past the card and its disabled control, so that
    // the server's own check is what gets tested.
    const std::unique_ptr<TdnSocketConnection> clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    EXPECT_THROW(ExecuteProvider(*clerk, QStringLiteral("pKAgent_UpdUser"),
                                 {{QStringLiteral("kaid"), Evan}, {QStringLiteral("userid"), Clerk}}),
                 std::exception)
        << "the server refuses the link to one who may not manage users";
}

TEST_F(KAgentCard, AnEmployeeSavedByOneWhoMayNotManageUsersKeepsItsUser)
{
    // Links the clerk's user to Evan again as administrator, because the test above may already
    // have moved it to Fiona on the shared server.
    ExecuteProvider(*other, QStringLiteral("pKAgent_UpdUser"), {{QStringLiteral("kaid"), Evan}, {QStringLiteral("userid"), Clerk}});
    logInAs(QStringLiteral("clerk"), ClerkPassword);
    TfrmEditKAgent &kagent = open(Evan);
    EXPECT_FALSE(kagent.lcbUser->isEnabled());
    typeInto(kagent.edFIO, QStringLiteral("Evan Hill-Smith"));
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    confirm();
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    // The clerk's change of name is stored while userid keeps its value. The save must leave the
    // link out instead of failing or writing null.
    EXPECT_EQ(stored(Evan, {"name", "userid"}), QStringLiteral("Evan Hill-Smith|%1").arg(Clerk));
}

TEST_F(KAgentCard, PageUnitsAreCalledInOrderAndTheirSaveRunsInsideTheTransaction)
{
    registerRecordingUnit();
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(Corvid);
    EXPECT_EQ(RecordingUnit::calls.mid(0, 2), (QStringList{QStringLiteral("SetCaptions"), QStringLiteral("KindChanged 0")}));
    EXPECT_TRUE(RecordingUnit::calls.contains(QStringLiteral("Load %1").arg(Corvid)));
    // Drops the calls made while opening, so the list compared below holds what the save itself
    // caused, in order and without extras.
    RecordingUnit::calls.clear();
    // Enters the name that is already there, so Corvid still has it for the other tests of the
    // suite.
    typeInto(kagent.edName, QStringLiteral("Corvid"));
    confirm();
    EXPECT_EQ(RecordingUnit::calls,
              (QStringList{QStringLiteral("Check"), QStringLiteral("Save stored row there"), QStringLiteral("Saved")}));
}

TEST_F(KAgentCard, TheTreePopupServesTheUnitWhoseEntryIsFocused)
{
    registerRecordingUnit();
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    // The tree item belongs to the persons entry it is created under, so the test does not delete
    // it. Its tag of 7 is what the recorder later reports as "TreeDelete 7".
    auto *person = new QTreeWidgetItem(kagent.Entry(ktPersons));
    person->setData(0, KAgentCardHost::TagRole, 7);
    kagent.tvMain->setCurrentItem(kagent.Entry(ktContact));
    EXPECT_FALSE(kagent.aDel->isEnabled());
    kagent.tvMain->setCurrentItem(person);
    ASSERT_TRUE(kagent.aDel->isEnabled());
    kagent.aDel->trigger();
    EXPECT_TRUE(RecordingUnit::calls.contains(QStringLiteral("TreeDelete 7")));
}

TEST_F(KAgentCard, AFailingUnitRollsTheWholeSaveBackAndTheRetryStoresOnce)
{
    registerRecordingUnit();
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    typeInto(kagent.edName, QStringLiteral("Theta"));
    typeInto(kagent.edCity, QStringLiteral("Zlin"));
    RecordingUnit::failuresLeft = 1;
    confirm();
    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(kagent.isVisible());
    EXPECT_EQ(kagent.ID(), 0) << "a failed save leaves a new partner new";
    EXPECT_TRUE(partnersNamed(QStringLiteral("Theta")).isEmpty());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messageTexts().last().contains(QStringLiteral("the unit could not write")));
    // The partner row was there when the unit failed, yet the second connection found no Theta.
    // Together the two checks show a rollback and not a save that never began.
    EXPECT_TRUE(RecordingUnit::calls.contains(QStringLiteral("Save new row there")));
    confirm();
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(partnersNamed(QStringLiteral("Theta")).size(), 1);
    // Two addresses, not four: the failed attempt left none behind and the retry wrote them once.
    EXPECT_EQ(addressesOf(saved.at(0).at(0).toInt()).size(), 2);
}

TEST_F(KAgentCard, AUnitThatRefusesTheSaveShowsItsTextAndNothingIsWritten)
{
    registerRecordingUnit();
    RecordingUnit::refusal = QStringLiteral("PagePersons");
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    typeInto(kagent.edName, QStringLiteral("Iota"));
    confirm();
    EXPECT_TRUE(kagent.isVisible());
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("PagePersons"))});
    // Searches the recorded calls for "Save", which would match "Saved" too. The refusal has to
    // come before the transaction, so neither may appear.
    EXPECT_FALSE(RecordingUnit::calls.join(u' ').contains(QStringLiteral("Save")));
    EXPECT_TRUE(partnersNamed(QStringLiteral("Iota")).isEmpty());
}

TEST_F(KAgentCard, UnsafeContactAddressesAreRefusedWithAMessage)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    typeInto(kagent.edWWW, QStringLiteral("file:///bin/sh"));
    QTest::mouseClick(kagent.btnWWW, Qt::LeftButton);
    typeInto(kagent.edEmail, QStringLiteral("x@y.example?attach=/etc/passwd"));
    QTest::mouseClick(kagent.btnEMail, Qt::LeftButton);
    EXPECT_EQ(messageTexts(), (QStringList{GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("BadWWW")),
                                           GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("BadEMail"))}));
}

// The own enterprises start from an empty database: the first one becomes the
// default and the current one.
class OwnEnterprises : public KAgentCard
{
protected:
    // Hides the base version, so this suite gets a server with a currency and no partners. With an
    // own enterprise in the seed, the first one created here would not become the default.
    static void SetUpTestSuite()
    {
        SeedBuilder seed;
        seed.baseCurrency(Crown, "Crown", "CRN");
        startSharedServer(seed);
    }
};

TEST_F(OwnEnterprises, TheFirstBecomesTheDefaultAndTheCurrentOneAndASecondDoesNot)
{
    logInAsAdmin();
    const auto newEnterprise = [this](const QString &name) {
        TfrmEditKAgent &kagent = open(0);
        kagent.cbKType->setCurrentIndex(pkOwnEnt);
        typeInto(kagent.edName, name);
        QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
        confirm();
        EXPECT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
        // Gives 0 when nothing was saved, because reading the first signal of an empty spy would
        // fail an assertion inside Qt.
        return saved.isEmpty() ? 0 : saved.at(0).at(0).toInt();
    };
    const int first = newEnterprise(QStringLiteral("Ours"));
    // Kind 3 is an own enterprise, def 1 makes it the default, and the start balance is null
    // because this kind has none.
    EXPECT_EQ(stored(first, {"ktype", "def", "startsaldo"}), QStringLiteral("3|1|null"));
    EXPECT_EQ(dataModule->CurrentEnt().GetID(), first);
    const int second = newEnterprise(QStringLiteral("Branch"));
    EXPECT_EQ(stored(second, {"def"}), QStringLiteral("0"));
    EXPECT_EQ(dataModule->CurrentEnt().GetID(), first);

    TfrmEditKAgent &kagent = open(first);
    EXPECT_FALSE(kagent.cbKType->isEnabled()) << "an own enterprise stays one";
    typeInto(kagent.edName, QStringLiteral("Ours Renamed"));
    confirm();
    // Saving the current enterprise also has to refresh the copy held by the data module, or the
    // program would go on showing the old name.
    EXPECT_EQ(dataModule->CurrentEnt().values().name, QStringLiteral("Ours Renamed")) << "the current one is read again";
}

struct LinkCase
{
    const char *typed;
    // The complete link expected, or an empty string when the text must give none; an empty QUrl
    // turns into the same empty string.
    const char *opened;
};

class WebLinks : public ::testing::TestWithParam<LinkCase>
{};

TEST_P(WebLinks, OpenOnlyHttpAndHttps)
{
    EXPECT_EQ(WebLink(QString::fromUtf8(GetParam().typed)).toString(), QString::fromUtf8(GetParam().opened));
}

// A text without a scheme is taken as a host and gets https, and "shop.example:8080" must be read
// as host and port although it looks like a scheme with a colon. An upper-case scheme comes out in
// lower case. Other schemes, file paths, a user name with password, and inner spaces give no link.
INSTANTIATE_TEST_SUITE_P(Links, WebLinks,
                         ::testing::Values(LinkCase{"https://shop.example/a?b=1", "https://shop.example/a?b=1"},
                                           LinkCase{"HTTP://shop.example", "http://shop.example"},
                                           LinkCase{" shop.example/path ", "https://shop.example/path"},
                                           LinkCase{"shop.example:8080", "https://shop.example:8080"},
                                           LinkCase{"file:///bin/sh", ""}, LinkCase{"/usr/bin/xterm", ""},
                                           LinkCase{"javascript:alert(1)", ""}, LinkCase{"smb://host/share", ""},
                                           LinkCase{"ftp://host/x", ""}, LinkCase{"C:\\Windows\\calc.exe", ""},
                                           LinkCase{"https://user:pw@shop.example", ""},
                                           LinkCase{"two words.example", ""}, LinkCase{"", ""}));

class MailLinks : public ::testing::TestWithParam<LinkCase>
{};

TEST_P(MailLinks, OpenOnlyOneCheckedAddress)
{
    EXPECT_EQ(MailLink(QString::fromUtf8(GetParam().typed)).toString(), QString::fromUtf8(GetParam().opened));
}

// Surrounding spaces are dropped, and the address needs an at sign and a dotted domain, so
// "a@localhost" is out. A question mark would begin mailto fields such as an attachment and a
// comma would add a second recipient, so both are refused.
INSTANTIATE_TEST_SUITE_P(Links, MailLinks,
                         ::testing::Values(LinkCase{" sales@corvid.example ", "mailto:sales@corvid.example"},
                                           LinkCase{"a.b+c@mail.co.uk", "mailto:a.b+c@mail.co.uk"},
                                           LinkCase{"x@y.example?attach=/etc/passwd", ""},
                                           LinkCase{"a@b.example,c@d.example", ""}, LinkCase{"file:///etc/passwd", ""},
                                           LinkCase{"no-at-sign.example", ""}, LinkCase{"a@localhost", ""},
                                           LinkCase{"a b@c.example", ""}, LinkCase{"", ""}));

} // namespace

namespace {

constexpr int NorthBank = 1;
constexpr int CurrentAccount = 1;
// A group whose discount entry carries the tag of the persons entry (-4).
constexpr int Paint = 4;
constexpr int Hammer = 100;
constexpr int Oak = 10;
constexpr int Anna = 101;
constexpr int OakAccount = 201;

// Oak has one contact person and one account, which gives the copy tests rows to duplicate. It has
// no discounts, so the tests add their own on Hammer or Paint.
SeedBuilder unitRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Crown"), QStringLiteral("CRN"));
    seed.bank(NorthBank, QStringLiteral("North Bank"), QStringLiteral("100001")).with("def", 1);
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs")).with("def", 1);
    seed.goodsGroup(Paint, QStringLiteral("Paint"));
    seed.goods(Hammer, QStringLiteral("Hammer"), Paint).with("artikul", QStringLiteral("H-1"));
    seed.supplier(Oak, QStringLiteral("Oak Timber"));
    seed.contactPerson(Anna, Oak, QStringLiteral("Anna")).with("jobtype", 0);
    seed.account(OakAccount, Oak, NorthBank, QStringLiteral("ACC-OAK")).with("def", 1);
    return seed;
}

// The texts of the entries under `entry`.
QStringList childTexts(const QTreeWidgetItem *entry)
{
    QStringList texts;
    // A null entry gives an empty list, so a missing entry and one without children compare alike.
    for (int child = 0; entry && child < entry->childCount(); ++child)
        texts.append(entry->child(child)->text(0));
    return texts;
}

// The top entry of `tree` tagged `tag`, found apart from the card's own lookup.
QTreeWidgetItem *topEntry(const QTreeWidget *tree, int tag)
{
    // Looks at the top level alone. The Paint discount sits below its page's entry with the tag
    // -4, so a search through the whole tree could take it for the persons entry.
    for (int top = 0; top < tree->topLevelItemCount(); ++top) {
        if (tree->topLevelItem(top)->data(0, KAgentCardHost::TagRole).toInt() == tag)
            return tree->topLevelItem(top);
    }
    return nullptr;
}

// The persons entry is the first child of the contact entry, so it is found by position and not by
// its tag, which the Paint discount shares. Null when there is no contact entry or it is empty.
QTreeWidgetItem *personsEntry(const QTreeWidget *tree)
{
    QTreeWidgetItem *contacts = topEntry(tree, ktContact);
    return contacts && contacts->childCount() > 0 ? contacts->child(0) : nullptr;
}

} // namespace

// The card with the units the program registers: persons, accounts,
// discounts and numbering.
class KAgentCardUnits : public KAgentCard
{
protected:
    static void SetUpTestSuite()
    {
        FormRegistry forms;
        // The page units are registered for the whole program and remain after the local registry
        // is gone; TearDownTestSuite() takes them out again.
        RegisterPartnerForms(forms);
        startSharedServer(unitRows());
    }
    static void TearDownTestSuite()
    {
        // The other suites of this program test the card with units of their own.
        for (const char *unit : {"KAgentPersons", "KAgentAccounts", "KAgentDiscounts", "KAgentNumbering"})
            AddKAgentCardPage(QString::fromLatin1(unit), [](KAgentCardHost &) { return std::unique_ptr<KAgentCardPage>(); });
        // This function hides the base one, so GoogleTest would not run that by itself. It has to
        // be called here to finish with the shared server.
        KAgentCard::TearDownTestSuite();
    }

    template<typename Control>
    Control &control(const char *name) const
    {
        // Finds a control by its object name and type anywhere in the card. A missing one throws
        // with its name, which GoogleTest reports as a failure of this test instead of a crash on
        // a null pointer.
        auto *found = card->findChild<Control *>(QString::fromLatin1(name));
        if (!found)
            throw std::logic_error(std::string("the card has no control ") + name);
        return *found;
    }

    // The list page of `entry` shown and its Add run, as the user adds a row.
    void addOn(QTreeWidgetItem *entry, const char *add)
    {
        // The entry is selected first because the Add action follows the page that is shown.
        card->tvMain->setCurrentItem(entry);
        ASSERT_TRUE(control<QAction>(add).isEnabled()) << add;
        control<QAction>(add).trigger();
    }
    void addPerson(const QString &name)
    {
        addOn(personsEntry(card->tvMain), "aNewPerson");
        typeInto(&control<QLineEdit>("edNamePerson"), name);
        // Sets the position stored as jobtype 0, which is why the person reads back as "Ines|0".
        control<QRadioButton>("rbtPDir").click();
    }
    void addAccount(const QString &number)
    {
        addOn(topEntry(card->tvMain, ktAccounts), "aNewAccount");
        typeInto(&control<QLineEdit>("edAccount"), number);
        control<TdnDBLookupCombo>("lcbAccountType").SetKeyValue(CurrentAccount);
        control<TdnDBLookupCombo>("lcbBank").SetKeyValue(NorthBank);
    }
    // A discount on a goods item or group: the type chosen, the target
    // answered by its pick window, the percentage typed.
    void addDiscount(int frameKind, int id, const QString &percent)
    {
        card->tvMain->setCurrentItem(topEntry(card->tvMain, ktDiscounts));
        for (const char *box : {"chbUseDiscount", "chbDiscCustom"}) {
            // A click toggles the box, so a box that is already checked is left alone. Otherwise
            // the second discount added to the same card would switch discounts off again.
            if (!control<QCheckBox>(box).isChecked())
                control<QCheckBox>(box).click();
        }
        control<QToolButton>("btnDiscAdd").click();
        control<QComboBox>("cbType").setCurrentIndex(frameKind == fkGoodsGroups ? dtGroup : dtGoods);
        // Delivers the chosen row as a pick window would, with its id and frame kind. The type is
        // set first, so that the answer matches the kind of target the discount expects.
        card->WMRefresh(id, frameKind);
        typeInto(&control<QLineEdit>("edMatDiscPercent"), percent);
    }

    // The rows of `provider` for partner `kaid`, one text per row of the named fields.
    QStringList rowsOf(const char *provider, int kaid, std::initializer_list<const char *> fields)
    {
        QStringList rows;
        const auto data = OpenProvider(*other, QString::fromLatin1(provider), {{QStringLiteral("kaid"), kaid}});
        // One joined text per row, so a partner without rows gives an empty list and a duplicate
        // shows up as a second entry.
        for (data->first(); !data->eof(); data->next()) {
            QStringList values;
            for (const char *field : fields)
                values.append(textOf(data->fieldByName(QString::fromLatin1(field))));
            rows.append(values.join(u'|'));
        }
        return rows;
    }
};

TEST_F(KAgentCardUnits, AnOwnEnterpriseWithEveryUnitIsStoredByOneConfirmAndShownAgain)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    kagent.cbKType->setCurrentIndex(pkOwnEnt);
    typeInto(kagent.edName, QStringLiteral("Harbor"));
    // The group discount is added before the person on purpose: its entry has the same tag as the
    // persons entry, and Ines must still land under persons and not under Paint.
    addDiscount(fkGoodsGroups, Paint, QStringLiteral("7"));
    addDiscount(fkGoods, Hammer, QStringLiteral("12"));
    addPerson(QStringLiteral("Ines"));
    addAccount(QStringLiteral("ACC-HARBOR"));
    control<QCheckBox>("chbWBOutAutoNum").click();
    control<QSpinBox>("edWBOutCurrNum").setValue(41);
    EXPECT_EQ(childTexts(personsEntry(kagent.tvMain)), QStringList{QStringLiteral("Ines")});
    EXPECT_EQ(childTexts(topEntry(kagent.tvMain, ktDiscounts)).size(), 2);
    confirm();

    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_FALSE(kagent.isVisible());
    const int id = saved.at(0).at(0).toInt();
    ASSERT_EQ(partnersNamed(QStringLiteral("Harbor")), QList<int>{id});
    EXPECT_EQ(rowsOf("pAgentPersons_Get", id, {"name", "jobtype"}), QStringList{QStringLiteral("Ines|0")});
    EXPECT_EQ(rowsOf("pAgentAccount_Get", id, {"accnum", "typeid", "bankid"}),
              QStringList{QStringLiteral("ACC-HARBOR|%1|%2").arg(CurrentAccount).arg(NorthBank)});
    EXPECT_EQ(rowsOf("pKAMatGroupDiscount_Get", id, {"grpid", "onvalue"}), QStringList{QStringLiteral("4|7.0000")});
    EXPECT_EQ(rowsOf("pKAMatDiscount_Get", id, {"matid", "onvalue"}), QStringList{QStringLiteral("100|12.0000")});
    // Checks that this row is among the numbering rows, not that it is the only one, since the
    // enterprise may have rows for other document types.
    EXPECT_TRUE(rowsOf("pEntExParams_Get", id, {"wtype", "autonum"}).contains(QStringLiteral("-1|1")));
    const std::pair<const char *, const char *> keys[] = {{"pAgentPersons_Get", "personid"}, {"pAgentAccount_Get", "accid"}};
    for (const auto &[provider, key] : keys) {
        const QStringList ids = rowsOf(provider, id, {key});
        ASSERT_EQ(ids.size(), 1) << provider;
        // Rows added in the card have no server id yet, so a positive id shows that one was
        // assigned during the save.
        EXPECT_GT(ids.first().toInt(), 0) << provider << ": the server draws the ids";
    }

    // Opening the saved enterprise again destroys the first card, so what is shown now was read
    // from the server. The number 41 must come back along with the persons, accounts and both
    // discounts.
    TfrmEditKAgent &reopened = open(id);
    EXPECT_EQ(reopened.Kind(), pkOwnEnt);
    EXPECT_EQ(childTexts(personsEntry(reopened.tvMain)), QStringList{QStringLiteral("Ines")});
    EXPECT_EQ(childTexts(topEntry(reopened.tvMain, ktAccounts)), QStringList{QStringLiteral("ACC-HARBOR")});
    EXPECT_EQ(childTexts(topEntry(reopened.tvMain, ktDiscounts)).size(), 2);
    EXPECT_EQ(control<QSpinBox>("edWBOutCurrNum").value(), 41);
}

TEST_F(KAgentCardUnits, AnEmptyDiscountKeepsTheCardOpenAndWritesNothing)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    typeInto(kagent.edName, QStringLiteral("Refused"));
    addPerson(QStringLiteral("Jonas"));
    card->tvMain->setCurrentItem(topEntry(card->tvMain, ktDiscounts));
    control<QCheckBox>("chbUseDiscount").click();
    control<QCheckBox>("chbDiscCustom").click();
    // Adds a discount and leaves its target unchosen, so the discounts page refuses the save. The
    // person entered before it must not be stored either.
    control<QToolButton>("btnDiscAdd").click();
    confirm();

    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(kagent.isVisible());
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("ErrorDisc"))});
    EXPECT_TRUE(partnersNamed(QStringLiteral("Refused")).isEmpty());
}

TEST_F(KAgentCardUnits, ACopyStoresThePersonsAndAccountsOfItsSourceAsItsOwn)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(Oak, true);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    EXPECT_EQ(childTexts(personsEntry(kagent.tvMain)), QStringList{QStringLiteral("Anna")});
    typeInto(kagent.edName, QStringLiteral("Oak Timber Two"));
    confirm();

    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int copy = saved.at(0).at(0).toInt();
    EXPECT_NE(copy, Oak);
    const QStringList persons = rowsOf("pAgentPersons_Get", copy, {"personid", "name"});
    ASSERT_EQ(persons.size(), 1);
    // Compares id and name together: "101|Anna" would mean that the copy had taken over the
    // source's row instead of getting its own.
    EXPECT_NE(persons.first(), QStringLiteral("%1|Anna").arg(Anna)) << "the copy's person is a row of its own";
    EXPECT_TRUE(persons.first().endsWith(QStringLiteral("|Anna")));
    EXPECT_EQ(rowsOf("pAgentAccount_Get", copy, {"accnum", "bankid"}),
              QStringList{QStringLiteral("ACC-OAK|%1").arg(NorthBank)});
    EXPECT_EQ(rowsOf("pAgentPersons_Get", Oak, {"personid", "name"}),
              QStringList{QStringLiteral("%1|Anna").arg(Anna)});
    EXPECT_EQ(rowsOf("pAgentAccount_Get", Oak, {"accid", "accnum"}),
              QStringList{QStringLiteral("%1|ACC-OAK").arg(OakAccount)});
}

TEST_F(KAgentCardUnits, TheUnitsPickWindowsWorkOnTheCardsDate)
{
    logInAsAdmin();
    PickingShell picking;
    picking.onMessage = shell.onMessage;
    // The replacement answers the pick windows and notes what it was asked, while messages still
    // reach the fixture's handler. It is a local object, so the fixture's shell is put back as
    // soon as the clicks are done.
    SetClientShell(&picking);
    TfrmEditKAgent &kagent = open(Oak);
    kagent.tvMain->setCurrentItem(topEntry(kagent.tvMain, ktAccounts)->child(0));
    picking.answer = NorthBank;
    control<QToolButton>("btnBankRef").click();
    addDiscount(fkGoods, Hammer, QStringLiteral("3"));
    control<QToolButton>("btnMatRef").click();
    SetClientShell(&shell);

    // `asked` mixes window requests with dates. One filter keeps texts made of a number and a
    // class name, the other keeps ISO dates, so two windows must come with two equal dates.
    EXPECT_EQ(picking.asked.filter(QRegularExpression(QStringLiteral("^\\d+ T"))),
              (QStringList{QStringLiteral("%1 TfmBank").arg(fkBanks), QStringLiteral("%1 TfmMaterials").arg(fkGoods)}));
    EXPECT_EQ(picking.asked.filter(QRegularExpression(QStringLiteral("^\\d{4}-"))),
              QStringList(2, WorkingDate.date().toString(Qt::ISODate)));
}

// Apply on a new partner leaves the card empty of persons and accounts for
// the next one; a copy keeps them, so that each Apply stores them again.
TEST_F(KAgentCardUnits, ApplyEmptiesThePersonsAndAccountsUnlessTheCardIsACopy)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    typeInto(kagent.edName, QStringLiteral("Quay One"));
    addPerson(QStringLiteral("Kai"));
    addAccount(QStringLiteral("ACC-QUAY"));
    apply();
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(childTexts(personsEntry(kagent.tvMain)).isEmpty());
    EXPECT_TRUE(childTexts(topEntry(kagent.tvMain, ktAccounts)).isEmpty());
    typeInto(kagent.edName, QStringLiteral("Quay Two"));
    // The second Apply follows a new name alone. If the first had left Kai or the account in the
    // card, they would be stored for Quay Two as well.
    apply();
    ASSERT_EQ(saved.count(), 2) << messageTexts().join(u'\n').toStdString();
    const int first = saved.at(0).at(0).toInt();
    const int second = saved.at(1).at(0).toInt();
    EXPECT_EQ(rowsOf("pAgentPersons_Get", first, {"name"}), QStringList{QStringLiteral("Kai")});
    EXPECT_EQ(rowsOf("pAgentAccount_Get", first, {"accnum"}), QStringList{QStringLiteral("ACC-QUAY")});
    EXPECT_TRUE(rowsOf("pAgentPersons_Get", second, {"name"}).isEmpty());
    EXPECT_TRUE(rowsOf("pAgentAccount_Get", second, {"accnum"}).isEmpty());

    TfrmEditKAgent &copy = open(Oak, true);
    QSignalSpy copies(&copy, &TBaseDlg::RecordSaved);
    // Apply keeps a copy's rows, so both partners must end up with Anna and ACC-OAK. The rows
    // therefore have to be inserted anew each time and not marked as stored after the first.
    for (const QString &name : {QStringLiteral("Oak Copy A"), QStringLiteral("Oak Copy B")}) {
        typeInto(copy.edName, name);
        apply();
    }
    ASSERT_EQ(copies.count(), 2) << messageTexts().join(u'\n').toStdString();
    for (int index = 0; index < 2; ++index) {
        const int kaid = copies.at(index).at(0).toInt();
        EXPECT_EQ(rowsOf("pAgentPersons_Get", kaid, {"name"}), QStringList{QStringLiteral("Anna")}) << index;
        EXPECT_EQ(rowsOf("pAgentAccount_Get", kaid, {"accnum"}), QStringList{QStringLiteral("ACC-OAK")}) << index;
    }
}

// Escape on a card that changed asks; Cancel keeps the card with everything
// in it, the persons and accounts too, and No closes it writing nothing. An
// unchanged stored card closes at once.
TEST_F(KAgentCardUnits, EscapeAsksOnlyOnAChangedCardAndCancelKeepsItsRows)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    typeInto(kagent.edName, QStringLiteral("Harbour Kept"));
    addPerson(QStringLiteral("Lea"));
    addAccount(QStringLiteral("ACC-KEPT"));
    int answer = mrCancel;
    // Captures `answer` by reference, so the loop changes the reply without installing another
    // handler.
    shell.onMessage = [this, &answer](const MessageDlgRequest &request) {
        messages.append(request);
        return answer;
    };
    const QString question = GetLangText(QStringLiteral("Common"), QStringLiteral("DataChangedSave"));
    // Cancel comes first because it leaves the card open for the second round; No closes it. The
    // name and the person are compared in both rounds, which works on the closed card because the
    // object itself still exists.
    for (const int given : {int(mrCancel), int(mrNo)}) {
        answer = given;
        messages.clear();
        QTest::keyClick(kagent.focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(messageTexts(), QStringList{question}) << given;
        EXPECT_EQ(kagent.isVisible(), given == mrCancel);
        EXPECT_EQ(childTexts(personsEntry(kagent.tvMain)), QStringList{QStringLiteral("Lea")});
        EXPECT_EQ(kagent.edName->text(), u"Harbour Kept");
    }
    EXPECT_TRUE(partnersNamed(QStringLiteral("Harbour Kept")).isEmpty());

    // The local name hides the fixture's stored() for the rest of this test.
    TfrmEditKAgent &stored = open(Oak);
    messages.clear();
    QTest::keyClick(stored.edName, Qt::Key_Escape);
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_FALSE(stored.isVisible());
}

// Escape in an open drop-down closes the drop-down, not the card.
TEST_F(KAgentCard, EscapeInAnOpenDropDownClosesOnlyTheDropDown)
{
    logInAsAdmin();
    TfrmEditKAgent &kagent = open(0);
    typeInto(kagent.edName, QStringLiteral("Dropped Down"));
    for (QComboBox *combo : {kagent.cbKType, kagent.cbKAKind}) {
        combo->setFocus();
        combo->showPopup();
        ASSERT_TRUE(combo->view()->isVisible()) << combo->objectName().toStdString();
        messages.clear();
        // The key goes to the open list, which has to consume it. If it reached the card, the
        // changed name would bring up the save question, so the empty message list is part of the
        // proof.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        EXPECT_FALSE(combo->view()->isVisible()) << combo->objectName().toStdString();
        EXPECT_TRUE(kagent.isVisible()) << combo->objectName().toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    }
}
