// The currency book on a real server: the base currency kept one, the card
// saving a currency with its rate, rate mode, copies, refused saves, and
// deleting currencies and rates.

#include "MoneyBookFixture.h"

#include "common/ServerMethods.h"
#include "core/rules/Currencies.h"
#include "core/data/dnSocketConnection.h"
#include "refbooks/dialogs/CurrencyEdit.h"
#include "refbooks/frames/fBank.h"
#include "refbooks/frames/fCurrency.h"

#include <QDateEdit>
#include <QLocale>

namespace {

// Taken once at start-up, so the seeded and the expected dates are counted from the same day even
// if the run passes midnight.
const QDate Today = QDate::currentDate();

void fillCurrency(TfrmCurrencyEdit &card, const QString &name, const QString &shortName, const QString &rate)
{
    typeInto(card, "edName", name);
    typeInto(card, "edShortName", shortName);
    typeInto(card, "edRate", rate);
}

// The navigation window connects to these by their signatures: a list that
// renamed one would silently stop telling the window.
TEST(MoneyListsTellTheNavigationWindow, ThroughTheSignalsItListensTo)
{
    // Signatures are looked up in Qt's normalized form, without spaces after the commas. A missing
    // one gives -1, and inherited signals are found too.
    for (const char *signal : {"WMSetParentCaption(QString)", "WMSetTreeItem(int,int)", "WMAddTreeItem(TTreeItemRec)"})
        EXPECT_GE(TfmCurrency::staticMetaObject.indexOfSignal(signal), 0) << signal;
    EXPECT_GE(TfmBank::staticMetaObject.indexOfSignal("WMSetParentCaption(QString)"), 0);
}

// A suite of its own, because the seed is set per suite and this case needs a book without any
// currency.
class EmptyCurrencyBook : public MoneyBookOnServer
{
protected:
    static void SetUpTestSuite() { startMoneyServer({}); }
};

// The user is given no choice here: the flag is set and locked, and so are both rate fields. Name
// and short name are what is left to fill in.
TEST_F(EmptyCurrencyBook, TheFirstCurrencyBecomesTheBaseAtRateOneAndTheSessionTakesIt)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    runDialog<TfrmCurrencyEdit>(currencies.aNew, [](TfrmCurrencyEdit &card) {
        EXPECT_TRUE(card.chbDefault->isChecked());
        EXPECT_FALSE(card.chbDefault->isEnabled());
        EXPECT_EQ(card.edRate->text(), u"1.00000000") << "the base currency's rate is 1";
        EXPECT_FALSE(card.edRate->isEnabled());
        EXPECT_FALSE(card.edRateInv->isEnabled());
        typeInto(card, "edName", QStringLiteral("Hryvnia"));
        EXPECT_FALSE(card.aOK->isEnabled()) << "no short name yet";
        typeInto(card, "edShortName", QStringLiteral("UAH"));
        EXPECT_TRUE(card.aOK->isEnabled());
        confirm(card);
    });
    // A refused save would have left a message here, and the checks below would then fail for a
    // less obvious reason.
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    // After the save the list stands on the new currency, so its key can be taken from there.
    const int hryvnia = currencies.GetIDForUpdate();
    EXPECT_EQ(storedDefault(QStringLiteral("pCurrency_List"), QStringLiteral("currid")), hryvnia);
    // The session's own values have to follow at once, without a new login.
    EXPECT_EQ(Profile().BaseCurrID, hryvnia);
    EXPECT_EQ(Profile().BaseCurrShortName, u"UAH");
    EXPECT_EQ(storedRows(QStringLiteral("pCurrency_Rate"), {"currid", "onvalue"}, {{QStringLiteral("ondate"), Today}}),
              QStringList{QStringLiteral("%1|1").arg(hryvnia)});
}

// The rows that two suites start from. The dollar has two rates, the euro one and the zloty none,
// which covers an older rate, a single rate and a missing one.
struct CurrencyRows
{
    static constexpr int Hryvnia = 10;
    static constexpr int Dollar = 11;
    static constexpr int Euro = 12;
    static constexpr int Zloty = 13;
    // This is the key of a rate, not of a currency: the dollar's rate for today.
    static constexpr int DollarToday = 200;

    // Returned by value, so a suite can add rows of its own before starting its server.
    static SeedBuilder seed()
    {
        SeedBuilder seed;
        seed.baseCurrency(Hryvnia, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
        seed.currency(Dollar, QStringLiteral("Dollar"), QStringLiteral("USD"));
        seed.currency(Euro, QStringLiteral("Euro"), QStringLiteral("EUR"));
        seed.currency(Zloty, QStringLiteral("Zloty"), QStringLiteral("PLN"));
        // Older than the dollar's rate of today, so it is in force on the days before today and
        // shows today only among all the rates.
        seed.row(QStringLiteral("currencyrate"))
            .with({{"rateid", 100}, {"currid", Dollar}, {"ondate", Today.addDays(-10)}, {"onvalue", 40.0}});
        seed.row(QStringLiteral("currencyrate"))
            .with({{"rateid", DollarToday}, {"currid", Dollar}, {"ondate", Today}, {"onvalue", 41.0}});
        // On a day five days back the euro has no rate yet, as this one begins three days ago.
        seed.row(QStringLiteral("currencyrate"))
            .with({{"rateid", 300}, {"currid", Euro}, {"ondate", Today.addDays(-3)}, {"onvalue", 45.0}});
        // The viewer may look at the currencies but change nothing.
        seed.grant(TestServer::ViewerId, QStringLiteral("TfmCurrency"), SeedBuilder::View);
        return seed;
    }
};

// The tests share one server, so they work on currencies that do not disturb each other or put
// back what they changed.
class CurrencyBook : public MoneyBookOnServer, public CurrencyRows
{
protected:
    // A currency without rates that only one test gives one.
    static constexpr int Forint = 14;

    static void SetUpTestSuite()
    {
        SeedBuilder rows = seed();
        rows.currency(Forint, QStringLiteral("Forint"), QStringLiteral("HUF"));
        startMoneyServer(rows);
    }

    // The date is a year ahead, so rates dated after today are asked for as well. The rows come
    // newest first, and the tests compare them in that order.
    QStringList ratesOf(int currid)
    {
        return storedRows(QStringLiteral("pCurrency_RateDyn"), {"ondate", "onvalue"},
                          {{QStringLiteral("currid"), currid}, {QStringLiteral("ondate"), Today.addYears(1)}});
    }
    // Builds a row the way storedRows gives it: the day in ISO form, a bar, and the value without
    // trailing zeros, as in 46 or 41.5.
    static QString rateRow(const QDate &day, const QString &value)
    {
        return day.toString(Qt::ISODate) + u'|' + value;
    }
};

TEST_F(CurrencyBook, TheListShowsEachCurrencysRateInForceOnTheWorkingDay)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    EXPECT_EQ(currencies.GetIDForUpdate(), Hryvnia) << "the list stands on the base currency";
    // Reads the rate out of the open list by the currency's key, without moving to another row on
    // purpose.
    const auto rateOf = [&](int currid) {
        return currencies.cdsMain->lookup(QStringLiteral("currid"), {currid}, QStringLiteral("onvalue"));
    };
    // Both dollar rates have begun by today, and the later one, 41, counts.
    EXPECT_DOUBLE_EQ(rateOf(Dollar).toDouble(), 41.0);
    EXPECT_DOUBLE_EQ(rateOf(Euro).toDouble(), 45.0);
    EXPECT_DOUBLE_EQ(rateOf(Hryvnia).toDouble(), 1.0) << "the base counts 1 without a rate of its own";
    EXPECT_TRUE(rateOf(Zloty).isNull());
    // Five days back the dollar falls to the rate of ten days ago, 40, and the euro has none.
    currencies.SetOnDate(Today.addDays(-5).startOfDay());
    EXPECT_DOUBLE_EQ(rateOf(Dollar).toDouble(), 40.0);
    EXPECT_TRUE(rateOf(Euro).isNull()) << "no euro rate yet five days ago";
}

TEST_F(CurrencyBook, TheRatesPageShowsTheRateInForceOrWithDynamicEveryRateNewestFirst)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    // The rates page is reached in this order: stand on the currency, load its details, then go
    // down into them.
    currencies.SetCurrentID(Dollar);
    currencies.DoDetRefresh();
    currencies.DoDown();
    ASSERT_TRUE(currencies.IsRatesPage());
    EXPECT_TRUE(currencies.aDynamic->isEnabled());
    // A rate cannot be copied, so the copy action is off on this page.
    EXPECT_FALSE(currencies.aPatternInsert->isEnabled());
    // Without the dynamic switch just the rate in force is listed, although two are stored.
    ASSERT_EQ(currencies.cdsRate->recordCount(), 1);
    EXPECT_EQ(currencies.cdsRate->fieldByName(u"rateid")->asInteger(), DollarToday);
    currencies.aDynamic->trigger();
    ASSERT_EQ(currencies.cdsRate->recordCount(), 2);
    currencies.cdsRate->first();
    EXPECT_EQ(currencies.cdsRate->fieldByName(u"rateid")->asInteger(), DollarToday);
    currencies.aDynamic->trigger();
    EXPECT_EQ(currencies.cdsRate->recordCount(), 1);
    // Switched on once more before closing, so the value kept for the next opening differs from
    // the off state the test began with.
    currencies.aDynamic->trigger();
    frame->DoClose();
    auto &again = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    EXPECT_TRUE(again.aDynamic->isChecked()) << "the switch is kept for the user's next time";
}

// Three rates are added around today to tell apart what is stored, what is in force and what is
// listed without the dynamic switch.
TEST_F(CurrencyBook, ARateSavedForALaterDayShowsOnTheRatesPageButIsNotYetInForce)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    currencies.SetCurrentID(Forint);
    currencies.DoDetRefresh();
    currencies.DoDown();
    // On the rates page New adds a rate to the currency shown, the forint, so the name fields need
    // no input.
    const auto addRate = [&currencies, this](const QDate &day, const QString &rate) {
        runDialog<TfrmCurrencyEdit>(currencies.aNew, [&](TfrmCurrencyEdit &card) {
            card.edDate->setDate(day);
            typeInto(card, "edRate", rate);
            confirm(card);
        });
    };
    // Walks the rows in the order of the list, so the checks cover the order as well as the days.
    const auto ratesShown = [&currencies] {
        QList<QDate> days;
        for (currencies.cdsRate->first(); !currencies.cdsRate->eof(); currencies.cdsRate->next())
            days.append(currencies.cdsRate->fieldByName(u"ondate")->asDate());
        return days;
    };
    const QDate later = Today.addDays(5);
    addRate(later, QStringLiteral("0.11"));
    EXPECT_EQ(ratesShown(), QList<QDate>{later}) << "shown though none is in force yet";
    // The main list shows no rate for the forint, because the stored one begins five days from
    // now.
    EXPECT_TRUE(currencies.cdsMain->lookup(QStringLiteral("currid"), {Forint}, QStringLiteral("onvalue")).isNull());
    EXPECT_EQ(GetCurrencyRateEx(connection(), Forint, Today), NoRate);
    addRate(Today.addDays(-1), QStringLiteral("0.1"));
    // This rate is older than the one just added, so it is replaced from the start and appears
    // only with the dynamic switch on.
    addRate(Today.addDays(-2), QStringLiteral("0.09"));
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(ratesShown(), (QList<QDate>{later, Today.addDays(-1)})) << "the rate in force and the one to come";
    currencies.aDynamic->trigger();
    EXPECT_EQ(ratesShown(), (QList<QDate>{later, Today.addDays(-1), Today.addDays(-2)})) << "every rate, newest first";
    EXPECT_DOUBLE_EQ(GetCurrencyRateEx(connection(), Forint, Today), 0.1);
    // Asked for the later day, the function gives the later rate, so it goes by the day passed in
    // and not by today.
    EXPECT_DOUBLE_EQ(GetCurrencyRateEx(connection(), Forint, later), 0.11);
}

TEST_F(CurrencyBook, ADoubleClickOnACurrencySelectsItsTreeItemAndShowsItsRates)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    // All ids are collected, so a signal sent twice, or already at the first click, would fail the
    // comparison.
    QList<int> selected;
    QObject::connect(&currencies, &TfmCurrency::WMSetTreeItem, &currencies,
                     [&selected](int id, int) { selected.append(id); });
    selectKeys({Euro});
    // The click needs a point on the screen, so the name cell of the current row is looked up and
    // its centre is used.
    const QModelIndex name = currencies.grdMain->model()->index(currencies.grdMain->currentIndex().row(),
                                                                currencies.grdMain->sectionOf(QStringLiteral("colName")));
    const QPoint row = currencies.grdMain->visualRect(name).center();
    // The first click of a double click, then the double click.
    QTest::mouseClick(currencies.grdMain->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(currencies.grdMain->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(selected, QList<int>{Euro});
    EXPECT_TRUE(currencies.IsRatesPage());
    EXPECT_EQ(currencies.RateCurrencyID(), int(Euro));
    ASSERT_EQ(currencies.cdsRate->recordCount(), 1);
    EXPECT_EQ(currencies.cdsRate->fieldByName(u"rateid")->asInteger(), 300);
    // A double click leads to the rates instead of the card.
    EXPECT_TRUE(messages.isEmpty()) << "no card opened";
}

TEST_F(CurrencyBook, RateAndInverseRateFollowEachOtherNameBothCurrenciesAndARateAboveZeroIsNeeded)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    runDialog<TfrmCurrencyEdit>(currencies.aNew, [](TfrmCurrencyEdit &card) {
        EXPECT_FALSE(card.chbDefault->isChecked());
        // Until a short name is typed, the label shows a placeholder in its place.
        EXPECT_EQ(card.lRate->text(), u"1 ___ =");
        typeInto(card, "edShortName", QStringLiteral("GBP"));
        EXPECT_EQ(card.lRate->text(), u"1 GBP =");
        EXPECT_EQ(card.lRateUnit->text(), u"UAH");
        EXPECT_EQ(card.lRateInv->text(), u"1 UAH =");
        EXPECT_EQ(card.lRateInvUnit->text(), u"GBP");
        typeInto(card, "edName", QStringLiteral("Pound"));
        // Both names are filled in by now, so the rate alone keeps OK disabled.
        typeInto(card, "edRate", QStringLiteral("0"));
        EXPECT_FALSE(card.aOK->isEnabled()) << "a rate of 0";
        typeInto(card, "edRate", QString());
        EXPECT_FALSE(card.aOK->isEnabled()) << "no rate";
        typeInto(card, "edRate", QStringLiteral("50"));
        EXPECT_TRUE(card.aOK->isEnabled());
        // The inverse is 1 / 50 = 0.02, shown with eight decimals.
        EXPECT_EQ(card.edRateInv->text(), u"0.02000000");
        typeInto(card, "edRateInv", QStringLiteral("0.04"));
        // The other way round, 1 / 0.04 = 25. Typing in either field rewrites the other.
        EXPECT_EQ(card.edRate->text(), u"25.00000000");
        typeInto(card, "edRateInv", QString());
        EXPECT_EQ(card.edRate->text(), u"25.00000000") << "no inverse: the rate stays";
    });
}

// After Apply on a new currency the card empties itself and drops both keys. If it kept the rate's
// key, the second currency would take over the first one's rate.
TEST_F(CurrencyBook, ApplyTwiceOnANewCurrencyMakesTwoCurrenciesEachWithItsOwnRate)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    QStringList treeItems;
    QObject::connect(&currencies, &TfmCurrency::WMAddTreeItem, &currencies,
                     [&treeItems](const TTreeItemRec &item) {
                         // The kind is written as its number, so the expected entries read 2 CHF
                         // and 2 NOK.
                         treeItems.append(QStringLiteral("%1 %2").arg(item.Kind).arg(item.ShortName));
                     });
    QList<int> made;
    runDialog<TfrmCurrencyEdit>(currencies.aNew, [&made, &currencies](TfrmCurrencyEdit &card) {
        fillCurrency(card, QStringLiteral("Franc"), QStringLiteral("CHF"), QStringLiteral("46"));
        apply(card);
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.ID, 0) << "ready for the next currency";
        EXPECT_EQ(card.SubID, 0) << "which gets a rate of its own";
        EXPECT_TRUE(card.edName->text().isEmpty());
        EXPECT_TRUE(card.edDate->isEnabled());
        // The card's key is back at 0 by now, so the new currency's key is taken from the list,
        // which stands on it.
        made.append(currencies.GetIDForUpdate());
        fillCurrency(card, QStringLiteral("Krone"), QStringLiteral("NOK"), QStringLiteral("4"));
        apply(card);
        made.append(currencies.GetIDForUpdate());
        // Cancel ends the card without losing anything, because both currencies were stored by
        // Apply.
        QTest::mouseClick(card.btnCancel, Qt::LeftButton);
    });
    ASSERT_EQ(made.size(), 2);
    EXPECT_NE(made.first(), made.last());
    EXPECT_EQ(treeItems, (QStringList{QStringLiteral("2 CHF"), QStringLiteral("2 NOK")})) << "each added to the tree";
    // Each currency has exactly one rate, with the value typed for it.
    EXPECT_EQ(ratesOf(made.first()), QStringList{rateRow(Today, QStringLiteral("46"))});
    EXPECT_EQ(ratesOf(made.last()), QStringList{rateRow(Today, QStringLiteral("4"))});
}

TEST_F(CurrencyBook, SavingACurrencyAsTheBaseMovesTheFlagAndTheSessionsBaseName)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    selectKeys({Zloty});
    runDialog<TfrmCurrencyEdit>(currencies.aProperties, [](TfrmCurrencyEdit &card) {
        // A key of 0 for the rate means that the save inserts one instead of changing one.
        EXPECT_EQ(card.SubID, 0) << "the zloty has no rate yet: one is added";
        ASSERT_TRUE(card.chbDefault->isEnabled());
        // The click is placed near the left edge, on the box itself.
        QTest::mouseClick(card.chbDefault, Qt::LeftButton, {}, QPoint(6, card.chbDefault->height() / 2));
        EXPECT_EQ(card.edRate->text(), u"1.00000000") << "the base's rate is 1";
        EXPECT_FALSE(card.edRate->isEnabled());
        confirm(card);
    });
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(storedDefault(QStringLiteral("pCurrency_List"), QStringLiteral("currid")), Zloty);
    // The session has to take the new base name at once; the card opened next reads PLN for the
    // unit of its rate.
    EXPECT_EQ(Profile().BaseCurrShortName, u"PLN");
    selectKeys({Euro});
    runDialog<TfrmCurrencyEdit>(currencies.aProperties, [](TfrmCurrencyEdit &card) {
        EXPECT_EQ(card.lRateUnit->text(), u"PLN") << "later cards name the new base";
    });
    // Back as it was for the other tests.
    auto admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // The server is shared, and other tests expect the list to open on the hryvnia as the base.
    ExecuteProvider(*admin, QStringLiteral("pCurrency_SetDef1"), {{QStringLiteral("currid"), Hryvnia}});
}

// The card is opened as a document would open it: for one currency and one day, with nothing but
// the rate open to change. With the key of a rate it changes that rate; with key 0 it adds one on
// the given day.
TEST_F(CurrencyBook, RateModeChangesTheRateOfTheDocumentsDayOrAddsOneOnIt)
{
    logInAsAdmin();
    const auto openInRateMode = [](const QDate &documentDay, int rateId, const QString &rate) {
        // The day and both keys are given first and RateOnly is set before SetInactive, after
        // which the fields are checked.
        TfrmCurrencyEdit card;
        card.SetParentName(QStringLiteral("fmCurrency"));
        card.SetOnDate(documentDay.startOfDay());
        card.setid(Dollar);
        card.SetSubID(rateId);
        card.RateOnly = true;
        card.SetInactive();
        for (QWidget *input : std::initializer_list<QWidget *>{card.edName, card.edShortName, card.edDate,
                                                               card.chbDefault, card.edRepShortName, card.edRepFracName})
            EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
        EXPECT_TRUE(card.edRate->isEnabled());
        EXPECT_TRUE(card.edRateInv->isEnabled());
        // Installed before RunModal, which does not return until the card is closed.
        const ModalAnswererScope scope([&rate](QDialog &shown) {
            auto &opened = dynamic_cast<TfrmCurrencyEdit &>(shown);
            EXPECT_EQ(opened.focusWidget(), opened.edRate);
            typeInto(opened, "edRate", rate);
            confirm(opened);
        });
        EXPECT_EQ(RunModal(card), int(mrOk));
    };
    // The key belongs to today's rate, so 41 becomes 41.5 in its own row.
    openInRateMode(Today, DollarToday, QStringLiteral("41.5"));
    // Yesterday has no rate of its own, so one is added there and the older rate of 40 stays.
    openInRateMode(Today.addDays(-1), 0, QStringLiteral("40.8"));
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(ratesOf(Dollar), (QStringList{rateRow(Today, QStringLiteral("41.5")),
                                            rateRow(Today.addDays(-1), QStringLiteral("40.8")),
                                            rateRow(Today.addDays(-10), QStringLiteral("40"))}));
}

// Name, short name and rate are all changed in the copy, so a save that went to the source by
// mistake would show in the source's row or in its rates.
TEST_F(CurrencyBook, CopyMakesANewCurrencyAndLeavesTheSourceAsItWas)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    selectKeys({Euro});
    int copy = 0;
    runDialog<TfrmCurrencyEdit>(currencies.aPatternInsert, [&copy](TfrmCurrencyEdit &card) {
        EXPECT_EQ(card.ID, 0);
        EXPECT_EQ(card.edShortName->text(), u"EUR");
        typeInto(card, "edName", QStringLiteral("Euro cash"));
        typeInto(card, "edShortName", QStringLiteral("EUC"));
        typeInto(card, "edRate", QStringLiteral("44"));
        confirm(card);
        // After the confirm the card holds the new key, whereas Apply on a new currency sets it
        // back to 0.
        copy = card.ID;
    });
    ASSERT_GT(copy, 0);
    EXPECT_NE(copy, int(Euro));
    const QStringList stored = storedRows(QStringLiteral("pCurrency_List"), {"currid", "name", "shortname"});
    EXPECT_TRUE(stored.contains(QStringLiteral("%1|Euro|EUR").arg(Euro)));
    EXPECT_TRUE(stored.contains(QStringLiteral("%1|Euro cash|EUC").arg(copy)));
    // The copy's rate of 44 must not turn up here: the euro keeps its single rate of three days
    // ago.
    EXPECT_EQ(ratesOf(Euro), QStringList{rateRow(Today.addDays(-3), QStringLiteral("45"))});
}

// The name is changed together with the rate, because the two belong to one save: when the rate is
// refused, the currency must go back as well.
TEST_F(CurrencyBook, ASecondRateOnOneDayIsRefusedNamingTheDayAndNothingIsStored)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    currencies.SetCurrentID(Dollar);
    currencies.DoDown();
    answerQuestions(mrYes);
    runDialog<TfrmCurrencyEdit>(currencies.aNew, [this](TfrmCurrencyEdit &card) {
        EXPECT_EQ(card.ID, int(Dollar)) << "new on the rates page adds a rate to the currency shown";
        EXPECT_EQ(card.SubID, 0);
        // The seed already holds a dollar rate for today, so this day collides.
        card.edDate->setDate(Today);
        typeInto(card, "edName", QStringLiteral("US dollar"));
        typeInto(card, "edRate", QStringLiteral("42"));
        confirm(card);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().kind, mdkError);
        // The expected text is built from the same language entry, with the day in the short form
        // of the user's locale.
        EXPECT_EQ(messages.first().text, GetLangText(QStringLiteral("DbRefusal"), QStringLiteral("DuplicateRate"))
                                             .arg(QLocale().toString(Today, QLocale::ShortFormat)));
        // The user should read about the day, not the name of a database table.
        EXPECT_FALSE(messages.first().text.contains(QStringLiteral("currencyrate"), Qt::CaseInsensitive));
        EXPECT_TRUE(card.isVisible());
        // The typed rate is still there, so the user can choose another day and save again.
        EXPECT_EQ(card.edRate->text(), u"42");
        QTest::mouseClick(card.btnCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(storedRows(QStringLiteral("pCurrency_List"), {"name"}).contains(QStringLiteral("Dollar")))
        << "the currency's change went back with the rate";
    EXPECT_FALSE(ratesOf(Dollar).contains(rateRow(Today, QStringLiteral("42"))));
}

// A second session takes a key first. The key of the rate saved afterwards has to lie above it,
// which would not hold if the card worked out the next key from the rates it can see.
TEST_F(CurrencyBook, ANewRateTakesItsKeyFromTheServersCounter)
{
    auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    const int taken =
        other->callServer(ServerMethods::GetMaxID, {QStringLiteral("currencyrate"), QStringLiteral("rateid")}).toInt();
    // Makes sure that the counter gave a usable number before it is compared with the new key.
    ASSERT_GT(taken, int(DollarToday));
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    selectKeys({Euro});
    int rateId = 0;
    runDialog<TfrmCurrencyEdit>(currencies.aProperties, [&rateId](TfrmCurrencyEdit &card) {
        EXPECT_EQ(card.SubID, 300) << "the euro's rate in force is edited";
        EXPECT_FALSE(card.edDate->isEnabled()) << "an existing rate keeps its date";
        // Turns the open edit into an add: with the key at 0 the save inserts a rate. The date
        // field has to be enabled by hand, because the card locks it for an existing rate.
        card.SubID = 0;
        card.edDate->setEnabled(true);
        card.edDate->setDate(Today.addDays(-2));
        typeInto(card, "edRate", QStringLiteral("45.25"));
        confirm(card);
        // The new rate's key is read from the card once the save has filled it in.
        rateId = card.SubID;
    });
    EXPECT_GT(rateId, taken);
}

TEST_F(CurrencyBook, TheViewersRefusedRateDeleteIsToldAndTheRateStays)
{
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    // The action is off for the viewer, so the test calls DoDelete directly further down to reach
    // the server's own check.
    EXPECT_FALSE(currencies.aDel->isEnabled()) << "the viewer may not delete";
    currencies.SetCurrentID(Euro);
    currencies.DoDetRefresh();
    currencies.DoDown();
    const QStringList before = ratesOf(Euro);
    // Selects the rows to delete in the rates grid, as nothing is marked there yet.
    currencies.grdRate->selectAll();
    answerQuestions(mrYes);
    currencies.DoDelete();
    // Two messages are expected: the question answered with yes, then the server's refusal, which
    // is the last one.
    ASSERT_EQ(messages.size(), 2) << messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("TfmCurrency"))) << messages.last().text.toStdString();
    EXPECT_EQ(ratesOf(Euro), before);
}

// Kept apart from the other suite because these tests remove seeded currencies and rates that the
// tests there rely on. Both use one server, and the second needs the dollar, which the first
// leaves in place.
class CurrencyDeletes : public MoneyBookOnServer, public CurrencyRows
{
protected:
    static void SetUpTestSuite() { startMoneyServer(seed()); }
};

// Of the keys 10 to 13, the hryvnia (10) and the zloty (13) go. The dollar (11) is the lowest one
// left and becomes the base, ahead of the euro (12).
TEST_F(CurrencyDeletes, DeletingTheBaseWithOthersMakesTheLowestLeftTheBaseAndTellsEachRemovedItem)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    QList<int> removed;
    QObject::connect(&currencies, &TfmCurrency::WMAddTreeItem, &currencies,
            [&removed](const TTreeItemRec &item) {
                // The same signal also reports added items, so the kind is checked before the id
                // is taken.
                if (item.Kind == TTreeItemRec::Remove)
                    removed.append(item.ID);
            });
    selectKeys({Hryvnia, Zloty});
    answerQuestions(mrYes);
    currencies.aDel->trigger();
    // The one message is the question: two currencies are deleted with a single answer.
    EXPECT_TRUE(messages.size() == 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(storedDefault(QStringLiteral("pCurrency_List"), QStringLiteral("currid")), int(Dollar));
    // The order in which the removals are told does not matter, so the ids are sorted before the
    // comparison.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (QList<int>{Hryvnia, Zloty}));
    EXPECT_EQ(shownKeys().size(), 2);
}

TEST_F(CurrencyDeletes, DeletingARateOnTheRatesPageLeavesTheCurrencysOtherRates)
{
    auto &currencies = showList<TfmCurrency>(QStringLiteral("TfmCurrency"));
    currencies.SetCurrentID(Dollar);
    currencies.DoDetRefresh();
    currencies.DoDown();
    // Both rates have to be listed, so that one can be deleted and the other seen to stay.
    currencies.aDynamic->trigger();
    ASSERT_EQ(currencies.cdsRate->recordCount(), 2);
    ASSERT_TRUE(currencies.cdsRate->locate(QStringLiteral("rateid"), {DollarToday}));
    // The delete works on the selection, so the located row is selected as a whole and anything
    // selected before is dropped.
    currencies.grdRate->selectionModel()->select(currencies.grdRate->currentIndex(),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    answerQuestions(mrYes);
    currencies.aDel->trigger();
    ASSERT_EQ(currencies.cdsRate->recordCount(), 1);
    // The rate left is the one of ten days ago, key 100.
    EXPECT_EQ(currencies.cdsRate->fieldByName(u"rateid")->asInteger(), 100);
    EXPECT_TRUE(currencies.cdsMain->locate(QStringLiteral("currid"), {Dollar})) << "the currency stays";
}

} // namespace
