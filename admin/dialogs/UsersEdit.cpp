/*
 * Edits one user account: its names and password, its rights on the functions and its warehouses,
 * on two pages chosen from a list. setid reads the account into the inputs, the rights grid and
 * m_warehouses. FormCloseQuery hands mrOk and mrYes to save, which checks the password and has
 * writeAccount store everything in one transaction. m_recordId steers most decisions: NewAccount
 * is a record not yet stored, 0 is the administrator, and a positive id is any other user. Filling
 * the inputs raises the same signals as typing, so Modified is reset after loading and after
 * saving.
 */
#include "admin/dialogs/UsersEdit.h"

#include "admin/RightsGrid.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LangSettings.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString UsersSection = QStringLiteral("fmUsers");
const QString ShowPricesClass = QStringLiteral("f_ShowPrices");
const QString ShowBalanceClass = QStringLiteral("f_ShowBallance");
constexpr int MinPasswordLength = 8;

// The button is named after its action, with the first letter replaced: aCheckAll gives
// btnCheckAll. Its text follows the default action, so SetCaptions only has to change the actions.
QToolButton *commandButton(QAction *action, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(1));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QAction *newCommand(QObject *parent, const char *name, const QString &caption)
{
    auto *action = new QAction(caption, parent);
    action->setObjectName(QLatin1StringView(name));
    return action;
}

// A class name that is not among the rows gives a value that converts to 0, and so false.
bool canViewOf(const TDataSet &rows, const QString &className)
{
    const QVariant view = rows.lookup(QStringLiteral("classname"), {className}, QStringLiteral("canview"));
    return view.toInt() == 1;
}

} // namespace

// The actions are created before the constructor's body because the page builders put them on
// buttons.
TfrmUsersEdit::TfrmUsersEdit(QWidget *parent)
    : TBaseDlg(parent),
      lbNavigation(new QListWidget(panMain)),
      pcMain(new QStackedWidget(panMain)),
      aCheckAll(newCommand(this, "aCheckAll", QStringLiteral("Check all"))),
      aUnCheckAll(newCommand(this, "aUnCheckAll", QStringLiteral("Uncheck all"))),
      aCheckGroup(newCommand(this, "aCheckGroup", QStringLiteral("Check group"))),
      aUnCheckGroup(newCommand(this, "aUnCheckGroup", QStringLiteral("Uncheck group"))),
      aWHCheckAll(newCommand(this, "aWHCheckAll", QStringLiteral("Check all"))),
      aWHUnCheckAll(newCommand(this, "aWHUnCheckAll", QStringLiteral("Uncheck all")))
{
    setObjectName(QStringLiteral("frmUsersEdit"));
    ParentName = UsersSection;
    lbNavigation->setObjectName(QStringLiteral("lbNavigation"));
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // Both pages are built before the connections below, which use the widgets the builders
    // create.
    tsMain = buildMainPage();
    tsRights = buildRightsPage();
    // The order of the pages must match the rows of lbNavigation: 0 for the main page, 1 for the
    // rights.
    pcMain->addWidget(tsMain);
    pcMain->addWidget(tsRights);
    buildNavigation();
    auto *body = new QHBoxLayout(panMain);
    body->addWidget(lbNavigation);
    body->addWidget(pcMain, 1);
    aWHUnCheckAll->setData(1);

    // The second argument tells whether the command covers the whole tree or only the focused
    // group.
    connect(aCheckAll, &QAction::triggered, this, [this] { setChecked(true, true); });
    connect(aUnCheckAll, &QAction::triggered, this, [this] { setChecked(false, true); });
    connect(aCheckGroup, &QAction::triggered, this, [this] { setChecked(true, false); });
    connect(aUnCheckGroup, &QAction::triggered, this, [this] { setChecked(false, false); });
    connect(aWHCheckAll, &QAction::triggered, this, [this] { setAllWarehouses(RightsCode::Allowed); });
    connect(aWHUnCheckAll, &QAction::triggered, this, [this] { setAllWarehouses(RightsCode::Denied); });
    connect(tlRights, &RightsGrid::rightsChanged, this, &TfrmUsersEdit::setModified);
    // textChanged also fires for setText, so loading an account sets Modified until setid clears
    // it at its end.
    for (QLineEdit *edit : {edName, edFullName, edPass, edConfirm})
        connect(edit, &QLineEdit::textChanged, this, &TfrmUsersEdit::setModified);
    // The old password is not a change to save by itself, but it decides whether the dialog can be
    // confirmed.
    connect(edOldPass, &QLineEdit::textChanged, this, [this] { requestActionUpdate(); });
    for (QCheckBox *box : {chbShowPrices, chbShowBallance})
        connect(box, &QCheckBox::toggled, this, &TfrmUsersEdit::setModified);
    // The check commands depend on the focused column, so they are updated whenever the current
    // cell moves. The selection model belongs to the grid's present model; a new model would need
    // this connection again.
    connect(tlRights->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { requestActionUpdate(); });
    resize(760, 520);
}

TfrmUsersEdit::~TfrmUsersEdit() = default;

// The page has no parent yet; pcMain takes it over when the constructor adds it.
QWidget *TfrmUsersEdit::buildMainPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsMain"));
    const auto label = [page](const char *name) {
        auto *l = new QLabel(page);
        l->setObjectName(QLatin1StringView(name));
        return l;
    };
    const auto edit = [page](const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1StringView(name));
        return e;
    };
    lName = label("lName");
    lFullName = label("lFullName");
    lOldPass = label("lOldPass");
    lPassword = label("lPassword");
    lConfirm = label("lConfirm");
    edName = edit("edName");
    edName->setMaxLength(24);
    edFullName = edit("edFullName");
    edFullName->setMaxLength(128);
    edOldPass = edit("edOldPass");
    edPass = edit("edPass");
    edConfirm = edit("edConfirm");
    for (QLineEdit *secret : {edOldPass, edPass, edConfirm})
        secret->setEchoMode(QLineEdit::Password);
    lWarning = label("lWarning");
    lWarning1 = label("lWarning1");
    for (QLabel *notice : {lWarning, lWarning1})
        notice->setWordWrap(true);
    chbShowPrices = new QCheckBox(page);
    chbShowPrices->setObjectName(QStringLiteral("chbShowPrices"));
    chbShowBallance = new QCheckBox(page);
    chbShowBallance->setObjectName(QStringLiteral("chbShowBallance"));

    m_accountForm = new QFormLayout;
    m_accountForm->addRow(lName, edName);
    m_accountForm->addRow(lFullName, edFullName);
    m_accountForm->addRow(lOldPass, edOldPass);
    m_accountForm->addRow(lPassword, edPass);
    m_accountForm->addRow(lConfirm, edConfirm);
    // Hidden until setid finds that the account is the user's own.
    m_accountForm->setRowVisible(edOldPass, false);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(m_accountForm);
    layout->addWidget(lWarning);
    layout->addWidget(chbShowPrices);
    layout->addWidget(chbShowBallance);
    layout->addWidget(lWarning1);
    layout->addStretch(1);
    return page;
}

QWidget *TfrmUsersEdit::buildRightsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsRights"));
    pcRights = new TdnPageControl(page);
    pcRights->setObjectName(QStringLiteral("pcRights"));
    tsGeneral = new QWidget;
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    tlRights = new RightsGrid(tsGeneral);
    tlRights->setObjectName(QStringLiteral("tlRights"));
    // A RightsGrid ignores clicks until it is made editable.
    tlRights->setEditable(true);
    auto *commands = new QHBoxLayout;
    for (QAction *action : {aCheckAll, aUnCheckAll, aCheckGroup, aUnCheckGroup})
        commands->addWidget(commandButton(action, tsGeneral));
    commands->addStretch(1);
    auto *general = new QVBoxLayout(tsGeneral);
    general->addLayout(commands);
    general->addWidget(tlRights, 1);
    // The tabs get their titles in SetCaptions, which addresses them by index, so this one must
    // stay first and the warehouses second.
    pcRights->addTab(tsGeneral, QString());
    tsWHPerm = buildWarehousePage();
    pcRights->addTab(tsWHPerm, QString());
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcRights);
    return page;
}

QWidget *TfrmUsersEdit::buildWarehousePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsWHPerm"));
    // The fields must exist before the grid takes the data set; the rows come later from
    // loadWarehouses. The permission is held as a text code, not a number, because rightsCellIcon
    // compares codes.
    m_warehouses.addField(QStringLiteral("wid"), TFieldType::Integer);
    m_warehouses.addField(QStringLiteral("name"), TFieldType::String, 64);
    m_warehouses.addField(QStringLiteral("allow"), TFieldType::String, 2);
    m_warehouses.createDataSet();
    grdWH = new TdnDBGrid(page);
    grdWH->setObjectName(QStringLiteral("grdWH"));
    grdWH->setColumns({{.name = QStringLiteral("colWHName"), .fieldName = QStringLiteral("name"), .tag = 2},
                       {.name = QStringLiteral("colAllow"),
                        .fieldName = QStringLiteral("allow"),
                        .tag = 2,
                        .width = 70,
                        .icon = rightsCellIcon}});
    grdWH->setDataSet(&m_warehouses);
    centreCellPictures(*grdWH, {QStringLiteral("colAllow")});
    keepColumnFitted(*grdWH, QStringLiteral("colWHName"));
    // The grid itself does not change a value on a click; whCellClicked does.
    connect(grdWH, &QAbstractItemView::clicked, this, &TfrmUsersEdit::whCellClicked);
    auto *commands = new QHBoxLayout;
    for (QAction *action : {aWHCheckAll, aWHUnCheckAll})
        commands->addWidget(commandButton(action, page));
    commands->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(commands);
    layout->addWidget(grdWH, 1);
    return page;
}

void TfrmUsersEdit::buildNavigation()
{
    // The two empty items get their texts in SetCaptions by row number.
    lbNavigation->addItem(QString());
    lbNavigation->addItem(QString());
    lbNavigation->setFixedWidth(130);
    lbNavigation->setCurrentRow(0);
    // Row numbers serve directly as page indexes.
    connect(lbNavigation, &QListWidget::currentRowChanged, pcMain, &QStackedWidget::setCurrentIndex);
}

QString TfrmUsersEdit::text(const QString &key) const
{
    return GetLangText(ParentName, key);
}

void TfrmUsersEdit::SetParentName(const QString &name)
{
    // Without a name the texts come from the section of the users list, so text() still has a
    // section to look in.
    TBaseDlg::SetParentName(name.isEmpty() ? UsersSection : name);
}

void TfrmUsersEdit::SetCaptions()
{
    TBaseDlg::SetCaptions();
    const QString colon = QStringLiteral(":");
    lName->setText(text(QStringLiteral("Name")) + colon);
    lFullName->setText(text(QStringLiteral("FullName")) + colon);
    lOldPass->setText(text(QStringLiteral("OldPassword")) + colon);
    lPassword->setText(text(QStringLiteral("Password")) + colon);
    lConfirm->setText(text(QStringLiteral("Confirm")) + colon);
    lWarning->setText(text(QStringLiteral("WarningText")));
    lWarning1->setText(text(QStringLiteral("WarningText1")));
    chbShowPrices->setText(text(QStringLiteral("ShowPrices")));
    chbShowBallance->setText(text(QStringLiteral("ShowBallance")));
    lbNavigation->item(0)->setText(text(QStringLiteral("MainInfo")));
    lbNavigation->item(1)->setText(text(QStringLiteral("Rights")));
    // The tabs, the right columns and the warehouse columns take their texts from the users
    // section, whatever ParentName is.
    pcRights->setTabText(0, GetLangText(UsersSection, QStringLiteral("General")));
    pcRights->setTabText(1, GetLangText(UsersSection, QStringLiteral("WHPerm")));
    aCheckAll->setText(text(QStringLiteral("CheckAll")));
    aUnCheckAll->setText(text(QStringLiteral("UnCheckAll")));
    aCheckGroup->setText(text(QStringLiteral("CheckGroup")));
    aUnCheckGroup->setText(text(QStringLiteral("UnCheckGroup")));
    aWHCheckAll->setText(text(QStringLiteral("CheckAll")));
    aWHUnCheckAll->setText(text(QStringLiteral("UnCheckAll")));
    tlRights->setColumnCaption(RightsGrid::NameColumn, text(QStringLiteral("Functions")));
    // The keys stand in the order of RightColumn, so key c captions right column c.
    const QString rightKeys[RightColumnCount] = {QStringLiteral("Browse"), QStringLiteral("Add"),
                                                 QStringLiteral("Properties"), QStringLiteral("Del"),
                                                 QStringLiteral("CanPost")};
    for (int c = 0; c < RightColumnCount; ++c)
        tlRights->setColumnCaption(RightsGrid::ColumnNames[c], GetLangText(UsersSection, rightKeys[c]));
    grdWH->setColumnCaption(QStringLiteral("colWHName"), GetLangText(UsersSection, QStringLiteral("WH")));
    grdWH->setColumnCaption(QStringLiteral("colAllow"), GetLangText(UsersSection, QStringLiteral("Access")));
    // CopyMode is tested as well because m_recordId can still hold the id of the source account.
    const bool adding = m_recordId == NewAccount || CopyMode;
    setWindowTitle(text(adding ? QStringLiteral("TitleAdd") : QStringLiteral("TitleEdit")));
}

// The order matters. The rights and warehouses are read while m_recordId is still the given id,
// and only then does a copy become a new account. The old password row and the captions depend on
// the final id and come after that.
void TfrmUsersEdit::setid(int id)
{
    m_recordId = id;
    loadWarehouses();
    if (id != NewAccount) {
        const auto user = OpenProvider(Connection(), QStringLiteral("pUsers_GetByID"), {{QStringLiteral("userid"), id}});
        // An unknown id ends the loading with an exception, which the caller has to handle.
        if (user->isEmpty())
            throw std::runtime_error(QStringLiteral("There is no user %1.").arg(id).toStdString());
        edName->setText(user->fieldByName(u"name")->asString());
        edFullName->setText(user->fieldByName(u"fullname")->asString());
        // The administrator's login cannot be changed, but a copy of that account needs a name of
        // its own.
        edName->setEnabled(id != 0 || CopyMode);
    }
    LoadRights();
    LoadWHPerm();
    // A copy of the administrator was loaded with every right ticked; from here on these are
    // ordinary rights of a new account and are stored when it is saved.
    if (CopyMode)
        m_recordId = NewAccount;
    // A copy of the user's own account shows no old password row, as it is no longer that account.
    m_accountForm->setRowVisible(edOldPass, isOwnAccount());
    SetCaptions();
    // Must follow all the loading, because the inputs and setAllWarehouses have set Modified on
    // the way.
    Modified = false;
    requestActionUpdate();
}

bool TfrmUsersEdit::isOwnAccount() const
{
    return m_recordId != NewAccount && m_recordId == Profile().UserID;
}

// An empty new password means that the password stays, so the old one is not needed then.
bool TfrmUsersEdit::changesOwnPassword() const
{
    return isOwnAccount() && !edPass->text().isEmpty();
}

// The id 0 is the administrator, 5 would be an ordinary user, and a negative id is a new account.
RightsHolder TfrmUsersEdit::holder() const
{
    if (m_recordId == 0)
        return RightsHolder::Administrator;
    return m_recordId > 0 ? RightsHolder::User : RightsHolder::NewAccount;
}

void TfrmUsersEdit::LoadRights()
{
    const auto tree = OpenProvider(Connection(), QStringLiteral("pUserTreeView_Get"),
                                   {{QStringLiteral("profid"), Profile().ProfID},
                                    {QStringLiteral("lang"), CurrentLangSelection().Lang}});
    const auto functions = OpenProvider(Connection(), QStringLiteral("pUserAccess_GetAdmin"));
    std::unique_ptr<TdnClientDataSet> stored;
    // Only an ordinary user's stored rights are read. For the administrator and a new account the
    // holder alone decides, and stored stays null.
    if (m_recordId > 0)
        stored = OpenProvider(Connection(), QStringLiteral("pUserAccess_Get"), {{QStringLiteral("userid"), m_recordId}});
    // The grid copies what it needs, so the data sets can go when this method ends.
    tlRights->load(*tree, *functions, stored.get(), holder());
    // setid can run more than once on the same dialog, so ids from an earlier load must not
    // remain.
    m_extraFunctions.clear();
    // Prices and balances are shown as check boxes on the main page and are found by class name.
    // If such a function does not exist it gets no entry, and writeRights then leaves it out.
    for (const QString &className : {ShowPricesClass, ShowBalanceClass}) {
        const QVariant funid = functions->lookup(QStringLiteral("classname"), {className}, QStringLiteral("funid"));
        if (!funid.isNull())
            m_extraFunctions.insert(className, funid.toInt());
    }
    const bool everything = holder() == RightsHolder::Administrator;
    // The box stands for the canview right of its function: ticked for the administrator, clear
    // for a new account, and as stored for a user.
    chbShowPrices->setChecked(everything || (stored && canViewOf(*stored, ShowPricesClass)));
    chbShowBallance->setChecked(everything || (stored && canViewOf(*stored, ShowBalanceClass)));
}

void TfrmUsersEdit::loadWarehouses()
{
    // Runs for a new account too, with NewAccount as the user id, so that the grid has warehouses
    // to tick.
    const auto rows = OpenProvider(Connection(), QStringLiteral("pWHPerm_Get"), {{QStringLiteral("userid"), m_recordId}});
    m_warehouses.disableControls();
    m_warehouses.emptyDataSet();
    for (rows->first(); !rows->eof(); rows->next()) {
        m_warehouses.append();
        m_warehouses.fieldByName(u"wid")->setAsInteger(rows->fieldByName(u"wid")->asInteger());
        m_warehouses.fieldByName(u"name")->setValue(rows->fieldByName(u"name")->asString());
        // Any value above 0 counts as allowed.
        m_warehouses.fieldByName(u"allow")->setValue(rows->fieldByName(u"allow")->asInteger() > 0 ? RightsCode::Allowed
                                                                                                  : RightsCode::Denied);
        m_warehouses.post();
    }
    m_warehouses.first();
    m_warehouses.enableControls();
}

// The administrator works with every warehouse.
void TfrmUsersEdit::LoadWHPerm()
{
    // Replaces whatever loadWarehouses has just read for the administrator, so it has to run after
    // it.
    if (m_recordId == 0)
        setAllWarehouses(RightsCode::Allowed);
}

int TfrmUsersEdit::warehouseCount() const
{
    return m_warehouses.recordCount();
}

QString TfrmUsersEdit::warehouseCode(int row) const
{
    return m_warehouses.valueAt(row, m_warehouses.fieldByName(u"allow")->index()).toString();
}

// Leaves the changed row as the current record; a caller that goes over many rows has to restore
// the position, as setAllWarehouses does.
void TfrmUsersEdit::setWarehouseCode(int row, const QString &code)
{
    // Rows count from 0 here, record numbers from 1.
    m_warehouses.setRecNo(row + 1);
    m_warehouses.edit();
    m_warehouses.fieldByName(u"allow")->setValue(code);
    m_warehouses.post();
}

void TfrmUsersEdit::setAllWarehouses(const QString &code)
{
    m_warehouses.disableControls();
    const int current = m_warehouses.recNo();
    for (int row = 0; row < m_warehouses.recordCount(); ++row)
        setWarehouseCode(row, code);
    m_warehouses.setRecNo(current);
    m_warehouses.enableControls();
    grdWH->viewport()->update();
    // This also runs while the administrator's account is loading, and setid clears the mark
    // afterwards.
    setModified();
}

void TfrmUsersEdit::whCellClicked(const QModelIndex &index)
{
    const auto *rows = dynamic_cast<const DataSetRows *>(grdWH->model());
    // Clicks on the warehouse name change nothing.
    if (!rows || grdWH->columnName(index.column()) != u"colAllow")
        return;
    const int row = rows->dataSetRow(index);
    if (row < 0)
        return;
    setWarehouseCode(row, warehouseCode(row) == RightsCode::Allowed ? RightsCode::Denied : RightsCode::Allowed);
    setModified();
}

void TfrmUsersEdit::setChecked(bool checked, bool wholeTree)
{
    // On the name column this is std::nullopt, which RightsTree::setChecked takes as all the
    // rights of a row.
    const std::optional<RightColumn> column = tlRights->focusedColumn();
    QList<int> rows;
    if (wholeTree) {
        // The top rows are enough, since the tree adds everything below each row it is given.
        rows = tlRights->tree().topRows();
    } else if (const int group = tlRights->focusedGroupRow(); group >= 0) {
        rows = {group};
    }
    tlRights->setChecked(checked, column, rows);
    // RightsGrid::setChecked emits no rightsChanged, so the change is marked here.
    setModified();
}

void TfrmUsersEdit::setModified()
{
    Modified = true;
    requestActionUpdate();
}

QString TfrmUsersEdit::getLogin() const
{
    return edName->text().trimmed();
}

void TfrmUsersEdit::setFullName(const QString &name)
{
    edFullName->setText(name);
}

void TfrmUsersEdit::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    edName->setFocus();
}

// The dialog can be confirmed with a login and two equal passwords; changing one's own password
// also takes the old one. Two empty passwords are equal, so an account can be edited without
// typing any. Apply needs a change as well.
void TfrmUsersEdit::ActionListUpdate()
{
    const bool canConfirm = !getLogin().isEmpty() && edPass->text() == edConfirm->text()
                            && !(changesOwnPassword() && edOldPass->text().isEmpty());
    aOK->setEnabled(canConfirm);
    aApply->setEnabled(canConfirm && Modified);
    const bool onRightColumn = tlRights->isRightColumnFocused();
    for (QAction *action : {aCheckAll, aUnCheckAll, aCheckGroup, aUnCheckGroup})
        action->setEnabled(onRightColumn);
}

// An empty password passes because it means no new one. Lengths 1 to 7 are refused with a warning,
// and 8 is the first that is accepted.
bool TfrmUsersEdit::CheckInput()
{
    const qsizetype length = edPass->text().size();
    if (length == 0 || length >= MinPasswordLength)
        return true;
    ShowMessageDlg(text(QStringLiteral("PasswordTooShort")), mdkWarning, mdbOk);
    edPass->setFocus();
    return false;
}

bool TfrmUsersEdit::FormCloseQuery(int &modalResult)
{
    // Any other result closes the dialog without saving.
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    return save(modalResult);
}

// The base's save keeps 0 for a new record; here 0 is the administrator.
bool TfrmUsersEdit::save(int modalResult)
{
    if (!CheckInput())
        return false;
    // Noted before m_recordId takes the new id, because the step for the next account below still
    // needs it.
    const bool isNew = m_recordId == NewAccount;
    int savedId = m_recordId;
    try {
        BusyCursor busy;
        // The new id goes into savedId, and m_recordId changes only after the transaction has
        // succeeded. After a failure a new account therefore still counts as new, and the next
        // attempt inserts it again.
        RunInTransaction(Connection(), [&] { savedId = writeAccount(); });
    } catch (const std::exception &e) {
        ShowMessageDlg(text(QStringLiteral("SameUserError")) + QStringLiteral(". ") + QString::fromUtf8(e.what()),
                       mdkError, mdbOk);
        return false;
    }
    m_recordId = savedId;
    // If the fields stayed filled, the next save from the open dialog would try to change the
    // password again with an old password that no longer holds.
    if (changesOwnPassword()) {
        for (QLineEdit *secret : {edOldPass, edPass, edConfirm})
            secret->clear();
    }
    emit RecordSaved(savedId, 0);
    // The session's own access data is loaded again only when the saved account is the signed-in
    // user.
    if (savedId == Profile().UserID)
        InitUserAccess(Connection(), savedId);
    // After mrYes on a new account the dialog is made ready for another one. Only the inputs
    // listed here are emptied; the ticked rights and warehouses stay and apply to the next
    // account.
    if (modalResult == mrYes && isNew) {
        for (QLineEdit *edit : {edName, edPass, edConfirm, edFullName})
            edit->clear();
        edName->setFocus();
        m_recordId = NewAccount;
    }
    // Clearing the inputs has set Modified again, so it is reset last.
    Modified = false;
    requestActionUpdate();
    // False after mrYes keeps the dialog open although the save succeeded.
    return modalResult != mrYes;
}

// Runs inside the transaction opened by save, so an exception from any call here undoes the whole
// account. It does not touch m_recordId but returns the id written.
int TfrmUsersEdit::writeAccount()
{
    const bool isNew = m_recordId == NewAccount;
    // The id is fixed before the insert because the system name, the rights and the warehouses are
    // all built on it.
    const int userId = isNew ? GetMaxID(Connection(), QStringLiteral("users"), QStringLiteral("userid")) : m_recordId;
    // One's own password goes only with the current one; an empty one keeps the stored password.
    const bool ownPassword = changesOwnPassword();
    // For one's own new password the update carries an empty one, and pUsers_SetPass then sends
    // the new password together with the old. For another account the typed password goes with the
    // record.
    ProviderParams params{{QStringLiteral("userid"), userId},
                          {QStringLiteral("name"), edName->text()},
                          {QStringLiteral("fullname"), edFullName->text()},
                          {QStringLiteral("pass"), ownPassword ? QString() : edPass->text()}};
    // The system name is set only at creation: id 12 gives USER12.
    if (isNew)
        params.append({QStringLiteral("sysname"), QStringLiteral("USER%1").arg(userId)});
    ExecuteProvider(Connection(), isNew ? QStringLiteral("pUsers_Ins") : QStringLiteral("pUsers_Upd"), params);
    if (ownPassword)
        ExecuteProvider(Connection(), QStringLiteral("pUsers_SetPass"),
                        {{QStringLiteral("pass"), edPass->text()}, {QStringLiteral("oldpass"), edOldPass->text()}});
    // The administrator holds every right and warehouse whatever is stored.
    if (userId != 0) {
        writeRights(userId);
        writeWarehouses(userId);
    }
    return userId;
}

// Sends one call for each function row the walk reached, changed or not, and then the functions
// behind the two check boxes.
void TfrmUsersEdit::writeRights(int userId)
{
    // The positions are those of RightColumn, from view at 0 to post at 4.
    const auto write = [&](int funid, const std::array<int, RightColumnCount> &values) {
        ExecuteProvider(Connection(), QStringLiteral("pUserAccess_Ins"),
                        {{QStringLiteral("userid"), userId},
                         {QStringLiteral("funid"), funid},
                         {QStringLiteral("canview"), values[0]},
                         {QStringLiteral("caninsert"), values[1]},
                         {QStringLiteral("canmodify"), values[2]},
                         {QStringLiteral("candelete"), values[3]},
                         {QStringLiteral("canpost"), values[4]}});
    };
    for (const RightsTree::Written &row : tlRights->tree().rowsToWrite())
        write(row.funid, row.values);
    const std::pair<QString, QCheckBox *> extras[] = {{ShowPricesClass, chbShowPrices},
                                                      {ShowBalanceClass, chbShowBallance}};
    for (const auto &[className, box] : extras) {
        // Only canview carries the check box: a ticked box writes 1, 0, 0, 0, 0, and canViewOf
        // reads the first value back on the next load.
        if (m_extraFunctions.contains(className))
            write(m_extraFunctions.value(className), {box->isChecked() ? 1 : 0, 0, 0, 0, 0});
    }
}

// Each warehouse in the grid is written whether it changed or not: an allowed one through the
// insert provider, any other through the delete provider.
void TfrmUsersEdit::writeWarehouses(int userId)
{
    for (int row = 0; row < m_warehouses.recordCount(); ++row) {
        const int wid = m_warehouses.valueAt(row, m_warehouses.fieldByName(u"wid")->index()).toInt();
        const bool allowed = warehouseCode(row) == RightsCode::Allowed;
        ExecuteProvider(Connection(), allowed ? QStringLiteral("pWHPerm_Ins") : QStringLiteral("pWHPerm_Del"),
                        {{QStringLiteral("userid"), userId}, {QStringLiteral("wid"), wid}});
    }
}
