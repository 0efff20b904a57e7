// The service card on a real server: services and groups saved as the user
// typed them, the answers their lists get, the rate of the price's currency,
// the read-only view and a save the server refuses.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/client/PickingShell.h"
#include "testsupport/client/UserInput.h"

#include "catalog/dialogs/EditServices.h"
#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/session/ClientShell.h"
#include "core/data/dnClientDataSet.h"
#include "kit/forms/CurrencyRateCard.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/dnPopupTreeEdit.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "refbooks/Register.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Drives the service card as a user would, by typing, clicking and pressing keys, and then checks
// what reached the server. The fixture holds one session and one card; open() sets up the card the
// way its list does, confirm() presses its button, and stored() and servicesNamed() read the
// result through a fresh administrator session. Signals tell a test the id of a new record and the
// answer its list would get. Other windows are stood in for by a picking shell or answered by a
// modal answerer while they are open.
constexpr int Pieces = 41;
constexpr int Hours = 42;
constexpr int BaseCurrency = 51;
constexpr int Dollar = 52;
constexpr int Repairs = 61;
constexpr int Delivery = 62;
constexpr int Washing = 63;

SeedBuilder serviceRows()
{
    SeedBuilder seed;
    // The def column marks the measure, and below it the currency, that a new card preselects.
    seed.row(QStringLiteral("measures")).with({{"mid", Pieces}, {"name", QStringLiteral("piece")}, {"shortname", QStringLiteral("pcs")}, {"def", 1}});
    seed.row(QStringLiteral("measures")).with({{"mid", Hours}, {"name", QStringLiteral("hour")}, {"shortname", QStringLiteral("h")}, {"def", 0}});
    seed.row(QStringLiteral("currency")).with({{"currid", BaseCurrency}, {"name", QStringLiteral("Crown")}, {"shortname", QStringLiteral("CRN")}, {"def", 1}});
    seed.row(QStringLiteral("currency")).with({{"currid", Dollar}, {"name", QStringLiteral("Dollar")}, {"shortname", QStringLiteral("USD")}, {"def", 0}});
    // Two rates for the dollar, so a test can tell which one applies on a date: 9.5 from 1 March
    // and 10.25 from 1 June 2026. The id 72 of the later one is expected again when the rate is
    // edited.
    seed.row(QStringLiteral("currencyrate")).with({{"rateid", 71}, {"currid", Dollar}, {"ondate", QDate(2026, 3, 1)}, {"onvalue", 9.5}});
    seed.row(QStringLiteral("currencyrate")).with({{"rateid", 72}, {"currid", Dollar}, {"ondate", QDate(2026, 6, 1)}, {"onvalue", 10.25}});
    // A top-level group is stored with its own id as its parent.
    seed.row(QStringLiteral("services")).with({{"svcid", Repairs}, {"pid", Repairs}, {"isgrp", 1}, {"name", QStringLiteral("Repairs")}});
    seed.row(QStringLiteral("services")).with({{"svcid", Delivery}, {"pid", Delivery}, {"isgrp", 1}, {"name", QStringLiteral("Delivery")}});
    seed.row(QStringLiteral("services")).with({{"svcid", Washing}, {"pid", Repairs}, {"isgrp", 0}, {"name", QStringLiteral("Washing")},
                                               {"artikul", QStringLiteral("W-1")}, {"mid", Hours}, {"price", 12.5},
                                               {"currid", BaseCurrency}, {"isnormed", 0}, {"norm", 0}, {"istransport", 0}});
    seed.grant(0, QStringLiteral("TfmServices"), 0);
    // The viewer may look at services but not change them, which the test of a refused save needs.
    seed.grant(TestServer::ViewerId, QStringLiteral("TfmServices"), SeedBuilder::View);
    return seed;
}

// Keeps its own session instead of a data module, because the card is handed its connection
// directly. The card holds a plain pointer to that connection, so wherever both go away the card
// has to go first.
class ServiceCard : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(serviceRows()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        connectAs(TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        // The order matters: the card still points at the connection, and both belong to the
        // client runtime that is taken down last.
        card.reset();
        connection.reset();
        ClientRuntimeTest::TearDown();
    }

    // Switches the user. The open card is dropped first, since the session it points at is
    // destroyed when the new one is assigned.
    void connectAs(const QString &login, const QString &password)
    {
        card.reset();
        connection = logIn(*server, login, password);
    }

    // A card as the services list opens it, on record `id` of group `groupId`.
    TfrmEditServices &open(int id, int groupId = 0, bool group = false)
    {
        card = std::make_unique<TfrmEditServices>();
        card->setConnection(connection.get());
        card->SetGrpID(groupId);
        card->SetParentName(QStringLiteral("fmServices"));
        card->SetOnDate(QDateTime(QDate(2026, 7, 15), QTime(12, 0)));
        if (group) {
            // Index 1 makes the card one for a group. Type, group and date are all set before the
            // id, so that the record is loaded with them in place.
            card->cbType->setCurrentIndex(1);
            card->cbType->setEnabled(false);
        }
        card->setid(id);
        card->show();
        return *card;
    }

    void confirm() { QTest::mouseClick(card->btnOK, Qt::LeftButton); }

    // The stored record `svcid` as "name|artikul|isgrp|pid|mid|price|currid|isnormed|norm|istransport".
    QString stored(int svcid)
    {
        // A session of its own shows what the server has stored, independent of the card's data,
        // and works as administrator even when the test is logged in as the viewer.
        auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        auto row = OpenProvider(*other, QStringLiteral("pSvc_Get"), {{QStringLiteral("svcid"), svcid}});
        // No such record gives a null string, which matches none of the expected texts.
        if (row->isEmpty())
            return QString();
        QStringList values;
        // The order of the names is the order of the values in the expected strings; a change here
        // has to be made in each of them.
        for (const char *name : {"name", "artikul", "isgrp", "pid", "mid", "price", "currid", "isnormed", "norm", "istransport"}) {
            const TField *field = row->fieldByName(QString::fromLatin1(name));
            // Null is spelled out so that it differs from an empty text and from 0: a group's
            // measure reads as null, its article as nothing between two bars.
            if (field->isNull())
                values.append(QStringLiteral("null"));
            else if (field->dataType() == TFieldType::String)
                values.append(field->asString());
            else
                values.append(QString::number(field->asFloat()));
        }
        return values.join(u'|');
    }

    // Returns the sum of the ids of the groups with this name. That is 0 when there is none and
    // the id itself when there is exactly one, so comparing it with an id also rules out a
    // duplicate. It searches the list of groups, not of single services.
    int servicesNamed(const QString &name)
    {
        auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        auto groups = OpenProvider(*other, QStringLiteral("pSvcGroup_List"));
        int found = 0;
        for (groups->first(); !groups->eof(); groups->next())
            found += groups->fieldByName(u"name")->asString() == name ? groups->fieldByName(u"svcid")->asInteger() : 0;
        return found;
    }

    std::unique_ptr<TdnSocketConnection> connection;
    std::unique_ptr<TfrmEditServices> card;
};

TEST_F(ServiceCard, ANewNormedServiceIsStoredAsTypedAndAnswersWithItsGroup)
{
    // Id 0 stands for a new record; the group comes from the list the card was opened on.
    TfrmEditServices &dialog = open(0, Delivery);
    QSignalSpy saved(&dialog, &TBaseDlg::RecordSaved);
    EXPECT_EQ(dialog.lcbMeasure->KeyValue(), Pieces) << "the default measure is preselected";
    EXPECT_EQ(dialog.lcbCurrency->KeyValue(), BaseCurrency) << "the base currency is preselected";
    typeInto(dialog.edName, QStringLiteral("Loading"));
    EXPECT_FALSE(dialog.aOK->isEnabled()) << "a service needs its article";
    QTest::mouseClick(dialog.btnCopyName, Qt::LeftButton);
    EXPECT_EQ(dialog.edArtikul->text(), QStringLiteral("Loading"));
    // Departs from the preselected piece, so the stored value proves that the choice was saved and
    // not the default.
    dialog.lcbMeasure->SetKeyValue(Hours);
    dialog.chbNormed->setChecked(true);
    typeInto(dialog.edNorm, QStringLiteral("1.5"));
    typeInto(dialog.edPrice, QStringLiteral("20"));
    ASSERT_TRUE(dialog.aOK->isEnabled());
    confirm();

    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int id = saved.at(0).at(0).toInt();
    // The second argument of the signal carries the group's id plus 10, here 62 + 10 = 72.
    EXPECT_EQ(saved.at(0).at(1).toInt(), Delivery + 10) << "the list switches to the service's group";
    // Spelled out: Loading|Loading|0|62|42|20|51|1|1.5|0. The norm of 1.5 is kept because the
    // service is marked as normed.
    EXPECT_EQ(stored(id), QStringLiteral("Loading|Loading|0|%1|%2|20|%3|1|1.5|0").arg(Delivery).arg(Hours).arg(BaseCurrency));
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
}

TEST_F(ServiceCard, ANewTopLevelGroupIsItsOwnParentAndKeepsNoServiceValues)
{
    TfrmEditServices &dialog = open(0, 0, true);
    QSignalSpy groups(&dialog, &TfrmEditServices::GroupSaved);
    // Left behind in the hidden service controls: none of it belongs to a group.
    dialog.chbNormed->setChecked(true);
    dialog.chbTransport->setChecked(true);
    // Opened with group 0, the card offers a group that depends on no other.
    EXPECT_TRUE(dialog.rbNoDepend->isChecked());
    typeInto(dialog.edName, QStringLiteral("Cleaning"));
    confirm();

    ASSERT_EQ(groups.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int id = groups.at(0).at(0).toInt();
    // The signal gives the new id and the parent's id, which are the same for a top-level group.
    EXPECT_EQ(groups.at(0).at(1).toInt(), id);
    // The two boxes ticked above are stored as 0, and the article and the measure stay empty. The
    // base currency is written all the same, with a price of 0.
    EXPECT_EQ(stored(id), QStringLiteral("Cleaning||1|%1|null|0|%2|0|0|0").arg(id).arg(BaseCurrency));
}

TEST_F(ServiceCard, AGroupUnderAnotherGroupAnswersItsParent)
{
    TfrmEditServices &dialog = open(0, Repairs, true);
    // Opened from within a group, the card preselects a dependent group with that one as its
    // parent.
    EXPECT_TRUE(dialog.rbGrpDepend->isChecked());
    EXPECT_EQ(dialog.edParent->KeyValue(), Repairs);
    QSignalSpy groups(&dialog, &TfrmEditServices::GroupSaved);
    typeInto(dialog.edName, QStringLiteral("Engines"));
    confirm();
    ASSERT_EQ(groups.count(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(groups.at(0).at(1).toInt(), Repairs);
    // Equal ids mean that the group was added once and under the id the signal gave.
    EXPECT_EQ(servicesNamed(QStringLiteral("Engines")), groups.at(0).at(0).toInt());
}

TEST_F(ServiceCard, AnExistingServiceKeepsItsTypeAndIsUpdatedInPlace)
{
    TfrmEditServices &dialog = open(Washing);
    EXPECT_EQ(dialog.edArtikul->text(), QStringLiteral("W-1"));
    EXPECT_EQ(dialog.edGroup->KeyValue(), Repairs);
    EXPECT_EQ(dialog.lcbMeasure->KeyValue(), Hours);
    EXPECT_FALSE(dialog.cbType->isEnabled());
    EXPECT_FALSE(dialog.aOK->isEnabled()) << "nothing changed yet";
    typeInto(dialog.edPrice, QStringLiteral("14.75"));
    confirm();
    // Only the price differs from the seeded record, 14.75 instead of 12.5, so saving leaves the
    // untouched fields as they were.
    EXPECT_EQ(stored(Washing), QStringLiteral("Washing|W-1|0|%1|%2|14.75|%3|0|0|0").arg(Repairs).arg(Hours).arg(BaseCurrency));
}

TEST_F(ServiceCard, TheRateButtonShowsTheRateOnTheCardsDateForAForeignCurrencyOnly)
{
    TfrmEditServices &dialog = open(0, Repairs);
    EXPECT_FALSE(dialog.btnRate->isEnabled()) << "the base currency has no rate to set";
    dialog.lcbCurrency->SetKeyValue(Dollar);
    EXPECT_TRUE(dialog.btnRate->isEnabled());
    // The card is dated 15 July, so the rate of 1 June applies and not the one of 1 March. The
    // button shows it with four decimals.
    EXPECT_EQ(dialog.btnRate->text(), QStringLiteral("10.2500")) << "the June rate is the one in force in July";
}

TEST_F(ServiceCard, TheReadOnlyCardClosesOnConfirmWithoutSaving)
{
    TfrmEditServices &dialog = open(Washing);
    dialog.SetCanModify(false);
    EXPECT_FALSE(dialog.btnApply->isVisible());
    EXPECT_FALSE(dialog.btnCancel->isVisible());
    EXPECT_FALSE(dialog.edName->isEnabled());
    EXPECT_FALSE(dialog.edPrice->isEnabled());
    EXPECT_TRUE(dialog.btnOK->isVisible());
    // Confirm is on although nothing has changed, because in this view it merely closes the card.
    ASSERT_TRUE(dialog.aOK->isEnabled());
    QSignalSpy saved(&dialog, &TBaseDlg::RecordSaved);
    // Setting the text from code gets past the disabled field, so there is a change that a save
    // would have written.
    dialog.edName->setText(QStringLiteral("Changed behind the user's back"));
    confirm();
    EXPECT_EQ(saved.count(), 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(stored(Washing).startsWith(QStringLiteral("Washing|")));
}

TEST_F(ServiceCard, DocumentsOpenTheCardReadOnlyByClassName)
{
    // Adds the form under the class name by which it is looked up below. The check before it keeps
    // a form from being registered twice.
    if (!Forms().find(QStringLiteral("TfrmEditServices")))
        Forms().add(FormInfo::of<TfrmEditServices>(QStringLiteral("TfrmEditServices")));
    QStringList seen;
    // Runs on the open card and records what the user would see; the values are compared once the
    // call that opened it has returned.
    ModalAnswererScope answer([&seen](QDialog &opened) {
        auto &shown = dynamic_cast<TfrmEditServices &>(opened);
        seen << shown.edName->text() << QString::number(shown.CanModify) << QString::number(shown.btnCancel->isVisible())
             << QString::number(shown.edPrice->isEnabled());
    });
    ShowReadOnlyByClass(QStringLiteral("TfrmEditServices"), QStringLiteral("fmServices"), Washing,
                        QDateTime(QDate(2026, 7, 15), QTime()), connection.get());
    // The name of the service, then three times 0: not modifiable, no cancel button, price
    // disabled.
    EXPECT_EQ(seen, (QStringList{"Washing", "0", "0", "0"}));
}

TEST_F(ServiceCard, ASaveTheServerRefusesShowsItsReasonAndKeepsNothing)
{
    connectAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    TfrmEditServices &dialog = open(0, Repairs, true);
    QSignalSpy saved(&dialog, &TBaseDlg::RecordSaved);
    typeInto(dialog.edName, QStringLiteral("Polishing"));
    confirm();
    EXPECT_EQ(saved.count(), 0);
    // The id is still that of a new record, so the card does not pretend to stand on a stored one.
    EXPECT_EQ(dialog.ID, 0) << "no id of a record never stored";
    EXPECT_TRUE(dialog.isVisible()) << "the card stays open with its values";
    EXPECT_EQ(dialog.edName->text(), QStringLiteral("Polishing"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages.first().text.isEmpty());
    // The message alone would not prove the refusal; the list of groups has to be without the name
    // too.
    EXPECT_EQ(servicesNamed(QStringLiteral("Polishing")), 0);
}

TEST_F(ServiceCard, TheReferenceButtonsAndCtrlInsPickAGroupOrAMeasure)
{
    PickingShell shell;
    // The shell is a local object, so it is unset again at the end of the test before it is
    // destroyed.
    SetClientShell(&shell);
    TfrmEditServices &dialog = open(Washing);
    dialog.activateWindow();
    // Key presses go by the focus, and the focus needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    struct Case
    {
        // How the user asks for the list, the id the shell then picks, and the request expected to
        // reach it.
        std::function<void()> ask;
        int answer;
        QStringList asked;
    };
    // The cases build on each other, as they share one card. The second picks pieces, so the third
    // is asked with pieces as the current measure and brings back hours.
    const Case cases[] = {
        {[&] { QTest::mouseClick(dialog.btnGroupRef, Qt::LeftButton); },
         Delivery,
         {"27 TfmSvcGroup", "view 17", "2026-07-15", QStringLiteral("on %1").arg(Repairs)}},
        {[&] { QTest::mouseClick(dialog.btnMeasureRef, Qt::LeftButton); },
         Pieces,
         {"2 TfmMeasures", "view 9", "2026-07-15", QStringLiteral("on %1").arg(Hours)}},
        {[&] {
             dialog.lcbMeasure->setFocus();
             QTest::keyClick(dialog.lcbMeasure, Qt::Key_Insert, Qt::ControlModifier);
         },
         Hours,
         {"2 TfmMeasures", "view 9", "2026-07-15", QStringLiteral("on %1").arg(Pieces)}},
    };
    for (const Case &c : cases) {
        // The shell gathers its requests, so those of the previous case have to go.
        shell.asked.clear();
        shell.answer = c.answer;
        c.ask();
        QStringList asked = shell.asked;
        // Both lists are sorted, so the test checks what the shell was asked and not in which
        // order it noted it.
        asked.sort();
        QStringList expected = c.asked;
        expected.sort();
        EXPECT_EQ(asked, expected);
    }
    EXPECT_EQ(dialog.edGroup->KeyValue(), Delivery);
    // The measure is back at its seeded value after two picks, which leaves the new group as the
    // lasting difference of the card.
    EXPECT_EQ(dialog.lcbMeasure->KeyValue(), Hours);
    EXPECT_TRUE(dialog.Modified) << "the group changed";

    dialog.SetCanModify(false);
    // In the read-only view the pick buttons and the insert command are off, so the list windows
    // cannot be used to change the record.
    EXPECT_FALSE(dialog.btnGroupRef->isEnabled());
    EXPECT_FALSE(dialog.btnMeasureRef->isEnabled());
    EXPECT_FALSE(dialog.aMIns->isEnabled());
    SetClientShell(nullptr);
}

TEST_F(ServiceCard, TheSideTreeShowsTheParametersOrTheNotes)
{
    TfrmEditServices &dialog = open(Washing);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.tvMain->topLevelItem(0)->text(0), u"Main information");
    EXPECT_EQ(dialog.pcMain->currentIndex(), 0);
    // The second item of the tree stands for the notes, and choosing it switches the pages to the
    // same index.
    dialog.tvMain->setCurrentItem(dialog.tvMain->topLevelItem(1));
    EXPECT_EQ(dialog.pcMain->currentIndex(), 1);
    EXPECT_TRUE(dialog.edNotes->isVisible());
    // The shortcut is tested from inside the editor, where the text field could otherwise take the
    // key for itself.
    dialog.edNotes->setFocus();
    QTest::keyClick(dialog.edNotes, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(dialog.pcMain->currentIndex(), 0) << "Ctrl+Up goes back to the parameters";
    // The focus leaves the notes along with the page, so it does not stay on a hidden control.
    EXPECT_TRUE(dialog.tvMain->hasFocus());
}

TEST_F(ServiceCard, TheRateButtonSetsTheRateOfTheCardsDateInTheCurrencyCard)
{
    if (!Forms().find(QStringLiteral("TfrmCurrencyEdit")))
        RegisterRefbookForms(Forms());
    struct Case
    {
        QDate cardDate;
        int subId;      // the rate changed; 0: a new one on the card's date
        QString typed;  // nothing: the user cancels
        QString shown;  // the rate button afterwards
    };
    // On 1 June a rate exists, so that very one is opened for change, and cancelling leaves 10.25.
    // On 20 August there is none for the day, so a new one is entered and the button takes over
    // 11.5.
    const Case cases[] = {
        {QDate(2026, 6, 1), 72, QString(), QStringLiteral("10.2500")},
        {QDate(2026, 8, 20), 0, QStringLiteral("11.5"), QStringLiteral("11.5000")},
    };
    for (const Case &c : cases) {
        // Made by hand because open() fixes the date at 15 July, while here the date decides which
        // rate is edited.
        card = std::make_unique<TfrmEditServices>();
        card->setConnection(connection.get());
        card->SetParentName(QStringLiteral("fmServices"));
        card->SetOnDate(QDateTime(c.cardDate, QTime(12, 0)));
        card->setid(0);
        card->lcbCurrency->SetKeyValue(Dollar);
        card->show();
        QStringList seen;
        // Runs while the currency card is open. An assertion in here leaves just this function,
        // and the comparison of the recorded values follows after the click.
        ModalAnswererScope answer([&](QDialog &opened) {
            auto &currencyCard = dynamic_cast<TBaseDlg &>(opened);
            seen << QString::fromLatin1(opened.metaObject()->className()) << currencyCard.ParentName
                 << QString::number(currencyCard.ID) << QString::number(currencyCard.SubID)
                 << QVariant(dynamic_cast<ICurrencyRateCard &>(opened).IsRateOnly()).toString();
            // The controls are looked up by object name, as the currency card is known here
            // through its base class and the rate interface only.
            auto *rate = opened.findChild<QLineEdit *>(QStringLiteral("edRate"));
            auto *name = opened.findChild<QLineEdit *>(QStringLiteral("edName"));
            ASSERT_TRUE(rate && name);
            EXPECT_TRUE(rate->isEnabled());
            EXPECT_FALSE(name->isEnabled()) << "only the rate may change";
            // Leaving without pressing the button is the cancel of the first case.
            if (c.typed.isEmpty())
                return;
            typeInto(rate, c.typed);
            QTest::mouseClick(opened.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        QTest::mouseClick(card->btnRate, Qt::LeftButton);
        EXPECT_EQ(seen, (QStringList{"TfrmCurrencyEdit", "fmCurrency", QString::number(Dollar), QString::number(c.subId),
                                     "true"}));
        // Coming back from the currency card must not lose the chosen currency, whether the rate
        // was saved or not.
        EXPECT_EQ(card->lcbCurrency->KeyValue(), Dollar);
        EXPECT_EQ(card->btnRate->text(), c.shown) << c.cardDate.toString(Qt::ISODate).toStdString();
    }
}

} // namespace

// Confirm off says which input is missing, beside the button and at the
// input, which is marked; once all is there nothing is said.
TEST_F(ServiceCard, ConfirmOffNamesTheMissingInputAtIt)
{
    // One input is missing at a time: the group in the first case, the article in the second,
    // nothing in the third.
    const struct
    {
        int groupId;
        const char *artikul;
        const char *missing;  // the label of the input named, none when complete
    } cases[]{{0, "LD-1", "lGroup"}, {Delivery, "", "lArtikul"}, {Delivery, "LD-1", nullptr}};
    for (const auto &c : cases) {
        // Group 0 on a card for a service leaves the group input empty, which is what the first
        // case needs.
        TfrmEditServices &dialog = open(0, c.groupId);
        typeInto(dialog.edName, QStringLiteral("Loading"));
        typeInto(dialog.edArtikul, QString::fromLatin1(c.artikul));
        EXPECT_EQ(dialog.aOK->isEnabled(), c.missing == nullptr) << c.artikul;
        if (!c.missing) {
            EXPECT_TRUE(dialog.lOKReason->text().isEmpty()) << dialog.lOKReason->text().toStdString();
            continue;
        }
        // Taking the caption from the label itself keeps the test independent of the wording of
        // the language texts.
        QString caption = dialog.findChild<QLabel *>(QLatin1StringView(c.missing))->text();
        // The label ends its caption with a colon, which the reason leaves out.
        caption.remove(u':');
        const QString reason = GetLangText(QStringLiteral("Common"), QStringLiteral("OKOffFill")).arg(caption.trimmed());
        EXPECT_EQ(dialog.lOKReason->text(), reason);
        // Picks the input the reason belongs to: without a group it is the group field, otherwise
        // the article.
        QWidget *input = c.groupId == 0 ? static_cast<QWidget *>(dialog.edGroup) : dialog.edArtikul;
        EXPECT_EQ(input->toolTip(), reason);
        // The mark is a style sheet of the input's own; what it looks like is left open here.
        EXPECT_FALSE(input->styleSheet().isEmpty()) << "marked";
    }
}
