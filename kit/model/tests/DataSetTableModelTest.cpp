// The dataset table model under a real QTableView on the offscreen platform.

#include "Goods.h"
#include "ModelTesting.h"
#include "kit/model/DataSetCursorLink.h"
#include "kit/model/DataSetTableModel.h"
#include "platform/data/DataError.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Goods in a table model shown in a view, with the model tester watching.
class TableModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        goods.load();
        view.setModel(&model);
        view.resize(640, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The model tester collects failures while a test runs, so they are checked once at the end of
    // each test of this fixture.
    void TearDown() override { EXPECT_TRUE(testing.failures.isEmpty()) << testing.failures.join(u'\n').toStdString(); }

    int column(const char16_t *fieldName) const { return model.columnOf(QStringView(fieldName)); }
    QStringList names() const { return columnTexts(model, column(u"name")); }

    void clickHeader(int section)
    {
        QHeaderView *header = view.horizontalHeader();
        // The middle of a section is clicked because a press near its edge would start a resize
        // instead of a sort.
        const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

    // Opens the view's editor on a cell, lets `type` fill it and presses Return.
    template<typename Editor, typename Type>
    void editCell(int row, int column, Type type)
    {
        const QModelIndex cell = model.index(row, column);
        view.setCurrentIndex(cell);
        view.edit(cell);
        // The view creates its editors as children of its viewport. A cell that cannot be edited,
        // or one whose editor is of another class, gives null here.
        auto *editor = view.viewport()->findChild<Editor *>();
        ASSERT_NE(editor, nullptr);
        type(*editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The default delegate commits on Return through a queued call, so the edit reaches the
        // model and the editor closes when events are processed.
        QCoreApplication::processEvents();
    }

    // The dataset comes first and the view last, so that each is destroyed before what it uses.
    Goods goods;
    DataSetTableModel model{&goods.dataSet};
    ModelTesting testing{&model};
    QTableView view;
};

TEST_F(TableModel, ColumnsAreTheVisibleFieldsUnderTheirLabels)
{
    const auto headers = [this] {
        QStringList captions;
        for (int section = 0; section < model.columnCount(); ++section)
            captions << model.headerData(section, Qt::Horizontal).toString();
        return captions;
    };
    EXPECT_EQ(headers(), QStringList({"id", "name", "price", "qty", "total"}));
    QSignalSpy captions(&model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // A new label leaves the columns in place and announces the header alone, while hiding a field
    // changes the columns and resets the model.
    goods.dataSet.fieldByName(u"price")->setDisplayLabel(QStringLiteral("Price"));
    EXPECT_EQ(captions.size(), 1);
    goods.dataSet.fieldByName(u"qty")->setVisible(false);
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(headers(), QStringList({"id", "name", "Price", "total"}));
    EXPECT_EQ(view.horizontalHeader()->count(), 4);
}

TEST_F(TableModel, CellsShowTheFieldsTextAndEditTheirValues)
{
    const QString point = QLocale().decimalPoint();
    struct Cell
    {
        int row;
        const char16_t *field;
        QString display;
        QVariant edit;
        bool editable;
    };
    // Display text uses the locale's decimal point and edit text a plain dot. The id is edited as
    // an integer, which is why other tests find a spin box on it and a line edit on the rest. The
    // total of row 0 is 12.50 times 3, calculated and so not editable; the missing quantity in row
    // 2 and name in row 3 show as empty text.
    const Cell cells[] = {
        {0, u"id", QStringLiteral("1"), QVariant(1), true},
        {0, u"price", QStringLiteral("12") + point + QStringLiteral("50"), QVariant(QStringLiteral("12.50")), true},
        {1, u"qty", QStringLiteral("1"), QVariant(QStringLiteral("1")), true},
        {2, u"qty", QString(), QVariant(QString()), true},
        {0, u"total", QStringLiteral("37") + point + QStringLiteral("50"), QVariant(QStringLiteral("37.50")), false},
        {3, u"name", QString(), QVariant(QString()), true},
    };
    for (const Cell &c : cells) {
        const QModelIndex index = model.index(c.row, column(c.field));
        SCOPED_TRACE(QString::fromUtf16(c.field).toStdString());
        EXPECT_EQ(index.data(Qt::DisplayRole), QVariant(c.display));
        EXPECT_EQ(index.data(Qt::EditRole), c.edit);
        EXPECT_EQ(bool(index.flags() & Qt::ItemIsEditable), c.editable);
    }
    goods.dataSet.fieldByName(u"name")->setReadOnly(true);
    EXPECT_FALSE(model.index(0, column(u"name")).flags() & Qt::ItemIsEditable);
    // The flag goes for fields that are not read-only themselves, and setData refuses the value
    // even when it is called without asking for the flags.
    goods.dataSet.setReadOnly(true);
    EXPECT_FALSE(model.index(0, column(u"id")).flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, column(u"id")), 9));
}

TEST_F(TableModel, APendingEditShowsInItsRowWithoutBeingPosted)
{
    goods.dataSet.setRecNo(2);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    goods.dataSet.edit();
    // The edit and the new value together announce one change, on row 1 for record 2. The total
    // follows before posting: 10 times 3.50 gives 35.00.
    goods.dataSet.fieldByName(u"qty")->setAsFloat(10);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(model.index(1, column(u"total")).data(), QVariant(QStringLiteral("35") + QLocale().decimalPoint() + "00"));
    // Painting reads the calculated cells, and must neither post the edit nor move the cursor to
    // do so.
    view.repaint();
    EXPECT_EQ(goods.dataSet.state(), TDataSetState::Edit);
    EXPECT_EQ(goods.dataSet.recNo(), 2);
}

TEST_F(TableModel, ClickingAHeaderSortsTheDataSetByThatField)
{
    // Turning sorting on sorts at once by the header's indicator, so the indicator first takes the
    // model's own state. Here that is column -1, which leaves the storage order alone.
    view.horizontalHeader()->setSortIndicator(model.sortColumn(), model.sortOrder());
    view.setSortingEnabled(true);
    EXPECT_TRUE(goods.dataSet.indexFieldNames().isEmpty()) << "turning sorting on keeps the dataset's order";
    goods.dataSet.setRecNo(3);

    clickHeader(column(u"name"));
    EXPECT_EQ(goods.dataSet.indexFieldNames(), u"name");
    // The empty name comes first and case is ignored; an order by character code would put Bolt
    // before anvil box.
    EXPECT_EQ(names(), QStringList({"", "Anvil", "anvil box", "Bolt"}));
    clickHeader(column(u"name"));
    EXPECT_EQ(goods.dataSet.indexFieldNames(), u"name DESC");
    EXPECT_EQ(names(), QStringList({"Bolt", "anvil box", "Anvil", ""}));
    EXPECT_EQ(model.sortColumn(), column(u"name"));
    EXPECT_EQ(model.sortOrder(), Qt::DescendingOrder);
    // The cursor was on record 3 before the two sorts, and both change the row at which that
    // record stands.
    EXPECT_EQ(goods.currentId(), 3) << "the cursor stays on its row";

    clickHeader(column(u"total"));
    // The first click on another header sorts ascending: the row with no quantity leads, and 3.50
    // for id 2 comes before 37.50 for id 1.
    EXPECT_EQ(columnTexts(model, column(u"id")), QStringList({"3", "4", "2", "1"})) << "calculated fields sort too";
}

TEST_F(TableModel, AFilterShowsOnlyTheRowsItAccepts)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    goods.dataSet.setFilter([](const TDataSet &d) { return d.fieldByName(u"name")->asString().startsWith(u"a", Qt::CaseInsensitive); });
    // Switching the filter on and off accounts for the two resets counted below; setting the
    // filter function beforehand adds none.
    goods.dataSet.setFiltered(true);
    EXPECT_EQ(names(), QStringList({"Anvil", "anvil box"}));
    EXPECT_EQ(view.verticalHeader()->count(), 2);
    goods.dataSet.setFiltered(false);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(resets.size(), 2);
}

TEST_F(TableModel, EditingACellPostsThroughTheDataSetsChecks)
{
    QStringList hooks;
    // The hook notes the price at the time of posting, which shows that the new value is already
    // in the field when the checks run.
    goods.dataSet.beforePost = [&hooks](TDataSet &d) { hooks << d.fieldByName(u"price")->asString(); };
    QSignalSpy posted(&goods.dataSet, &TDataSet::afterPost);

    editCell<QLineEdit>(1, column(u"price"), [](QLineEdit &e) { e.setText(QStringLiteral("9.99")); });
    // Values are addressed by row and field index, 2 being the price; 999 with two decimals is
    // 9.99.
    EXPECT_EQ(goods.dataSet.valueAt(1, 2), QVariant::fromValue(Decimal(999, 2)));
    EXPECT_EQ(hooks, QStringList({"9.99"}));
    EXPECT_EQ(posted.size(), 1);
    EXPECT_EQ(goods.dataSet.state(), TDataSetState::Browse);

    editCell<QSpinBox>(1, column(u"id"), [](QSpinBox &e) { e.setValue(42); });
    EXPECT_EQ(goods.dataSet.valueAt(1, 0), QVariant(42));
    // With a quantity of 1 the total equals the new price, so it was calculated again after the
    // edit.
    EXPECT_EQ(model.index(1, column(u"total")).data(Qt::EditRole), QVariant(QStringLiteral("9.99")));
}

TEST_F(TableModel, RefusedEditLeavesTheRowAsItWasAndSaysWhy)
{
    goods.dataSet.beforePost = [](TDataSet &) { throw EDatabaseError(QStringLiteral("Prices are locked")); };
    QSignalSpy errors(&model, &DataSetTableModel::errorOccurred);
    editCell<QLineEdit>(0, column(u"price"), [](QLineEdit &e) { e.setText(QStringLiteral("1")); });
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().first().toString(), u"Prices are locked");
    // The dataset is back in browse state with the old price, so a refused cell edit leaves no
    // half-done edit behind.
    EXPECT_EQ(goods.dataSet.state(), TDataSetState::Browse);
    EXPECT_EQ(goods.dataSet.valueAt(0, 2), QVariant::fromValue(Decimal(1250, 2)));

    goods.dataSet.beforePost = nullptr;
    // This edit succeeds and adds no error, which shows that the earlier refusal does not block
    // later edits. The text that is no number then fails in conversion, before any hook is
    // involved, and the quantity stays 3.
    editCell<QSpinBox>(0, column(u"id"), [](QSpinBox &e) { e.setValue(5); });
    editCell<QLineEdit>(0, column(u"qty"), [](QLineEdit &e) { e.setText(QStringLiteral("many")); });
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.last().first().toString(), u"Cannot convert 'many' to float");
    EXPECT_EQ(goods.dataSet.valueAt(0, 3), QVariant(3.0));
}

TEST_F(TableModel, RowsComeGoAndMoveWithTheDataSet)
{
    DataSetCursorLink link(&view);
    // The sort comes before the spies, so that its own signals are not counted.
    goods.dataSet.setIndexFieldNames(QStringLiteral("name"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    goods.add(5, QStringLiteral("Axe"));
    ASSERT_EQ(inserted.size(), 1);
    // The second argument of the signal is the first inserted row: Axe sorts after anvil box and
    // lands in row 3.
    EXPECT_EQ(inserted.first().at(1).toInt(), 3);
    EXPECT_EQ(names(), QStringList({"", "Anvil", "anvil box", "Axe", "Bolt"}));
    EXPECT_EQ(view.currentIndex().row(), goods.dataSet.recNo() - 1) << "the view follows the cursor to the new row";

    // The cursor is still on the added record, so this renames Axe to Zinc, which moves it from
    // row 3 past Bolt to row 4.
    goods.dataSet.edit();
    goods.dataSet.fieldByName(u"name")->setAsString(QStringLiteral("Zinc"));
    goods.dataSet.post();
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(names().last(), u"Zinc");
    EXPECT_EQ(view.currentIndex().row(), 4) << "the current row moves with its record";

    // The last row goes, so the cursor has to settle on a remaining one, and the view must make
    // that row current and selected.
    goods.dataSet.deleteRecord();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 4);
    EXPECT_EQ(view.currentIndex().row(), goods.dataSet.recNo() - 1);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(view.currentIndex().row(), {}));

    goods.dataSet.disableControls();
    goods.add(6, QStringLiteral("Nail"));
    goods.add(7, QStringLiteral("Rope"));
    goods.dataSet.enableControls();
    EXPECT_EQ(resets.size(), 1) << "rows added with the controls disabled reset the model once";
    EXPECT_EQ(names(), QStringList({"", "Anvil", "anvil box", "Bolt", "Nail", "Rope"}));
    // Still the one insertion from Axe: the two rows added with controls disabled are covered by
    // the reset.
    EXPECT_EQ(inserted.size(), 1);
}

TEST(TableModelOfManyRows, ShowsTheFirstPageWithoutReadingEveryRow)
{
    Goods goods;
    QList<DataRow> rows;
    rows.reserve(100000);
    // Prices run from 0.01 upwards with a quantity of 1, so a total has to be calculated for each
    // row that is painted.
    for (int id = 1; id <= 100000; ++id)
        rows.append({id, QStringLiteral("item %1").arg(id), QVariant::fromValue(Decimal(id, 2)), 1.0});
    goods.load(rows);
    DataSetTableModel model(&goods.dataSet);
    QTableView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.verticalHeader()->count(), 100000);
    EXPECT_GT(goods.calculations, 0) << "the view painted the calculated column";
    // The bound is far below the 100000 rows but leaves room for painting one page more than once.
    EXPECT_LT(goods.calculations, 200);

    view.scrollToBottom();
    QCoreApplication::processEvents();
    // The point lies just inside the viewport's lower edge, where the last row, 99999 counted from
    // 0, must now be.
    EXPECT_EQ(view.rowAt(view.viewport()->height() - 2), 99999);
    // The counter keeps running from the first page, so the bound is doubled to cover both pages;
    // the rows scrolled past must not be calculated.
    EXPECT_LT(goods.calculations, 400);
}

} // namespace
