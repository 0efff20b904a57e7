/*
 * Shows the accounts in a list and, in a splitter below it, two pages on the selected one: its
 * rights and its warehouse permissions. A data change in the list or a refresh marks both pages
 * stale and reads just the page in view; the other is read when its tab is opened. What the rights
 * page needs for all users alike is fetched once and kept until the frame closes, while the
 * selected user's own rows are fetched at each read. User id 0 is the administrator and -1 means
 * nobody is selected, so checks on the id tell apart negative, zero and positive.
 */
#include "admin/frames/fmUsers.h"

#include "admin/RightsGrid.h"
#include "admin/dialogs/UsersEdit.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/session/LangSettings.h"
#include "core/session/ProfileValues.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString UsersListSection = QStringLiteral("fmUsers");

QString text(const QString &key)
{
    return GetLangText(UsersListSection, key);
}

// The administrator's row is written in grey unless it is selected.
class UsersListDelegate : public GridItemDelegate
{
public:
    UsersListDelegate(const TDataSet &users, QObject *parent) : GridItemDelegate(parent), m_users(users) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills the option first, so that the grey set below lands on top of its palette.
        GridItemDelegate::initStyleOption(option, index);
        const int row = DataSetRowOf(index);
        if (row < 0 || (option->state & QStyle::State_Selected))
            return;
        // The field may be absent, in which case no row is greyed.
        const TField *userId = m_users.findField(u"userid");
        if (userId && m_users.valueAt(row, userId->index()).toInt() == 0)
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Dark));
    }

private:
    // A reference to the list's own data set, not a copy, so painting follows its current rows.
    // The data set has to outlive the painting.
    const TDataSet &m_users;
};

} // namespace

TfmUsers::TfmUsers(QWidget *parent) : TfmBaseRef(parent)
{
    setObjectName(QStringLiteral("fmUsers"));
    setWindowTitle(QStringLiteral("Users"));
    KeyField = QStringLiteral("userid");
    cdsMain->setProviderName(QStringLiteral("pUsers_List"));
    grdMain->setColumns({{.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .width = 150},
                         {.name = QStringLiteral("colFullName"), .fieldName = QStringLiteral("fullname")}});
    grdMain->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMain->setKeyFieldName(KeyField);
    keepColumnFitted(*grdMain, QStringLiteral("colFullName"));
    // QAbstractItemView neither owns nor deletes its delegate, so the replaced one is deleted by
    // hand, and only after the new one is set, so that the grid is not left pointing at a dead
    // object. The new delegate has the grid as parent and goes with it.
    QAbstractItemDelegate *plain = grdMain->itemDelegate();
    grdMain->setItemDelegate(new UsersListDelegate(*cdsMain, grdMain));
    delete plain;
    buildDetails();
    connect(srcMain, &TdnDataSource::OnDelayedDataChange, this, [this] { runReporting([this] { RefreshDetail(); }); });
    // Connected after buildDetails, which creates pcMain. Adding the first tab already changes the
    // current page, and at that point no handler should run.
    connect(pcMain, &QTabWidget::currentChanged, this,
            [this] { runReporting([this] { refreshPage(pcMain->currentWidget()); }); });
}

TfmUsers::~TfmUsers() = default;

void TfmUsers::buildDetails()
{
    pcMain = new TdnPageControl;
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsRights = new QWidget;
    tsRights->setObjectName(QStringLiteral("tsRights"));
    tlAccess = new RightsGrid(tsRights);
    tlAccess->setObjectName(QStringLiteral("tlAccess"));
    (new QVBoxLayout(tsRights))->addWidget(tlAccess);
    tsWHPerm = new QWidget;
    tsWHPerm->setObjectName(QStringLiteral("tsWHPerm"));
    // The fields must be defined before createDataSet. The grid shows name and allow; wid is kept
    // in the row without a column.
    m_warehouses.addField(QStringLiteral("wid"), TFieldType::Integer);
    m_warehouses.addField(QStringLiteral("name"), TFieldType::String, 64);
    m_warehouses.addField(QStringLiteral("allow"), TFieldType::String, 2);
    m_warehouses.createDataSet();
    grdWHPerm = new TdnDBGrid(tsWHPerm);
    grdWHPerm->setObjectName(QStringLiteral("grdWHPerm"));
    grdWHPerm->setColumns({{.name = QStringLiteral("colWHName"), .fieldName = QStringLiteral("name"), .tag = 2},
                           {.name = QStringLiteral("colAllow"),
                            .fieldName = QStringLiteral("allow"),
                            .tag = 2,
                            .width = 70,
                            .icon = rightsCellIcon}});
    grdWHPerm->setDataSet(&m_warehouses);
    centreCellPictures(*grdWHPerm, {QStringLiteral("colAllow")});
    keepColumnFitted(*grdWHPerm, QStringLiteral("colWHName"));
    (new QVBoxLayout(tsWHPerm))->addWidget(grdWHPerm);
    // Tabs start without text. SetCaptions fills them by index, 0 for rights and 1 for warehouses,
    // so the order here and there must agree.
    pcMain->addTab(tsRights, QString());
    pcMain->addTab(tsWHPerm, QString());

    // The list above, the selected user's details below.
    QLayout *pages = panClient->layout();
    // The list leaves the layout before the splitter takes it over, and the splitter then fills
    // its place; otherwise the layout would go on managing a widget that sits elsewhere.
    pages->removeWidget(pcMainList);
    auto *splitter = new QSplitter(Qt::Vertical, panClient);
    splitter->setObjectName(QStringLiteral("spDetails"));
    splitter->addWidget(pcMainList);
    splitter->addWidget(pcMain);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    pages->addWidget(splitter);
}

void TfmUsers::DoOpen(const QVariant &param)
{
    // Set before the base opens the frame; DoInsert hands the same factory to its dialog request.
    DlgClass = [] { return std::make_unique<TfrmUsersEdit>(); };
    pcMain->setCurrentWidget(tsRights);
    TfmBaseRef::DoOpen(param);
}

void TfmUsers::DoClose()
{
    // Both are dropped together because refreshRights tests only m_tree to decide whether to fetch
    // the pair. The next opening thus reads them for the profile and language of that time.
    m_tree.reset();
    m_functions.reset();
    TfmBaseRef::DoClose();
}

void TfmUsers::DoInsert()
{
    DialogRequest request;
    request.dialogClass = DlgClass;
    // The action is faProperties for a new account too; it is the id NewAccount that marks the
    // record as new.
    request.action = faProperties;
    request.id = TfrmUsersEdit::NewAccount;
    request.parentName = objectName();
    request.onDate = OnDate;
    request.onSaved = [this](int id, int code) { WMRefresh(id, code); };
    request.connection = &Connection();
    OpenEditDialog(request);
    UpdateActionList();
}

void TfmUsers::DoDelete()
{
    if (ShowMessageDlg(text(QStringLiteral("DelConfirm")), mdkConfirmation, mdbYes | mdbNo) == mrYes) {
        try {
            RunInTransaction(Connection(), [this] {
                ExecuteProvider(Connection(), QStringLiteral("pUsers_Del"), {{QStringLiteral("userid"), selectedUser()}});
            });
            // Reached only when the transaction went through; a refused delete throws past these
            // steps and leaves the list and its position alone.
            LocateAfterDel();
            DoRefresh(0, 0);
            UpdateActionList();
        } catch (const std::exception &e) {
            ShowMessageDlg(text(QStringLiteral("NoDelete")) + u'\n' + QString::fromUtf8(e.what()), mdkError, mdbOk);
        }
    }
    TfmBaseRef::DoDelete();
}

void TfmUsers::DoRefresh(int id, int param)
{
    TfmBaseRef::DoRefresh(id, param);
    if (Activated)
        RefreshDetail();
}

int TfmUsers::selectedUser() const
{
    // A closed or empty list has no current record to read, hence -1 instead of the field's value.
    return cdsMain->isActive() && !cdsMain->isEmpty() ? cdsMain->fieldByName(KeyField)->asInteger() : -1;
}

void TfmUsers::RefreshDetail()
{
    UpdateActionList();
    // With the rights page in view the set shrinks at once to the warehouse page; opening that tab
    // empties it, and switching back and forth afterwards costs no server call.
    m_stalePages = {tsRights, tsWHPerm};
    refreshPage(pcMain->currentWidget());
}

void TfmUsers::refreshPage(QWidget *page)
{
    // remove() tells whether the page was in the set, so one call both tests and clears the mark.
    if (!m_stalePages.remove(page))
        return;
    if (page == tsRights)
        refreshRights();
    else
        refreshWarehouses();
}

void TfmUsers::refreshRights()
{
    const int userId = selectedUser();
    if (!m_tree) {
        // The parameters are the logged-in profile and the language, not the selected user, which
        // is why the result serves each selection.
        m_tree = OpenProvider(Connection(), QStringLiteral("pUserTreeView_Get"),
                              {{QStringLiteral("profid"), Profile().ProfID},
                               {QStringLiteral("lang"), CurrentLangSelection().Lang}});
        m_functions = OpenProvider(Connection(), QStringLiteral("pUserAccess_GetAdmin"));
    }
    std::unique_ptr<TdnClientDataSet> stored;
    // The administrator and an empty selection have no stored rows fetched, so load gets a null
    // pointer. The holder then makes the difference: 0 is shown as Administrator, -1 as a User
    // without rows.
    if (userId > 0)
        stored = OpenProvider(Connection(), QStringLiteral("pUserAccess_Get"), {{QStringLiteral("userid"), userId}});
    const RightsHolder holder = userId == 0 ? RightsHolder::Administrator : RightsHolder::User;
    tlAccess->load(*m_tree, *m_functions, stored.get(), holder);
}

void TfmUsers::refreshWarehouses()
{
    const int userId = selectedUser();
    m_warehouses.disableControls();
    m_warehouses.emptyDataSet();
    if (userId >= 0) {
        const auto rows = OpenProvider(Connection(), QStringLiteral("pWHPerm_Get"), {{QStringLiteral("userid"), userId}});
        for (rows->first(); !rows->eof(); rows->next()) {
            // A row with allow 0 becomes "1" for user 0 but "0" for user 21, since the
            // administrator is shown with access whatever the row says.
            const bool allowed = userId == 0 || rows->fieldByName(u"allow")->asInteger() > 0;
            m_warehouses.append();
            m_warehouses.fieldByName(u"wid")->setAsInteger(rows->fieldByName(u"wid")->asInteger());
            m_warehouses.fieldByName(u"name")->setValue(rows->fieldByName(u"name")->asString());
            m_warehouses.fieldByName(u"allow")->setValue(allowed ? QStringLiteral("1") : QStringLiteral("0"));
            m_warehouses.post();
        }
    }
    // Appending leaves the last row current, so the position goes back to the top.
    m_warehouses.first();
    m_warehouses.enableControls();
}

QString TfmUsers::warehouseCode(int row) const
{
    return m_warehouses.valueAt(row, m_warehouses.fieldByName(u"allow")->index()).toString();
}

void TfmUsers::SetCaptions()
{
    setWindowTitle(text(QStringLiteral("Title")));
    grdMain->setColumnCaption(QStringLiteral("colName"), text(QStringLiteral("Name")));
    grdMain->setColumnCaption(QStringLiteral("colFullName"), text(QStringLiteral("FullName")));
    pcMain->setTabText(0, text(QStringLiteral("Rights")));
    pcMain->setTabText(1, text(QStringLiteral("WHPerm")));
    tlAccess->setColumnCaption(RightsGrid::NameColumn, text(QStringLiteral("Functions")));
    // Paired by index with RightsGrid::ColumnNames in the loop below, so the keys must keep the
    // order of those columns.
    const QString rightKeys[RightColumnCount] = {QStringLiteral("Browse"), QStringLiteral("Add"),
                                                 QStringLiteral("Properties"), QStringLiteral("Del"),
                                                 QStringLiteral("CanPost")};
    for (int c = 0; c < RightColumnCount; ++c)
        tlAccess->setColumnCaption(RightsGrid::ColumnNames[c], text(rightKeys[c]));
    grdWHPerm->setColumnCaption(QStringLiteral("colWHName"), text(QStringLiteral("WH")));
    grdWHPerm->setColumnCaption(QStringLiteral("colAllow"), text(QStringLiteral("Access")));
    TfmBaseRef::SetCaptions();
}

void TfmUsers::UpdateActionList()
{
    const int userId = selectedUser();
    aNew->setEnabled(true);
    aProperties->setEnabled(userId >= 0);
    aPatternInsert->setEnabled(aProperties->isEnabled());
    // When user 20 is logged in, rows 0 and 20 offer properties but no delete, row 21 offers both,
    // and an empty list offers neither.
    aDel->setEnabled(aProperties->isEnabled() && userId != 0 && userId != Profile().UserID);
    aDynamic->setEnabled(false);
    TfmBaseRef::UpdateActionList();
}
