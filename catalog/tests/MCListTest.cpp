// The analogues of a goods item with their stock and last purchase price,
// read through a real server by a user who may see prices and by one who may
// not, with the server's temporary reservations of this session and of another.

#include "catalog/tests/CatalogDialogFixture.h"

#include "catalog/dialogs/MCList.h"
#include "catalog/history/HistoryDialog.h"
#include "catalog/history/Register.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/vtMatSearchEdit.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the analogues dialog against a server seeded once for the suite with knownRows(). A test
// logs in first, places any temporary reservations next and calls open() last, because the dialog
// shows the stock as it stands when its goods are set. The results are then read back from the
// grid's cells and from the dataset behind it. The dialog's answers are caught through its
// RecordSaved signal, and windows its commands open are met by a modal answerer.
constexpr int Nut = 1;
constexpr int Washer = 2;
constexpr int Bolt = 3;
constexpr int MainWarehouse = 1;
const QString BuyerPassword = QStringLiteral("buyer-secret");

// Washers and bolts stand in for nuts. Washers arrived twice at the main
// warehouse (3 at 1.00, then 2 at 1.50); bolts never came in. Nuts are in
// stock too. The buyer may not see prices.
SeedBuilder knownRows()
{
    constexpr int Supplier = 20;
    constexpr int Buyer = 41;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut");
    seed.goods(Washer, "Washer").with("artikul", "W-8");
    seed.goods(Bolt, "Bolt");
    // The link has a direction: a washer replaces a nut, but nothing here makes a nut an analogue
    // of a washer or a bolt. Two tests rely on this to get an empty list.
    seed.row("matchange").with({{"matid", Nut}, {"changeid", Washer}});
    seed.row("matchange").with({{"matid", Nut}, {"changeid", Bolt}});
    seed.supplier(Supplier, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, Washer, 3, 1);
    seed.position(102, 1, Nut, 9, 4);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-05 10:00", Supplier);
    seed.position(103, 2, Washer, 2, 1.5);
    seed.arrive(2);
    seed.user(Buyer, QStringLiteral("buyer")).with(QStringLiteral("pass"), TestServer::passwordHash(BuyerPassword));
    // The washers all lie in the main warehouse, so the buyer sees the same total of 5 as the
    // administrator and differs from him in the price alone.
    seed.allowWarehouses(Buyer, {MainWarehouse});
    return seed;
}

// An analogue as the dialog shows it.
struct Shown
{
    QString name;
    QString remain;
    QString free;
    // Taken from the dataset as a number, while the other members are the cell texts. The
    // comparison is exact, which works because amounts such as 1.5 have an exact binary form.
    double reserved;
    bool operator==(const Shown &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shown.
// Without it a failed comparison would not print the amounts readably.
void PrintTo(const Shown &s, std::ostream *os)
{
    *os << s.name.toStdString() << ": '" << s.remain.toStdString() << "' in all, '" << s.free.toStdString()
        << "' free, " << s.reserved << " reserved";
}

class MCList : public CatalogDialogTest<TfrmMCList>
{
protected:
    static void SetUpTestSuite() { startSharedServerWithTwin(knownRows()); }

    // Replaces the dialog of an earlier call, so a reference returned before is dead after the
    // next open().
    TfrmMCList &open(int matid)
    {
        dialog = std::make_unique<TfrmMCList>();
        dialog->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        dialog->SetID(matid);
        dialog->show();
        return *dialog;
    }

    QString cellText(int row, const char *column) const { return cellOf(*dialog->grdMC, row, column).trimmed(); }
    // Moves the dataset's current record and leaves it on the last row. A test that needs a
    // certain analogue current has to locate it after this call.
    QList<Shown> shownRows()
    {
        TdnClientDataSet &rows = *dialog->cdsMC;
        QList<Shown> shown;
        for (int row = 0; row < rows.recordCount(); ++row) {
            // Record numbers start at 1 and grid rows at 0. Both must point at the same analogue,
            // since the texts come from the grid and the reserved amount from the record.
            rows.setRecNo(row + 1);
            shown.append({cellText(row, "colName"), cellText(row, "colRemain"), cellText(row, "colFree"),
                          rows.fieldByName(u"reserved")->asFloat()});
        }
        return shown;
    }
};

TEST_F(MCList, ListsTheAnaloguesWithWhatIsFreeForThisClient)
{
    logInAsAdmin();
    reserve(*other, 101, Washer, MainWarehouse, true, 1);
    // Another session's invisible reservation, which must not count for this client.
    reserve(*other, 103, Washer, MainWarehouse, false, 1);
    // This session's own reservation counts even though it is invisible. Reserved is therefore 1 +
    // 0.5 = 1.5, and of the 3 + 2 = 5 washers 3.5 are free.
    reserve(own(), 103, Washer, MainWarehouse, false, 0.5);
    // Nuts are not in the list, so these 4 must not turn up in the washers' reserved amount.
    reserve(own(), 102, Nut, MainWarehouse, true, 4);
    open(Nut);
    const QString five = QLocale().toString(5);
    const QString freeWashers = QLocale().toString(3.5);
    EXPECT_EQ(shownRows(), (QList<Shown>{{"Washer", five, freeWashers, 1.5}, {"Bolt", "", "", 0}}))
        << "by name, descending; bolts have no stock, so no total and no free amount";
    EXPECT_EQ(cellText(0, "colRecNo"), u"1");
    EXPECT_EQ(cellText(1, "colRecNo"), u"2");
    ASSERT_TRUE(dialog->cdsMC->locate(QStringLiteral("ID"), {Washer}));
    EXPECT_DOUBLE_EQ(dialog->cdsMC->fieldByName(u"PRICE")->asFloat(), 1.5) << "the last arrival's price";
    EXPECT_TRUE(cellText(0, "colPrice").endsWith(u" UAH")) << cellText(0, "colPrice").toStdString();
    EXPECT_FALSE(dialog->panMCNotDefine->isVisible());
}

TEST_F(MCList, TheSameBatchesReservedOnAnotherDatabaseDoNotCount)
{
    logInAsAdmin();
    const auto twin = twinSession();
    // The twin database has the same batch numbers. If this reservation leaked over, the washers
    // would show 3 reserved and 2 free instead of 1 and 4.
    reserve(*twin, 101, Washer, MainWarehouse, true, 2);
    reserve(*other, 103, Washer, MainWarehouse, true, 1);
    open(Nut);
    EXPECT_EQ(shownRows(), (QList<Shown>{{"Washer", QLocale().toString(5), QLocale().toString(4), 1},
                                         {"Bolt", "", "", 0}}));
}

TEST_F(MCList, PurchasePricesAreWithheldFromAUserWhoMayNotSeePrices)
{
    logInAs(QStringLiteral("buyer"), BuyerPassword);
    open(Nut);
    ASSERT_TRUE(dialog->cdsMC->locate(QStringLiteral("ID"), {Washer}));
    // The field itself has to be null, not just the cell blank, so that the price does not reach
    // this user's client at all.
    EXPECT_TRUE(dialog->cdsMC->fieldByName(u"PRICE")->isNull());
    EXPECT_EQ(cellText(0, "colPrice"), u"");
    EXPECT_EQ(cellText(0, "colRemain"), QLocale().toString(5)) << "the stock is still shown";
}

TEST_F(MCList, GoodsWithoutAnaloguesShowThePanelAndCannotBeConfirmed)
{
    logInAsAdmin();
    TfrmMCList &shown = open(Bolt);
    EXPECT_TRUE(shown.panMCNotDefine->isVisible());
    EXPECT_FALSE(shown.grdMC->isVisible());
    EXPECT_FALSE(shown.btnOK->isEnabled());
}

TEST_F(MCList, GoodsChosenInAPickWindowReplaceTheShownOnes)
{
    logInAsAdmin();
    TfrmMCList &shown = open(Nut);
    ASSERT_EQ(shown.cdsMC->recordCount(), 2);
    // Plays the message a pick window sends back: the chosen goods and the code saying what was
    // picked.
    shown.WMRefresh(Washer, TfrmMCList::GoodsPicked);
    EXPECT_EQ(shown.edMat->GetID(), Washer);
    EXPECT_TRUE(shown.cdsMC->isEmpty()) << "washers have no analogues";
    EXPECT_TRUE(shown.panMCNotDefine->isVisible());
}

TEST_F(MCList, ConfirmTellsTheOpenerTheChosenAnalogue)
{
    logInAsAdmin();
    TfrmMCList &shown = open(Nut);
    QList<std::pair<int, int>> answers;
    QObject::connect(&shown, &TBaseDlg::RecordSaved, [&answers](int id, int code) { answers.append({id, code}); });
    // Bolt is the second row, so the answer proves that the current record is reported and not
    // simply the first.
    ASSERT_TRUE(shown.cdsMC->locate(QStringLiteral("ID"), {Bolt}));
    QTest::mouseClick(shown.btnOK, Qt::LeftButton);
    EXPECT_EQ(answers, (QList<std::pair<int, int>>{{Bolt, TfrmMCList::AnaloguePicked}}));
}

TEST_F(MCList, OffersNoApplyThatWouldCloseWithoutAnAnswer)
{
    logInAsAdmin();
    TfrmMCList &shown = open(Nut);
    QList<std::pair<int, int>> answers;
    QObject::connect(&shown, &TBaseDlg::RecordSaved, [&answers](int id, int code) { answers.append({id, code}); });
    // With an analogue current there is something that could be answered, so the silence below
    // does not come from an empty choice.
    ASSERT_TRUE(shown.cdsMC->locate(QStringLiteral("ID"), {Bolt}));
    shown.aApply->trigger(); // what Ctrl+S does
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(answers.isEmpty());
}

TEST_F(MCList, OnlyAnOpenerThatDoesNotSetCanModifyLetsTheUserChangeTheGoods)
{
    logInAsAdmin();
    struct Case
    {
        // Empty means the opener never calls SetCanModify, which differs from calling it with
        // either value.
        std::optional<bool> canModify;
        bool goodsEditable;
        const char16_t *confirmText;
    };
    for (const Case &c : {Case{std::nullopt, true, u"Select"}, Case{false, false, u"OK"}, Case{true, true, u"OK"}}) {
        dialog = std::make_unique<TfrmMCList>();
        dialog->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        dialog->SetID(Nut);
        // Tests whether a value is present, not whether it is true, so the false case still calls
        // the setter. In these cases any call changes the button from Select to OK, and false also
        // locks the goods field.
        if (c.canModify)
            dialog->SetCanModify(*c.canModify);
        EXPECT_EQ(dialog->edMat->isEnabled(), c.goodsEditable) << c.canModify.value_or(-1);
        EXPECT_EQ(dialog->btnOK->text(), QString::fromUtf16(c.confirmText)) << c.canModify.value_or(-1);
        EXPECT_EQ(dialog->edMat->GetID(), Nut);
    }
}

TEST_F(MCList, ItsCommandsShowTheFocusedAnaloguesMovementsReservationsAndCard)
{
    logInAsAdmin();
    // The form registry is shared, so the forms are added just when no earlier test has done so.
    if (!Forms().find(QStringLiteral("TfrmMatMove")))
        RegisterHistoryForms(Forms());
    TfrmMCList &shown = open(Nut);
    ASSERT_TRUE(shown.cdsMC->locate(QStringLiteral("ID"), {Washer}));
    for (QAction *command : {shown.aMatMove, shown.aMatRsv}) {
        QStringList seen;
        // The cast to a reference throws if a command opens some other kind of window.
        ModalAnswererScope answer([&seen](QDialog &opened) {
            auto &view = dynamic_cast<HistoryDialog &>(opened);
            seen << QString::fromLatin1(view.metaObject()->className()) << view.ParentName << QString::number(view.ID)
                 << QString::number(view.FilterWID);
        });
        command->trigger();
        // The class name at index 0 differs between the two commands and serves as the failure
        // text. Compared are the parent name, the washer's id and a warehouse filter of 0.
        EXPECT_EQ(seen.mid(1), (QStringList{"fmWMat", QString::number(Washer), "0"})) << seen.value(0).toStdString();
    }

    QStringList told;
    SetMessageDlgHandler([&told](const MessageDlgRequest &request) {
        told << request.text;
        return int(mrOk);
    });
    shown.aMatInfo->trigger();
    // The handler refers to the local list, so it is taken out before that list goes away.
    SetMessageDlgHandler(nullptr);
    ASSERT_EQ(told.size(), 1) << "the goods card is not registered here";
    EXPECT_TRUE(told[0].contains(u"TfrmEditMaterials")) << told[0].toStdString();

    // This destroys the dialog that the reference above points to, hence the checks go through the
    // member from here on.
    open(Bolt);
    EXPECT_FALSE(dialog->aMatMove->isEnabled()) << "bolts have no analogues";
    EXPECT_FALSE(dialog->aMatInfo->isEnabled());
}

} // namespace
