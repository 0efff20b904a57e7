// The goods card on a real server: goods, groups and bundles loaded and saved
// as the user typed them, their places in their groups, the price rules per
// price type, the save's one transaction with the page units inside it, and
// what a user without the price right sees.

#include "catalog/tests/CatalogDialogFixture.h"

#include "catalog/card/EditMaterials.h"
#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ModalOpeners.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/dnPopupTreeEdit.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"
#include "testsupport/client/UserInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <stdexcept>

namespace {

// Drives the card as a user does, with clicks and typed text, and judges it by what the server
// holds afterwards. A test logs in, opens a card through the fixture's `open` or `openCopy`,
// changes its inputs and confirms or applies. The expected rows are then read with provider calls
// on `other`, as joined texts that compare in one step. The static members of RecordingPage are
// the state that tests and cards share: SetUp clears them before a test sets its own, and cards
// opened afterwards append to them. The ids below tie the seeded rows to the expected texts.
constexpr int Crown = 1;
constexpr int Euro = 2;
constexpr int Pieces = 1;
constexpr int Kilograms = 2;
constexpr int MainWarehouse = 1;
constexpr int Store = 2;
constexpr int Wales = 5;
constexpr int Scotland = 6;
constexpr int Retail = 1;
constexpr int Wholesale = 2;
constexpr int Dealer = 3;
constexpr int Tools = 10;
constexpr int HandTools = 11;
constexpr int Paint = 12;
constexpr int Empty = 13;
// Goods ids start at 100 and group ids at 10, so an expected text that names a group cannot be met
// by a goods id, or the other way round.
constexpr int Hammer = 100;
constexpr int Saw = 101;
constexpr int Chisel = 102;
constexpr int Kit = 103;
constexpr int Brush = 104;
constexpr int Drill = 105;
constexpr int Roller = 106;
constexpr int Tray = 107;
constexpr int Clerk = 42;
const QString ClerkPassword = QStringLiteral("clerk-secret");
constexpr int Entrant = 43;
const QString EntrantPassword = QStringLiteral("entrant-secret");

// Hand tools lie under Tools; Tools sets Wholesale to 25 % over the base
// price, and the drill sets Retail to 40 % itself. Dealer derives from
// Wholesale. The brush has a fixed Wholesale price in euros and no Dealer
// price at all. The clerk may edit goods but not see prices.
SeedBuilder cardRows()
{
    SeedBuilder seed;
    seed.baseCurrency(Crown, "Crown", "CRN");
    seed.currency(Euro, "Euro", "EUR");
    // The `def` mark is what a new card's measure comes from: the tests expect Pieces to be
    // preselected and Kilograms to need a choice.
    seed.measure(Pieces, "piece", "pcs").with("def", 1);
    seed.measure(Kilograms, "kilogram", "kg");
    seed.warehouse(Store, "Store");
    seed.row("countries").with({{"cid", Wales}, {"name", QStringLiteral("Wales")}});
    seed.row("countries").with({{"cid", Scotland}, {"name", QStringLiteral("Scotland")}});
    seed.priceType(Retail, "Retail", 30).with("num", 1);
    seed.priceType(Wholesale, "Wholesale", 10).with("num", 2);
    // Dealer standing on Wholesale is also one half of a circle: a rule that puts Wholesale over
    // Dealer closes it, which the test of a price type computed from itself relies on.
    seed.priceTypeAbove(Dealer, "Dealer", 5, Wholesale).with("num", 3);
    seed.goodsGroup(Tools, "Tools");
    seed.goodsGroup(HandTools, "Hand tools", Tools);
    seed.goodsGroup(Paint, "Paint");
    seed.goodsGroup(Empty, "Empty");
    // This differs from Wholesale's own 10 %, so the percentage on the drill's card tells which of
    // the two rules won: 25 is the group's, 10 would be the price type's.
    seed.row("matgroupprices").with({{"grpid", Tools}, {"ptypeid", Wholesale}, {"onvalue", 25}, {"extratype", 0}});
    // The hammer has its references filled in. The tests of the reference buttons expect its keys,
    // measure 1, warehouse 2, group 11 and country 5, in the request to the picker, so a change
    // here must be made there too.
    seed.goods(Hammer, "Hammer", HandTools)
        .with({{"artikul", QStringLiteral("H-1")}, {"num", 1}, {"wid", Store}, {"cid", Wales}, {"producer", QStringLiteral("Forge")},
               {"weight", 0.75}, {"barcode", QStringLiteral("4006381333931")}, {"minreserv", 2}, {"demandcat", 1},
               {"labeldescr", QStringLiteral("Steel hammer")}, {"notes", QStringLiteral("Heavy")}});
    // The saw has no warehouse on purpose of its expected text: after its move to another group
    // the test reads "null" in that place.
    seed.goods(Saw, "Saw", HandTools).with({{"artikul", QStringLiteral("S-1")}, {"num", 2}});
    seed.goods(Chisel, "Chisel", HandTools).with({{"artikul", QStringLiteral("C-1")}, {"num", 3}});
    // A `typeid` of 1 is what makes the card open this row as a bundle; the goods rows that leave
    // it out open as plain goods.
    seed.goods(Kit, "Tool kit", Tools).with({{"artikul", QStringLiteral("K-1")}, {"num", 1}, {"typeid", 1}});
    seed.goods(Drill, "Drill", Tools).with({{"artikul", QStringLiteral("D-1")}, {"num", 2}});
    seed.row("matprices").with({{"matid", Drill}, {"ptypeid", Retail}, {"onvalue", 40}, {"extratype", 0}});
    // Brush, Roller and Tray hold places 1, 2 and 3 in their group without a gap, so a copy put
    // after the brush has to push the other two down.
    seed.goods(Brush, "Brush", Paint).with({{"artikul", QStringLiteral("B-1")}, {"num", 1}});
    seed.goods(Roller, "Roller", Paint).with({{"artikul", QStringLiteral("R-1")}, {"num", 2}});
    seed.goods(Tray, "Tray", Paint).with({{"artikul", QStringLiteral("T-1")}, {"num", 3}});
    seed.fixedPrice(Brush, Wholesale, 12.5, Euro);
    // With `dis` at 1 the row says that the price type does not apply to the brush. It is a stored
    // rule of its own, unlike having no row, where the group's or the price type's rule holds.
    seed.row("matprices").with({{"matid", Brush}, {"ptypeid", Dealer}, {"onvalue", 0}, {"extratype", 0}, {"dis", 1}});
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.allowWarehouses(Clerk, {MainWarehouse, Store});
    seed.grant(Clerk, QStringLiteral("TfmMaterials"), SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    // A grant of 0 carries none of the rights, so the clerk has a row for the price right and
    // still lacks it.
    seed.grant(Clerk, QStringLiteral("f_ShowPrices"), 0);
    seed.user(Entrant, QStringLiteral("entrant"))
        .with(QStringLiteral("pass"), TestServer::passwordHash(EntrantPassword));
    seed.allowWarehouses(Entrant, {MainWarehouse});
    // Without Modify the entrant may insert goods, while a change of a stored row is refused by
    // the server.
    seed.grant(Entrant, QStringLiteral("TfmMaterials"), SeedBuilder::View | SeedBuilder::Insert);
    return seed;
}

// A stored value as text: numbers without trailing zeros, "null" for none.
QString textOf(const TField *field)
{
    // Null is told apart first, so a value that was not set does not read like 0 or an empty
    // string.
    if (field->isNull())
        return QStringLiteral("null");
    switch (field->dataType()) {
    case TFieldType::Decimal:
    case TFieldType::Float:
        // QString::number gives at most six significant digits by default, so 40.00 becomes "40"
        // and 99.50 becomes "99.5". A longer number would come out rounded, so expected values
        // must stay short.
        return QString::number(field->asFloat());
    default:
        return field->asString();
    }
}

// Clicks a check box or radio button on its box, where a wide one takes clicks.
void clickBox(QAbstractButton *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// A page unit that records what the card asks of it, and can refuse the save
// or fail inside it.
class RecordingPage : public MatCardPage
{
public:
    explicit RecordingPage(TfrmEditMaterials &card) : MatCardPage(card) {}

    // The page is built by the factory that SetUp registers, so a test has no page object to ask.
    // Static members let it set the behaviour before the card opens and read the calls after the
    // card has closed. Cards opened in the same test add to the same list.
    static inline QStringList calls;
    static inline bool refuses = false;
    // Counts down by one per failed save: with 1, the first save throws and the next one goes
    // through.
    static inline int failuresLeft = 0;
    // An invalid QVariant means that the page leaves the card's value as it is.
    static inline QVariant nds;

    void Load(const MatCardLoad &load) override { calls.append(QStringLiteral("Load %1").arg(load.id)); }
    bool Check() override
    {
        // Recorded before the answer, so a refused save shows up in the list as well.
        calls.append(QStringLiteral("Check"));
        return !refuses;
    }
    void RecordParams(ProviderParams &params) const override
    {
        // The entries are bound by reference, so the assignment changes the card's own parameters.
        // An existing "nds" entry is overwritten and none is added. The call is not written to
        // `calls`, which is why the expected sequences do not name it.
        for (auto &[name, value] : params) {
            if (name == u"nds" && nds.isValid())
                value = nds;
        }
    }
    void SaveItemData(const MatCardSave &save) override
    {
        calls.append(QStringLiteral("SaveItemData %1").arg(save.isNew ? QStringLiteral("new") : QStringLiteral("stored")));
    }
    void SaveRules(const MatCardSave &) override
    {
        // Recorded before the throw, so a failed save still lists "SaveRules". What tells it from
        // a good one is that "Saved" does not follow.
        calls.append(QStringLiteral("SaveRules"));
        if (failuresLeft > 0) {
            --failuresLeft;
            throw std::runtime_error("the page could not write");
        }
    }
    void Saved(int) override { calls.append(QStringLiteral("Saved")); }
    void Cancelled() override { calls.append(QStringLiteral("Cancelled")); }
};

// A pick window that records what it was asked for and answers its caller
// with `answer`, as the navigation window's picker does.
class AnsweringPicker : public IPickWindow
{
public:
    // The list is kept by reference and belongs to the shell that made the picker, so that shell
    // must live until showModal has returned.
    AnsweringPicker(QStringList &asked, int frameKind, const QString &section, int answer)
        : m_asked(asked), m_frameKind(frameKind), m_section(section), m_answer(answer)
    {}
    // Must be called before showModal, which uses the caller without testing it for null.
    void setCaller(IPickCaller *caller) override { m_caller = caller; }
    void SetOnDate(const QDateTime &) override {}
    void SetParam(int) override {}
    void SetViewType(int viewType) override { m_viewType = viewType; }
    void SetID(int id) override { m_id = id; }
    IStockPickFrame *stockFrame() override { return nullptr; }
    // Writes down the request as it stands when the window would appear, such as "3 12 TfmMatGroup
    // 11" for frame kind 3, view type 12, the section and the current key. Then it hands the
    // answer to the caller and returns, so the card has the pick before the call ends. A view type
    // or key that was not set shows as 0.
    int showModal() override
    {
        m_asked.append(QStringLiteral("%1 %2 %3 %4").arg(m_frameKind).arg(m_viewType).arg(m_section).arg(m_id));
        m_caller->WMRefresh(m_answer, m_frameKind);
        return 1;
    }

private:
    QStringList &m_asked;
    IPickCaller *m_caller = nullptr;
    int m_frameKind;
    QString m_section;
    int m_answer;
    int m_viewType = 0;
    int m_id = 0;
};

// Stands in for the fixture's shell while a test opens a reference list. The requests of its
// pickers gather in one list, and its pickers give the same answer, so a test sets `answer` before
// the click.
class PickingShell : public ScriptedShell
{
public:
    QStringList asked;
    int answer = 0;
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        return std::make_unique<AnsweringPicker>(asked, frameKind, section, answer);
    }
};

// A dialog that stands for one a card opens by class name.
class OpenedDialog : public TBaseDlg
{
public:
    // Keeps the id without loading anything, so the dialog can be opened with no data behind it
    // and the id can be read back.
    void setid(int id) override { ID = id; }
};

// Opens cards the way their openers do and reads the result back from the server. Opening order
// matters here: group, parent name, date, kind and copy mode are set first, then the id, then the
// card is shown. The helpers that read stored rows return texts with fixed places, which the
// expected values of the tests depend on.
class GoodsCard : public CatalogDialogTest<TfrmEditMaterials>
{
protected:
    // GoogleTest calls this once per test suite, not per test. The parameterised suites below
    // inherit it and so start from the same rows.
    static void SetUpTestSuite() { startSharedServer(cardRows()); }

    void SetUp() override
    {
        CatalogDialogTest::SetUp();
        RecordingPage::calls.clear();
        RecordingPage::refuses = false;
        RecordingPage::failuresLeft = 0;
        RecordingPage::nds = QVariant();
        // Registered before a test opens a card, because the factory runs for a card that is being
        // built. The defaults above must be back by then too, or a refusal set by one test would
        // stop the saves of the next.
        AddMatCardPage(QStringLiteral("recording"), [](TfrmEditMaterials &card) { return std::make_unique<RecordingPage>(card); });
    }
    void TearDown() override
    {
        // Takes the recording page out by registering a factory under the same name that gives no
        // page, so cards built later do not write to `calls`.
        AddMatCardPage(QStringLiteral("recording"), [](TfrmEditMaterials &) { return std::unique_ptr<MatCardPage>(); });
        CatalogDialogTest::TearDown();
    }

    void logInAsAdmin() { logInAs(TestServer::AdminLogin, TestServer::AdminPassword); }

    // A card as the goods list opens it: kind `kind` for a new item.
    TfrmEditMaterials &open(int id, int groupId = 0, int kind = mkGoods)
    {
        // Replaces the card of an earlier call and destroys it, so a reference returned by that
        // call must not be used from here on.
        dialog = std::make_unique<TfrmEditMaterials>();
        dialog->SetGrpID(groupId);
        dialog->SetParentName(QStringLiteral("fmMaterials"));
        dialog->SetOnDate(QDateTime(QDate(2026, 7, 15), QTime(12, 0)));
        // The kind is set for a new item and for groups. For stored goods it is left to the card,
        // which finds it in the row: `open(Kit, Tools)` passes mkGoods by default and the card
        // still shows a bundle. A group's kind is locked, as a new goods item may still become a
        // bundle but not while the opener asked for a group.
        if (id == 0 || kind == mkGroup) {
            dialog->cbType->setCurrentIndex(kind);
            dialog->cbType->setEnabled(kind != mkGroup);
        }
        // Comes after the other settings, since loading works with the group, the date and the
        // kind that are already on the card.
        dialog->setid(id);
        dialog->show();
        return *dialog;
    }
    TfrmEditMaterials &openCopy(int id, int groupId)
    {
        dialog = std::make_unique<TfrmEditMaterials>();
        dialog->SetGrpID(groupId);
        dialog->SetParentName(QStringLiteral("fmMaterials"));
        dialog->SetOnDate(QDateTime(QDate(2026, 7, 15), QTime(12, 0)));
        // Must be set before the id: with it the card takes the values of item `id` but keeps its
        // own ID at 0, so the save inserts a new row.
        dialog->CopyMode = true;
        dialog->setid(id);
        dialog->show();
        return *dialog;
    }

    // A real click goes through the button's enabled state. On a disabled button it does nothing,
    // so no save and no message follow.
    void confirm() { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }
    void apply() { QTest::mouseClick(dialog->btnApply, Qt::LeftButton); }

    // Selects the tree node whose id column holds the price type, whatever its place among the
    // nodes. If there is none the selection stays as it was, so a test has to check the page or
    // its inputs to know that it moved.
    void focusPriceType(int ptypeid)
    {
        QTreeWidgetItem *prices = dialog->Node(MatCardNode::Prices);
        for (int child = 0; child < prices->childCount(); ++child) {
            if (prices->child(child)->text(ncID).toInt() == ptypeid)
                dialog->tvMain->setCurrentItem(prices->child(child));
        }
    }

    // Stored goods `matid` as "name|artikul|mid|grpid|wid|num|demandcat|typeid|cid|producer|weight|barcode|minreserv|serials|labeldescr|nds".
    QString stored(int matid)
    {
        // Read on `other` and not through the card, so the text shows what the server holds and
        // not what the card still has in its inputs.
        auto row = OpenProvider(*other, QStringLiteral("pMaterials_Get"), {{QStringLiteral("matid"), matid}});
        // Missing goods give an empty text, which no comparison with a name at the start can
        // match.
        if (row->isEmpty())
            return QString();
        QStringList values;
        // The order is a contract with the callers: `numOf` takes place 5, counted from 0, the
        // bundle test takes place 7 and the tax test expects "nds" at the end. A new field in the
        // middle would shift them.
        for (const char *name : {"name", "artikul", "mid", "grpid", "wid", "num", "demandcat", "typeid", "cid", "producer",
                                 "weight", "barcode", "minreserv", "serials", "labeldescr", "nds"}) {
            values.append(textOf(row->fieldByName(QString::fromLatin1(name))));
        }
        return values.join(u'|');
    }
    // For the hammer the text starts "Hammer|H-1|1|11|2|1|", so place 5 is its number 1. Goods
    // that are not stored give 0.
    int numOf(int matid) { return stored(matid).section(u'|', 5, 5).toInt(); }

    // The goods named `name`, by id.
    QList<int> goodsNamed(const QString &name)
    {
        // The text is looked up as an article, so callers pass one: "H-1" finds the hammer. A new
        // item with an article already in use adds a second id.
        auto rows = OpenProvider(*other, QStringLiteral("pMaterials_CheckArtikul"), {{QStringLiteral("artikul"), name}});
        QList<int> ids;
        for (rows->first(); !rows->eof(); rows->next())
            ids.append(rows->fieldByName(u"matid")->asInteger());
        return ids;
    }

    // The rules set on goods `matid` as "ptypeid:onvalue/extratype/pptypeid/dis/currid", by price type.
    QStringList ownRules(int matid) { return rulesOf(QStringLiteral("pMatPrices_Get"), QStringLiteral("matid"), matid); }
    // Same text form as for goods, with rules set on the group itself. Rules that goods in the
    // group carry do not appear.
    QStringList groupRules(int grpid)
    {
        return rulesOf(QStringLiteral("pMatGroupPrices_Get"), QStringLiteral("grpid"), grpid);
    }
    QStringList rulesOf(const QString &provider, const QString &key, int id)
    {
        auto rows = OpenProvider(*other, provider, {{key, id}});
        QStringList rules;
        // The rows keep the order the provider returns them in, and the tests compare whole lists,
        // so the order counts as part of the result.
        for (rows->first(); !rows->eof(); rows->next()) {
            // Reads the row the loop stands on. Null becomes "-" here, so "3:99.5/1/-/0/2" reads
            // as price type 3, value 99.5, kind 1, no base price type, not switched off, currency
            // 2.
            const auto text = [&rows](const char16_t *name) {
                const TField *field = rows->fieldByName(QStringView(name));
                return field->isNull() ? QStringLiteral("-") : textOf(field);
            };
            rules.append(text(u"ptypeid") + u':' + text(u"onvalue") + u'/' + text(u"extratype") + u'/' + text(u"pptypeid")
                         + u'/' + text(u"dis") + u'/' + text(u"currid"));
        }
        return rules;
    }

    // The grid's text for price type `ptypeid`.
    QString ruleText(int ptypeid)
    {
        TMemoryDataSet &prices = *dialog->mdPrices;
        for (int row = 0; row < prices.recordCount(); ++row) {
            // The field is read while this reader is in scope, which ties it to `row` without the
            // test moving the data set itself.
            const TDataSet::RowReader reader(prices, row);
            if (prices.fieldByName(u"PTypeID")->asInteger() == ptypeid) {
                // The column is found by name, so the grid's columns may change places. The row
                // number is used for the model as well, so the grid must show its rows in the
                // order of the data set.
                const int section = dialog->grdPrices->sectionOf(QStringLiteral("colOnValue"));
                return dialog->grdPrices->model()->index(row, section).data().toString();
            }
        }
        // Differs from "N/A", which the grid itself shows when a user may not see a percentage.
        return QStringLiteral("missing");
    }
};

TEST_F(GoodsCard, ANewGoodsItemIsStoredAsTypedAtTheEndOfItsGroup)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(0, HandTools);
    // Connected before the confirm, because the signal is the one place where the id of the new
    // row comes out.
    QSignalSpy saved(&card, &TBaseDlg::RecordSaved);
    EXPECT_EQ(card.lcbMeasure->KeyValue(), Pieces) << "the default measure is preselected";
    EXPECT_EQ(card.lcbParent->KeyValue(), HandTools);
    EXPECT_FALSE(card.aOK->isEnabled()) << "goods need a name and an article";
    typeInto(card.edName, QStringLiteral("Mallet"));
    EXPECT_EQ(card.windowTitle(), QStringLiteral("Goods item: Mallet"));
    QTest::mouseClick(card.btnCopyName, Qt::LeftButton);
    EXPECT_EQ(card.edArtikul->text(), QStringLiteral("Mallet"));
    typeInto(card.edArtikul, QStringLiteral("M-7"));
    // The article is added behind the name and does not replace it, so "Mallet" and "M-7" give
    // "Mallet M-7". The other button, clicked above, puts the name into the article.
    QTest::mouseClick(card.btnCopyArtikul, Qt::LeftButton);
    EXPECT_EQ(card.edName->text(), QStringLiteral("Mallet M-7"));
    card.lcbMeasure->SetKeyValue(Kilograms);
    EXPECT_EQ(card.lMinReservMsr->text(), QStringLiteral("kg"));
    card.lcbWarehouse->SetKeyValue(Store);
    card.lcbCountries->SetKeyValue(Wales);
    typeInto(card.cbProducer->lineEdit(), QStringLiteral("Forge's"));
    // "Forge" comes from the seeded hammer, while the typed "Forge's" is not in the list and is
    // still accepted.
    EXPECT_NE(card.cbProducer->findText(QStringLiteral("Forge")), -1) << "the producers in use are offered";
    typeInto(card.edWeight, QStringLiteral("1.25"));
    typeInto(card.edBarCode, QStringLiteral("123"));
    card.chbSerials->setChecked(true);
    typeInto(card.edMinReserv, QStringLiteral("4"));
    card.cbDemandCat->setCurrentIndex(2);
    typeInto(card.edLabelDescr, QStringLiteral("Rubber mallet"));
    ASSERT_TRUE(card.aOK->isEnabled());
    // Asked before the save, since afterwards the new item would be counted too. With the seeded
    // goods the highest number is 3, so the mallet gets 4.
    const int last = OpenProvider(*other, QStringLiteral("pMaterials_MaxNum"), {{QStringLiteral("grpid"), HandTools}})
                         ->field(0)
                         ->asInteger();
    confirm();

    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int id = saved.at(0).at(0).toInt();
    // For goods the second value is the group id plus 10, here 11 + 10 = 21. For a group it is -1.
    EXPECT_EQ(saved.at(0).at(1).toInt(), HandTools + 10) << "the list switches to the item's group";
    // With the seeded rows the text is "Mallet M-7|M-7|2|11|2|4|2|0|5|Forge's|1.25|123|4|1|Rubber
    // mallet|null". The last place is null because no page unit set a tax.
    EXPECT_EQ(stored(id), QStringLiteral("Mallet M-7|M-7|%1|%2|%3|%4|2|0|%5|Forge's|1.25|123|4|1|Rubber mallet|null")
                              .arg(Kilograms).arg(HandTools).arg(Store).arg(last + 1).arg(Wales))
        << "after the goods of the group";
    EXPECT_TRUE(ownRules(id).isEmpty()) << "no price rule was set on the item";
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
}

// One new group: the name typed, the group the list stood on when it opened the card, with 0 for
// none, and whether the result has no parent. The last one must agree with `openerGroup`, since
// the test does not touch the parent choice.
struct NewGroupCase
{
    const char *name;
    int openerGroup;
    bool topLevel;
};

// Adds the parameter to the fixture, so the cases share its server rows and its open and read
// helpers.
class NewGroups : public GoodsCard, public ::testing::WithParamInterface<NewGroupCase>
{};

TEST_P(NewGroups, AreSavedUnderTheirParentOrAsTheirOwnAndRebuildTheWarehouseTrees)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(0, GetParam().openerGroup, mkGroup);
    EXPECT_EQ(card.rbtNoParent->isChecked(), GetParam().topLevel);
    EXPECT_FALSE(card.lcbMeasure->isVisible()) << "a group has no measure";
    EXPECT_EQ(card.Node(MatCardNode::Images), nullptr);
    EXPECT_EQ(card.Node(MatCardNode::Web), nullptr);
    QSignalSpy groups(&card, &TfrmEditMaterials::GroupSaved);
    QSignalSpy saved(&card, &TBaseDlg::RecordSaved);
    typeInto(card.edName, QString::fromLatin1(GetParam().name));
    confirm();

    ASSERT_EQ(groups.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int id = groups.at(0).at(0).toInt();
    // A group without a parent is stored with its own id as parent, not with null or 0. A new one
    // therefore learns its parent only when its id is known.
    const int parent = GetParam().topLevel ? id : GetParam().openerGroup;
    EXPECT_EQ(groups.at(0).at(1).toInt(), parent);
    EXPECT_EQ(saved.at(0).at(1).toInt(), -1);
    auto row = OpenProvider(*other, QStringLiteral("pMatGroup_Get"), {{QStringLiteral("grpid"), id}});
    ASSERT_FALSE(row->isEmpty());
    EXPECT_EQ(row->fieldByName(u"name")->asString(), QString::fromLatin1(GetParam().name));
    EXPECT_EQ(row->fieldByName(u"pid")->asInteger(), parent);
    // Expected after a group save, since the warehouse trees show the groups and would otherwise
    // keep their old shape.
    EXPECT_TRUE(shell.refreshes.contains(ScriptedShell::Refresh{QStringLiteral("WH"), 0, 0}));
}

// The names come from `topLevel` alone. GoogleTest wants names that differ within a suite, so a
// third case needs a name function that tells it from these two.
INSTANTIATE_TEST_SUITE_P(Cases, NewGroups,
                         ::testing::Values(NewGroupCase{"Garden", 0, true}, NewGroupCase{"Power tools", Tools, false}),
                         [](const ::testing::TestParamInfo<NewGroupCase> &info) { return info.param.topLevel ? "TopLevel" : "UnderAnother"; });

TEST_F(GoodsCard, ABundleChosenForANewItemGetsItsPageAndIsStoredAsABundle)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(0, Tools);
    EXPECT_EQ(card.Node(MatCardNode::Bundle), nullptr);
    card.cbType->setCurrentIndex(mkBundle);
    // QComboBox sends `activated` for a user's choice and not for setCurrentIndex, so the test
    // sends it. The card's tree gets its bundle node in answer to it.
    emit card.cbType->activated(mkBundle);
    ASSERT_NE(card.Node(MatCardNode::Bundle), nullptr);
    typeInto(card.edName, QStringLiteral("Starter set"));
    typeInto(card.edArtikul, QStringLiteral("SS-1"));
    QSignalSpy saved(&card, &TBaseDlg::RecordSaved);
    confirm();
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    // Place 7 is `typeid`, where 1 means a bundle.
    EXPECT_EQ(stored(saved.at(0).at(0).toInt()).section(u'|', 7, 7), QStringLiteral("1"));
}

// An empty required input looks as on every other form, and only while empty.
TEST_F(GoodsCard, EmptyRequiredInputsAreMarkedAsOnEveryOtherForm)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(0, HandTools);
    QLineEdit marked;
    // The mark is put on a plain input by the shared function and its style is compared, so the
    // test holds when the look of the mark changes.
    showMissing(&marked, true);
    const auto settle = [&card] {
        QTest::qWait(250);
        card.requestActionUpdate();
    };
    settle();
    EXPECT_EQ(card.edName->styleSheet(), marked.styleSheet());
    EXPECT_EQ(card.edArtikul->styleSheet(), marked.styleSheet());
    // Shows that the mark depends on the value and not on the input being required: the measure is
    // required too but already has one.
    EXPECT_TRUE(card.lcbMeasure->styleSheet().isEmpty()) << "the measure is preselected";
    typeInto(card.edName, QStringLiteral("Mallet"));
    settle();
    EXPECT_TRUE(card.edName->styleSheet().isEmpty());
    EXPECT_EQ(card.edArtikul->styleSheet(), marked.styleSheet());
}

TEST_F(GoodsCard, AStoredItemOpensWithItsValuesAndAKindThatCannotChange)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Hammer, HandTools);
    EXPECT_EQ(card.edName->text(), QStringLiteral("Hammer"));
    EXPECT_EQ(card.edArtikul->text(), QStringLiteral("H-1"));
    EXPECT_EQ(card.lcbParent->KeyValue(), HandTools);
    EXPECT_EQ(card.lcbWarehouse->KeyValue(), Store);
    EXPECT_EQ(card.lcbCountries->KeyValue(), Wales);
    EXPECT_EQ(card.cbProducer->currentText(), QStringLiteral("Forge"));
    EXPECT_EQ(card.edBarCode->text(), QStringLiteral("4006381333931"));
    EXPECT_EQ(card.cbDemandCat->currentIndex(), 1);
    EXPECT_EQ(card.edLabelDescr->text(), QStringLiteral("Steel hammer"));
    EXPECT_EQ(card.edNotes->toPlainText(), QStringLiteral("Heavy"));
    // The proposals are filled from the stored row, so they match what the inputs show right after
    // loading.
    EXPECT_EQ(card.Proposals.wid, Store);
    EXPECT_EQ(card.Proposals.demandcat, 1);
    EXPECT_FALSE(card.cbType->isEnabled());
    EXPECT_FALSE(card.aOK->isEnabled()) << "nothing changed yet";
    EXPECT_FALSE(card.aApply->isEnabled());
    EXPECT_TRUE(card.aMatMove->isEnabled());
    EXPECT_EQ(card.Node(MatCardNode::Bundle), nullptr);
    // Opening asks the page to load once and nothing else. A second load or an early check would
    // make the list longer.
    EXPECT_EQ(RecordingPage::calls, QStringList{QStringLiteral("Load %1").arg(Hammer)});
}

TEST_F(GoodsCard, AStoredBundleOpensAsABundleWithItsPage)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Kit, Tools);
    EXPECT_EQ(card.cbType->currentIndex(), mkBundle);
    EXPECT_EQ(card.StoredKind(), 1);
    ASSERT_NE(card.Node(MatCardNode::Bundle), nullptr);
    EXPECT_EQ(card.PageOf(card.Node(MatCardNode::Bundle)), MatCardPageIndex::tsBundle);
    // Choosing a node in the tree is what turns the page. `PageOf` above gives the page that this
    // step has to bring up.
    card.tvMain->setCurrentItem(card.Node(MatCardNode::Bundle));
    EXPECT_EQ(card.pcMain->currentWidget(), card.Page(MatCardPageIndex::tsBundle));
}

TEST_F(GoodsCard, ATopLevelGroupOpensWithoutAParentAndWithoutGoodsPages)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Empty, 0, mkGroup);
    EXPECT_EQ(card.edName->text(), QStringLiteral("Empty"));
    // The seeded group has no parent, so the card must show the choice for that and lock the
    // parent input.
    EXPECT_TRUE(card.rbtNoParent->isChecked());
    EXPECT_FALSE(card.lcbGrpParent->isEnabled());
    EXPECT_EQ(card.Node(MatCardNode::Analogues), nullptr) << "a stored group has no analogues";
    EXPECT_EQ(card.Node(MatCardNode::Images), nullptr);
    EXPECT_NE(card.Node(MatCardNode::Taxes), nullptr);
    EXPECT_FALSE(card.aMatMove->isEnabled()) << "a group has no movements of its own";
}

TEST_F(GoodsCard, TheParentChoiceOfAGroupKeepsTheLastParentAndATopLevelGroupIsItsOwn)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(HandTools, Tools, mkGroup);
    EXPECT_TRUE(card.rbtParent->isChecked());
    EXPECT_EQ(card.lcbGrpParent->text(), QStringLiteral("Tools"));
    clickBox(card.rbtNoParent);
    // The text goes while no parent is chosen, yet the card keeps the key behind it, which the
    // return to the other choice shows below.
    EXPECT_TRUE(card.lcbGrpParent->text().isEmpty());
    EXPECT_FALSE(card.lcbGrpParent->isEnabled());
    clickBox(card.rbtParent);
    EXPECT_EQ(card.lcbGrpParent->text(), QStringLiteral("Tools")) << "the last parent chosen comes back";
    clickBox(card.rbtNoParent);
    QSignalSpy groups(&card, &TfrmEditMaterials::GroupSaved);
    apply();
    ASSERT_EQ(groups.count(), 1) << messageTexts().join(u'\n').toStdString();
    // The second value is the parent, and for a group without one it is the group itself: 11 for
    // id 11, as in the stored `pid` checked below.
    EXPECT_EQ(groups.at(0).at(1).toInt(), HandTools);
    EXPECT_TRUE(card.isVisible()) << "Apply on a stored group keeps it loaded";
    EXPECT_EQ(card.ID, HandTools);
    EXPECT_EQ(card.edName->text(), QStringLiteral("Hand tools"));
    auto row = OpenProvider(*other, QStringLiteral("pMatGroup_Get"), {{QStringLiteral("grpid"), HandTools}});
    EXPECT_EQ(row->fieldByName(u"pid")->asInteger(), HandTools);
}

TEST_F(GoodsCard, ThePricesShowTheRuleInForceAndWhereItComesFrom)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Drill, Tools);
    ASSERT_EQ(card.Node(MatCardNode::Prices)->childCount(), 3);
    // The three price types cover the three sources in their order of strength: the item's 40 wins
    // over Retail's 30, the group's 25 over Wholesale's 10, and Dealer, with no rule on either,
    // falls back to its own 5.
    EXPECT_EQ(ruleText(Retail), QStringLiteral("40.00% on the base price")) << "the drill's own";
    EXPECT_EQ(ruleText(Wholesale), QStringLiteral("25.00% on the base price")) << "its group's";
    EXPECT_EQ(ruleText(Dealer), QStringLiteral("5.00% over a price type Wholesale")) << "the price type's";
    focusPriceType(Wholesale);
    EXPECT_EQ(card.pcMain->currentWidget(), card.Page(MatCardPageIndex::tsPrice));
    EXPECT_TRUE(card.chbDefineExtra->isChecked());
    EXPECT_TRUE(card.rbtKoef->isChecked());
    EXPECT_EQ(card.edKoef->Value(), 25);
    EXPECT_EQ(card.lPriceNotes->text(), QStringLiteral("* The rule of the goods group"));
    focusPriceType(Dealer);
    // Index 1 is the choice "over a price type", which makes the base in `lcbPTExtra` count.
    EXPECT_EQ(card.cbExtra->currentIndex(), 1);
    EXPECT_EQ(card.lcbPTExtra->KeyValue(), Wholesale);
    EXPECT_EQ(card.lPriceNotes->text(), QStringLiteral("* The rule of the price type"));
    // Moving between price types fills the same inputs with other values, and that must not count
    // as an edit.
    EXPECT_FALSE(card.aOK->isEnabled()) << "looking at the prices changes nothing";
}

TEST_F(GoodsCard, TheSaveStoresOnlyTheRulesSetOnTheItem)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Drill, Tools);
    focusPriceType(Wholesale);
    // Unchecking switches the price type off for this item. The rule came from the group, so the
    // item now needs a row of its own to say so.
    clickBox(card.chbDefineExtra);
    EXPECT_EQ(card.lPriceNotes->text(), QStringLiteral("* The price type does not apply to this item"));
    EXPECT_FALSE(card.edKoef->isEnabled());
    focusPriceType(Dealer);
    clickBox(card.rbtPrice);
    typeInto(card.edPrice, QStringLiteral("99.5"));
    card.lcbCurrency->SetKeyValue(Euro);
    clickBox(card.chbWithNDS);
    EXPECT_EQ(ruleText(Dealer), QStringLiteral("99.50 (Fixed price)"));
    confirm();

    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    // In "2:25/0/-/1/-" the group's 25 has been carried over to the item, with the 1 marking it as
    // switched off. In "3:99.5/1/-/0/2" the kind is 1 for a fixed price and the currency is Euro.
    // Retail's row stays as seeded.
    EXPECT_EQ(ownRules(Drill), (QStringList{QStringLiteral("1:40/0/-/0/-"), QStringLiteral("2:25/0/-/1/-"),
                                            QStringLiteral("3:99.5/1/-/0/%1").arg(Euro)}))
        << "Retail as it was, Wholesale switched off on the item, Dealer a fixed price";
}

TEST_F(GoodsCard, AGroupStoresTheRulesSetOnItself)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Tools, 0, mkGroup);
    focusPriceType(Wholesale);
    // On a group's card the group is the item, so its rule has this note. On a card of goods
    // inside it the same rule is noted as the group's.
    EXPECT_EQ(card.lPriceNotes->text(), QStringLiteral("* The rule of this item")) << "the group's own rule";
    EXPECT_EQ(card.edKoef->Value(), 25);
    focusPriceType(Retail);
    typeInto(card.edKoef, QStringLiteral("35"));
    confirm();
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    // Dealer is not in the list, because the card showed the price type's rule and nobody changed
    // it. Retail's 30 was changed to 35 and so became a rule of the group.
    EXPECT_EQ(groupRules(Tools), (QStringList{QStringLiteral("1:35/0/-/0/-"), QStringLiteral("2:25/0/-/0/-")}));
}

TEST_F(GoodsCard, APriceTypeComputedFromItselfStopsTheSave)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Hammer, HandTools);
    focusPriceType(Wholesale);
    clickBox(card.rbtKoef);
    clickBox(card.rbtExtra);
    card.cbExtra->setCurrentIndex(1);
    // Sent by hand after setCurrentIndex, as a user's choice would send it, so the card takes the
    // new base into the rule. The same goes for the price type chosen next.
    emit card.cbExtra->activated(1);
    card.lcbPTExtra->SetKeyValue(Dealer);
    emit card.lcbPTExtra->activated(card.lcbPTExtra->currentIndex());
    typeInto(card.edKoef, QStringLiteral("3"));
    confirm();

    // The message has to name the price type in the circle, because the user may have moved on to
    // another node before confirming.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().text.contains(QStringLiteral("Wholesale"))) << messages.first().text.toStdString();
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(ownRules(Hammer).isEmpty()) << "Wholesale over Dealer over Wholesale: nothing written";
    // The check for circles comes before the page units write, so their part of the save is not
    // reached.
    EXPECT_FALSE(RecordingPage::calls.contains(QStringLiteral("SaveRules")));
}

TEST_F(GoodsCard, ADiscountIsStoredFromThePriceTypeChosenAndNeverFromNone)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Roller, Paint);
    focusPriceType(Retail);
    clickBox(card.rbtDisc);
    // A key of 0 stands for no price type chosen, which leaves the discount without a price to be
    // taken from.
    card.lcbPriceTypes->SetKeyValue(0);
    typeInto(card.edDisc, QStringLiteral("10"));
    confirm();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().text.contains(QStringLiteral("(Retail)"))) << messages.first().text.toStdString();
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(ownRules(Roller).isEmpty()) << "not stored as a mark-up over the base price";

    // Sets the base of the mark-up without sending `activated`. The discount has its own price
    // type in `lcbPriceTypes`, and the stored rule must follow that one.
    card.cbExtra->setCurrentIndex(1);
    card.lcbPriceTypes->SetKeyValue(Wholesale);
    emit card.lcbPriceTypes->activated(card.lcbPriceTypes->currentIndex());
    confirm();
    EXPECT_FALSE(card.isVisible()) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(ownRules(Roller), QStringList{QStringLiteral("1:10/0/%1/0/-").arg(Wholesale)})
        << "a discount from Wholesale, whatever the mark-up's base shows";
}

TEST_F(GoodsCard, AnArticleOtherGoodsCarryIsAQuestion)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(0, HandTools);
    typeInto(card.edName, QStringLiteral("Second hammer"));
    typeInto(card.edArtikul, QStringLiteral("H-1"));
    // Replaces the fixture's answer, so the handler has to add the request to `messages` itself or
    // the count below would stay at 0.
    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return int(mrNo);
    };
    confirm();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().text.contains(QStringLiteral("Hammer (H-1)"))) << messages.first().text.toStdString();
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(goodsNamed(QStringLiteral("H-1")), QList<int>{Hammer}) << "No saves nothing";

    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return int(mrYes);
    };
    confirm();
    // The lookup by article now finds the hammer and the new item, so the article is not unique on
    // the server and the question is the one thing that guards it.
    EXPECT_EQ(goodsNamed(QStringLiteral("H-1")).size(), 2) << "Yes saves it anyway";
    EXPECT_FALSE(card.isVisible());
}

TEST_F(GoodsCard, AStoredItemKeepsItsPlaceInItsGroupAndGoesToTheEndOfAnother)
{
    logInAsAdmin();
    open(Saw, HandTools);
    // Changing a value other than the group is a plain update: the number 2 must survive it.
    typeInto(dialog->edArtikul, QStringLiteral("S-2"));
    confirm();
    EXPECT_EQ(numOf(Saw), 2) << "same group, same place";

    open(Saw, HandTools);
    dialog->lcbParent->SetKeyValue(Empty);
    EXPECT_TRUE(dialog->aOK->isEnabled()) << "another group is a change";
    confirm();
    // Places 1 to 5 are article, measure, group, warehouse and number, here "S-2|1|13|null|1". The
    // target group has no goods yet, so the number starts at 1.
    EXPECT_EQ(stored(Saw).section(u'|', 1, 5), QStringLiteral("S-2|%1|%2|null|1").arg(Pieces).arg(Empty))
        << "the first of the group it moved to";
}

TEST_F(GoodsCard, ACopyGoesRightAfterItsOriginalAndApplyPreparesTheNextCopyAfterIt)
{
    logInAsAdmin();
    TfrmEditMaterials &card = openCopy(Brush, Paint);
    EXPECT_EQ(card.ID, 0);
    EXPECT_TRUE(card.cbType->isEnabled()) << "a copy is a new item";
    EXPECT_EQ(card.edName->text(), QStringLiteral("Brush"));
    // The copy needs an article of its own, as keeping "B-1" would bring up the question about an
    // article that other goods carry.
    typeInto(card.edArtikul, QStringLiteral("B-2"));
    QSignalSpy saved(&card, &TBaseDlg::RecordSaved);
    apply();
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    const int first = saved.at(0).at(0).toInt();
    EXPECT_NE(first, Brush);
    EXPECT_TRUE(card.isVisible()) << "Apply keeps the card open";
    EXPECT_EQ(card.ID, 0) << "the next Apply makes another copy";
    // The brush has a fixed price and a switched-off price type, so both kinds of row have to be
    // copied.
    EXPECT_EQ(ownRules(first), ownRules(Brush)) << "the copy carries the original's price rules";

    typeInto(card.edArtikul, QStringLiteral("B-3"));
    apply();
    ASSERT_EQ(saved.count(), 2) << messageTexts().join(u'\n').toStdString();
    const int second = saved.at(1).at(0).toInt();
    // The first copy takes place 2 and moves Roller to 3 and Tray to 4. The second goes after the
    // first copy, not after the brush, so it takes 3 and moves them to 4 and 5.
    EXPECT_EQ((QList<int>{numOf(Brush), numOf(first), numOf(second), numOf(Roller), numOf(Tray)}),
              (QList<int>{1, 2, 3, 4, 5}));
}

TEST_F(GoodsCard, ApplyOnANewItemEmptiesTheCardForTheNextOne)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(0, Paint);
    typeInto(card.edName, QStringLiteral("Thinner"));
    typeInto(card.edArtikul, QStringLiteral("TH-1"));
    typeInto(card.edWeight, QStringLiteral("2"));
    apply();
    EXPECT_EQ(goodsNamed(QStringLiteral("TH-1")).size(), 1);
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.ID, 0);
    EXPECT_TRUE(card.edName->text().isEmpty());
    EXPECT_TRUE(card.edArtikul->text().isEmpty());
    EXPECT_EQ(card.edWeight->Value(), 0);
    // The group is kept while the typed values are emptied, so several goods can be entered into
    // one group in a row.
    EXPECT_EQ(card.lcbParent->KeyValue(), Paint) << "the group stays for the next item";

    typeInto(card.edName, QStringLiteral("Thinner 2"));
    typeInto(card.edArtikul, QStringLiteral("TH-2"));
    confirm();
    EXPECT_EQ(goodsNamed(QStringLiteral("TH-2")).size(), 1) << "a second new item, not an update of the first";
    EXPECT_EQ(goodsNamed(QStringLiteral("TH-1")).size(), 1);
}

TEST_F(GoodsCard, AFailedSaveOfANewItemKeepsNothingAndTheNextConfirmInsertsIt)
{
    logInAsAdmin();
    // Set before the card opens but after SetUp, which puts it back to 0.
    RecordingPage::failuresLeft = 1;
    TfrmEditMaterials &card = open(0, Paint);
    QSignalSpy saved(&card, &TBaseDlg::RecordSaved);
    typeInto(card.edName, QStringLiteral("Primer"));
    typeInto(card.edArtikul, QStringLiteral("PR-1"));
    confirm();
    EXPECT_EQ(saved.count(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, QStringLiteral("the page could not write"));
    // The ID must still be 0 after the failure. If it kept the id of the row that was rolled back,
    // the next confirm would try to update a row that does not exist.
    EXPECT_EQ(card.ID, 0);
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(goodsNamed(QStringLiteral("PR-1")).isEmpty()) << "the row written before the failure is rolled back";

    confirm();
    ASSERT_EQ(saved.count(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(goodsNamed(QStringLiteral("PR-1")), QList<int>{saved.at(0).at(0).toInt()});
    // The second confirm runs the whole sequence again as "new", without a second load, since the
    // card keeps what was typed. "Saved" stands once, at the end, because it follows a completed
    // save and not the failed one.
    EXPECT_EQ(RecordingPage::calls,
              (QStringList{QStringLiteral("Load 0"), QStringLiteral("Check"), QStringLiteral("SaveItemData new"),
                           QStringLiteral("SaveRules"), QStringLiteral("Check"), QStringLiteral("SaveItemData new"),
                           QStringLiteral("SaveRules"), QStringLiteral("Saved")}));
}

TEST_F(GoodsCard, APageUnitCanStopTheSaveAndSetsTheValuesItOwns)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Chisel, HandTools);
    typeInto(card.edName, QStringLiteral("Wood chisel"));
    // The page's refusal stops the save before anything is written, and the card stays open with
    // the typed name, so the later confirm needs no new input.
    RecordingPage::refuses = true;
    confirm();
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(stored(Chisel).startsWith(QStringLiteral("Chisel|")));

    RecordingPage::refuses = false;
    RecordingPage::nds = 7.5;
    confirm();
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(stored(Chisel).startsWith(QStringLiteral("Wood chisel|")));
    // `nds` is the last place of the text, so the ending shows the value the page put into the
    // parameters of the row.
    EXPECT_TRUE(stored(Chisel).endsWith(QStringLiteral("|7.5"))) << stored(Chisel).toStdString();
}

// Cancel on a changed card asks; No closes it, saving nothing.
TEST_F(GoodsCard, CancelOnAChangedCardAsksAndNoClosesItAndTellsThePages)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Hammer, HandTools);
    typeInto(card.edName, QStringLiteral("Changed"));
    QTest::mouseClick(card.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("Common"), QStringLiteral("DataChangedSave"))});
    EXPECT_TRUE(stored(Hammer).startsWith(QStringLiteral("Hammer|")));
    EXPECT_TRUE(RecordingPage::calls.contains(QStringLiteral("Cancelled")));
}

// A goods item without a currency cannot be confirmed, and the card says so
// beside confirm, naming the page the currency is on.
TEST_F(GoodsCard, ConfirmOffWithoutACurrencyNamesItsPage)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(0, HandTools);
    typeInto(card.edName, QStringLiteral("Mallet"));
    typeInto(card.edArtikul, QStringLiteral("ML-1"));
    // An index of -1 means no selection, which takes away the currency while name and article are
    // filled. The currency is then the one thing left to name.
    card.lcbCurrency->setCurrentIndex(-1);
    card.requestActionUpdate();
    QTest::qWait(250);
    EXPECT_FALSE(card.aOK->isEnabled());
    const QString section = QStringLiteral("fmMaterials");
    // The expected text is built from the same language entries as the card's: page title, colon
    // and input title go into the place held open in the "fill in" text.
    const QString told = GetLangText(QStringLiteral("Common"), QStringLiteral("OKOffFill"))
                             .arg(GetLangText(section, QStringLiteral("PageCena")) + QStringLiteral(": ")
                                  + GetLangText(section, QStringLiteral("Currency")));
    EXPECT_EQ(card.lOKReason->text(), told);
    EXPECT_EQ(card.lcbCurrency->toolTip(), told);
}

TEST_F(GoodsCard, TheReadOnlyCardClosesOnConfirmWithoutTheServer)
{
    logInAsAdmin();
    TfrmEditMaterials &card = open(Hammer, HandTools);
    // As an opener by class name does, through the dialog base.
    static_cast<TBaseDlg &>(card).SetCanModify(false);
    EXPECT_FALSE(card.btnApply->isVisible());
    EXPECT_FALSE(card.btnCancel->isVisible());
    // The list mixes inputs of the main page, the notes and the prices, since locking just the
    // visible page would leave the others open to changes.
    for (QWidget *input : std::initializer_list<QWidget *>{card.edName, card.edArtikul, card.lcbMeasure, card.lcbParent,
                                                           card.edNotes, card.chbDefineExtra, card.edPrice})
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    // On an editable card confirm is off until something changes. Here it has to be on, as it
    // serves to close the card.
    ASSERT_TRUE(card.aOK->isEnabled());
    // A disabled input refuses the user but not setText, so the card does hold a changed name. The
    // checks below show that confirm ignores it.
    card.edName->setText(QStringLiteral("Changed behind the user's back"));
    confirm();
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(stored(Hammer).startsWith(QStringLiteral("Hammer|")));
    EXPECT_FALSE(RecordingPage::calls.contains(QStringLiteral("Check")));
}

TEST_F(GoodsCard, WithoutThePriceRightThePriceTypesCannotBeReachedAndPercentagesAreHidden)
{
    logInAs(QStringLiteral("clerk"), ClerkPassword);
    TfrmEditMaterials &card = open(Brush, Paint);
    // With no nodes under the prices there is no way to the page that edits a price type.
    EXPECT_EQ(card.Node(MatCardNode::Prices)->childCount(), 0);
    EXPECT_EQ(ruleText(Retail), QStringLiteral("N/A"));
    EXPECT_EQ(ruleText(Wholesale), QStringLiteral("12.50 (Fixed price)")) << "a fixed price is shown all the same";
}

TEST_F(GoodsCard, AUserWhoMayOnlyAddGoodsAddsThemButCannotChangeStoredOnes)
{
    logInAs(QStringLiteral("entrant"), EntrantPassword);
    TfrmEditMaterials &card = open(0, Paint);
    typeInto(card.edName, QStringLiteral("Varnish"));
    typeInto(card.edArtikul, QStringLiteral("V-1"));
    confirm();
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(goodsNamed(QStringLiteral("V-1")).size(), 1);

    // Opening the second card destroys the first, so `card` is not used again. The local name
    // hides the fixture's `stored`, which is why the last check calls it through `this`.
    TfrmEditMaterials &stored = open(Tray, Paint);
    typeInto(stored.edName, QStringLiteral("Paint tray"));
    confirm();
    EXPECT_EQ(messages.size(), 1) << "the server refuses the change";
    EXPECT_TRUE(stored.isVisible());
    EXPECT_TRUE(this->stored(Tray).startsWith(QStringLiteral("Tray|")));
}

TEST_F(GoodsCard, OpenedByClassNameAsAListOpensItTheCardSavesANewGroupUnderTheShownOne)
{
    logInAsAdmin();
    // A registry of the test's own, so the entry added here does not reach other tests.
    FormRegistry forms;
    forms.add(FormInfo::of<TfrmEditMaterials>(QStringLiteral("TfrmEditMaterials")));
    DialogRequest request;
    request.dialogClass = dialogClassOf(QStringLiteral("TfrmEditMaterials"), forms);
    request.action = faNew;
    request.grpId = Paint;
    request.parentName = QStringLiteral("fmMaterials");
    request.onDate = QDateTime(QDate(2026, 7, 15), QTime(12, 0));
    request.connection = &own();
    // Runs before the card loads and does what `open` does for a group. The kind has to be fixed
    // by then, because the load depends on it.
    request.beforeLoad = [](TBaseDlg &card) {
        auto *kind = card.findChild<QComboBox *>(QStringLiteral("cbType"));
        kind->setCurrentIndex(mkGroup);
        kind->setEnabled(false);
    };
    QList<std::pair<int, int>> saved;
    request.onSaved = [&saved](int id, int code) { saved.append({id, code}); };
    // Must be in place before OpenEditDialog, which does not return until the dialog is closed.
    // The answerer types the name and confirms from inside that call.
    const ModalAnswererScope answer([](QDialog &shown) {
        typeInto(shown.findChild<QLineEdit *>(QStringLiteral("edName")), QStringLiteral("Brushes"));
        QTest::mouseClick(shown.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    EXPECT_EQ(OpenEditDialog(request), std::optional<int>(mrOk)) << messageTexts().join(u'\n').toStdString();

    ASSERT_EQ(saved.size(), 1);
    // The code for a group, as against group id plus 10 for goods.
    EXPECT_EQ(saved.first().second, -1);
    auto row = OpenProvider(*other, QStringLiteral("pMatGroup_Get"), {{QStringLiteral("grpid"), saved.first().first}});
    ASSERT_FALSE(row->isEmpty());
    EXPECT_EQ(row->fieldByName(u"name")->asString(), QStringLiteral("Brushes"));
    // The group the list stood on becomes the parent, with no choice made on the card.
    EXPECT_EQ(row->fieldByName(u"pid")->asInteger(), Paint);
}

TEST_F(GoodsCard, TheMovementAndReservationButtonsOpenTheirDialogsOnTheItem)
{
    static const bool registered = [] {
        for (const char *name : {"TfrmMatMove", "TfrmMatRsv"}) {
            if (!Forms().find(QString::fromLatin1(name)))
                Forms().add(FormInfo::of<OpenedDialog>(QString::fromLatin1(name)));
        }
        return true;
    }();
    ASSERT_TRUE(registered);
    logInAsAdmin();
    TfrmEditMaterials &card = open(Hammer, HandTools);
    QStringList opened;
    const ModalAnswererScope answer([&opened](QDialog &shown) {
        // The cast holds because both names are registered with OpenedDialog, which derives from
        // TBaseDlg.
        auto &dialog = static_cast<TBaseDlg &>(shown);
        opened.append(QStringLiteral("%1 %2 %3").arg(dialog.ParentName).arg(dialog.ID).arg(dialog.OnDate.date().toString(Qt::ISODate)));
    });
    QTest::mouseClick(card.btnMatMove, Qt::LeftButton);
    QTest::mouseClick(card.btnMatRsv, Qt::LeftButton);
    // Both dialogs get the hammer's id and the date the card was opened with. Their parent name is
    // "fmWMat", not the card's own "fmMaterials".
    EXPECT_EQ(opened, (QStringList{QStringLiteral("fmWMat %1 2026-07-15").arg(Hammer), QStringLiteral("fmWMat %1 2026-07-15").arg(Hammer)}));
}

// A reference button, the list it opens (frame kind, view type, class, the
// current key) and the input that takes the answer.
struct PickCase
{
    const char *button;
    // The text that AnsweringPicker builds. Its last number is the key the hammer has for that
    // reference, so it follows the seeded rows.
    const char *asked;
    int answer;
};

// Runs one reference button per case on the same stored item, with the shell swapped for one that
// answers the pick.
class ReferenceButtons : public GoodsCard, public ::testing::WithParamInterface<PickCase>
{};

TEST_P(ReferenceButtons, OpenTheirListOnTheCurrentKeyAndTakeThePick)
{
    logInAsAdmin();
    PickingShell picking;
    // Messages go through whichever shell is set, so the handler is taken over to keep them in the
    // fixture's list.
    picking.onMessage = shell.onMessage;
    picking.answer = GetParam().answer;
    SetClientShell(&picking);
    TfrmEditMaterials &card = open(Hammer, HandTools);
    QTest::mouseClick(card.findChild<QToolButton *>(QString::fromLatin1(GetParam().button)), Qt::LeftButton);
    // The client shell is a bare pointer to a local object, so the fixture's shell is put back
    // before the checks, where a failed ASSERT could leave the test early.
    SetClientShell(&shell);

    EXPECT_EQ(picking.asked, QStringList{QString::fromLatin1(GetParam().asked)});
    const QString button = QString::fromLatin1(GetParam().button);
    const int shown = button == u"btnMeasure"     ? card.lcbMeasure->KeyValue()
                      : button == u"btnWarehouse" ? card.lcbWarehouse->KeyValue()
                      : button == u"btnGrp"       ? card.lcbParent->KeyValue()
                                                  : card.lcbCountries->KeyValue();
    EXPECT_EQ(shown, GetParam().answer);
    EXPECT_TRUE(card.aOK->isEnabled()) << "the pick is a change";
}

TEST_F(GoodsCard, CtrlInsOpensTheListOfTheInputInUse)
{
    logInAsAdmin();
    PickingShell picking;
    picking.onMessage = shell.onMessage;
    picking.answer = Paint;
    SetClientShell(&picking);
    TfrmEditMaterials &card = open(Hammer, HandTools);
    card.activateWindow();
    // Keyboard focus needs an active window, and without it the key would not find the input in
    // use.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    card.lcbParent->setFocus();
    QTest::keyClick(card.lcbParent, Qt::Key_Insert, Qt::ControlModifier);
    SetClientShell(&shell);
    EXPECT_EQ(picking.asked, QStringList{QStringLiteral("3 12 TfmMatGroup %1").arg(HandTools)});
    EXPECT_EQ(card.lcbParent->KeyValue(), Paint);
}

// The answers differ from the hammer's keys, 1 to 2, 2 to 1, 11 to 12 and 5 to 6, or the pick
// would be no change and confirm would stay off. The button names serve as test names, so they
// must be unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReferenceButtons,
                         ::testing::Values(PickCase{"btnMeasure", "2 9 TfmMeasures 1", Kilograms},
                                           PickCase{"btnWarehouse", "1 7 TfmWHouse 2", MainWarehouse},
                                           PickCase{"btnGrp", "3 12 TfmMatGroup 11", Paint},
                                           PickCase{"btnCountry", "11 14 TfmCountries 5", Scotland}),
                         [](const ::testing::TestParamInfo<PickCase> &info) { return std::string(info.param.button); });

} // namespace
