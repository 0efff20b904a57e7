// The reference list base on a real server, driven as a user drives it: rows
// read only once the list is shown, a refresh after a save that keeps the
// place, finds whose text is matched literally, the row stood on after a
// delete, double clicks that edit or answer a pick, the export through the
// export dialog.

#include "EditTestItem.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/session/LoginSession.h"
#include "kit/forms/ExportDialog.h"
#include "kit/forms/FormRegistry.h"
#include "kit/forms/fmBaseRef.h"
#include "kit/grid/ExportToExcel.h"
#include "kit/grid/GridLayout.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "platform/sheet/SheetReader.h"
#include "testsupport/SharedTestServer.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The test table as a reference book: its rows whose ids the macro allows.
class TfmTestItems : public TfmBaseRef
{
    Q_OBJECT
public:
    // The text in rows goes into the provider's macro and limits what the server returns, so each
    // test sees just its own range. KeyField names the column that identifies a row.
    explicit TfmTestItems(const QString &rows)
    {
        setObjectName(QStringLiteral("fmTestItems"));
        setWindowTitle(QStringLiteral("Test items"));
        KeyField = QStringLiteral("id");
        cdsMain->setProviderName(QStringLiteral("pTestItems_List"));
        cdsMain->Macros().createParam(TFieldType::String, QStringLiteral("m")).setValue(rows);
        // Sorted by id, which lets the tests count from a row number to an id: in a list that
        // starts at 1000, row 25 is record 1025.
        cdsMain->setIndexFieldNames(QStringLiteral("id"));
        // The id column's tag of 2 keeps it out of the default export, which takes the columns
        // with tag 1. The other three leave the tag unset and do get exported.
        grdMain->setColumns(
            {{.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .caption = QStringLiteral("Name")},
             {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .caption = QStringLiteral("Price")},
             {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .caption = QStringLiteral("Date")},
             {.name = QStringLiteral("colId"), .fieldName = QStringLiteral("id"), .tag = 2, .caption = QStringLiteral("Id")}});
    }

    // Passed by address to each dialog the factory makes; 0 at the end of a test means no record
    // was opened for editing.
    int loads = 0;

    void DoOpen(const QVariant &param) override
    {
        DlgClass = [this] { return std::make_unique<TfrmEditTestItem>(&loads); };
        TfmBaseRef::DoOpen(param);
    }
    // Deletes the selected rows, then stands on the row to keep.
    void DoDelete() override
    {
        // selectedIds returns a finished list, so the deletes cannot disturb the loop. The rows
        // stay in the data set until the refresh below.
        for (const int id : selectedIds())
            ExecuteProvider(Connection(), QStringLiteral("pTestItems_Del"), {{QStringLiteral("id"), id}});
        // Must come before the refresh: the row to keep is found from its neighbours, and those
        // are known only while the deleted rows are still listed. The base runs last and the host
        // is told once, however many rows went.
        LocateAfterDel();
        DoRefresh(0, 0);
        TfmBaseRef::DoDelete();
    }

    // Goes from the grid's rows to the data set's rows and then to the ids. The result is sorted
    // because the selection need not come in row order, so expected lists must be ascending. The
    // grid's model has to be a DataSetRows.
    QList<int> selectedIds() const
    {
        const auto *rows = dynamic_cast<const DataSetRows *>(grdMain->model());
        QList<int> ids;
        for (const QModelIndex &row : grdMain->selectionModel()->selectedRows())
            ids.append(keyAt(rows->dataSetRow(row)));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Reads the data set and not the grid, and so gives the rows that are left once a find has
    // filtered it, in their sorted order.
    QList<int> shownIds() const
    {
        QList<int> ids;
        for (int row = 0; row < cdsMain->recordCount(); ++row)
            ids.append(keyAt(row));
        return ids;
    }
    // The id of the row the data set stands on, whatever is selected in the grid. Tests that care
    // about both check selectedIds as well.
    int currentKey() const { return cdsMain->fieldByName(u"id")->asInteger(); }
    // Looks the column up by name, so it still reads the right one after columns were moved.
    QString nameAt(int row) const { return grdMain->model()->index(row, grdMain->sectionOf(QStringLiteral("colName"))).data().toString(); }

private:
    int keyAt(int row) const { return cdsMain->valueAt(row, cdsMain->fieldByName(u"id")->index()).toInt(); }
};

// The export dialog as the data exchange forms will make it: here it only
// shows what it was given and answers as the test says.
class TestExportDialog : public QDialog, public IExportDialog
{
public:
    // The registry creates the dialog, so a test never holds the object itself. What the dialog
    // was given is kept in static members, which also outlive the test and have to be reset where
    // that matters.
    static inline int funId = -1;
    static inline QString caption;
    static inline ExportColumnList given;
    static inline QAbstractItemView *grid = nullptr;
    // What the user does with the column list before confirming.
    static inline std::function<void(ExportColumnList &)> choose;

    void SetFunID(int id) override { funId = id; }
    void SetGrid(QAbstractItemView *shown) override { grid = shown; }
    void SetCaption(const QString &text) override { caption = text; }
    // Keeps the caller's pointer, because the user's choice is written back into the caller's own
    // list, which must exist until the dialog closes. The copy in given preserves the list as it
    // was offered.
    void SetFList(ExportColumnList *fields) override
    {
        given = *fields;
        m_fields = fields;
    }
    bool ShowExcel() const override { return false; }
    void accept() override
    {
        // The list is changed before the base's accept ends the dialog, so the caller finds the
        // choice in place when it goes on. A cancelled dialog leaves the list as it was.
        if (choose)
            choose(*m_fields);
        QDialog::accept();
    }

private:
    ExportColumnList *m_fields = nullptr;
};

// Makes the text for the list's macro: 1 and 3 give "and id >= 1 and id <= 3". It starts with
// "and" because it continues a condition that is already in the query.
QString idRange(int from, int to)
{
    return QStringLiteral("and id >= %1 and id <= %2").arg(from).arg(to);
}

// Each group of rows has an id range of its own: the 500s for deletes, the 600s for finds and 1000
// upwards for scrolling. The suite shares one server and deleted rows do not come back, so new
// tests should take new ids.
SeedBuilder listRows()
{
    SeedBuilder seed;
    // The price is a tenth of the id, so 605 costs 60.5. The date is the same for the rows that do
    // not pass their own.
    const auto item = [&seed](int id, const QString &name, const char *ondate = "2024-03-01") {
        seed.row(QStringLiteral("vt_test_items")).with({{"id", id}, {"name", name}, {"price", id / 10.0}, {"ondate", ondate}});
    };
    // Enough rows for the grid to scroll.
    for (int id = 1000; id < 1060; ++id)
        item(id, QStringLiteral("row %1").arg(id));
    // Texts a filter expression would read as quotes and wildcards.
    item(600, QStringLiteral("a%_'\"x"));
    item(601, QStringLiteral("a%_'\"y"));
    // Written with a capital A, yet the finds for "a%_" expect this row too, so it shows that case
    // is ignored.
    item(602, QStringLiteral("A%_'\"Z"));
    // Has the searched text after its first letter, so a find by the beginning must miss it and a
    // find anywhere must hit it.
    item(603, QStringLiteral("za%_'\""));
    // Would match "a_" if the underscore stood for any character. It is also the one row whose
    // whole value is "ab".
    item(604, QStringLiteral("ab"));
    // The only row with another date, which makes it the single match for the find in the date
    // column.
    item(605, QStringLiteral("a_b"), "2023-12-31");
    item(606, QStringLiteral("a%b"));
    // Matches "a_" only when the text may stand anywhere, as the first letter is in the way
    // otherwise.
    item(607, QStringLiteral("xa_b"));
    // Lists of one, three and five rows to delete from.
    for (const int id : {500, 501, 502, 510, 511, 512, 520, 521, 522, 530, 531, 532, 533, 534, 540})
        item(id, QStringLiteral("to delete %1").arg(id));
    return seed;
}

// Holds a real window with the list in it, so the tests can click and type as a user would. The
// list is made by showList, not by SetUp, because each test chooses its rows and its user first.
class RefListOnServer : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        // New records get ids after the listed ones, inside the scrolling list's range.
        server->runScript(listRows().script() + QStringLiteral("alter sequence vt_test_items_ids restart with 2000;\n"));
        // Started only after the script has run, so the rows and the changed sequence are there
        // before the first client connects.
        server->start();
        // The form registry belongs to the whole process, so the dialog is added only where no
        // form is registered under that name yet.
        if (!Forms().find(IExportDialog::ClassName))
            Forms().add(FormInfo::of<TestExportDialog>(IExportDialog::ClassName));
    }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        // Small on purpose: the sixty rows of the scrolling list must not fit, or there would be
        // no place in the list to keep.
        host.resize(420, 300);
        new QVBoxLayout(&host);
    }
    void TearDown() override
    {
        // The list goes first, while its connection still exists. Deleting it here also takes it
        // out of host's children, so host does not delete it a second time.
        frame.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    void logInAs(const QString &login, const QString &password)
    {
        // As a failure leaves only this helper, the calling test would go on without a profile.
        ASSERT_EQ(Login(dataModule->SConnection(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        InitProfile(dataModule->SConnection());
    }
    // Opens and shows the list of the rows with ids in [from, to], as the
    // navigation window does, logged in as the administrator.
    TfmTestItems &showList(int from, int to)
    {
        // A UserID below 0 means that nobody is logged in yet. A test that needs another user, or
        // a changed profile, logs in beforehand and is left alone here.
        if (Profile().UserID < 0)
            logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
        // Replaces the list of an earlier call, so a reference that call returned must not be used
        // any more.
        frame = std::make_unique<TfmTestItems>(idRange(from, to));
        host.layout()->addWidget(frame.get());
        // Opening reads no rows; DoShow does, and by then the list sits in a visible window. The
        // focus comes last, when there are rows to stand on.
        frame->DoOpen(0);
        host.show();
        frame->DoShow();
        focusList();
        return *frame;
    }

    // Measures the name cell in the coordinates of the grid's viewport. The row has to be scrolled
    // into view for a click on it to land.
    QRect rowRect(int row) const
    {
        return frame->grdMain->visualRect(frame->grdMain->model()->index(row, frame->grdMain->sectionOf(QStringLiteral("colName"))));
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(frame->grdMain->viewport(), Qt::LeftButton, modifiers, rowRect(row).center());
    }
    // The first click of a double click, then the double click.
    void doubleClickRow(int row)
    {
        clickRow(row);
        QTest::mouseDClick(frame->grdMain->viewport(), Qt::LeftButton, Qt::NoModifier, rowRect(row).center());
    }
    // The list's window active again and the focus in its grid, as after a
    // dialog closed.
    void focusList()
    {
        host.activateWindow();
        // Keys reach the grid only in the active window, and a dialog that has just closed may
        // have taken that from it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        frame->DoSetFocus();
    }
    // The row drawn at the upper edge of the viewport, or -1 when the list is empty.
    int topRow() const { return frame->grdMain->indexAt(QPoint(0, 0)).row(); }

    std::unique_ptr<TdmData> dataModule;
    QWidget host;
    std::unique_ptr<TfmTestItems> frame;
};

TEST_F(RefListOnServer, AListNeverShownReadsNothing)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    // Built directly, since showList would show it. Opening, refreshing and setting the date each
    // have a reason to read, and the data set must stay closed through all three.
    TfmTestItems list(idRange(1, 3));
    list.DoOpen(0);
    list.DoRefresh(0, 0);
    list.SetOnDate(QDateTime::currentDateTime());
    EXPECT_FALSE(list.cdsMain->isActive());
    // One call makes up for everything put off above, and it clears NeedRefresh so that the rows
    // are not read again.
    list.DoShow();
    EXPECT_EQ(list.shownIds(), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(list.NeedRefresh) << "the rows just read are fresh";
}

TEST_F(RefListOnServer, ARefreshAfterASaveKeepsTheRowAtTheTopAndStandsOnTheSavedRow)
{
    // The range runs to 2999 so that records added during the test, numbered from 2000, belong to
    // the list as well.
    TfmTestItems &list = showList(1000, 2999);
    list.grdMain->scrollTo(list.grdMain->model()->index(20, 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(topRow(), 20);
    // Row 25 is five rows below the top one. Were the current row simply scrolled to the edge
    // after the refresh, topRow would no longer be 20.
    clickRow(25);
    ASSERT_EQ(list.currentKey(), 1025);

    const ModalAnswererScope rename([](QDialog &shown) {
        auto &dialog = static_cast<TfrmEditTestItem &>(shown);
        dialog.edName->selectAll();
        QTest::keyClicks(dialog.edName, QStringLiteral("renamed row"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    doubleClickRow(25);
    EXPECT_EQ(list.loads, 1);
    EXPECT_EQ(topRow(), 20);
    EXPECT_EQ(list.currentKey(), 1025);
    EXPECT_EQ(list.nameAt(25), u"renamed row");
    EXPECT_EQ(list.selectedIds(), QList<int>{1025});

    int newId = 0;
    // Declared while the first scope is still alive, so this newer one has to answer the next
    // dialog. The id is read after the click on OK, when the save has set it.
    const ModalAnswererScope add([&newId](QDialog &shown) {
        auto &dialog = static_cast<TfrmEditTestItem &>(shown);
        QTest::keyClicks(dialog.edName, QStringLiteral("added row"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        newId = dialog.ID;
    });
    focusList();
    QTest::keyClick(list.grdMain, Qt::Key_Insert);
    ASSERT_GE(newId, 2000);
    EXPECT_EQ(list.currentKey(), newId) << "the list stands on the new record";
    // recNo counts from 1 and the grid's rows from 0, hence the minus one.
    const QRect newRow = rowRect(list.cdsMain->recNo() - 1);
    EXPECT_TRUE(list.grdMain->viewport()->rect().contains(newRow)) << "and shows it";
    EXPECT_TRUE(messages.isEmpty());
}

// A search and its outcome: shown lists the ids the filter leaves, in ascending order, and current
// is the row the list then stands on.
struct FindCase
{
    const char *name;
    const char *text;
    quint8 locateType;
    QList<int> shown;
    int current;
};

void PrintTo(const FindCase &find, std::ostream *os)
{
    *os << find.name;
}

class FindFilter : public RefListOnServer, public ::testing::WithParamInterface<FindCase>
{
};

TEST_P(FindFilter, ShowsTheRowsWhoseTextBeginsWithOrContainsTheTypedTextAsItStands)
{
    TfmTestItems &list = showList(600, 699);
    // The text is compared as typed. Quotes, percent signs and underscores have no special
    // meaning, whether the find filters or moves to a row.
    list.DoFind(QStringLiteral("name"), QString::fromUtf8(GetParam().text), GetParam().locateType, true);
    EXPECT_EQ(list.shownIds(), GetParam().shown);
    EXPECT_EQ(list.currentKey(), GetParam().current);
    EXPECT_EQ(list.selectedIds(), QList<int>{GetParam().current});
    EXPECT_FALSE(list.FindParams.NotFound);
    EXPECT_EQ(list.FindParams.LastFound, QString::fromUtf8(GetParam().text));
}

// For "a%" at the beginning, rows 600, 601, 602 and 606 match, while 603 begins with z and drops
// out. "AB" as a whole value finds only 604, whose name is "ab", so this way of finding ignores
// case as well.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindFilter,
    ::testing::Values(FindCase{"QuotesAndWildcardsAtTheBeginning", "a%_'\"", ltBeginsWith, {600, 601, 602}, 600},
                      FindCase{"QuotesAndWildcardsAnywhere", "a%_'\"", ltContains, {600, 601, 602, 603}, 600},
                      FindCase{"AnUnderscoreIsAnUnderscore", "a_", ltBeginsWith, {605}, 605},
                      FindCase{"AnUnderscoreAnywhere", "a_", ltContains, {605, 607}, 605},
                      FindCase{"APercentIsAPercent", "a%", ltBeginsWith, {600, 601, 602, 606}, 600},
                      FindCase{"AQuoteAlone", "'", ltContains, {600, 601, 602, 603}, 600},
                      FindCase{"TheWholeValue", "AB", ltWholeValue, {604}, 604}),
    [](const ::testing::TestParamInfo<FindCase> &info) { return std::string(info.param.name); });

TEST_F(RefListOnServer, FindingAgainMovesToTheNextMatchAndAFailedFindShowsEveryRowAndTheLastFoundText)
{
    TfmTestItems &list = showList(600, 699);
    QSignalSpy failures(&list, &TfmBaseRef::WMSearchFailed);
    QSignalSpy findParams(&list, &TdnBaseFrame::WMSetFindParams);
    const QString text = QStringLiteral("a%_'\"");
    QList<int> found;
    // The same find three times: the filter keeps the three matches, and each call stands on the
    // next one, first 600, then 601, then 602.
    for (int time = 0; time < 3; ++time) {
        list.DoFind(QStringLiteral("name"), text, ltBeginsWith, true);
        found.append(list.currentKey());
    }
    EXPECT_EQ(found, (QList<int>{600, 601, 602}));
    EXPECT_TRUE(failures.isEmpty());

    // No name goes on with a q, so this find fails. It must drop the filter, leaving the eight
    // rows of the range, and keep the earlier text in LastFound while FindText holds the new one.
    list.DoFind(QStringLiteral("name"), text + u'q', ltBeginsWith, true);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(list.shownIds(), (QList<int>{600, 601, 602, 603, 604, 605, 606, 607})) << "the filter is gone";
    ASSERT_FALSE(findParams.isEmpty());
    const auto sent = findParams.last().at(1).value<FrameFindParams>();
    EXPECT_TRUE(sent.NotFound);
    EXPECT_EQ(sent.LastFound, text) << "the host puts the last found text back";
    EXPECT_EQ(sent.FindText, text + u'q');

    // An empty text is no failed find: it forgets the last found text and leaves the eight rows
    // showing.
    list.DoFind(QStringLiteral("name"), QString(), ltBeginsWith, true);
    EXPECT_TRUE(list.FindParams.LastFound.isEmpty());
    EXPECT_EQ(list.shownIds().size(), 8);
}

TEST_F(RefListOnServer, AFindInADateColumnOnlyMovesToTheRow)
{
    TfmTestItems &list = showList(600, 699);
    // As the grid shows the date.
    const QString shown = QLocale().toString(QDate(2023, 12, 31), QLocale::ShortFormat);
    // Only record 605 has this date. The eight rows stay listed, so a find in this column moves to
    // the row without filtering.
    list.DoFind(QStringLiteral("ondate"), shown, ltContains, true);
    EXPECT_EQ(list.shownIds().size(), 8);
    EXPECT_EQ(list.currentKey(), 605);
}

TEST_F(RefListOnServer, WithoutFilterOnSearchAFindOnlyMovesToTheRow)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    // Set after the login, because InitProfile fills the profile, and before showList, which sees
    // the login and does not repeat it.
    Profile().FilterOnSearch = false;
    TfmTestItems &list = showList(600, 699);
    // The same search leaves only row 605 in the filter test above; here it stands on 605 with the
    // other seven rows still shown.
    list.DoFind(QStringLiteral("name"), QStringLiteral("a_"), ltBeginsWith, true);
    EXPECT_EQ(list.shownIds().size(), 8);
    EXPECT_EQ(list.currentKey(), 605);
}

// The range to list, the ids to delete from it in ascending order, and the row to stand on
// afterwards.
struct DeleteCase
{
    const char *name;
    int from;
    int to;
    QList<int> deleted;
    int current;  // 0: no row left
};

void PrintTo(const DeleteCase &deletion, std::ostream *os)
{
    *os << deletion.name;
}

class RowAfterDelete : public RefListOnServer, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(RowAfterDelete, StandsOnTheNextRowThePreviousAfterTheLastTheFirstAfterSeveral)
{
    TfmTestItems &list = showList(GetParam().from, GetParam().to);
    QSignalSpy recycleBin(&list, &TdnBaseFrame::WMRefreshBin);
    const QList<int> before = list.shownIds();
    bool first = true;
    // The first click selects a row alone and each further one adds to it with Ctrl. Row numbers
    // can be taken from before, as nothing is deleted until the key is pressed.
    for (const int id : GetParam().deleted) {
        clickRow(before.indexOf(id), first ? Qt::NoModifier : Qt::ControlModifier);
        first = false;
    }
    ASSERT_EQ(list.selectedIds(), GetParam().deleted);
    QTest::keyClick(list.grdMain, Qt::Key_Delete, Qt::ControlModifier);

    // What was listed at the start without the deleted ids, so the check also notices when a row
    // too many is gone.
    QList<int> left = before;
    for (const int id : GetParam().deleted)
        left.removeOne(id);
    EXPECT_EQ(list.shownIds(), left);
    // With 0 the list is empty, and there is no current or selected row to compare.
    if (GetParam().current != 0) {
        EXPECT_EQ(list.currentKey(), GetParam().current);
        EXPECT_EQ(list.selectedIds(), QList<int>{GetParam().current});
    }
    // One signal for the whole delete, also in the case with two rows selected.
    EXPECT_EQ(recycleBin.size(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

// Deleting 511 from 510 to 512 moves on to 512, but deleting 522, the last of its list, steps back
// to 521. After 531 and 533 go together, the list stands on its first row, 530, and not on 532
// between them.
INSTANTIATE_TEST_SUITE_P(Rows, RowAfterDelete,
                         ::testing::Values(DeleteCase{"First", 500, 502, {500}, 501},
                                           DeleteCase{"Middle", 510, 512, {511}, 512},
                                           DeleteCase{"Last", 520, 522, {522}, 521},
                                           DeleteCase{"TwoSelected", 530, 534, {531, 533}, 530},
                                           DeleteCase{"TheOnlyRow", 540, 540, {540}, 0}),
                         [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.name); });

TEST_F(RefListOnServer, ADoubleClickOrEnterEditsTheRowOrAnswersThePick)
{
    TfmTestItems &list = showList(1, 3);
    QSignalSpy picks(&list, &TfmBaseRef::WMSelectItem);
    QList<QString> opened;
    const ModalAnswererScope answer([&opened](QDialog &shown) {
        opened.append(static_cast<TfrmEditTestItem &>(shown).edName->text());
        shown.done(mrCancel);
    });
    // Row 1 is the record named "second" and row 2 the one named "third", so the names collected
    // tell which way of opening worked on which row.
    doubleClickRow(1);
    focusList();
    clickRow(2);
    QTest::keyClick(list.grdMain, Qt::Key_Return);
    EXPECT_EQ(opened, (QList<QString>{QStringLiteral("second"), QStringLiteral("third")}));
    EXPECT_TRUE(picks.isEmpty());

    // The same double click now answers a pick: the signal is sent once, CurrentID is the row's id
    // and no dialog is added to opened.
    list.PickMode = true;
    focusList();
    doubleClickRow(0);
    EXPECT_EQ(picks.size(), 1);
    EXPECT_EQ(list.CurrentID, 1);
    EXPECT_EQ(opened.size(), 2) << "a pick opens no dialog";
}

TEST_F(RefListOnServer, TheCurrentIdFollowsTheRowTheUserStopsOn)
{
    TfmTestItems &list = showList(1, 3);
    // CurrentID is set with a delay, also for the row the list starts on, so the test waits for 1
    // before it moves.
    ASSERT_TRUE(QTest::qWaitFor([&list] { return list.CurrentID == 1; }));
    clickRow(1);
    clickRow(2);
    // Both clicks came without a wait, so the delay has not run out and the old id still stands.
    // Later it becomes 3, the row the user stopped on.
    EXPECT_EQ(list.CurrentID, 1) << "not while the user moves on";
    EXPECT_TRUE(QTest::qWaitFor([&list] { return list.CurrentID == 3; }));
}

TEST_F(RefListOnServer, ADoubleClickOnAnEmptyListDoesNothing)
{
    // No record has the id 0, so this range gives an empty list.
    TfmTestItems &list = showList(0, 0);
    QSignalSpy picks(&list, &TfmBaseRef::WMSelectItem);
    const ModalAnswererScope none = ModalAnswererScope::noDialog();
    // A fixed point in the viewport, because clickRow needs a row to aim at.
    const QPoint inside(20, 10);
    QTest::mouseClick(list.grdMain->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseDClick(list.grdMain->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    list.PickMode = true;
    QTest::mouseDClick(list.grdMain->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(picks.isEmpty());
}

TEST_F(RefListOnServer, AUserWhoMayOnlyLookCannotOpenARowByDoubleClick)
{
    // Logged in before showList, which would otherwise log in the administrator.
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    TfmTestItems &list = showList(1, 3);
    EXPECT_FALSE(list.aNew->isEnabled());
    EXPECT_FALSE(list.aProperties->isEnabled());
    EXPECT_FALSE(list.aDel->isEnabled());
    const ModalAnswererScope none = ModalAnswererScope::noDialog();
    // Tries four ways to a dialog: the double click, Enter, Ctrl+Enter and Insert. The scope above
    // fails on any dialog, and loads shows that no record was read either.
    doubleClickRow(1);
    focusList();
    QTest::keyClick(list.grdMain, Qt::Key_Return);
    QTest::keyClick(list.grdMain, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(list.grdMain, Qt::Key_Insert);
    EXPECT_EQ(list.loads, 0);
}

TEST_F(RefListOnServer, TheGridKeepsItsLayoutUnderTheListsClassFromOneOpeningToTheNext)
{
    TfmTestItems &closing = showList(1, 3);
    closing.grdMain->setColumnShown(QStringLiteral("colPrice"), false);
    closing.grdMain->setColumnPosition(QStringLiteral("colOnDate"), 0);
    // The layout is written when the list closes, so both changes to the grid have to come first.
    closing.DoClose();
    const GridLayout stored = ReadGridLayout(QStringLiteral("Software\\Fenwald\\Dorna\\TfmTestItems\\grdMain"));
    EXPECT_FALSE(stored.columns.isEmpty());

    // A new list of the same class takes the place of the old one, so closing is gone from here
    // on.
    TfmTestItems &opening = showList(1, 3);
    EXPECT_FALSE(opening.grdMain->isColumnShown(QStringLiteral("colPrice")));
    EXPECT_EQ(opening.grdMain->columnPosition(QStringLiteral("colOnDate")), 0);
    // Only the first two names are compared: the date column was moved to the front and the name
    // column comes next.
    EXPECT_EQ(opening.grdMain->columnNames().mid(0, 2), (QStringList{QStringLiteral("colOnDate"), QStringLiteral("colName")}));
}

TEST_F(RefListOnServer, TheExportOffersTheColumnsExportedByDefaultAndWritesWhatTheUserChose)
{
    TfmTestItems &list = showList(1, 3);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("items.xlsx"));
    // Stands in for the file dialog. It refers to the local path, so it is taken away again as
    // soon as the export is done.
    SetExportFileChooser([&path](QWidget *, const QString &) { return path; });
    // The offered order is name, price, date. Moving entry 1 to the front gives price, name, date,
    // and entry 2, now the date, is switched off.
    TestExportDialog::choose = [](ExportColumnList &fields) {
        fields.move(1, 0);
        fields[2].exported = false;
    };
    // accept() is virtual, so this reaches the test dialog's own version, which applies choose
    // before closing.
    const ModalAnswererScope answer([](QDialog &shown) { shown.accept(); });
    list.aExcel->trigger();
    SetExportFileChooser({});
    TestExportDialog::choose = {};

    EXPECT_EQ(TestExportDialog::funId, 9001);
    EXPECT_EQ(TestExportDialog::caption, u"Test items");
    EXPECT_EQ(TestExportDialog::grid, list.grdMain);
    // The list as offered, copied before choose changed it. No export profile is seeded for this
    // suite, so the grid's own columns are the source.
    EXPECT_EQ(TestExportDialog::given, (ExportColumnList{{QStringLiteral("colName"), true},
                                                          {QStringLiteral("colPrice"), true},
                                                          {QStringLiteral("colOnDate"), true}}))
        << "the columns with Tag 1";
    const sheet::Sheet written = sheet::readWorkbook(path).sheets.front();
    // One row of captions and three records. Row 2 is therefore the second record, and its name is
    // in column 1, behind the price.
    ASSERT_EQ(written.rows.size(), 4);
    EXPECT_EQ(written.rows[0], (QVariantList{QStringLiteral("Price"), QStringLiteral("Name")}))
        << "in the order chosen, the date column left out";
    EXPECT_EQ(written.rows[2].at(1).toString(), u"second");
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace

#include "RefListServerTest.moc"
