// The partner card with every page unit the program registers, on a real
// server, driven by the names of its controls: an own enterprise with a
// person, an account, a discount and its own numbering stored by one confirm
// and shown again when reopened, a unit's refusal that writes nothing, and a
// copy that stores the persons and accounts of its source as its own.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/client/UserInput.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/FrameKinds.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/dnDBLookupCombo.h"
#include "partners/Register.h"
#include "partners/card/EditKAgent.h"
#include "partners/card/pages/KAgentDiscounts.h"
#include "platform/data/TDataSource.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <stdexcept>

namespace {

constexpr int NorthBank = 1;
constexpr int CurrentAccount = 1;
// A group whose discount entry carries the tag of the persons entry (-4).
constexpr int Paint = 4;
constexpr int Hammer = 100;
constexpr int Oak = 10;
constexpr int Anna = 101;
constexpr int OakAccount = 201;
const QDateTime WorkingDate(QDate(2026, 7, 15), QTime(12, 0));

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
    for (int child = 0; entry && child < entry->childCount(); ++child)
        texts.append(entry->child(child)->text(0));
    return texts;
}

// The top entry of `tree` tagged `tag`, found apart from the card's own lookup.
QTreeWidgetItem *topEntry(const QTreeWidget *tree, int tag)
{
    for (int top = 0; top < tree->topLevelItemCount(); ++top) {
        if (tree->topLevelItem(top)->data(0, KAgentCardHost::TagRole).toInt() == tag)
            return tree->topLevelItem(top);
    }
    return nullptr;
}

QTreeWidgetItem *personsEntry(const QTreeWidget *tree)
{
    QTreeWidgetItem *contacts = topEntry(tree, ktContact);
    return contacts && contacts->childCount() > 0 ? contacts->child(0) : nullptr;
}

} // namespace

class KAgentCardUnits : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite()
    {
        FormRegistry forms;
        RegisterPartnerForms(forms);
        startSharedServer(unitRows());
    }
    static void TearDownTestSuite()
    {
        // The other suites of this program test the card with units of their own.
        for (const char *unit : {"KAgentPersons", "KAgentAccounts", "KAgentDiscounts", "KAgentNumbering"})
            AddKAgentCardPage(QString::fromLatin1(unit), [](KAgentCardHost &) { return std::unique_ptr<KAgentCardPage>(); });
        WithSharedTestServer::TearDownTestSuite();
    }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"),
                        -1, false),
                  lrDone);
        InitProfile(own());
        TfrmEditKAgent::LastKType = 0;
        TfrmEditKAgent::LastKAKind = 0;
    }
    void TearDown() override
    {
        card.reset();
        other.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // The card as the partner list opens it.
    TfrmEditKAgent &open(int id, bool copy = false)
    {
        card = std::make_unique<TfrmEditKAgent>();
        card->SetParentName(QStringLiteral("fmKAgent"));
        card->SetOnDate(WorkingDate);
        card->CopyMode = copy;
        card->setid(id);
        card->SetSubID(id == 0 ? 0 : -1);
        card->show();
        return *card;
    }

    template<typename Control>
    Control &control(const char *name) const
    {
        auto *found = card->findChild<Control *>(QString::fromLatin1(name));
        if (!found)
            throw std::logic_error(std::string("the card has no control ") + name);
        return *found;
    }

    // The tree popup's Add on the entry `entry`, as the user adds a row.
    void addOn(QTreeWidgetItem *entry)
    {
        card->tvMain->setCurrentItem(entry);
        ASSERT_TRUE(card->aNew->isEnabled());
        card->aNew->trigger();
    }
    void addPerson(const QString &name)
    {
        addOn(personsEntry(card->tvMain));
        typeInto(&control<QLineEdit>("edNamePerson"), name);
        control<QRadioButton>("rbtPDir").click();
    }
    void addAccount(const QString &number)
    {
        addOn(topEntry(card->tvMain, ktAccounts));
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
            if (!control<QCheckBox>(box).isChecked())
                control<QCheckBox>(box).click();
        }
        control<QToolButton>("btnDiscAdd").click();
        control<QComboBox>("cbType").setCurrentIndex(frameKind == fkGoodsGroups ? dtGroup : dtGoods);
        card->WMRefresh(id, frameKind);
        typeInto(&control<QLineEdit>("edMatDiscPercent"), percent);
    }
    void confirm() { QTest::mouseClick(card->btnOK, Qt::LeftButton); }

    // The rows of `provider` for partner `kaid`, one text per row of the named fields.
    QStringList rowsOf(const char *provider, int kaid, std::initializer_list<const char *> fields)
    {
        QStringList rows;
        const auto data = OpenProvider(*other, QString::fromLatin1(provider), {{QStringLiteral("kaid"), kaid}});
        for (data->first(); !data->eof(); data->next()) {
            QStringList values;
            for (const char *field : fields)
                values.append(data->fieldByName(QString::fromLatin1(field))->asString());
            rows.append(values.join(u'|'));
        }
        return rows;
    }
    QList<int> partnersNamed(const QString &name)
    {
        const auto rows = OpenProvider(*other, QStringLiteral("p_KAgentList"));
        QList<int> ids;
        for (rows->first(); !rows->eof(); rows->next()) {
            if (rows->fieldByName(u"name")->asString() == name)
                ids.append(rows->fieldByName(u"kaid")->asInteger());
        }
        return ids;
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> other;
    std::unique_ptr<TfrmEditKAgent> card;
};

TEST_F(KAgentCardUnits, AnOwnEnterpriseWithEveryUnitIsStoredByOneConfirmAndShownAgain)
{
    TfrmEditKAgent &kagent = open(0);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    kagent.cbKType->setCurrentIndex(pkOwnEnt);
    typeInto(kagent.edName, QStringLiteral("Harbor"));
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
    EXPECT_EQ(rowsOf("pKAMatGroupDiscount_Get", id, {"grpid", "onvalue"}), QStringList{QStringLiteral("4|7")});
    EXPECT_EQ(rowsOf("pKAMatDiscount_Get", id, {"matid", "onvalue"}), QStringList{QStringLiteral("100|12")});
    EXPECT_TRUE(rowsOf("pEntExParams_Get", id, {"wtype", "autonum"}).contains(QStringLiteral("-1|1")));
    const std::pair<const char *, const char *> keys[] = {{"pAgentPersons_Get", "personid"}, {"pAgentAccount_Get", "accid"}};
    for (const auto &[provider, key] : keys) {
        const QStringList ids = rowsOf(provider, id, {key});
        ASSERT_EQ(ids.size(), 1) << provider;
        EXPECT_GT(ids.first().toInt(), 0) << provider << ": the server draws the ids";
    }

    TfrmEditKAgent &reopened = open(id);
    EXPECT_EQ(reopened.Kind(), pkOwnEnt);
    EXPECT_EQ(childTexts(personsEntry(reopened.tvMain)), QStringList{QStringLiteral("Ines")});
    EXPECT_EQ(childTexts(topEntry(reopened.tvMain, ktAccounts)), QStringList{QStringLiteral("ACC-HARBOR")});
    EXPECT_EQ(childTexts(topEntry(reopened.tvMain, ktDiscounts)).size(), 2);
    EXPECT_EQ(control<QSpinBox>("edWBOutCurrNum").value(), 41);
}

TEST_F(KAgentCardUnits, AnEmptyDiscountKeepsTheCardOpenAndWritesNothing)
{
    TfrmEditKAgent &kagent = open(0);
    QSignalSpy saved(&kagent, &TBaseDlg::RecordSaved);
    typeInto(kagent.edName, QStringLiteral("Refused"));
    addPerson(QStringLiteral("Jonas"));
    card->tvMain->setCurrentItem(topEntry(card->tvMain, ktDiscounts));
    control<QCheckBox>("chbUseDiscount").click();
    control<QCheckBox>("chbDiscCustom").click();
    control<QToolButton>("btnDiscAdd").click();
    confirm();

    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(kagent.isVisible());
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("fmKAgent"), QStringLiteral("ErrorDisc"))});
    EXPECT_TRUE(partnersNamed(QStringLiteral("Refused")).isEmpty());
}

TEST_F(KAgentCardUnits, ACopyStoresThePersonsAndAccountsOfItsSourceAsItsOwn)
{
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
    EXPECT_NE(persons.first(), QStringLiteral("%1|Anna").arg(Anna)) << "the copy's person is a row of its own";
    EXPECT_TRUE(persons.first().endsWith(QStringLiteral("|Anna")));
    EXPECT_EQ(rowsOf("pAgentAccount_Get", copy, {"accnum", "bankid"}),
              QStringList{QStringLiteral("ACC-OAK|%1").arg(NorthBank)});
    EXPECT_EQ(rowsOf("pAgentPersons_Get", Oak, {"personid", "name"}),
              QStringList{QStringLiteral("%1|Anna").arg(Anna)});
    EXPECT_EQ(rowsOf("pAgentAccount_Get", Oak, {"accid", "accnum"}),
              QStringList{QStringLiteral("%1|ACC-OAK").arg(OakAccount)});
}
