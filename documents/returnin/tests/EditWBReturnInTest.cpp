// The return-from-customer editor on a real server, driven as a user would:
// a new return's number and partner, positions as the position editor writes
// them, the totals at each sale's rate, the save with its date check, a
// failed save and its retry, a payment in a currency without a rate, and a
// stored return loaded whole.

#include "documents/returnin/tests/ReturnInSeed.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "common/MessageDlg.h"
#include "core/session/ProfileValues.h"
#include "documents/base/PaymentGroup.h"
#include "documents/model/DocPosTable.h"
#include "documents/returnin/EditPosReturnIn.h"
#include "documents/returnin/EditWBReturnIn.h"
#include "documents/returnin/ReturnShipments.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/widgets/ModalRunner.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

namespace {

using namespace ReturnInSeed;

const QDateTime WorkDay(QDate(2024, 3, 14), QTime(9, 0));

class EditWBReturnInTest : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(returnSeed()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        answer(mrYes);
    }
    void TearDown() override
    {
        SetModalAnswerer(nullptr);
        dialog.reset();
        admin.reset();
        AdminSessionTest::TearDown();
    }

    TfrmEditWBReturnIn &open(int id)
    {
        dialog = std::make_unique<TfrmEditWBReturnIn>();
        dialog->SetParentName(QStringLiteral("fmWaybill"));
        dialog->SetOnDate(WorkDay);
        dialog->setid(id);
        dialog->show();
        return *dialog;
    }
    // Every question is answered `reply`; a plain message gets OK.
    void answer(int reply)
    {
        shell.onMessage = [this, reply](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : reply;
        };
    }
    // A position as the position editor writes it and tells the dialog.
    void addPosition(int sale, double amount, double price = 5, int currid = Base, double rate = 1)
    {
        AddReturnedPosition(dialog->Doc, sale, amount, price, currid, rate);
        dialog->WMRefresh(0, TfrmEditWBReturnIn::rcPositionWritten);
    }
    void setAmount(double amount)
    {
        TMemoryDataSet &det = dialog->Doc.mdDet;
        det.edit();
        det.fieldByName(u"amount")->setAsFloat(amount);
        det.post();
        dialog->WMRefresh(0, TfrmEditWBReturnIn::rcPositionWritten);
    }
    // The idle update runs, as after the user's last input.
    void refreshActions()
    {
        QTest::qWait(250);
        dialog->requestActionUpdate();
    }
    // The user clicks confirm once the dialog allows it.
    void confirm()
    {
        dialog->requestActionUpdate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->aOK->isEnabled(); }));
        messages.clear();
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    }
    QVariant valueOf(const QString &sql) { return FirstValue(*admin, sql); }
    int returnsNumbered(const QString &num)
    {
        return valueOf(QStringLiteral("select count(*) from waybilllist where wtype = 6 and num = '%1'").arg(num))
            .toInt();
    }

    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TfrmEditWBReturnIn> dialog;
};

// A new return takes the next number; positions can be added once the partner
// is chosen, and the position editor opens for that partner; the partner is
// fixed once goods of his are listed.
TEST_F(EditWBReturnInTest, ANewReturnAsksForThePartnerFirstAndKeepsItOncePositionsAreListed)
{
    TfrmEditWBReturnIn &editor = open(0);
    EXPECT_FALSE(editor.edNum1->text().isEmpty());
    refreshActions();
    EXPECT_FALSE(editor.aCIns->isEnabled());
    EXPECT_FALSE(editor.aOK->isEnabled());
    editor.edKAgent->SetID(Buyer);
    refreshActions();
    ASSERT_TRUE(editor.aCIns->isEnabled());

    int partnerOffered = 0;
    SetModalAnswerer([&partnerOffered](QDialog &opened) {
        if (auto *position = qobject_cast<TfrmEditPosReturnIn *>(&opened))
            partnerOffered = position->PartnerID;
        opened.reject();
    });
    editor.aCIns->trigger();
    EXPECT_EQ(partnerOffered, Buyer);

    addPosition(301, 1);
    refreshActions();
    EXPECT_FALSE(editor.edKAgent->isEnabled());
    EXPECT_TRUE(editor.aOK->isEnabled());
}

// Rows of sales in different currencies each count at their own rate; the
// footer is in the base currency.
TEST_F(EditWBReturnInTest, TheTotalsCountEachPositionAtTheRateOfItsSale)
{
    TfrmEditWBReturnIn &editor = open(0);
    editor.edKAgent->SetID(Buyer);
    addPosition(501, 1, 3, Dollar, 40);
    addPosition(302, 1);
    refreshActions();
    EXPECT_DOUBLE_EQ(editor.State().summAll(), 125);
}

// Every column of the positions grid shows its caption from the language file.
TEST_F(EditWBReturnInTest, EveryPositionColumnHasItsCaption)
{
    const QAbstractItemModel &columns = *open(0).dbgWaybillDet->model();
    for (int section = 0; section < columns.columnCount(); ++section) {
        const QString caption = columns.headerData(section, Qt::Horizontal).toString();
        EXPECT_FALSE(caption.contains(u"missing!")) << caption.toStdString();
    }
}

// Refused by the database, the save leaves the dialog open as it was; mended
// and confirmed again, the return is stored once and the dialog closes.
TEST_F(EditWBReturnInTest, AFailedSaveKeepsTheDialogAsItWasAndTheRetryStoresTheReturnOnce)
{
    TfrmEditWBReturnIn &editor = open(0);
    editor.edNum1->setText(QStringLiteral("R-E1"));
    editor.edKAgent->SetID(Buyer);
    addPosition(303, 6);
    const int positionId = editor.Doc.mdDet.fieldByName(u"posid")->asInteger();
    ASSERT_NO_FATAL_FAILURE(confirm());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.ID, 0);
    EXPECT_TRUE(editor.State().positionsChanged());
    EXPECT_EQ(editor.Doc.mdDet.fieldByName(u"posid")->asInteger(), positionId);
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(returnsNumbered(QStringLiteral("R-E1")), 0);

    setAmount(4);
    ASSERT_NO_FATAL_FAILURE(confirm());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(returnsNumbered(QStringLiteral("R-E1")), 1);
    EXPECT_EQ(valueOf(QStringLiteral("select sum(d.amount) from waybilldet d join retrel r on r.posid = d.posid "
                                     "join waybilllist w on w.wbillid = d.wbillid where w.num = 'R-E1'"))
                  .toDouble(),
              4);
}

// A return dated before a sale it gives back: Cancel writes nothing and keeps
// the date; Yes moves the return to the sale's date and time and saves it.
TEST_F(EditWBReturnInTest, AReturnDatedBeforeItsSaleMovesToTheSaleOnlyWhenTheUserAgrees)
{
    TfrmEditWBReturnIn &editor = open(0);
    editor.edNum1->setText(QStringLiteral("R-E2"));
    editor.edKAgent->SetID(Buyer);
    editor.edDate->setDate(QDate(2024, 3, 8));
    addPosition(304, 1);

    answer(mrCancel);
    ASSERT_NO_FATAL_FAILURE(confirm());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].buttons, mdbYes | mdbCancel);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.edDate->date(), QDate(2024, 3, 8));
    EXPECT_EQ(returnsNumbered(QStringLiteral("R-E2")), 0);

    answer(mrYes);
    ASSERT_NO_FATAL_FAILURE(confirm());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(valueOf(QStringLiteral("select ondate from waybilllist where num = 'R-E2'")).toString().left(16),
              QStringLiteral("2024-03-09T10:00"));
}

// Money paid back in a currency without a rate on the return's date would be
// worth nothing known: the save is refused and nothing is stored.
TEST_F(EditWBReturnInTest, APaymentInACurrencyWithoutARateIsRefused)
{
    TfrmEditWBReturnIn &editor = open(0);
    editor.edNum1->setText(QStringLiteral("R-E3"));
    editor.edKAgent->SetID(Buyer);
    addPosition(305, 1);
    editor.gbPayment->chbPay->setChecked(true);
    editor.gbPayment->edPayNum->setText(QStringLiteral("P-1"));
    editor.gbPayment->cbPayCurr->SetKeyValue(Euro);
    ASSERT_NO_FATAL_FAILURE(confirm());
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("14.03.2024"))
                || messages[0].text.contains(QLocale().toString(QDate(2024, 3, 14), QLocale::ShortFormat)))
        << messages[0].text.toStdString();
    EXPECT_EQ(returnsNumbered(QStringLiteral("R-E3")), 0);
}

// A stored return comes back whole: number, partner (fixed), its position
// with the sale it gives back, and the posting box as stored.
TEST_F(EditWBReturnInTest, AStoredReturnIsLoadedWithTheSaleOfItsPosition)
{
    TfrmEditWBReturnIn &editor = open(60);
    EXPECT_EQ(editor.edNum1->text(), QStringLiteral("R-60"));
    EXPECT_EQ(editor.edKAgent->KAID(), Buyer);
    EXPECT_FALSE(editor.chbPosting->isChecked());
    ASSERT_EQ(editor.Doc.mdDet.recordCount(), 1);
    EXPECT_EQ(ReturnPositions::shipmentOf(editor.Doc.mdDet), (TPos{101, 304}));
    refreshActions();
    EXPECT_FALSE(editor.edKAgent->isEnabled());
    EXPECT_DOUBLE_EQ(editor.State().summAll(), 10);
    EXPECT_FALSE(editor.aApply->isEnabled());
}

} // namespace
