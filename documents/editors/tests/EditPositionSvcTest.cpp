// The service line editor on a real server, driven as a user drives it: a new
// line written into the document's positions, a stored line changed with its
// own norm kept, Cancel writing nothing, a full discount, Apply for several
// lines, the enabling of confirm, the sums in the base and a foreign currency,
// the performer picked from its list and the optional panels.

#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/PickingShell.h"
#include "testsupport/client/UserInput.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include "catalog/Register.h"
#include "catalog/dialogs/EditServices.h"
#include "common/LangText.h"
#include "core/session/ClientShell.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditPositionSvc.h"
#include "documents/model/DocModel.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TField.h"

#include <QAction>
#include <QLocale>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int Hryvnia = 1;
constexpr int Dollar = 2;
constexpr int Euro = 3;  // has no rate
constexpr int Hours = 11;
constexpr int Pieces = 12;
constexpr int Works = 20;
constexpr int Washing = 21;    // 12.50 a piece
constexpr int Repair = 22;     // normed, 2 hours, 10.00 an hour
constexpr int Transport = 23;  // 5 dollars
constexpr int Customs = 24;    // 8 euros
constexpr int Olena = 31;
constexpr int Taras = 32;
// Later than the dollar's rate of 1 January, so that rate is in force on the document's date.
const QDateTime DocDate(QDate(2024, 3, 12), QTime(10, 30));

// Seeds a service for each way a price can reach the editor: already in the base currency, charged
// by hours, convertible at a rate, and in a currency that has none. Giving the euro a rate would
// defeat the test of a missing one.
SeedBuilder serviceRows()
{
    SeedBuilder seed;
    seed.baseCurrency(Hryvnia, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(Dollar, QStringLiteral("Dollar"), QStringLiteral("USD"));
    seed.currency(Euro, QStringLiteral("Euro"), QStringLiteral("EUR"));
    seed.rate(Dollar, QDate(2024, 1, 1), 4);
    seed.measure(Hours, QStringLiteral("hour"), QStringLiteral("h"));
    seed.measure(Pieces, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.employee(Olena, QStringLiteral("Olena Koval"));
    seed.employee(Taras, QStringLiteral("Taras Bondar"));
    // The group names itself as its parent, and the services below hang under it.
    seed.row(QStringLiteral("services")).with({{"svcid", Works}, {"pid", Works}, {"isgrp", 1}, {"name", QStringLiteral("Works")}});
    // One number sets both fields of the norm: above 0 the service is normed with that many hours,
    // and 0 makes it unnormed. The article number comes from the id, such as S-21 for 21.
    const auto service = [&](int svcid, const char *name, int mid, double price, int currid, double norm) {
        seed.row(QStringLiteral("services"))
            .with({{"svcid", svcid}, {"pid", Works}, {"isgrp", 0}, {"name", QString::fromLatin1(name)},
                   {"artikul", QStringLiteral("S-%1").arg(svcid)}, {"mid", mid}, {"price", price}, {"currid", currid},
                   {"isnormed", norm > 0 ? 1 : 0}, {"norm", norm}, {"istransport", 0}});
    };
    service(Washing, "Washing", Pieces, 12.5, Hryvnia, 0);
    service(Repair, "Engine repair", Hours, 10, Hryvnia, 2);
    service(Transport, "Transport", Pieces, 5, Dollar, 0);
    service(Customs, "Customs papers", Pieces, 8, Euro, 0);
    return seed;
}

// A stored service line of the document.
DocPos storedLine(int posid, int svcid, double amount, double price, double discount, double norm)
{
    DocPos pos;
    pos.posid = posid;
    pos.postype = ptService;
    pos.matid = svcid;
    pos.amount = amount;
    pos.price = price;
    pos.discount = discount;
    // Works back from the discounted price: 9 at 10 % gives 9 / 90 * 100 = 10. At 100 % the
    // divisor would be 0 and the earlier price cannot be recovered, so 0 is stored instead.
    pos.fullprice = discount < 100 ? price / (100 - discount) * 100 : 0;
    pos.norm = norm;
    pos.nds = 20;
    pos.onvalue = 1;
    // New lines start without a performer, so this value, printed as 32 by lines(), shows that a
    // stored line kept its own.
    pos.personid = Taras;
    return pos;
}

// The editor works on the positions of an in-memory document, doc. Tests put lines there with
// addStored(), open the dialog with open(), choose a service with pickService() and compare the
// resulting rows as text through lines(). The server supplies the catalogue and the rates.
class ServiceLineEditor : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(serviceRows()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        Profile().NDS = 20;
        Profile().docSettings(2).AllowZero = false;
        // Takes the place of the shell the base SetUp prepared, so that catalogue picks are
        // answered by the test. Its message handler is carried over, and the messages still end up
        // in the list the tests check.
        SetClientShell(&picking);
        picking.onMessage = shell.onMessage;
    }
    void TearDown() override
    {
        // The dialog is destroyed first, while the session, the shell and the document it uses
        // still exist.
        dialog.reset();
        AdminSessionTest::TearDown();
    }

    void addStored(const DocPos &pos)
    {
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        doc.mdDet.post();
    }

    // The editor as the outgoing waybill prepares it: on line `posid` (the
    // current row of mdDet), or on a new line when it is 0.
    TfrmEditPositionSvc &open(int posid, int currid = Hryvnia, double rate = 1)
    {
        // The new dialog is built before the assignment destroys the previous one, and a reference
        // from an earlier open() is invalid afterwards. Date, rate, currency and table are set
        // before setid(), which loads the line using them.
        dialog = std::make_unique<TfrmEditPositionSvc>();
        dialog->SetParentName(QStringLiteral("fmWaybill"));
        dialog->SetOnDate(DocDate);
        dialog->Rate = rate;
        dialog->SetCurrID(currid);
        dialog->SetPosTable(doc);
        if (posid != 0) {
            // The locate has to come before the VAT rate is read, because fieldByName() takes it
            // from the current row. Line ids in these tests are negative, which leaves 0 free to
            // mean a new line.
            EXPECT_TRUE(doc.mdDet.locate(QStringLiteral("posid"), {posid}));
            dialog->NDSRate = doc.mdDet.fieldByName(u"nds")->asFloat();
            dialog->setid(posid);
        } else {
            dialog->NDSRate = Profile().NDS;
        }
        dialog->show();
        // Non-fatal, as this function returns a reference and an ASSERT needs a void function.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    // The answer must be in place before the button is pressed, since the pick is asked for and
    // answered within RefButtonClick().
    void pickService(int svcid)
    {
        picking.answer = svcid;
        dialog->edSvc->RefButtonClick();
    }

    void typeNumber(TdnCalcEdit *edit, const QString &text) { typeInto(edit, text); }

    // The rows of mdDet as "posid matid amount price fullprice discount norm personid".
    QStringList lines()
    {
        QStringList rows;
        TMemoryDataSet &det = doc.mdDet;
        for (int row = 0; row < det.recordCount(); ++row) {
            // Nothing uses this object by name, but while it lives it makes det present the given
            // row to DocPosTable::read(). Without it every pass would read the same current row.
            const TDataSet::RowReader reader(det, row);
            const DocPos pos = DocPosTable::read(det);
            rows.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                            .arg(pos.posid)
                            .arg(pos.matid)
                            .arg(pos.amount)
                            .arg(pos.price)
                            .arg(pos.fullprice)
                            .arg(pos.discount)
                            .arg(pos.norm)
                            .arg(pos.personid ? QString::number(*pos.personid) : QStringLiteral("null")));
        }
        return rows;
    }

    // The dialog is declared after the shell and the document, so it is also destroyed before them
    // if TearDown has not already done so.
    PickingShell picking;
    DocModel doc;
    std::unique_ptr<TfrmEditPositionSvc> dialog;
};

// Typing part of a name is enough to choose the service and bring its price. Confirm then writes a
// row with the id -1, the amount typed, and the name, article and measure copied from the
// catalogue. The sum shown is 2 * 12.50 = 25.00.
TEST_F(ServiceLineEditor, ANewLineTakesTheTypedServiceAndIsWrittenOnConfirm)
{
    TfrmEditPositionSvc &editor = open(0);
    QSignalSpy written(&editor, &TBaseDlg::RecordSaved);
    EXPECT_FALSE(editor.aOK->isEnabled()) << "no service chosen yet";
    QTest::keyClicks(editor.edSvc->editor(), QStringLiteral("wash"));
    ASSERT_EQ(editor.edSvc->GetID(), Washing);
    EXPECT_EQ(editor.edPrice->Value(), 12.5) << "the catalogue price";
    EXPECT_FALSE(editor.edNorm->isEnabled());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Service line: Washing"));
    typeNumber(editor.edAmount, QStringLiteral("2"));
    EXPECT_EQ(editor.stSummWithNDS->text(), QStringLiteral("25.00"));
    ASSERT_TRUE(editor.aOK->isEnabled());
    QTest::mouseClick(editor.btnOK, Qt::LeftButton);

    EXPECT_EQ(editor.result(), int(mrOk));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("-1 21 2 12.5 12.5 0 0 null")});
    const DocPos pos = DocPosTable::read(doc.mdDet);
    EXPECT_EQ(pos.postype, int(ptService));
    EXPECT_EQ(pos.matname, QStringLiteral("Washing"));
    EXPECT_EQ(pos.artikul, QStringLiteral("S-21"));
    EXPECT_EQ(pos.msrname, QStringLiteral("pcs"));
    EXPECT_EQ(pos.nds, 20);
    EXPECT_EQ(pos.onvalue, 1);
    ASSERT_EQ(written.count(), 1);
    // A new line is reported with the id 0 and not with the -1 it has been given in the table.
    EXPECT_EQ(written.at(0), (QVariantList{0, TfrmEditPositionSvc::PositionWrittenCode}));
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
}

// The line was stored with 1.5 hours where the catalogue says 2. Loading must keep the 1.5, and so
// must saving after a change of the amount, while a fresh choice of service replaces it.
TEST_F(ServiceLineEditor, AStoredLineKeepsItsOwnNormAndANewlyChosenServiceBringsTheCatalogues)
{
    addStored(storedLine(-1, Repair, 3, 10, 0, 1.5));
    TfrmEditPositionSvc &editor = open(-1);
    EXPECT_EQ(editor.edNorm->Value(), 1.5) << "not the catalogue's 2";
    EXPECT_TRUE(editor.edNorm->isEnabled());
    EXPECT_FALSE(editor.Modified);
    typeNumber(editor.edAmount, QStringLiteral("4"));
    QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("-1 22 4 10 10 0 1.5 32")});

    // From here on editor refers to a destroyed dialog, and only again may be used.
    TfrmEditPositionSvc &again = open(-1);
    // Going through another service first makes the return to Repair a real change of the choice.
    // It is already the line's service, so picking it directly would not be one.
    pickService(Washing);
    pickService(Repair);
    EXPECT_EQ(again.edNorm->Value(), 2) << "a service chosen anew comes with its catalogue norm";
}

// Covers both ways out, Escape on a stored line and the Cancel button on a new one. The blocks end
// the life of the spy and the reference before the next open() destroys the dialog they belong to.
TEST_F(ServiceLineEditor, CancelWritesNothing)
{
    addStored(storedLine(-1, Washing, 3, 12.5, 0, 0));
    const QStringList before = lines();
    {
        TfrmEditPositionSvc &editor = open(-1);
        QSignalSpy written(&editor, &TBaseDlg::RecordSaved);
        typeNumber(editor.edAmount, QStringLiteral("7"));
        typeNumber(editor.edPrice, QStringLiteral("99"));
        QTest::keyClick(&editor, Qt::Key_Escape);
        EXPECT_EQ(editor.result(), int(mrCancel));
        EXPECT_EQ(written.count(), 0);
    }
    {
        TfrmEditPositionSvc &editor = open(0);
        pickService(Washing);
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
    }
    EXPECT_EQ(lines(), before);
}

// Zero prices are forbidden here, yet confirm stays enabled, because it is the price before the
// discount, 50, that must not be zero.
TEST_F(ServiceLineEditor, AFullDiscountGivesAPriceOfZeroAndKeepsThePriceBeforeIt)
{
    TfrmEditPositionSvc &editor = open(0);
    pickService(Washing);
    typeNumber(editor.edPrice, QStringLiteral("50"));
    editor.chbDiscount->click();
    typeNumber(editor.edDiscount, QStringLiteral("100"));
    EXPECT_EQ(editor.stPriceDiscount->text(), QStringLiteral("0"));
    EXPECT_EQ(editor.stSummWithNDS->text(), QStringLiteral("0.00"));
    ASSERT_TRUE(editor.aOK->isEnabled()) << "a discount of 100 % is allowed";
    QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("-1 21 1 0 50 100 0 null")});

    // The 50 cannot be worked out from a price of 0 and a discount of 100 %, so it has to come
    // from the stored fullprice.
    TfrmEditPositionSvc &reopened = open(-1);
    EXPECT_EQ(reopened.edPrice->Value(), 50) << "the price before the discount comes back";
    EXPECT_TRUE(reopened.chbDiscount->isChecked());
    EXPECT_EQ(reopened.edDiscount->Value(), 100);
}

// The line holds 9 as its price and 10 as its fullprice. The edit field shows the 10, and the
// discounted 9 appears beside it as a result.
TEST_F(ServiceLineEditor, AStoredLineShowsThePriceBeforeItsDiscount)
{
    addStored(storedLine(-1, Washing, 2, 9, 10, 0));
    TfrmEditPositionSvc &editor = open(-1);
    EXPECT_EQ(editor.edPrice->Value(), 10);
    EXPECT_EQ(editor.stPriceDiscount->text(), QStringLiteral("9"));
    EXPECT_EQ(editor.lcbPersonName->KeyValue(), Taras);
    EXPECT_EQ(editor.lcbPersonName->currentText(), QStringLiteral("Taras Bondar"));
}

// The numbers are kept as text so that a case can leave a field empty, which the editor must tell
// apart from a typed 0.
struct EnablingCase
{
    const char *name;
    bool chooseService;
    const char *amount;
    const char *price;
    bool discountTicked;
    const char *discount;
    bool zeroPricesAllowed;
    bool okEnabled;
    bool discountRed;
};

// Lets GoogleTest name the case in its output instead of dumping the bytes of the struct.
void PrintTo(const EnablingCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConfirmEnabling : public ServiceLineEditor, public ::testing::WithParamInterface<EnablingCase>
{
};

TEST_P(ConfirmEnabling, FollowsTheServiceAmountPriceAndDiscount)
{
    const EnablingCase &c = GetParam();
    // Set before open(), so the dialog has the case's setting from the moment it is created.
    Profile().docSettings(2).AllowZero = c.zeroPricesAllowed;
    TfrmEditPositionSvc &editor = open(0);
    if (c.chooseService)
        pickService(Washing);
    typeNumber(editor.edAmount, QString::fromLatin1(c.amount));
    typeNumber(editor.edPrice, QString::fromLatin1(c.price));
    if (c.discountTicked)
        editor.chbDiscount->click();
    // The discount is typed even where the box is not ticked. What the field holds must count only
    // when the discount is switched on.
    typeNumber(editor.edDiscount, QString::fromLatin1(c.discount));
    EXPECT_EQ(editor.aOK->isEnabled(), c.okEnabled);
    EXPECT_EQ(editor.aApply->isEnabled(), c.okEnabled) << "every case changed the line";
    // Red marks a ticked discount that is empty or above 100. A missing service, amount or price
    // disables confirm without colouring the box.
    EXPECT_EQ(editor.chbDiscount->palette().color(editor.chbDiscount->foregroundRole()) == QColor(Qt::red), c.discountRed);
}

// The cases sit on both sides of each limit: a discount of 100 passes and 100.5 does not, and a
// price of 0 passes only with the setting that allows it. An empty price is refused even then,
// because it is not a price of 0.
INSTANTIATE_TEST_SUITE_P(
    ServiceLineEditor, ConfirmEnabling,
    ::testing::Values(EnablingCase{"complete", true, "1", "10", false, "0", false, true, false},
                      EnablingCase{"no service", false, "1", "10", false, "0", false, false, false},
                      EnablingCase{"amount 0", true, "0", "10", false, "0", false, false, false},
                      EnablingCase{"price 0", true, "1", "0", false, "0", false, false, false},
                      EnablingCase{"price 0 allowed", true, "1", "0", false, "0", true, true, false},
                      EnablingCase{"no price typed", true, "1", "", false, "0", true, false, false},
                      EnablingCase{"discount 100", true, "1", "10", true, "100", false, true, false},
                      EnablingCase{"discount above 100", true, "1", "10", true, "100.5", false, false, true},
                      EnablingCase{"no discount typed", true, "1", "10", true, "", false, false, true}),
    [](const ::testing::TestParamInfo<EnablingCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a case, so "price
        // 0 allowed" becomes price_0_allowed. Names with other signs would need replacing here
        // too.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The norm multiplies the amount: 3 * 2 hours * 10 = 60.00. The VAT of 20 % is contained in that
// sum, so it is 60 * 20 / 120 = 10.00, which leaves 50.00 net. The amount shown stays 3 and does
// not become 6 hours.
TEST_F(ServiceLineEditor, ANormedServiceIsChargedForItsHours)
{
    TfrmEditPositionSvc &editor = open(0);
    pickService(Repair);
    EXPECT_TRUE(editor.chbIsNormed->isChecked());
    EXPECT_EQ(editor.edNorm->Value(), 2);
    typeNumber(editor.edAmount, QStringLiteral("3"));
    typeNumber(editor.edPrice, QStringLiteral("10"));
    EXPECT_EQ(editor.stAmountEx->text(), QStringLiteral("3"));
    EXPECT_EQ(editor.stSummWithNDS->text(), QStringLiteral("60.00"));
    EXPECT_EQ(editor.stSummNDS->text(), QStringLiteral("10.00"));
    EXPECT_EQ(editor.stSumm->text(), QStringLiteral("50.00"));
    EXPECT_EQ(editor.stSumm->toolTip(), editor.stSumm->text());
    QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("-1 22 3 10 10 0 2 null")});
}

// 3 * 3.333 = 9.999, shown rounded as 10.00. The sums with VAT are emptied and disabled rather
// than filled with zeros, and the label of the remaining sum drops its remark about VAT.
TEST_F(ServiceLineEditor, InAForeignCurrencyOnlyTheNetSumIsShown)
{
    TfrmEditPositionSvc &editor = open(0, Dollar, 4);
    EXPECT_EQ(editor.edRate->Value(), 4);
    EXPECT_TRUE(editor.aSetKurs->isEnabled());
    pickService(Transport);
    EXPECT_EQ(editor.edPrice->Value(), 5) << "the service is priced in the document's currency";
    typeNumber(editor.edAmount, QStringLiteral("3"));
    typeNumber(editor.edPrice, QStringLiteral("3.333"));
    EXPECT_EQ(editor.stSumm->text(), QStringLiteral("10.00"));
    EXPECT_TRUE(editor.stSummNDS->text().isEmpty());
    EXPECT_TRUE(editor.stSummWithNDS->text().isEmpty());
    EXPECT_FALSE(editor.stSummNDS->isEnabled());
    EXPECT_FALSE(editor.lSummWithNDS->isEnabled());
    EXPECT_FALSE(editor.lSummWONDS->text().contains(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("outNDS"))));
}

// The dollar price is multiplied by its rate into the base currency, 5 * 4 = 20, without a
// message. For the euro the price becomes 0, replacing the 20 of the service chosen before, and
// the user is told the date on which a rate is missing.
TEST_F(ServiceLineEditor, ACataloguePriceIsConvertedAtTheRatesOrNotAtAllWithoutOne)
{
    TfrmEditPositionSvc &editor = open(0);
    EXPECT_FALSE(editor.aSetKurs->isEnabled()) << "the base currency has no rate to show";
    pickService(Transport);
    EXPECT_EQ(editor.edPrice->Value(), 20) << "5 dollars at 4";
    EXPECT_TRUE(messages.isEmpty());
    pickService(Customs);
    EXPECT_EQ(editor.edPrice->Value(), 0) << "never a price times a missing rate";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().text.contains(QLocale().toString(DocDate.date(), QLocale::ShortFormat)));
    // With zero prices not allowed, the 0 left by the missing rate keeps the line from being
    // confirmed until a price is typed.
    EXPECT_FALSE(editor.aOK->isEnabled());
}

// After each Apply the editor goes back to an empty new line: no service, an amount of 1 and the
// id 0. Had it kept the id of the line just written, the second service would overwrite the first
// instead of becoming line -2.
TEST_F(ServiceLineEditor, ApplyOnANewLineWritesEachLineAndStaysForTheNext)
{
    TfrmEditPositionSvc &editor = open(0);
    QSignalSpy written(&editor, &TBaseDlg::RecordSaved);
    for (const int svcid : {Washing, Repair}) {
        pickService(svcid);
        typeNumber(editor.edAmount, QStringLiteral("2"));
        ASSERT_TRUE(editor.aApply->isEnabled());
        QTest::mouseClick(editor.btnApply, Qt::LeftButton);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.edSvc->GetID(), 0);
        EXPECT_EQ(editor.edAmount->Value(), 1);
        EXPECT_EQ(editor.ID, 0);
        EXPECT_FALSE(editor.aOK->isEnabled());
    }
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("-1 21 2 12.5 12.5 0 0 null"), QStringLiteral("-2 22 2 10 10 0 2 null")}));
    EXPECT_EQ(written.count(), 2);
}

// The second line is there to show that the change lands on the line that was opened. The id stays
// -1 after Apply, and the reload clears Modified, which disables Apply until something changes
// again.
TEST_F(ServiceLineEditor, ApplyOnAStoredLineUpdatesItAndReloadsIt)
{
    addStored(storedLine(-1, Washing, 3, 12.5, 0, 0));
    addStored(storedLine(-2, Repair, 1, 10, 0, 2));
    TfrmEditPositionSvc &editor = open(-1);
    typeNumber(editor.edAmount, QStringLiteral("5"));
    QTest::mouseClick(editor.btnApply, Qt::LeftButton);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.ID, -1);
    EXPECT_EQ(editor.edAmount->Value(), 5);
    EXPECT_FALSE(editor.Modified);
    EXPECT_FALSE(editor.aApply->isEnabled());
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("-1 21 5 12.5 12.5 0 0 32"), QStringLiteral("-2 22 1 10 10 0 2 32")}));
}

TEST_F(ServiceLineEditor, APerformerIsPickedFromItsListWithCtrlInsOrTheButton)
{
    TfrmEditPositionSvc &editor = open(0);
    pickService(Washing);
    // Keyboard focus needs an active window, and whether Ctrl+Ins opens the list depends on which
    // field has the focus.
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.edAmount->setFocus();
    QTest::keyClick(editor.edAmount, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(picking.asked.filter(QStringLiteral("TfmKAgent")).isEmpty()) << "Ctrl+Ins outside the performer combo";

    picking.answer = Olena;
    editor.lcbPersonName->setFocus();
    QTest::keyClick(editor.lcbPersonName, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(editor.lcbPersonName->KeyValue(), Olena);
    picking.answer = Taras;
    QTest::mouseClick(editor.btnPersonName, Qt::LeftButton);
    EXPECT_EQ(editor.lcbPersonName->KeyValue(), Taras);
    EXPECT_EQ(picking.asked.filter(QStringLiteral("TfmKAgent")),
              (QStringList{QStringLiteral("8 TfmKAgent"), QStringLiteral("8 TfmKAgent")}));
    // The performer chosen first was passed along with the second request, so the list opens on
    // the current choice.
    EXPECT_TRUE(picking.asked.contains(QStringLiteral("on %1").arg(Olena)));
    QTest::mouseClick(editor.btnOK, Qt::LeftButton);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("-1 21 1 12.5 12.5 0 0 32")});
}

TEST_F(ServiceLineEditor, TheServiceCardShowsTheChosenServiceWithoutLettingItChange)
{
    // The form registry is shared by the whole process, so another test may have filled it
    // already. The check avoids registering the forms twice.
    if (!Forms().find(QStringLiteral("TfrmEditServices")))
        RegisterCatalogForms(Forms());
    TfrmEditPositionSvc &editor = open(0);
    pickService(Washing);
    // Must exist before the action is triggered: trigger() does not return until the card is
    // closed, and it is this callback that examines the card and closes it.
    const ModalAnswererScope user([](QDialog &dialog) {
        auto *card = qobject_cast<TfrmEditServices *>(&dialog);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->ID, Washing);
        EXPECT_EQ(card->edName->text(), QStringLiteral("Washing"));
        EXPECT_FALSE(card->CanModify);
        EXPECT_EQ(card->OnDate, DocDate);
        dialog.reject();
    });
    editor.aSvcInfo->trigger();
}

// The sign is swallowed while the digits after it are accepted, so "-7" leaves 7. For the VAT
// field the typed value also has to reach NDSRate and the label of the VAT sum.
TEST_F(ServiceLineEditor, TheMinusKeyTypesNothingIntoThePriceOrTheVATRate)
{
    TfrmEditPositionSvc &editor = open(0);
    for (TdnCalcEdit *edit : {editor.edPrice, editor.edNDS}) {
        typeNumber(edit, QStringLiteral("-7"));
        EXPECT_EQ(edit->text(), QStringLiteral("7")) << edit->objectName().toStdString();
    }
    EXPECT_EQ(editor.NDSRate, 7);
    EXPECT_EQ(editor.lNDS->text(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("NDS")) + QStringLiteral(" 7%:"));
}

TEST_F(ServiceLineEditor, AHiddenSummaryShrinksTheDialogNowAndAtTheNextOpening)
{
    TfrmEditPositionSvc &editor = open(0);
    const int fullHeight = editor.height();
    // Both heights are taken while the panel is still visible, since the expected height is their
    // difference.
    const int summaryHeight = editor.panSummary->height();
    {
        const ModalAnswererScope chooser([](QDialog &panels) {
            auto *summaryBox = panels.findChild<QCheckBox *>(QStringLiteral("chbPanel3"));
            ASSERT_NE(summaryBox, nullptr);
            EXPECT_FALSE(panels.findChild<QCheckBox *>(QStringLiteral("chbPanel0"))->isEnabled());
            summaryBox->click();
            auto *confirm = panels.findChild<QPushButton *>(QStringLiteral("btnOK"));
            // The button becomes enabled a moment after the box is clicked, and a click before
            // that would be lost, leaving the panel dialog open.
            ASSERT_TRUE(QTest::qWaitFor([confirm] { return confirm->isEnabled(); }));
            QTest::mouseClick(confirm, Qt::LeftButton);
        });
        editor.aSetPanels->trigger();
    }
    EXPECT_TRUE(editor.panSummary->isHidden());
    EXPECT_EQ(editor.height(), fullHeight - summaryHeight);

    // open() by itself would create the next dialog while this one still lived. Destroying it
    // first makes the second opening a true start from the remembered choice of panels.
    dialog.reset();
    TfrmEditPositionSvc &next = open(0);
    EXPECT_TRUE(next.panSummary->isHidden());
    // Only the summary was switched off, so the choice is remembered for each panel separately.
    EXPECT_FALSE(next.panDiscount->isHidden());
    EXPECT_EQ(next.height(), fullHeight - summaryHeight);
}

} // namespace
