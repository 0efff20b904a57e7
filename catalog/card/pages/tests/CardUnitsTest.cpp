// The goods card with its page units on a real server: several goods edited
// at once, the analogues, a new bundle with a picture whose failed save keeps
// nothing and stores everything once on the next confirm, the VAT rule saved
// with the item row, and the barcode beside its input.

#include "catalog/tests/CatalogDialogFixture.h"

#include "catalog/card/EditMaterials.h"
#include "catalog/card/pages/BundlePage.h"
#include "catalog/card/pages/CardAnalogues.h"
#include "catalog/card/pages/CardBarCode.h"
#include "catalog/card/pages/CardBundle.h"
#include "catalog/card/pages/CardPages.h"
#include "catalog/card/pages/CardPictures.h"
#include "catalog/card/pages/CardTaxes.h"
#include "catalog/card/pages/PicturesPage.h"
#include "catalog/card/pages/TaxPage.h"
#include "core/data/ProviderCalls.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/fmTreeSelector.h"
#include "kit/search/vtMatSearchEdit.h"
#include "kit/widgets/dnCalcEdit.h"
#include "kit/widgets/kxImgList.h"
#include "kit/widgets/xBarCode.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/client/UserInput.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Exercises the goods card as a user would and checks what ends up on the server. The fixture
// seeds one server for the suite and logs in as administrator for each test; open() then builds a
// card, the test works its inputs or a page unit fetched with unitOf(), and confirm() clicks OK.
// Results are read back through `other`, not from the card, so a value the card merely shows
// cannot pass for a stored one. The current card lives in `dialog`, and opening another destroys
// it together with the references and tree nodes taken from it.
constexpr int Pieces = 1;
constexpr int CardUnitsTools = 10;
constexpr int Paint = 12;
constexpr int Hammer = 100;
constexpr int CardUnitsSaw = 101;
constexpr int Chisel = 102;
constexpr int Brush = 104;
constexpr int Wales = 5;
constexpr int Scotland = 6;
constexpr int Entrant = 43;
// Used twice: hashed into the seeded user row and typed in plain form at login, so both must come
// from this one constant.
const QString EntrantPassword = QStringLiteral("entrant-secret");

// The tests rely on the gaps in these rows as much as on their values. Hammer alone has a weight
// and a country, Chisel has no producer, and no item has a size or a VAT rule of its own.
SeedBuilder cardRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Crown", "CRN");
    seed.measure(Pieces, "piece", "pcs").with("def", 1);
    seed.row("countries").with({{"cid", Wales}, {"name", QStringLiteral("Wales")}});
    seed.row("countries").with({{"cid", Scotland}, {"name", QStringLiteral("Scotland")}});
    // The rule sits on the group and not on its goods, which is what makes the VAT test find Saw
    // with a rule taken from the group.
    seed.goodsGroup(CardUnitsTools, "Tools").with("nds", 7);
    seed.goodsGroup(Paint, "Paint");
    seed.goods(Hammer, "Hammer", CardUnitsTools)
        .with({{"artikul", QStringLiteral("H-1")}, {"num", 1}, {"cid", Wales}, {"producer", QStringLiteral("Forge")},
               {"weight", 0.75}});
    seed.goods(CardUnitsSaw, "Saw", CardUnitsTools).with({{"artikul", QStringLiteral("S-1")}, {"num", 2}, {"producer", QStringLiteral("Mill")}});
    seed.goods(Chisel, "Chisel", CardUnitsTools).with({{"artikul", QStringLiteral("C-1")}, {"num", 3}});
    seed.goods(Brush, "Brush", Paint).with({{"artikul", QStringLiteral("B-1")}, {"num", 1}});
    seed.user(Entrant, QStringLiteral("entrant"))
        .with(QStringLiteral("pass"), TestServer::passwordHash(EntrantPassword));
    // View and insert only. The entrant's save of a new bundle must therefore get by without any
    // step that needs a further right.
    seed.grant(Entrant, QStringLiteral("TfmMaterials"), SeedBuilder::View | SeedBuilder::Insert);
    // Two web shops and two languages: the first shop publishes in English only,
    // the second in none.
    seed.row("webshops").with({{"id", 1}, {"name", QStringLiteral("Corner shop")}});
    seed.row("webshops").with({{"id", 2}, {"name", QStringLiteral("Dormant shop")}});
    // A parent of 0 means a root and is stored as a null parentid: node(900, ..., 0, ...) gets
    // null, node(901, ..., 900, ...) gets 900.
    const auto node = [&seed](int id, const char *name, int parent, int pos, int data) {
        seed.row("customtree").with({{"id", id}, {"treeid", 900}, {"ownertype", 1001}, {"name", QString::fromLatin1(name)},
                                     {"pos", pos}, {"data", data}}).with("parentid", parent ? QVariant(parent) : QVariant());
    };
    // One root holds the two languages, and each language has a single child with the readable
    // name. The card's tree is expected to show that child's name, "English", and not "ENG".
    node(900, "WebShopsLangList", 0, 0, 0);
    node(901, "ENG", 900, 0, 3);
    node(902, "English", 901, 0, 0);
    node(903, "ESP", 900, 1, 4);
    node(904, "Spanish", 903, 0, 0);
    // The first shop has 1 for language node 901 and 0 for 903, so it publishes in English only.
    // The second shop has no rows here at all, which must count as publishing in nothing.
    seed.row("ctint").with({{"id", 1}, {"ctnodeid", 901}, {"ownerid", 1}, {"cid", 0}, {"data", 1}});
    seed.row("ctint").with({{"id", 2}, {"ctnodeid", 903}, {"ownerid", 1}, {"cid", 0}, {"data", 0}});
    return seed;
}

// Finds a page unit by its type among those the card holds. The card keeps ownership, so the
// reference is good only until the next open() replaces the card.
template<typename Unit>
Unit &unitOf(const TfrmEditMaterials &card)
{
    for (const auto &page : card.Pages()) {
        if (auto *unit = dynamic_cast<Unit *>(page.get()))
            return *unit;
    }
    // Throwing ends the test with a clear reason; a null result would have to be checked by every
    // caller.
    throw std::logic_error("the card has no such unit");
}

// Fixture for the card with its page units. The base class supplies the server, the connections
// and the recorded messages; this class adds opening, confirming and reading back.
class CardUnits : public CatalogDialogTest<TfrmEditMaterials>
{
protected:
    static void SetUpTestSuite()
    {
        // Done once for the suite and before any test builds a card, since unitOf() can only find
        // units the card was given.
        RegisterCardPages();
        startSharedServer(cardRows());
    }
    void SetUp() override
    {
        CatalogDialogTest::SetUp();
        // Administrator is the default user. A test about fewer rights logs in again before it
        // opens a card.
        logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    }

    // Shows a card for item `id`, or for a new one when `id` is 0. A non-empty `ids` such as
    // "100,101" turns it into a card for several goods, with `id` as the focused one. The previous
    // card is destroyed here, so references from an earlier call must not be used afterwards.
    TfrmEditMaterials &open(int id, int groupId, int kind = mkGoods, const QString &ids = QString())
    {
        dialog = std::make_unique<TfrmEditMaterials>();
        // Group, caller and date are given before setid(), so the card already has them when it
        // learns which item it is for.
        dialog->SetGrpID(groupId);
        dialog->SetParentName(QStringLiteral("fmMaterials"));
        dialog->SetOnDate(QDateTime(QDate(2026, 7, 15), QTime(12, 0)));
        // The kind is used directly as an index into the type list and matters only for new items
        // and groups. For a stored item such as open(Hammer, ...) the argument is ignored and the
        // list is left alone.
        if (id == 0 || kind == mkGroup)
            dialog->cbType->setCurrentIndex(kind);
        dialog->setid(id);
        if (!ids.isEmpty())
            dialog->SetIDs(ids);
        dialog->show();
        // Entering and leaving inputs needs the focus of an active window.
        dialog->activateWindow();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this method
        // has to return a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    void confirm() { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }
    // Replaces the message hook with one that records each request and gives a fixed answer. It
    // does not clear `messages`, so the counts in a test keep adding up across calls.
    void answerMessages(int answer)
    {
        shell.onMessage = [this, answer](const MessageDlgRequest &request) {
            messages.append(request);
            return answer;
        };
    }

    // Stored columns of goods `matid`, joined by "|"; "null" for none.
    QString stored(int matid, const QString &columns)
    {
        // The whole statement goes to the server as the macro `sql`, and the columns come back in
        // the order asked for. With the seeded rows, stored(Hammer, "cid, weight") gives
        // "5|0.7500": decimals arrive with four places, so expected strings must be written that
        // way.
        auto sql = ProviderDataSet(*other, QStringLiteral("pSQL"));
        sql->Macros().createParam(TFieldType::String, QStringLiteral("sql"))
            .setValue(QStringLiteral("select %1 from materials where matid = %2").arg(columns).arg(matid));
        sql->open();
        QStringList values;
        for (int field = 0; field < sql->fieldCount(); ++field)
            values.append(sql->field(field)->isNull() ? QStringLiteral("null") : sql->field(field)->asString());
        return values.join(u'|');
    }
};

// ---- several goods at once ----

TEST_F(CardUnits, SeveralGoodsOpenEmptyAndTakeOnlyTheFieldsTheUserChanged)
{
    // Hammer is the focused item and Saw the second one. Chisel is left out of the list on
    // purpose, to show at the end that goods outside it stay as they were.
    TfrmEditMaterials &card = open(Hammer, CardUnitsTools, mkGoods, QStringLiteral("%1,%2").arg(Hammer).arg(CardUnitsSaw));
    EXPECT_TRUE(card.windowTitle().endsWith(u">")) << card.windowTitle().toStdString();
    EXPECT_TRUE(card.windowTitle().contains(u"<2 ")) << card.windowTitle().toStdString();
    EXPECT_TRUE(card.edName->text().isEmpty());
    EXPECT_FALSE(card.edName->isEnabled());
    EXPECT_FALSE(card.edArtikul->isEnabled());
    EXPECT_EQ(card.Node(MatCardNode::Prices), nullptr);
    EXPECT_EQ(card.Node(MatCardNode::Analogues), nullptr);
    EXPECT_TRUE(card.cbProducer->currentText().isEmpty());

    // Values for several goods are only offered. Entering the weight shows Hammer's 0.75, and
    // moving on without a change has to clear it, or Saw would get a weight nobody chose.
    card.edWeight->setFocus();
    EXPECT_EQ(card.edWeight->Value(), 0.75) << "entering offers the focused item's weight";
    card.edSize->setFocus();
    EXPECT_TRUE(card.edWeight->text().isEmpty()) << "leaving it untouched empties it again";
    EXPECT_FALSE(card.edSize->text().isEmpty() && card.edSize->Value() != 0) << "the hammer has no size to offer";

    card.edWeight->setFocus();
    // Enter accepts the offered value without typing. The star on the label marks the field as one
    // that will be written, and from then on leaving it no longer clears it.
    QTest::keyClick(card.edWeight, Qt::Key_Return);
    EXPECT_TRUE(card.findChild<QLabel *>(QStringLiteral("lWeight"))->text().endsWith(u" *"))
        << "Enter takes the value offered";
    card.edSize->setFocus();
    EXPECT_EQ(card.edWeight->Value(), 0.75) << "a changed field keeps its value";

    card.lcbCountries->setFocus();
    EXPECT_EQ(card.lcbCountries->KeyValue(), Wales);
    card.lcbCountries->SetKeyValue(Scotland);
    EXPECT_TRUE(card.findChild<QLabel *>(QStringLiteral("lCountry"))->text().endsWith(u" *"));

    card.cbProducer->setFocus();
    // Selecting everything first makes the typed text replace the producer offered from Hammer.
    // The apostrophe checks that the name reaches the database unharmed, as it would end a quoted
    // SQL string.
    card.cbProducer->lineEdit()->selectAll();
    QTest::keyClicks(card.cbProducer->lineEdit(), QStringLiteral("O'Neill & Sons"));
    confirm();
    EXPECT_FALSE(card.isVisible()) << messageTexts().join(u'\n').toStdString();

    // Three fields were changed and must be equal in both goods. The size was entered but not
    // accepted, so it stays null, and the locked name and article keep each item's own value.
    EXPECT_EQ(stored(Hammer, QStringLiteral("name, producer, cid, weight, msize")),
              QStringLiteral("Hammer|O'Neill & Sons|%1|0.7500|null").arg(Scotland));
    EXPECT_EQ(stored(CardUnitsSaw, QStringLiteral("name, artikul, producer, cid, weight, msize")),
              QStringLiteral("Saw|S-1|O'Neill & Sons|%1|0.7500|null").arg(Scotland));
    EXPECT_EQ(stored(Chisel, QStringLiteral("producer, cid")), QStringLiteral("null|null"));
}

TEST_F(CardUnits, SeveralGoodsConfirmedWithNothingChangedWriteNothing)
{
    // Compared with the same columns after the confirm, so the test does not depend on what the
    // row holds at this point.
    const QString before = stored(Brush, QStringLiteral("name, producer, cid, weight, barcode, grpid"));
    TfrmEditMaterials &card = open(Brush, Paint, mkGoods, QStringLiteral("%1,%2").arg(Brush).arg(Chisel));
    card.edBarCode->setFocus();
    card.edWeight->setFocus();
    // Tells the card that something was modified although no field was. Confirming must then go by
    // the changed fields alone and find nothing to write.
    card.DataModified();
    confirm();
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(stored(Brush, QStringLiteral("name, producer, cid, weight, barcode, grpid")), before);
}

// ---- analogues ----

TEST_F(CardUnits, AnaloguesAreChosenOnTheirOwnPagesAndStoredWithTheItem)
{
    TfrmEditMaterials &card = open(Chisel, CardUnitsTools);
    CardAnalogues &analogues = unitOf<CardAnalogues>(card);
    answerMessages(mrOk);

    analogues.aMCNewExecute();
    EXPECT_EQ(card.pcMain->currentIndex(), int(MatCardPageIndex::tsMatChange));
    // The row added by the first call still has no goods, and only one such row may exist at a
    // time.
    analogues.aMCNewExecute();
    ASSERT_EQ(messages.size(), 1) << "a second empty analogue is refused";
    // A refused choice must leave the row empty, hence the check for 0 below. The same row then
    // takes Hammer without another call to add one.
    analogues.edMCMat->SetID(Chisel);
    EXPECT_EQ(messages.size(), 2) << "the item itself is refused";
    EXPECT_EQ(analogues.mdMC->fieldByName(u"matid")->asInteger(), 0);

    analogues.edMCMat->SetID(Hammer);
    analogues.memMCNotes->setPlainText(QStringLiteral("heavier"));
    EXPECT_EQ(card.Node(MatCardNode::Analogues)->child(0)->text(ncCaption), u"Hammer");
    analogues.aMCNewExecute();
    // This is the second row. Hammer is refused because the first row has it, and Saw then fills
    // the row, which makes two in all.
    analogues.edMCMat->SetID(Hammer);
    EXPECT_EQ(messages.size(), 3) << "goods listed already are refused";
    analogues.edMCMat->SetID(CardUnitsSaw);
    EXPECT_EQ(analogues.mdMC->recordCount(), 2);
    confirm();
    EXPECT_FALSE(card.isVisible()) << messageTexts().join(u'\n').toStdString();

    auto rows = OpenProvider(*other, QStringLiteral("pMatChange_Get"), {{QStringLiteral("matid"), Chisel}});
    ASSERT_EQ(rows->recordCount(), 2);
    ASSERT_TRUE(rows->locate(QStringLiteral("id"), {Hammer}));
    EXPECT_EQ(rows->fieldByName(u"notes")->asString(), u"heavier");

    // From here on the first card and its unit are gone. The new card has to build its nodes from
    // what the server stored.
    TfrmEditMaterials &again = open(Chisel, CardUnitsTools);
    CardAnalogues &reread = unitOf<CardAnalogues>(again);
    ASSERT_EQ(again.Node(MatCardNode::Analogues)->childCount(), 2);
    again.tvMain->setCurrentItem(again.Node(MatCardNode::Analogues)->child(1));
    // Read before the deletion, while the row belonging to the selected node is still there.
    const QString focused = reread.mdMC->fieldByName(u"name")->asString();
    answerMessages(mrYes);
    reread.aMCDelExecute();
    EXPECT_EQ(again.tvMain->currentItem(), again.Node(MatCardNode::Analogues)->child(0))
        << "the node before the deleted one takes the focus";
    confirm();
    rows = OpenProvider(*other, QStringLiteral("pMatChange_Get"), {{QStringLiteral("matid"), Chisel}});
    ASSERT_EQ(rows->recordCount(), 1);
    // Which analogue came second is left open; the test only needs the remaining one to differ
    // from the one deleted.
    EXPECT_NE(rows->fieldByName(u"name")->asString(), focused);
}

// ---- a new bundle with a picture ----

TEST_F(CardUnits, AFailedSaveOfANewBundleKeepsNothingAndTheNextConfirmStoresItOnce)
{
    TfrmEditMaterials &card = open(0, CardUnitsTools, mkBundle);
    typeInto(card.edName, QStringLiteral("Paint set"));
    typeInto(card.edArtikul, QStringLiteral("PS-1"));
    unitOf<CardPictures>(card).page()->kxImgList1->AddImageFromStream(jpegOf(Qt::darkCyan), -1);
    BundlePage &bundle = *unitOf<CardBundle>(card).page();
    bundle.aBundleAddExecute();
    // Rows in the picker carry a letter before the goods id, so Brush with id 104 is found as
    // "m104".
    ASSERT_TRUE(bundle.picker()->mdMain.locate(QStringLiteral("id"), {QStringLiteral("m%1").arg(Brush)}));
    // The selection is passed as the record number of the picker's current row, so the locate
    // above has to come first.
    bundle.WMTreeSelect(bundle.picker()->mdMain.recNo());

    answerMessages(mrOk);
    confirm();
    ASSERT_EQ(messages.size(), 1) << "a component without a quantity is refused by the server";
    EXPECT_TRUE(card.isVisible());
    // Looked up by article, because the test has no id for an item that was never stored.
    auto named = ProviderDataSet(*other, QStringLiteral("pSQL"));
    named->Macros().createParam(TFieldType::String, QStringLiteral("sql"))
        .setValue(QStringLiteral("select matid from materials where artikul = 'PS-1'"));
    named->open();
    EXPECT_EQ(named->recordCount(), 0) << "nothing of the bundle is kept";

    // Column 2 of the component's row holds its quantity, the value whose absence made the first
    // save fail.
    bundle.tvBundles->topLevelItem(0)->child(0)->setData(2, Qt::EditRole, 3.0);
    confirm();
    EXPECT_FALSE(card.isVisible()) << messageTexts().join(u'\n').toStdString();
    // Reopening runs the same query again; without it the data set would still show the empty
    // result from before.
    named->close();
    named->open();
    ASSERT_EQ(named->recordCount(), 1);
    const int kit = named->fieldByName(u"matid")->asInteger();
    auto parts = OpenProvider(*other, QStringLiteral("pBundle_Get"), {{QStringLiteral("bundleid"), kit}});
    // Exactly one component, and below exactly one picture, show that the failed attempt left
    // nothing behind for the second to double.
    ASSERT_EQ(parts->recordCount(), 1);
    EXPECT_EQ(parts->fieldByName(u"itemid")->asInteger(), Brush);
    EXPECT_DOUBLE_EQ(parts->fieldByName(u"quantity")->asFloat(), 3);
    EXPECT_EQ(OpenProvider(*other, QStringLiteral("Blobs_Get"), {{QStringLiteral("ownerid"), kit}})->recordCount(), 1);
}

TEST_F(CardUnits, AUserWhoMayOnlyAddGoodsSavesANewBundleWithItsPages)
{
    // Takes the place of the administrator's login from SetUp(), so the card opened next works
    // with view and insert rights only.
    logInAs(QStringLiteral("entrant"), EntrantPassword);
    TfrmEditMaterials &card = open(0, Paint, mkBundle);
    typeInto(card.edName, QStringLiteral("Empty set"));
    typeInto(card.edArtikul, QStringLiteral("ES-1"));
    confirm();
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_FALSE(card.isVisible()) << "the pages drop nothing stored for a new item";
}

// ---- VAT ----

TEST_F(CardUnits, TheVatRuleIsSavedWithTheItemRow)
{
    // A confirm without changes comes first: the group's rule shown on the page must not be copied
    // into the item's own column.
    open(CardUnitsSaw, CardUnitsTools);
    confirm();
    EXPECT_EQ(stored(CardUnitsSaw, QStringLiteral("nds")), u"null") << "an inherited rule stays inherited";

    TfrmEditMaterials &card = open(CardUnitsSaw, CardUnitsTools);
    TaxPage &taxes = *unitOf<CardTaxes>(card).page();
    EXPECT_EQ(taxes.state().note, VatNote::FromGroup);
    // The click gives Saw a rule of its own, so the column is no longer null after the save.
    taxes.chbNDS->click();
    confirm();
    EXPECT_EQ(stored(CardUnitsSaw, QStringLiteral("nds")), u"-1.0000");
}

// ---- web shops ----

TEST_F(CardUnits, TheWebNodeListsTheShopsWithTheLanguagesTheyPublishIn)
{
    TfrmEditMaterials &card = open(Hammer, CardUnitsTools);
    // This node belongs to the current card and dies with it when the group is opened at the end,
    // so the last check asks `dialog` again.
    QTreeWidgetItem *web = card.Node(MatCardNode::Web);
    ASSERT_TRUE(web);
    ASSERT_EQ(web->childCount(), 1) << "a shop publishing in no language has no node";
    EXPECT_EQ(web->child(0)->text(ncCaption), u"Corner shop");
    ASSERT_EQ(web->child(0)->childCount(), 1);
    EXPECT_EQ(web->child(0)->child(0)->text(ncCaption), u"English");
    EXPECT_EQ(card.PageOf(web->child(0)->child(0)), MatCardPageIndex::tsWWW);

    open(CardUnitsTools, 0, mkGroup);
    EXPECT_EQ(dialog->Node(MatCardNode::Web), nullptr) << "a group has no web data";
}

// ---- barcode ----

TEST_F(CardUnits, TheBarcodeShowsWhileTypedAndIsMadeFromTheArticle)
{
    TfrmEditMaterials &card = open(CardUnitsSaw, CardUnitsTools);
    CardBarCode &barcode = unitOf<CardBarCode>(card);
    // Three states are checked in turn: no text hides the picture, "12345" shows it with a red
    // error since it cannot be drawn, and a generated code can be drawn.
    typeInto(card.edBarCode, QString());
    EXPECT_FALSE(barcode.bcMain->isVisible());
    typeInto(card.edBarCode, QStringLiteral("12345"));
    EXPECT_TRUE(barcode.bcMain->isVisible());
    EXPECT_FALSE(barcode.bcMain->isDrawable());
    EXPECT_EQ(barcode.bcMain->ErrorTextColor(), TColors::clRed);
    // The generated code replaces the unusable "12345" in the input, and the picture follows it
    // without further typing.
    QTest::mouseClick(barcode.btnGenBarCode, Qt::LeftButton);
    EXPECT_EQ(card.edBarCode->text(), u"0831456789012") << "made from the article S-1";
    EXPECT_TRUE(barcode.bcMain->isDrawable());
}

} // namespace
