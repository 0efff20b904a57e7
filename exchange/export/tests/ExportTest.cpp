// The spreadsheet export's column chooser driven by the names of its controls,
// with the client's language texts, on a real server that keeps the export
// profiles: what it lists, what Up, Down and a click on a check mark change,
// what a confirm stores and exports, and what a cancel or a failed save leave.

#include "TestItemsList.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include "core/data/ProviderCalls.h"
#include "core/session/LoginSession.h"
#include "exchange/Register.h"
#include "exchange/export/Export.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/ExportToExcel.h"
#include "platform/data/TMemoryDataSet.h"
#include "platform/sheet/SheetReader.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A name longer than a profile's field name may be.
const QString OverlongName = QStringLiteral("col") + QString(70, u'X');

// Gives 9101 the class name TfmExportCase9101. The dialog stores by function id while
// storedProfile asks by class name, so the seed has to tie the two together.
QString className(int funId)
{
    return QStringLiteral("TfmExportCase%1").arg(funId);
}

// Functions whose profiles the tests store, one each, so that no test meets
// another's profile.
SeedBuilder exportFunctions()
{
    // A test that stores a profile needs its function here: one with a new id must widen this
    // range as well.
    SeedBuilder seed;
    for (int funId = 9101; funId <= 9106; ++funId)
        seed.row(QStringLiteral("functions")).with({{"funid", funId}, {"classname", className(funId)}});
    return seed;
}

// Shorthand for a list in the given order; true marks a column as exported.
ExportColumnList columns(std::initializer_list<std::pair<const char *, bool>> items)
{
    ExportColumnList list;
    for (const auto &[name, exported] : items)
        list.append({QString::fromLatin1(name), exported});
    return list;
}

// Runs the chooser against one server shared by the whole suite, with a fresh login, goods grid
// and host window for each test. Stored profiles outlive the test that made them, which is why
// storing tests use different function ids.
class ExportChooser : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite()
    {
        startSharedServer(exportFunctions());
        // The registry belongs to the process, not to the suite, so the forms are added just once
        // even if the suite is set up again.
        if (!Forms().find(IExportDialog::ClassName))
            RegisterExchangeForms(Forms());
    }

    void SetUp() override
    {
        // The texts are loaded before a dialog exists because TfrmExport takes its captions in its
        // constructor.
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        // A failed ASSERT leaves SetUp at once, so the steps below can count on a logged-in
        // connection.
        ASSERT_EQ(Login(connection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        // Follows the login, since the profile belongs to the logged-in user; storedProfile asks
        // the server with its ProfID.
        InitProfile(connection());
        buildGoodsGrid();
        // The layout attaches itself to host, which owns it from then on; showList reaches it
        // through host.layout().
        new QVBoxLayout(&host);
    }
    void TearDown() override
    {
        // The list goes before the data module, so it never outlives the connection it works over.
        frame.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &connection() { return dataModule->SConnection(); }

    // Goods with a name, a price and a day of arrival, and a column whose name
    // no profile can hold.
    void buildGoodsGrid()
    {
        // The table gets its fields but no rows: the chooser works on the grid's columns alone,
        // and a test that exports goods adds its own row.
        goods.addField(QStringLiteral("name"), TFieldType::String, 40);
        goods.addField(QStringLiteral("price"), TFieldType::Decimal, 0, 15, 2);
        goods.addField(QStringLiteral("ondate"), TFieldType::Date);
        goods.addField(QStringLiteral("note"), TFieldType::String, 40);
        goods.createDataSet();
        // Export items refer to the name given here, such as colPrice, while the chooser shows the
        // caption, Price. Tests therefore build lists from names and click on captions.
        grid.setColumns({{.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .caption = QStringLiteral("Name")},
                         {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .caption = QStringLiteral("Price")},
                         {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .caption = QStringLiteral("Date")},
                         {.name = OverlongName, .fieldName = QStringLiteral("note"), .caption = QStringLiteral("Note")}});
        grid.setDataSet(&goods);
    }

    // The chooser on the goods grid, shown, for the user's list `fields`.
    std::unique_ptr<TfrmExport> openChooser(int funId, ExportColumnList &fields)
    {
        // The dialog keeps the address of `fields`, so a test declares its list before the dialog
        // and the list is destroyed after it. SetGrid precedes SetFList, which throws without a
        // grid.
        auto dialog = std::make_unique<TfrmExport>();
        dialog->SetFunID(funId);
        dialog->SetGrid(&grid);
        dialog->SetCaption(QStringLiteral("Goods"));
        dialog->SetFList(&fields);
        dialog->show();
        // Mouse clicks are aimed at cell positions, which need a window that is laid out and on
        // the screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    template<typename Widget = QAbstractButton>
    static Widget *control(const QDialog &dialog, const char *name)
    {
        // Looks a control up by its object name, so the tests depend on the names and not on the
        // dialog's members. EXPECT is used because ASSERT cannot leave a function that returns a
        // value.
        auto *widget = dialog.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void click(const QDialog &dialog, const char *name) { QTest::mouseClick(control(dialog, name), Qt::LeftButton); }

    // What the list shows: per row its place, caption and "+" when exported.
    static QStringList listed(const QDialog &dialog)
    {
        auto *list = control<TdnDBGrid>(dialog, "grdE");
        QStringList rows;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            // Finds the section by column name, so the helper does not depend on the order of the
            // grid's columns.
            const auto cell = [&](const char *column, int role = Qt::DisplayRole) {
                return list->model()->index(row, list->sectionOf(QString::fromLatin1(column))).data(role);
            };
            // The check mark is an icon without text: a cell with no icon is a column switched
            // off.
            const bool checked = !cell("colVisible", Qt::DecorationRole).value<QIcon>().isNull();
            // The second row reads "2 Price +" when Price is exported and "2 Price" when it is
            // not.
            rows << cell("colIndex").toString() + u' ' + cell("colName").toString() + (checked ? QStringLiteral(" +") : QString());
        }
        return rows;
    }
    // Clicks with `button` the cell of `column` in the row of `caption`.
    static void clickCell(const QDialog &dialog, const QString &caption, const char *column,
                          Qt::MouseButton button = Qt::LeftButton)
    {
        // Searches for the caption instead of taking a row number, so a click still meets the
        // right row after Up or Down has moved it.
        auto *list = control<TdnDBGrid>(dialog, "grdE");
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex name = list->model()->index(row, list->sectionOf(QStringLiteral("colName")));
            if (name.data().toString() == caption) {
                const QRect cell = list->visualRect(name.siblingAtColumn(list->sectionOf(QString::fromLatin1(column))));
                // visualRect answers in viewport coordinates, so the click has to go to the
                // viewport and not to the list itself.
                QTest::mouseClick(list->viewport(), button, {}, cell.center());
                return;
            }
        }
        // Reached when no row has the caption; without this a mistyped name would pass as a click
        // that changed nothing.
        ADD_FAILURE() << "no row " << caption.toStdString();
    }
    static void switchColumn(const QDialog &dialog, const QString &caption) { clickCell(dialog, caption, "colVisible"); }
    static void standOn(const QDialog &dialog, const QString &caption) { clickCell(dialog, caption, "colName"); }

    // The profile of `className` stored for the logged-in user.
    ExportColumnList storedProfile(const QString &className)
    {
        // Asks by the user's profile id and the class name, a different way in than the function
        // id the dialog uses.
        const auto rows = OpenProvider(connection(), QStringLiteral("pExp_Get"),
                                       {{QStringLiteral("profid"), Profile().ProfID},
                                        {QStringLiteral("classname"), className}});
        ExportColumnList stored;
        // Rows are kept in the order the provider gives them, so comparing the result with a list
        // checks the order as well as the choices.
        for (rows->first(); !rows->eof(); rows->next())
            stored.append({rows->fieldByName(u"fieldname")->asString(), rows->fieldByName(u"checked")->asInteger() == 1});
        return stored;
    }

    // Opens and shows the test items' list as the navigation window does.
    TfmTestItems &showList()
    {
        // A second call builds the new list first and then destroys the old one. A reference from
        // the first call is dead afterwards, so a test finishes with it, DoClose included, before
        // calling again.
        frame = std::make_unique<TfmTestItems>();
        host.layout()->addWidget(frame.get());
        frame->DoOpen(0);
        host.show();
        frame->DoShow();
        return *frame;
    }

    std::unique_ptr<TdmData> dataModule;
    // Declared before grid, so it is destroyed after it and the grid never shows a dataset that is
    // gone.
    TMemoryDataSet goods;
    TdnDBGrid grid;
    QWidget host;
    // The layout makes host the parent of this list. Being declared after host, the list is
    // destroyed first and takes itself off its parent, so it is not deleted twice.
    std::unique_ptr<TfmTestItems> frame;
    QTemporaryDir folder;
};

TEST_F(ExportChooser, ListsTheItemsWithTheGridsCaptionsAndTheLanguageTexts)
{
    // The items stand in another order than the grid's columns, which shows that the chooser
    // follows the list. colGone stands in the middle, so the numbers 1 to 3 also show that a
    // skipped item leaves no gap.
    ExportColumnList fields = columns({{"colOnDate", false}, {"colName", true}, {"colGone", true}, {"colPrice", true}});
    auto dialog = openChooser(0, fields);
    // An item the grid no longer has (a column of an older program) is left out.
    EXPECT_EQ(listed(*dialog), (QStringList{QStringLiteral("1 Date"), QStringLiteral("2 Name +"), QStringLiteral("3 Price +")}));
    // SetFList ends on the first row, so the fields can be read without moving.
    EXPECT_EQ(dialog->mdCols->fieldByName(u"colname")->asString(), QStringLiteral("colOnDate"));
    EXPECT_EQ(dialog->mdCols->fieldByName(u"colname2")->asString(), QStringLiteral("colOnDate"));
    EXPECT_EQ(control<QLabel>(*dialog, "lName")->text(), QStringLiteral("Goods"));
    EXPECT_FALSE(control<QLabel>(*dialog, "imgFun")->pixmap().isNull());
    // The leading space is added by SetCaptions in front of the language text.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" Spreadsheet export"));
    EXPECT_EQ(control(*dialog, "btnOK")->text(), QStringLiteral("Export"));
    EXPECT_EQ(control(*dialog, "btnCancel")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(control(*dialog, "chbShowExcel")->text(), QStringLiteral("Open the document after the export"));
    EXPECT_EQ(control(*dialog, "btnLock")->toolTip(), QStringLiteral("Lock the screen"));
    EXPECT_EQ(control(*dialog, "btnHelp")->toolTip(), QStringLiteral("Help"));
    EXPECT_EQ(control(*dialog, "btnSendErrMessage")->toolTip(), QStringLiteral("Send an error report"));
    auto *list = control<TdnDBGrid>(*dialog, "grdE");
    EXPECT_EQ(list->columnCaption(QStringLiteral("colName")), QStringLiteral("Column"));
    EXPECT_EQ(list->columnCaption(QStringLiteral("colVisible")), QStringLiteral("Shown"));
    EXPECT_FALSE(dialog->ShowExcel());
    EXPECT_FALSE(dialog->Changed());

    // Sorting by a header is refused.
    QHeaderView *header = list->header();
    const int captions = list->sectionOf(QStringLiteral("colName"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(captions) + 5, header->height() / 2));
    EXPECT_EQ(listed(*dialog).first(), QStringLiteral("1 Date"));

    click(*dialog, "btnOK");
    EXPECT_EQ(dialog->result(), int(mrOk));
    // The list is written back even though nothing was changed, and it loses colGone, because it
    // is rebuilt from the rows shown.
    EXPECT_EQ(fields, columns({{"colOnDate", false}, {"colName", true}, {"colPrice", true}}));
}

TEST_F(ExportChooser, OnlyALeftClickOnTheCheckMarkSwitchesAColumn)
{
    ExportColumnList fields = columns({{"colName", true}, {"colPrice", true}, {"colOnDate", false}});
    auto dialog = openChooser(0, fields);
    // A left click beside the mark just makes the row current, and a right click on the mark does
    // nothing: neither counts as a change.
    clickCell(*dialog, QStringLiteral("Price"), "colName");
    clickCell(*dialog, QStringLiteral("Price"), "colVisible", Qt::RightButton);
    EXPECT_FALSE(dialog->Changed());
    // One column goes from on to off and the other from off to on, so both directions are covered.
    switchColumn(*dialog, QStringLiteral("Price"));
    switchColumn(*dialog, QStringLiteral("Date"));
    EXPECT_TRUE(dialog->Changed());
    EXPECT_EQ(listed(*dialog), (QStringList{QStringLiteral("1 Name +"), QStringLiteral("2 Price"), QStringLiteral("3 Date +")}));
}

TEST_F(ExportChooser, UpAndDownMoveTheCurrentRowAndAlwaysCountAsAChange)
{
    // The first and last cases swap two rows. The two between push the last row down and the first
    // row up: the order stays, yet the dialog counts as changed, so a confirm with a function id
    // would store the profile.
    const struct
    {
        const char *standOn;
        const char *button;
        QStringList expected;
    } cases[] = {
        {"Price", "btnDown", {QStringLiteral("1 Name +"), QStringLiteral("2 Date +"), QStringLiteral("3 Price +")}},
        {"Date", "btnDown", {QStringLiteral("1 Name +"), QStringLiteral("2 Price +"), QStringLiteral("3 Date +")}},
        {"Name", "btnUp", {QStringLiteral("1 Name +"), QStringLiteral("2 Price +"), QStringLiteral("3 Date +")}},
        {"Price", "btnUp", {QStringLiteral("1 Price +"), QStringLiteral("2 Name +"), QStringLiteral("3 Date +")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " on " << c.standOn);
        ExportColumnList fields = columns({{"colName", true}, {"colPrice", true}, {"colOnDate", true}});
        // Each case gets its own list and dialog, since a change left from the case before would
        // make Changed() true from the start.
        auto dialog = openChooser(0, fields);
        standOn(*dialog, QString::fromLatin1(c.standOn));
        click(*dialog, c.button);
        EXPECT_EQ(listed(*dialog), c.expected);
        EXPECT_TRUE(dialog->Changed());
        // The current record moves along with its row, so pressing the button again would carry
        // the same column further.
        EXPECT_EQ(dialog->mdCols->fieldByName(u"name")->asString(), QString::fromLatin1(c.standOn)) << "still current";
    }
}

TEST_F(ExportChooser, AListOfOneItemMovesNothingYetConfirmingStoresItsProfile)
{
    ExportColumnList fields = columns({{"colName", true}});
    auto dialog = openChooser(9101, fields);
    // With a single row both buttons have nowhere to move it, but the presses count as a change,
    // and that is what makes OK store a profile here.
    click(*dialog, "btnUp");
    click(*dialog, "btnDown");
    EXPECT_EQ(listed(*dialog), QStringList{QStringLiteral("1 Name +")});
    EXPECT_TRUE(dialog->Changed());
    click(*dialog, "btnOK");
    EXPECT_FALSE(dialog->isVisible());
    // Function 9101 had no profile yet, so this also covers the making of the header.
    EXPECT_EQ(storedProfile(className(9101)), columns({{"colName", true}}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ExportChooser, EveryColumnSwitchedOffGivesAnEmptySheetAndAProfileOfUncheckedItems)
{
    ExportColumnList fields = columns({{"colName", true}, {"colPrice", true}});
    auto dialog = openChooser(9102, fields);
    switchColumn(*dialog, QStringLiteral("Name"));
    switchColumn(*dialog, QStringLiteral("Price"));
    click(*dialog, "btnOK");
    // Switched-off columns are not dropped: both stay in the list and in the profile, marked
    // false, and can be switched on again later.
    EXPECT_EQ(fields, columns({{"colName", false}, {"colPrice", false}}));
    EXPECT_EQ(storedProfile(className(9102)), fields);

    // The goods get a row so that an empty sheet can come only from the choices and not from an
    // empty table.
    goods.append();
    goods.fieldByName(u"name")->setAsString(QStringLiteral("Hammer"));
    goods.post();
    const QString path = folder.filePath(QStringLiteral("none.xlsx"));
    // Stands in for the file dialog, which would otherwise wait for a person.
    SetExportFileChooser([&path](QWidget *, const QString &) { return path; });
    ExportToExcel(&grid, fields, false);
    // Taken back before the test ends, because the function refers to the local `path`.
    SetExportFileChooser({});
    // Not even a row of captions is written.
    EXPECT_TRUE(sheet::readWorkbook(path).sheets.front().rows.isEmpty());
}

TEST_F(ExportChooser, WithoutAFunctionTheChoicesReachTheListButNothingIsStored)
{
    // Set up after the login, so that the calls made by SetUp are not counted.
    QSignalSpy transactions(&connection(), &TdnSocketConnection::transactionEnded);
    ExportColumnList fields = columns({{"colName", true}, {"colPrice", true}});
    auto dialog = openChooser(0, fields);
    // Price is switched off and then moved above Name, so the expected list shows a changed choice
    // and a changed order together.
    switchColumn(*dialog, QStringLiteral("Price"));
    standOn(*dialog, QStringLiteral("Price"));
    click(*dialog, "btnUp");
    click(*dialog, "btnOK");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(fields, columns({{"colPrice", false}, {"colName", true}}));
    EXPECT_EQ(transactions.count(), 0) << "no provider was called";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ExportChooser, ConfirmingWithoutAChangeStoresNothingAndKeepsTheList)
{
    QSignalSpy transactions(&connection(), &TdnSocketConnection::transactionEnded);
    ExportColumnList fields = columns({{"colPrice", false}, {"colName", true}});
    auto dialog = openChooser(9103, fields);
    // Making another row current is no change, so OK skips storeProfile although the dialog has a
    // function id.
    clickCell(*dialog, QStringLiteral("Name"), "colName");
    click(*dialog, "btnOK");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(fields, columns({{"colPrice", false}, {"colName", true}}));
    // Checked before storedProfile, which makes a provider call of its own.
    EXPECT_EQ(transactions.count(), 0);
    EXPECT_TRUE(storedProfile(className(9103)).isEmpty());
}

TEST_F(ExportChooser, CancelLeavesTheListAsItWas)
{
    ExportColumnList fields = columns({{"colName", true}, {"colPrice", true}});
    auto dialog = openChooser(9104, fields);
    // Both the choice and the order are changed, so that a list written in spite of the cancel
    // would differ. FormCloseQuery lets a result other than mrOk through before it reads the rows.
    switchColumn(*dialog, QStringLiteral("Name"));
    standOn(*dialog, QStringLiteral("Price"));
    click(*dialog, "btnUp");
    click(*dialog, "btnCancel");
    EXPECT_EQ(dialog->result(), int(mrCancel));
    EXPECT_EQ(fields, columns({{"colName", true}, {"colPrice", true}}));
    EXPECT_TRUE(storedProfile(className(9104)).isEmpty());
}

// The column whose name the profile cannot hold fails the save after the
// profile's header was written: nothing of it stays, and the dialog stays open.
TEST_F(ExportChooser, AFailedSaveStoresNothingAndKeepsTheDialogOpenWithItsChoices)
{
    QSignalSpy transactions(&connection(), &TdnSocketConnection::transactionEnded);
    ExportColumnList fields = columns({{"colName", true}, {"colPrice", true}});
    // The name has 73 characters, "col" and 70 more. It belongs to a real column of the grid,
    // captioned Note, so the chooser lists it and the trouble starts at the save.
    fields.append({OverlongName, true});
    // A copy to compare with, as the dialog holds the address of `fields` itself.
    const ExportColumnList given = fields;
    auto dialog = openChooser(9105, fields);
    switchColumn(*dialog, QStringLiteral("Price"));
    click(*dialog, "btnOK");
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().kind, mdkError);
    // The header, the deletion and the inserts share one transaction, so it ends once; its
    // argument is false because it was not committed.
    ASSERT_EQ(transactions.count(), 1);
    EXPECT_FALSE(transactions.first().first().toBool());
    EXPECT_EQ(listed(*dialog), (QStringList{QStringLiteral("1 Name +"), QStringLiteral("2 Price"), QStringLiteral("3 Note +")}));
    EXPECT_TRUE(dialog->Changed());
    EXPECT_EQ(fields, given);
    // Asks for the header directly: a profile left with a header and no columns would not show in
    // a list of its columns.
    const auto header = OpenProvider(connection(), QStringLiteral("pExp_GetEx"), {{QStringLiteral("funid"), 9105}});
    EXPECT_TRUE(header->isEmpty()) << "the header went with the failed save";

    // Switching the column off does not make its name fit: the user gives up.
    switchColumn(*dialog, QStringLiteral("Note"));
    // An unchecked column is still stored by name, so this save fails like the first and the
    // dialog stays open again.
    click(*dialog, "btnOK");
    EXPECT_TRUE(dialog->isVisible());
    click(*dialog, "btnCancel");
    EXPECT_EQ(fields, given);
}

TEST_F(ExportChooser, EnterConfirmsAndEscapeCancelsFromTheList)
{
    for (const auto &[key, result] : {std::pair{Qt::Key_Return, mrOk}, std::pair{Qt::Key_Escape, mrCancel}}) {
        SCOPED_TRACE(int(key));
        ExportColumnList fields = columns({{"colName", true}});
        auto dialog = openChooser(0, fields);
        auto *list = control<TdnDBGrid>(*dialog, "grdE");
        // The key is sent to the list and not to the dialog, to show that the grid does not keep
        // Enter or Escape for itself.
        list->setFocus();
        QTest::keyClick(list, key);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), int(result));
    }
}

// A profile is its user's: another user neither sees it nor writes into it.
TEST_F(ExportChooser, AProfileBelongsToTheUserWhoStoredIt)
{
    ExportColumnList fields = columns({{"colName", true}, {"colPrice", true}});
    auto dialog = openChooser(9106, fields);
    switchColumn(*dialog, QStringLiteral("Price"));
    click(*dialog, "btnOK");
    const ExportColumnList stored = columns({{"colName", true}, {"colPrice", false}});
    ASSERT_EQ(storedProfile(className(9106)), stored);
    // The id of the first user's header, which the other user's calls below name outright.
    const int expid = OpenProvider(connection(), QStringLiteral("pExp_GetEx"), {{QStringLiteral("funid"), 9106}})
                          ->fieldByName(u"expid")
                          ->asInteger();

    // A second connection with its own login; the first stays open, so both users can be asked in
    // turn.
    auto viewer = logIn(*server, TestServer::ViewerLogin, TestServer::ViewerPassword);
    EXPECT_TRUE(OpenProvider(*viewer, QStringLiteral("pExp_GetEx"), {{QStringLiteral("funid"), 9106}})->isEmpty());
    // Giving the first user's profile id does not help either: the answer is still empty.
    EXPECT_TRUE(OpenProvider(*viewer, QStringLiteral("pExp_Get"),
                             {{QStringLiteral("profid"), Profile().ProfID}, {QStringLiteral("classname"), className(9106)}})
                    ->isEmpty());
    // The deletion raises no error but has no effect, as the unchanged profile below shows; the
    // insert under a foreign header is refused with an error.
    ExecuteProvider(*viewer, QStringLiteral("pExpDet_Del"), {{QStringLiteral("expid"), expid}});
    EXPECT_ANY_THROW(ExecuteProvider(*viewer, QStringLiteral("pExpDet_Ins"),
                                     {{QStringLiteral("expid"), expid}, {QStringLiteral("num"), 3},
                                      {QStringLiteral("checked"), 1}, {QStringLiteral("fieldname"), QStringLiteral("colOnDate")}}));
    EXPECT_EQ(storedProfile(className(9106)), stored);

    // The viewer's own profile of the function is another one.
    const int viewerExpid = GetMaxID(*viewer, QStringLiteral("expprofile"), QStringLiteral("expid"));
    // Both ids come from the server's counter, so the later one is greater and the two headers
    // cannot be confused below.
    ASSERT_GT(viewerExpid, expid);
    ExecuteProvider(*viewer, QStringLiteral("pExp_Ins"), {{QStringLiteral("expid"), viewerExpid}, {QStringLiteral("funid"), 9106}});
    // The same question with the same function id gets a different header on each connection: the
    // login decides whose profile is meant.
    EXPECT_EQ(OpenProvider(*viewer, QStringLiteral("pExp_GetEx"), {{QStringLiteral("funid"), 9106}})->fieldByName(u"expid")->asInteger(),
              viewerExpid);
    EXPECT_EQ(OpenProvider(connection(), QStringLiteral("pExp_GetEx"), {{QStringLiteral("funid"), 9106}})->fieldByName(u"expid")->asInteger(),
              expid);
}

// The whole way of a list's export command: the chooser, the file, the
// profile, and the list opened again offering what was chosen.
TEST_F(ExportChooser, AListExportsTheChosenColumnsAndOffersThemAgainWhenOpenedNext)
{
    TfmTestItems &list = showList();
    const QString path = folder.filePath(QStringLiteral("items.xlsx"));
    SetExportFileChooser([&path](QWidget *, const QString &) { return path; });
    QStringList offered;
    {
        // The answers are set up before the command is triggered, because the chooser is modal and
        // trigger() returns after it has closed.
        const ModalAnswererScope user([&](QDialog &shown) {
            offered = listed(shown);
            EXPECT_EQ(shown.windowTitle(), QStringLiteral(" Spreadsheet export"));
            EXPECT_EQ(control<QLabel>(shown, "lName")->text(), QStringLiteral("Test items"));
            // Price goes off and Date moves up over it, so the rows end as Name on, Date on, Price
            // off.
            switchColumn(shown, QStringLiteral("Price"));
            standOn(shown, QStringLiteral("Date"));
            click(shown, "btnUp");
            click(shown, "btnOK");
        });
        list.aExcel->trigger();
    }
    SetExportFileChooser({});
    EXPECT_EQ(offered, (QStringList{QStringLiteral("1 Name +"), QStringLiteral("2 Price +"), QStringLiteral("3 Date +")}));
    const sheet::Sheet written = sheet::readWorkbook(path).sheets.front();
    // One row of captions and three items.
    ASSERT_EQ(written.rows.size(), 4);
    // Price is missing because it was switched off, and Date follows Name as in the chosen order.
    EXPECT_EQ(written.rows[0], (QVariantList{QStringLiteral("Name"), QStringLiteral("Date")}));
    EXPECT_EQ(written.rows[1].at(0), QVariant(QStringLiteral("first")));
    const ExportColumnList chosen = columns({{"colName", true}, {"colOnDate", true}, {"colPrice", false}});
    EXPECT_EQ(storedProfile(QStringLiteral("TfmTestItems")), chosen);
    // Closed here, while the reference is still good: showList below replaces the list.
    list.DoClose();

    TfmTestItems &again = showList();
    EXPECT_FALSE(again.NoExpProfile);
    // The new list object has read its columns from the stored profile, with Price last and off.
    EXPECT_EQ(again.ExpFields, chosen);
    {
        const ModalAnswererScope user([&](QDialog &shown) {
            offered = listed(shown);
            // Escape is enough, since what the chooser offers is all that is wanted. An OK would
            // go on to the export, and the file chooser has already been taken back.
            QTest::keyClick(&shown, Qt::Key_Escape);
        });
        again.aExcel->trigger();
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("1 Name +"), QStringLiteral("2 Date +"), QStringLiteral("3 Price")}));
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
