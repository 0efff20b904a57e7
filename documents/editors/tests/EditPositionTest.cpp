// The incoming goods position editor on a real server, driven as a user
// would, in the mode in which it edits its opener's positions: new and stored
// rows, the warehouse a goods item goes to, the suggested price, serial
// numbers one row per unit, the stock figures, the scanner mode and rows
// whose price carries a share of spread services.

#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ScaleLabels.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/dialogs/Serials.h"
#include "documents/editors/EditPosition.h"
#include "documents/model/DocModel.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnCalcEdit.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {

// stockRows() seeds warehouses 2 and 3 but not this one. The tests still look it up in the
// warehouse list and expect it on a new row, so it has to be in the base before the seed is
// applied.
constexpr int MainWarehouse = 1;
constexpr int Shop = 2;
constexpr int Store = 3;
constexpr int Nut = 1;
constexpr int Camera = 2;
constexpr int Bolt = 3;
constexpr int Sugar = 4;
constexpr int AmountDigits = -4;
constexpr int Retail = 1;
// Shared by the seed and the scanner test, so that the text put into the search field finds
// exactly the seeded nut.
const QString NutBarcode = QStringLiteral("4820000000017");

// Nuts: 10 came in at 2 each, 3 of them are reserved by an unposted sale.
// Bolts belong to the store by default; cameras are tracked by serial number.
SeedBuilder stockRows()
{
    // Order matters for reading the stock: waybill 1 brings position 101 in and arrive() puts it
    // in stock, then position 201 of the unposted waybill 2 reserves 3 units of it. The result is
    // 10 in stock, 3 reserved and 10 - 3 = 7 free, the figures the stock test expects.
    constexpr int Supplier = 20;
    constexpr int Buyer = 22;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(Shop, "Shop");
    seed.warehouse(Store, "Store");
    seed.goods(Nut, "Nut").with({{"barcode", NutBarcode}, {"producer", "Forge"}});
    seed.goods(Camera, "Camera").with("serials", 1);
    seed.goods(Bolt, "Bolt").with("wid", Store);
    // Sold by weight: its scale labels carry its code and the weight.
    seed.goods(Sugar, "Sugar").with("barcode", "123456");
    // The 50 is a percentage on top of the incoming price: nuts that came in at 2 are suggested at
    // 2 * 1.5 = 3.
    seed.priceType(Retail, "Retail", 50);
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, Nut, 10, 2);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Outgoing, "2024-03-10 10:00", Buyer).with("checked", 0);
    seed.position(201, 2, Nut, 3, 4);
    seed.reserve(101, 201, 3);
    return seed;
}

// The editor with its enabling run on demand.
class EditorUnderTest : public TfrmEditPosition
{
public:
    using TfrmEditPosition::ActionListUpdate;
    using TfrmEditPosition::TfrmEditPosition;
};

// Holds the opener's side of the dialog: doc is the position table the editor writes to, and the
// two spies count what it reports back. A test fills doc with addRow(), calls open(), drives the
// widgets and then reads the outcome through positions(). GoogleTest builds a new fixture object
// for each test, so doc starts empty every time, while the server is shared by the suite.
class IncomingEditor : public AdminSessionTest
{
protected:
    // GoogleTest runs this once per suite, and each fixture derived from this one is a suite of
    // its own, so it runs again for those.
    static void SetUpTestSuite() { startSharedServer(stockRows()); }

    void SetUp() override
    {
        // A fatal failure in the base set-up would otherwise just return here, and the lines below
        // would go on without a session.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        // The base line for all tests of this fixture: no suggested price, a zero price refused,
        // amount 1 for a new row. Tests that need another profile change it before they call
        // open(). The scanner test types no amount and depends on DefAmount being set here.
        InitProfile(own());
        Profile().MatPrecision = AmountDigits;
        Profile().WBInAutoPrice = false;
        Profile().docSettings(1).AllowZero = false;
        Profile().docSettings(1).DefAmount = 1;
    }
    void TearDown() override
    {
        // Both handlers outlive the test object. One left behind, for instance by a test that
        // stopped at a failed assertion, would answer the dialogs of the next test.
        SetModalAnswerer(nullptr);
        SetMessageDlgHandler(nullptr);
        // The editor goes while the session is still up, before the base class takes it down.
        editor.reset();
        AdminSessionTest::TearDown();
    }

    // Opens the editor on doc: id 0 starts a new row, any other id is the posid of a row that
    // addRow() has already put there. A second call in the same test replaces the editor but keeps
    // doc. The new editor is built before the old one is destroyed, so a test that needs the old
    // one gone first has to reset it itself.
    TfrmEditPosition &open(int id, const std::function<void(TfrmEditPosition &)> &prepare = {})
    {
        editor = std::make_unique<EditorUnderTest>();
        editor->PosTable = &doc;
        // Two days after the later seeded waybill, so both the arrival and the reservation lie
        // before the editor's date.
        editor->SetOnDate(QDateTime(QDate(2024, 3, 12), QTime(12, 0)));
        editor->SetCurrID(Profile().BaseCurrID);
        // The default argument is an empty std::function, and calling that would throw. The
        // preparation runs before setid(), so document type, preset warehouse and VAT mode are in
        // place when the row is loaded.
        if (prepare)
            prepare(*editor);
        // The spies are attached before setid(), so a signal sent while the row loads would be
        // counted too.
        written = std::make_unique<QSignalSpy>(editor.get(), &TfrmEditPosition::PositionWritten);
        saved = std::make_unique<QSignalSpy>(editor.get(), &TfrmEditPosition::PositionsSaved);
        editor->setid(id);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return *editor;
    }

    // Puts a row into the opener's table. Call it before open() with the row's posid, because the
    // editor is given nothing but that id.
    void addRow(const DocPos &pos)
    {
        doc.mdDet.append();
        DocPosTable::write(doc.mdDet, pos);
        doc.mdDet.post();
    }

    // Walks the table with its own cursor and leaves it at the end, so call it when the editor is
    // done with the current row.
    QList<DocPos> positions()
    {
        QList<DocPos> rows;
        for (doc.mdDet.first(); !doc.mdDet.eof(); doc.mdDet.next())
            rows.append(DocPosTable::read(doc.mdDet));
        return rows;
    }

    // Types with real key events, so validators and the signals for user edits take part, which
    // setText() would bypass. Selecting everything first makes the text replace the old value. An
    // empty text sends no key and leaves the field as it was.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The number is written in the default locale, with its decimal separator. This overload keeps
    // six significant digits, which is enough for the small values used here.
    static void typeInto(QLineEdit *edit, double value) { typeInto(edit, QLocale().toString(value)); }

    void press(QPushButton *button)
    {
        // A click on a disabled button does nothing, so the enabled states are brought up to date
        // with the typed input first.
        editor->ActionListUpdate();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Answers the serial-number question yes and types `serials` into the serial dialog.
    void enterSerials(const QStringList &serials)
    {
        // The message handler stays set until TearDown(), whereas the modal answerer is removed as
        // soon as the serial dialog has been answered.
        SetMessageDlgHandler([](const MessageDlgRequest &) { return int(mrYes); });
        SetModalAnswerer([serials](QDialog &dialog) {
            // The cast to a reference throws if some other dialog turns up, so the numbers cannot
            // land in the wrong one.
            auto &input = dynamic_cast<TfrmSerials &>(dialog);
            TMemoryDataSet &rows = *input.mdSN;
            int index = 0;
            // The dialog brings its own rows and this loop just fills them in order, so the amount
            // must be entered beforehand. If there are more rows than numbers, value() returns an
            // empty string for the rest.
            for (rows.first(); !rows.eof(); rows.next()) {
                rows.edit();
                rows.fieldByName(u"SN")->setValue(serials.value(index++));
                rows.post();
            }
            dialog.done(mrOk);
        });
        editor->ActionListUpdate();
        // trigger() does nothing on a disabled action, hence the update just before it.
        editor->aSN->trigger();
        SetModalAnswerer(nullptr);
    }

    // Declared before the editor, and so destroyed after it: the editor holds a pointer to doc
    // through PosTable.
    DocModel doc;
    std::unique_ptr<EditorUnderTest> editor;
    std::unique_ptr<QSignalSpy> written;
    std::unique_ptr<QSignalSpy> saved;
};

TEST_F(IncomingEditor, ANewRowIsAppendedWithItsPricesSumsAndGoodsData)
{
    open(0, [](TfrmEditPosition &dialog) { dialog.NDSPayer = true; });
    editor->WMRefresh(Nut, TfrmEditPosition::rcGoods);
    typeInto(editor->edNDS, 20);
    typeInto(editor->edAmount, 3);
    typeInto(editor->edPrice, 100);

    // The typed price includes VAT: 100 / 1.2 = 83.333333 without it. Three units make 250 without
    // VAT and 300 with it, and the difference of 50 is the VAT sum.
    EXPECT_EQ(editor->edPriceNoNDS->text(), QLocale().toString(83.333333, 'f', 6));
    EXPECT_EQ(editor->stSumm->text(), QLocale().toString(250.0, 'f', 2));
    EXPECT_EQ(editor->stSummNDS->text(), QLocale().toString(50.0, 'f', 2));
    EXPECT_EQ(editor->stSummWithNDS->text(), QLocale().toString(300.0, 'f', 2));
    press(editor->btnOK);

    EXPECT_FALSE(editor->isVisible());
    const QList<DocPos> rows = positions();
    ASSERT_EQ(rows.size(), 1);
    // Rows not yet stored on the server carry negative ids; the first one in an empty table gets
    // -1.
    EXPECT_EQ(rows.at(0).posid, -1);
    EXPECT_EQ(rows.at(0).matid, Nut);
    EXPECT_EQ(rows.at(0).matname, QStringLiteral("Nut"));
    EXPECT_EQ(rows.at(0).wid, MainWarehouse);
    EXPECT_EQ(rows.at(0).amount, 3);
    EXPECT_EQ(rows.at(0).price, 100);
    EXPECT_EQ(rows.at(0).nds, 20);
    EXPECT_EQ(rows.at(0).producer, QStringLiteral("Forge"));
    EXPECT_EQ(written->count(), 1);
    EXPECT_EQ(saved->count(), 1);
}

TEST_F(IncomingEditor, AStoredRowIsChangedInPlaceAndApplyKeepsTheDialogOpen)
{
    DocPos stored;
    // An id that a newly appended row would not get here, so finding -7 afterwards shows that the
    // old row was changed and not replaced.
    stored.posid = -7;
    stored.matid = Nut;
    stored.matname = QStringLiteral("Nut");
    stored.wid = Shop;
    stored.amount = 2;
    stored.price = 10;
    stored.fullprice = 10;
    addRow(stored);
    open(-7);
    EXPECT_EQ(editor->cbWHouse->currentData().toInt(), Shop) << "the row's warehouse, not the goods'";
    EXPECT_EQ(editor->edPrice->Value(), 10);
    editor->ActionListUpdate();
    EXPECT_FALSE(editor->aOK->isEnabled()) << "nothing changed yet";

    typeInto(editor->edAmount, 4);
    press(editor->btnApply);

    EXPECT_TRUE(editor->isVisible());
    const QList<DocPos> rows = positions();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).posid, -7);
    EXPECT_EQ(rows.at(0).amount, 4);
    EXPECT_EQ(rows.at(0).wid, Shop);
}

TEST_F(IncomingEditor, EnterLeadsFromTheWarehouseToTheAmountThePriceAndConfirmAndEscapeWritesNothing)
{
    open(0);
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks below make sense only after this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    EXPECT_TRUE(editor->edFindMat->isAncestorOf(QApplication::focusWidget())) << "the goods come first";
    editor->WMRefresh(Nut, TfrmEditPosition::rcGoods);

    editor->cbWHouse->setFocus();
    QTest::keyClick(editor->cbWHouse, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->edAmount);
    QTest::keyClick(editor->edAmount, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->edPrice);
    QTest::keyClicks(editor->edPrice, QStringLiteral("5"));
    // A disabled button cannot take the focus. The update enables OK for the price just typed, so
    // that the next Enter has somewhere to go.
    editor->ActionListUpdate();
    QTest::keyClick(editor->edPrice, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor->btnOK);
    EXPECT_TRUE(editor->isVisible());

    QTest::keyClick(editor->btnOK, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(doc.mdDet.recordCount(), 0);
}

struct WarehouseCase
{
    const char *name;
    WarehouseChoice choice;
    int expected;
};

class WarehousePrecedence : public ::testing::TestWithParam<WarehouseCase>
{
};

TEST_P(WarehousePrecedence, PicksTheWarehouseThatWins)
{
    EXPECT_EQ(IncomingWarehouse(GetParam().choice), GetParam().expected) << GetParam().name;
}

// Each choice lists the opener's preset, whether the user picked a warehouse, whether the row is
// new, the goods' own warehouse and the one shown now, with 0 for none. The rules are tried in
// that order. For example {0, false, true, Store, MainWarehouse} has no preset and no user choice,
// but the row is new and the goods have a warehouse, so Store wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarehousePrecedence,
    ::testing::Values(WarehouseCase{"the preset wins over all", {Shop, true, true, Store, MainWarehouse}, Shop},
                      WarehouseCase{"the user's choice over the goods'", {0, true, true, Store, Shop}, Shop},
                      WarehouseCase{"the goods' own for a new row", {0, false, true, Store, MainWarehouse}, Store},
                      WarehouseCase{"a stored row keeps its own", {0, false, false, Store, Shop}, Shop},
                      WarehouseCase{"goods without one keep the shown", {0, false, true, 0, Shop}, Shop}));

TEST_F(IncomingEditor, ANewRowTakesTheGoodsWarehouseUnlessTheOpenerOrTheUserChoseOne)
{
    open(0);
    editor->WMRefresh(Bolt, TfrmEditPosition::rcGoods);
    EXPECT_EQ(editor->cbWHouse->currentData().toInt(), Store);

    open(0, [](TfrmEditPosition &dialog) { dialog.SetWID(Shop); });
    editor->WMRefresh(Bolt, TfrmEditPosition::rcGoods);
    EXPECT_EQ(editor->cbWHouse->currentData().toInt(), Shop);

    open(0);
    const int main = editor->cbWHouse->findData(MainWarehouse);
    editor->cbWHouse->setCurrentIndex(main);
    // QComboBox sends activated() only when the user picks an item, not on setCurrentIndex(). The
    // test sends it itself, because this is what marks the warehouse as chosen by the user.
    emit editor->cbWHouse->activated(main);
    editor->WMRefresh(Bolt, TfrmEditPosition::rcGoods);
    EXPECT_EQ(editor->cbWHouse->currentData().toInt(), MainWarehouse);
}

struct ConfirmCase
{
    const char *name;
    IncomingInput input;
    bool valid;
};

class ConfirmRules : public ::testing::TestWithParam<ConfirmCase>
{
};

TEST_P(ConfirmRules, DecideWhetherThePositionMayBeWritten)
{
    EXPECT_EQ(IsIncomingInputValid(GetParam().input), GetParam().valid) << GetParam().name;
}

// Each input lists goods, document type, amount, price, VAT rate, whether a zero price is allowed
// and whether the user can type the price. A zero price passes if either it is allowed or the
// field is closed to the user, who could not correct it then. A negative VAT rate fails even with
// zero prices allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmRules,
    ::testing::Values(ConfirmCase{"goods, amount and price", {Nut, idtWaybill, 2, 5, 20, false, true}, true},
                      ConfirmCase{"no goods", {0, idtWaybill, 2, 5, 20, false, true}, false},
                      ConfirmCase{"no amount", {Nut, idtWaybill, 0, 5, 20, false, true}, false},
                      ConfirmCase{"zero price", {Nut, idtWaybill, 2, 0, 20, false, true}, false},
                      ConfirmCase{"zero price allowed", {Nut, idtWaybill, 2, 0, 20, true, true}, true},
                      ConfirmCase{"zero price the user cannot type", {Nut, idtWaybill, 2, 0, 20, false, false}, true},
                      ConfirmCase{"negative VAT", {Nut, idtWaybill, 2, 5, -1, true, true}, false},
                      ConfirmCase{"a contract needs neither", {Nut, idtContractIn, 0, 0, 0, false, true}, true},
                      ConfirmCase{"a supplier order needs neither", {Nut, idtSupplierOrder, 0, 0, 0, false, true},
                                  true},
                      ConfirmCase{"a taxed invoice needs both", {Nut, idtTaxedInvoice, 0, 5, 0, false, true},
                                  false}));

struct PriceCase
{
    const char *name;
    bool autoPrice;
    int autoPriceType;
    double expected;
};

class SuggestedPrice : public IncomingEditor, public ::testing::WithParamInterface<PriceCase>
{
};

TEST_P(SuggestedPrice, FillsThePriceOfANewRow)
{
    const PriceCase &c = GetParam();
    // Set before open(), over the values from SetUp(). WBInPriceType is filled in for all cases,
    // though the expected prices depend on it only where the automatic type is 1.
    Profile().WBInAutoPrice = c.autoPrice;
    Profile().WBInAutoPriceType = c.autoPriceType;
    Profile().WBInPriceType = Retail;
    open(0);
    editor->WMRefresh(Nut, TfrmEditPosition::rcGoods);
    EXPECT_DOUBLE_EQ(editor->edPrice->Value(), c.expected) << c.name;
}

// Nuts came in once, at 2, so the last and the average incoming price are both 2. Type 0 suggests
// that 2 as it is; type 1 adds the 50 percent of the Retail price type and gives 3.
INSTANTIATE_TEST_SUITE_P(Cases, SuggestedPrice,
                         ::testing::Values(PriceCase{"no suggestion asked", false, 0, 0},
                                           PriceCase{"the last incoming price", true, 0, 2},
                                           PriceCase{"the price type over the average incoming price", true, 1,
                                                     3}));

TEST_F(IncomingEditor, ShowsWhatIsInStockWhatIsReservedAndWhatIsFreeApart)
{
    open(0);
    editor->WMRefresh(Nut, TfrmEditPosition::rcGoods);
    const QString &format = CurrentDisplayFormats().AmountFormat;
    // stRemain includes the reserved units, while stRemainAll is what is left after them: 10 - 3 =
    // 7.
    EXPECT_EQ(editor->stRemain->text(), formatNumber(10, format));
    EXPECT_EQ(editor->stRsv->text(), formatNumber(3, format));
    EXPECT_EQ(editor->stRemainAll->text(), formatNumber(7, format));
}

struct SerialCase
{
    const char *name;
    int docType;
    bool storedRow;
    QList<QString> expectedSerials;
};

class SerialRows : public IncomingEditor, public ::testing::WithParamInterface<SerialCase>
{
};

TEST_P(SerialRows, ThreeNumbersBecomeRowsAsTheDocumentKeepsThem)
{
    const SerialCase &c = GetParam();
    // The stored row has to be in the table before open(), which looks it up by its id. Its amount
    // of 3 is what gives the serial dialog three rows.
    if (c.storedRow) {
        DocPos stored;
        stored.posid = -3;
        stored.matid = Camera;
        stored.amount = 3;
        stored.price = 50;
        addRow(stored);
    }
    open(c.storedRow ? -3 : 0, [&c](TfrmEditPosition &dialog) { dialog.SetDocType(c.docType); });
    if (c.storedRow) {
        editor->ActionListUpdate();
        EXPECT_FALSE(editor->edAmount->isEnabled()) << "a stored serial row's amount follows its numbers";
    } else {
        editor->WMRefresh(Camera, TfrmEditPosition::rcGoods);
        typeInto(editor->edAmount, 3);
        typeInto(editor->edPrice, 50);
    }
    enterSerials({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
    // This flag says that the units have a number each. Without it the row counts below would say
    // nothing about how the document type splits them.
    ASSERT_TRUE(editor->SNEachUnit);
    press(editor->btnOK);

    const QList<DocPos> rows = positions();
    QList<QString> serials;
    for (const DocPos &row : rows)
        serials.append(row.sn);
    EXPECT_EQ(serials, c.expectedSerials) << c.name;
    if (rows.size() == 3) {
        for (const DocPos &row : rows)
            EXPECT_EQ(row.amount, 1);
    }
    // PositionWritten comes once for each row, PositionsSaved once for the whole confirmation,
    // however many rows it made.
    EXPECT_EQ(written->count(), rows.size());
    EXPECT_EQ(saved->count(), 1);
}

// The same three numbers end differently: a new waybill row is split into three rows of amount 1,
// a taxed invoice is split as well but drops the numbers, and a supplier order or a row that
// already exists stays single with the numbers joined by "; ".
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialRows,
    ::testing::Values(SerialCase{"incoming waybill: one row per unit", idtWaybill, false, {"A1", "B2", "C3"}},
                      SerialCase{"taxed invoice: rows without numbers", idtTaxedInvoice, false, {"", "", ""}},
                      SerialCase{"supplier order: one row", idtSupplierOrder, false, {"A1; B2; C3"}},
                      SerialCase{"a stored row stays one row", idtWaybill, true, {"A1; B2; C3"}}));

TEST_F(IncomingEditor, LoweringTheAmountKeepsTheFirstSerialsInOneRow)
{
    open(0);
    editor->WMRefresh(Camera, TfrmEditPosition::rcGoods);
    typeInto(editor->edAmount, 3);
    enterSerials({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});

    // The single key replaces the selected 3 at once, so the amount goes straight from 3 to 2. The
    // surplus number C3 is dropped from the end, and the cleared flag means the remaining two are
    // no longer split.
    typeInto(editor->edAmount, 2);

    EXPECT_EQ(editor->edSN->text(), QStringLiteral("A1; B2"));
    EXPECT_FALSE(editor->SNEachUnit);
}

struct ScanCase
{
    const char *name;
    bool autoPrice;
    int expectedRows;
};

class ScannerMode : public IncomingEditor, public ::testing::WithParamInterface<ScanCase>
{
};

TEST_P(ScannerMode, AScannedBarcodeIsSavedOnlyWhenItPassesTheConfirmRules)
{
    const ScanCase &c = GetParam();
    Profile().WBInAutoPrice = c.autoPrice;
    Profile().WBInAutoPriceType = 0;
    open(0);
    editor->edFindMat->SetSearchIndex(TvtMatSearchEdit::BarcodeField);
    editor->cbReuseModal->setChecked(true);
    editor->ActionListUpdate();
    ASSERT_TRUE(editor->cbReuseModal->isVisible());

    // Setting the text stands in for the scanner; no button is pressed, so a row in the table can
    // only come from the scanner mode itself.
    editor->edFindMat->setText(NutBarcode);
    // Lets timers and queued calls run, so that the lookup and a possible save are over before the
    // checks.
    QTest::qWait(50);
    QApplication::processEvents();

    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(doc.mdDet.recordCount(), c.expectedRows) << c.name;
    // After a save the goods field is empty again, ready for the next scan. A refused position
    // keeps the nut, so that the user can add the missing price.
    EXPECT_EQ(editor->edFindMat->GetID(), c.expectedRows == 1 ? 0 : Nut) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScannerMode,
                         ::testing::Values(ScanCase{"with a suggested price: saved, next one ready", true, 1},
                                           ScanCase{"zero price not allowed: waits for the price", false, 0}));

TEST_F(IncomingEditor, TheSearchFieldItemsFollowTheGoodsEditBothWays)
{
    open(0);
    const QList<QRadioButton *> fields = editor->edMatRB->findChildren<QRadioButton *>();
    ASSERT_EQ(fields.size(), editor->edFindMat->SearchNames().size());
    EXPECT_EQ(editor->edMatRB->title(), GetLangText(QStringLiteral("Common"), QStringLiteral("FindParams")));
    // The name field goes by its short caption, on the edit's label too.
    const QString shortName = GetLangText(QStringLiteral("fmInventory"), QStringLiteral("NameShort"));
    // An entry has the form "caption;field". The radio buttons show the part before the semicolon,
    // which is what section() cuts out below.
    EXPECT_EQ(editor->edFindMat->SearchNames().first(), shortName + QStringLiteral(";name"));
    editor->edFindMat->SetSearchIndex(0);
    EXPECT_EQ(editor->edFindMat->findChild<QLabel *>(QStringLiteral("lCaption"))->text(), shortName + u':');
    for (int index = 0; index < fields.size(); ++index) {
        auto *field = editor->edMatRB->findChild<QRadioButton *>(QStringLiteral("edMatRB%1").arg(index));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), editor->edFindMat->SearchNames().at(index).section(u';', 0, 0));
    }

    // The buttons are named after their index in SearchNames(), so edMatRB2 is the third entry,
    // the barcode. Clicking it must move the edit, and setting the index on the edit further down
    // must move the buttons.
    editor->edMatRB->findChild<QRadioButton *>(QStringLiteral("edMatRB2"))->click();
    EXPECT_EQ(editor->edFindMat->SearchIndex(), TvtMatSearchEdit::BarcodeField);
    editor->ActionListUpdate();
    EXPECT_TRUE(editor->cbReuseModal->isVisible()) << "the barcode field offers the scanner mode";

    editor->edFindMat->SetSearchIndex(1);
    EXPECT_TRUE(editor->edMatRB->findChild<QRadioButton *>(QStringLiteral("edMatRB1"))->isChecked());
    editor->ActionListUpdate();
    EXPECT_FALSE(editor->cbReuseModal->isVisible());
}

struct LookCase
{
    const char *name;
    int goods;
    const char *amount;
    const char *price;
    bool goodsMissing;
    bool amountMissing;
    bool priceMissing;
};

class RequiredInputs : public IncomingEditor, public ::testing::WithParamInterface<LookCase>
{
};

TEST_P(RequiredInputs, AreDrawnInTheErrorLookWhileTheyKeepThePositionFromBeingWritten)
{
    const LookCase &c = GetParam();
    open(0);
    if (c.goods != 0)
        editor->edFindMat->SetID(c.goods);
    editor->edAmount->setText(QString::fromLatin1(c.amount));
    editor->edPrice->setText(QString::fromLatin1(c.price));
    editor->ActionListUpdate();
    // The error look is recognised by a style sheet on the input; an input in its normal look has
    // none.
    const auto missing = [](QWidget *input) { return !input->styleSheet().isEmpty(); };
    EXPECT_EQ(missing(editor->edFindMat->editor()), c.goodsMissing);
    EXPECT_EQ(missing(editor->edAmount), c.amountMissing);
    EXPECT_EQ(missing(editor->edPrice), c.priceMissing);

    // Text that is not a number must leave the look as the last update set it, in both directions:
    // an amount marked as missing stays marked, and a good one stays unmarked.
    editor->edAmount->setText(QStringLiteral("abc"));
    editor->ActionListUpdate();
    EXPECT_EQ(missing(editor->edAmount), c.amountMissing) << "an unreadable amount leaves the looks";
}

INSTANTIATE_TEST_SUITE_P(Cases, RequiredInputs,
                         ::testing::Values(LookCase{"nothing", 0, "", "", true, true, true},
                                           LookCase{"everything", Nut, "2", "5", false, false, false},
                                           LookCase{"no amount", Nut, "0", "5", false, true, false},
                                           LookCase{"no price", Nut, "2", "0", false, false, true}),
                         [](const ::testing::TestParamInfo<LookCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores in the
                             // names of cases, so "no amount" becomes "no_amount".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

struct WeightCase
{
    const char *label;
    double weight;
};

class WeightLabels : public IncomingEditor, public ::testing::WithParamInterface<WeightCase>
{
};

TEST_P(WeightLabels, AScaleLabelChoosesTheGoodsAndPutsItsWeightIntoTheAmount)
{
    // Must come before open(), as it sets up the profile so that such labels are read as goods
    // code plus weight.
    UseScaleLabels(Profile());
    open(0);
    editor->edFindMat->SetSearchIndex(TvtMatSearchEdit::BarcodeField);
    editor->edFindMat->setText(QString::fromLatin1(GetParam().label));
    QTest::qWait(50);
    QApplication::processEvents();

    EXPECT_EQ(editor->edFindMat->GetID(), Sugar);
    EXPECT_DOUBLE_EQ(editor->edAmount->Value(), GetParam().weight);
}

// In 2123456012345 the leading 2 is followed by the goods code 123456 and the weight 01234 in
// thousandths, which gives 1.234. The last digit is not part of the weight. The cases cover
// leading zeros (00050 is 0.05) and a large weight (99000 is 99).
INSTANTIATE_TEST_SUITE_P(Cases, WeightLabels,
                         ::testing::Values(WeightCase{"2123456012345", 1.234}, WeightCase{"2123456020005", 2.0},
                                           WeightCase{"2123456000507", 0.05}, WeightCase{"2123456990001", 99.0}),
                         [](const ::testing::TestParamInfo<WeightCase> &info) {
                             return std::string("label") + info.param.label;
                         });

TEST_F(IncomingEditor, HidingTheSerialPanelShrinksTheDialogByItsHeightNowAndAtTheNextOpening)
{
    open(0);
    const int fullHeight = editor->height();
    const int serialsHeight = editor->panSN->height();
    // With a panel of no height the checks on the shrunken dialog would hold without anything
    // being hidden.
    ASSERT_GT(serialsHeight, 0);
    {
        // The scope ends with the block, so this answer applies to the panel chooser alone and not
        // to dialogs opened later.
        const ModalAnswererScope chooser([](QDialog &panels) {
            const QString caption = GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("PanSN"));
            QCheckBox *serials = nullptr;
            for (QCheckBox *box : panels.findChildren<QCheckBox *>()) {
                if (box->text() == caption)
                    serials = box;
            }
            ASSERT_NE(serials, nullptr);
            serials->click();
            auto *confirm = panels.findChild<QPushButton *>(QStringLiteral("btnOK"));
            // The confirm button is not enabled at the moment of the click on the box, and a mouse
            // click on a disabled button would be lost.
            ASSERT_TRUE(QTest::qWaitFor([confirm] { return confirm->isEnabled(); }));
            QTest::mouseClick(confirm, Qt::LeftButton);
        });
        editor->aSetPanels->trigger();
    }
    EXPECT_TRUE(editor->panSN->isHidden());
    EXPECT_EQ(editor->height(), fullHeight - serialsHeight);

    // Destroys the old editor before the next is built. open() alone would do it the other way
    // round, and the new one could miss what the old one keeps on closing.
    editor.reset();
    open(0);
    EXPECT_TRUE(editor->panSN->isHidden());
    EXPECT_EQ(editor->height(), fullHeight - serialsHeight);
}

struct SpreadCase
{
    const char *name;
    const char *typedPrice;
    PurchasePrices expected;
};

class SpreadServices : public IncomingEditor, public ::testing::WithParamInterface<SpreadCase>
{
};

TEST_P(SpreadServices, TheServiceShareIsNeverAddedTwice)
{
    const SpreadCase &c = GetParam();
    // The table needs this extra field before the row is added.
    doc.addPositionField(QStringLiteral("svctoprice"), TFieldType::Integer);
    DocPos stored;
    stored.posid = -1;
    stored.matid = Nut;
    stored.amount = 2;
    stored.fullprice = 100;
    stored.price = 125;
    stored.onvalue = 1;
    addRow(stored);
    open(-1);
    EXPECT_EQ(editor->edPrice->Value(), 100) << "the purchase price as entered";

    typeInto(editor->edAmount, 3);
    // An empty text means that the price stays untouched, so this case changes nothing but the
    // amount.
    if (*c.typedPrice)
        typeInto(editor->edPrice, QString::fromLatin1(c.typedPrice));
    press(editor->btnOK);

    const DocPos row = positions().value(0);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((PurchasePrices{row.price, row.fullprice}), c.expected) << c.name;
}

// The stored row costs 100 as entered and 125 with its share of services, a ratio of 1.25.
// Untouched, it stays at 125 and 100 although the amount changes; adding the share again would
// give 156.25. A new price of 120 takes the same ratio: 120 * 1.25 = 150.
INSTANTIATE_TEST_SUITE_P(Cases, SpreadServices,
                         ::testing::Values(SpreadCase{"price kept", "", {125, 100}},
                                           SpreadCase{"price changed", "120", {150, 120}}));

TEST_F(IncomingEditor, PanelsTheDocumentForcesHiddenAreNotKeptForTheNextRun)
{
    open(0);
    // The user's own choice: summary off, serials on. It is kept even though the dialog is then
    // left through Cancel.
    editor->WMRealignPanels({{editor->panSummary, false}, {editor->panSN, true}});
    press(editor->btnCancel);

    open(0, [](TfrmEditPosition &dialog) { dialog.SetDocType(idtSupplierOrder); });
    // isHidden() reports the panel's own state, whereas isVisible() would also depend on its
    // parents.
    EXPECT_TRUE(editor->panSummary->isHidden()) << "the user's choice";
    EXPECT_TRUE(editor->panSN->isHidden());
    EXPECT_TRUE(editor->PanAddProps->isHidden());
    // A choice made while the order forces other panels hidden must still be kept, without taking
    // the forced state along. The last opening checks both halves.
    editor->WMRealignPanels({{editor->panSummary, true}});
    press(editor->btnCancel);

    open(0);
    EXPECT_FALSE(editor->panSN->isHidden()) << "the order's forced state was not kept";
    EXPECT_FALSE(editor->panSummary->isHidden());
}

// Stands in for the goods card, which this build lacks: it keeps what its opener handed it.
class GoodsCardSpy : public TBaseDlg
{
public:
    // Static, because the card is created through the form registry and the test holds no pointer
    // to it; the values remain readable after the card has closed.
    inline static int shownId = 0;
    inline static bool readOnly = false;

    void setid(int id) override { shownId = id; }
    void SetCanModify(bool value) override { readOnly = !value; }
};

TEST_F(IncomingEditor, TheGoodsCardOpensReadOnlyByItsClassNameOnlyWithGoodsChosen)
{
    const QString card = QStringLiteral("TfrmEditMaterials");
    // The registry lives as long as the process, so the card is added only if the name is still
    // free.
    if (!Forms().find(card))
        Forms().add(FormInfo::of<GoodsCardSpy>(card));
    // Closes the card as soon as it is shown; otherwise its modal loop would hold up the test.
    // TearDown() removes the answerer.
    SetModalAnswerer([](QDialog &dialog) { dialog.done(mrCancel); });
    open(0);

    QTest::mouseClick(editor->btnInfo, Qt::LeftButton);
    EXPECT_EQ(GoodsCardSpy::shownId, 0) << "no goods, no card";
    editor->WMRefresh(Nut, TfrmEditPosition::rcGoods);
    QTest::mouseClick(editor->btnInfo, Qt::LeftButton);

    EXPECT_EQ(GoodsCardSpy::shownId, Nut);
    EXPECT_TRUE(GoodsCardSpy::readOnly);
}

} // namespace
