/*
 * Runs the wizard that creates or registers a database, optionally moves data into it, and then
 * enters the user's own enterprise and its first reference books. The wizard type set by
 * SetWizType decides which pages are passed, and aNextExecute does the work of the page being left
 * before showing the next. SConn is the connection handed in, while secondaryConn is opened to a
 * newly created database and from then on takes the enterprise data. pcMainChange prepares each
 * page as it appears, and ActionListUpdate keeps the buttons in step with it. The chosen
 * administrator password is held only until the move has used it or the dialog ends.
 */
#include "shell/wizard/StartWiz.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ClientSession.h"
#include "core/session/ClientShell.h"
#include "core/session/LoginSession.h"
#include "core/session/ModalOpeners.h"
#include "core/session/OwnEnterprise.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/PlainEnter.h"
#include "kit/forms/frmBaseIntfDlg.h"
#include "kit/widgets/FormTools.h"
#include "shell/wizard/DataMove.h"
#include "shell/wizard/MoveState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// The language section read by text(), and also by DoMoveData for the caption keys that DataMove
// reports.
const QString Section = QStringLiteral("frmStartWiz");
// As long as the login dialog's password box.
constexpr int MaxPasswordLength = 24;
constexpr int BankPickerViewType = 11;

QString text(const char *key)
{
    return GetLangText(Section, QLatin1StringView(key));
}

QString commonText(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QLatin1StringView(key));
}

// The contact and address captions come from the fmKAgent section instead of being repeated in the
// wizard's own.
QString kaText(const char *key)
{
    return GetLangText(QStringLiteral("fmKAgent"), QLatin1StringView(key));
}

void showError(const QString &message)
{
    ShowMessageDlg(message, mdkError, mdbOk);
}

QLabel *newLabel(QWidget *parent, const char *name, bool wrap = false)
{
    auto *label = named(new QLabel(parent), name);
    label->setWordWrap(wrap);
    return label;
}

// A maxLength of 0 leaves the line edit's own limit in place, as for the database path.
QLineEdit *newEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QDateEdit *newDateEdit(QWidget *parent, const char *name)
{
    auto *edit = named(new QDateEdit(QDate::currentDate(), parent), name);
    edit->setCalendarPopup(true);
    return edit;
}

// A label with its field in the next row of a two-column grid.
void addRow(QGridLayout *grid, QLabel *label, QWidget *field)
{
    // Read once before anything is added, because adding the label already raises the row count
    // and the field would land one row lower. On tsDB the note fills row 0, so lDBName and its
    // edit both get row 1.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}

// The grid sits in a vertical box with a stretch below it, so the rows stay together at the top
// when the page is taller than they need. Column 1 takes all spare width, and the minimum of
// column 0 keeps the fields starting at a similar place from page to page.
QGridLayout *newGrid(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(24, 16, 24, 16);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, 150);
    outer->addLayout(grid);
    outer->addStretch();
    return grid;
}

QString trimmed(const QLineEdit *edit)
{
    return edit->text().trimmed();
}

// A connection of its own to database `dbid` on the server of `like`, logged
// in as the administrator; nothing, with the reason in `error`, when it fails.
std::unique_ptr<TdnSocketConnection> openAdminConnection(const TdnSocketConnection &like, int dbid,
                                                         const QString &password, QString &error)
{
    // Owned by the local pointer until the login succeeds, so each failing path also destroys the
    // connection.
    auto connection = std::make_unique<TdnSocketConnection>();
    connection->setHost(like.Host());
    connection->setPort(like.Port());
    connection->setDBConnectAtOnce(false);
    try {
        connection->setConnected(true);
        connection->callServer(ServerMethods::SetClientInfo,
                               {connection->SelfIP(), connection->SelfName(), QVariant()});
        const int answer = connection->login(DatabaseAdministrator, password, dbid, 0);
        // Zero or more means logged in. A negative answer is turned into a message while the
        // connection still exists, because the server's last error is read through it.
        if (answer >= 0)
            return connection;
        error = LoginResultText(LoginResultOf(answer), GetServerLastError(*connection, true));
    } catch (const std::exception &e) {
        // Exceptions become text as well, so callers need only test the returned pointer and show
        // `error`.
        error = QString::fromUtf8(e.what());
    }
    return nullptr;
}

// The move boxes are wired to clicked, which setChecked does not emit. Writing states back from
// here therefore does not start UpdateMoveState again.
void setBox(QCheckBox *box, const MoveBoxState &state)
{
    box->setChecked(state.checked);
    box->setEnabled(state.enabled);
}

MoveBoxState boxState(const QCheckBox *box)
{
    return {box->isChecked(), box->isEnabled()};
}

} // namespace

// The order of construction counts. The pages are added in the order of the build calls,
// buildLastPage borrows the font of a label from buildMainPage, and SetWizType comes at the end
// because it sets the captions of widgets on all the pages.
TfrmStartWiz::TfrmStartWiz(QWidget *parent) : TfrmBaseWizard(parent)
{
    setObjectName(QStringLiteral("frmStartWiz"));
    resize(560, 440);
    lHeaderBold = newLabel(panHeader, "lHeaderBold");
    QFont bold = lHeaderBold->font();
    bold.setBold(true);
    lHeaderBold->setFont(bold);
    lHeaderNormal = newLabel(panHeader, "lHeaderNormal", true);
    // The texts stand left of the header's tool buttons.
    auto *tools = static_cast<QBoxLayout *>(panHeader->layout()->itemAt(0)->layout());
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    lHeaderBold->setContentsMargins(12, 0, 0, 0);
    lHeaderNormal->setContentsMargins(28, 0, 0, 0);
    texts->addWidget(lHeaderBold);
    texts->addWidget(lHeaderNormal);
    // The texts go in at position 0 with the stretch, which pushes the tool buttons to the right.
    // The header panel's first layout item has to be a box layout, as the cast above does not
    // check it.
    tools->insertLayout(0, texts, 1);

    buildMainPage();
    buildDatabasePages();
    buildEnterprisePages();
    buildFirstBooksPage();
    buildMovePages();
    buildLastPage();
    // These two pages are reached through showPage: the first books only when some are missing,
    // the failure page only after a move that stopped. They get the same tag that SetWizType gives
    // to the database pages it leaves out.
    SetPageTag(pcMain->indexOf(tsFirstBooks), 1);
    SetPageTag(pcMain->indexOf(tsMoveDataFail), 1);

    // Connected after all pages are built, since pcMainChange compares the current page with each
    // of them and touches their widgets.
    connect(pcMain, &QStackedWidget::currentChanged, this, &TfrmStartWiz::pcMainChange);
    pcMain->setCurrentIndex(0);
    SetWizType(0);
}

// Defined here because secondaryConn is a unique_ptr, and destroying it needs the complete
// connection type that this file includes.
TfrmStartWiz::~TfrmStartWiz() = default;

// A page's index is its place in the order of these calls. pcMainChange counts on that when it
// treats the last index as the closing page, so a new page has to be added before buildLastPage
// runs.
QWidget *TfrmStartWiz::newPage(const char *name)
{
    auto *page = named(new QWidget(pcMain), name);
    pcMain->addWidget(page);
    return page;
}

void TfrmStartWiz::buildMainPage()
{
    auto *layout = new QVBoxLayout(tsMain);
    layout->setContentsMargins(32, 32, 32, 24);
    lMaster = newLabel(tsMain, "lMaster", true);
    QFont title = lMaster->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    lMaster->setFont(title);
    lMasterR = newLabel(tsMain, "lMasterR", true);
    lWelcome = newLabel(tsMain, "lWelcome", true);
    QFont welcome = lWelcome->font();
    welcome.setBold(true);
    lWelcome->setFont(welcome);
    lMainInfo = newLabel(tsMain, "lMainInfo", true);
    rgDB = named(new QGroupBox(tsMain), "rgDB");
    auto *choices = new QVBoxLayout(rgDB);
    rbDBNew = named(new QRadioButton(rgDB), "rbDBNew");
    rbDBReg = named(new QRadioButton(rgDB), "rbDBReg");
    choices->addWidget(rbDBNew);
    choices->addWidget(rbDBReg);
    // Both buttons share one handler, which looks at the state of rbDBReg. The clicked signal
    // comes from the user's choice and not from code that sets a button.
    connect(rbDBNew, &QRadioButton::clicked, this, &TfrmStartWiz::rgDBClick);
    connect(rbDBReg, &QRadioButton::clicked, this, &TfrmStartWiz::rgDBClick);
    lMainNext = newLabel(tsMain, "lMainNext", true);
    layout->addWidget(lMaster);
    layout->addWidget(lMasterR);
    layout->addSpacing(24);
    layout->addWidget(lWelcome);
    layout->addSpacing(8);
    layout->addWidget(lMainInfo);
    layout->addSpacing(12);
    layout->addWidget(rgDB);
    layout->addStretch();
    layout->addWidget(lMainNext);
    // Hidden until SetWizType decides; it shows the group for type 0, the type the constructor
    // ends with.
    rgDB->hide();
}

void TfrmStartWiz::buildDatabasePages()
{
    tsDB = newPage("tsDB");
    QGridLayout *grid = newGrid(tsDB);
    lDBText = newLabel(tsDB, "lDBText", true);
    grid->addWidget(lDBText, 0, 0, 1, 2);
    lDBName = newLabel(tsDB, "lDBName");
    edDBName = newEdit(tsDB, "edDBName", 64);
    addRow(grid, lDBName, edDBName);
    lDBPath = newLabel(tsDB, "lDBPath");
    edDBPath = newEdit(tsDB, "edDBPath", 0);
    addRow(grid, lDBPath, edDBPath);
    // textEdited reports typing but not setText. Once the user has typed a path, PathSet stops
    // pcMainChange from replacing it with the server's suggestion.
    connect(edDBPath, &QLineEdit::textEdited, this, [this] { PathSet = true; });
    chbDBDef = named(new QCheckBox(tsDB), "chbDBDef");
    grid->addWidget(chbDBDef, grid->rowCount(), 1);
    lDBDefText = newLabel(tsDB, "lDBDefText", true);
    grid->addWidget(lDBDefText, grid->rowCount(), 1);
    lAdminPass = newLabel(tsDB, "lAdminPass");
    edAdminPass = newEdit(tsDB, "edAdminPass", MaxPasswordLength);
    edAdminPass->setEchoMode(QLineEdit::Password);
    addRow(grid, lAdminPass, edAdminPass);
    lAdminPassConfirm = newLabel(tsDB, "lAdminPassConfirm");
    edAdminPassConfirm = newEdit(tsDB, "edAdminPassConfirm", MaxPasswordLength);
    edAdminPassConfirm->setEchoMode(QLineEdit::Password);
    addRow(grid, lAdminPassConfirm, edAdminPassConfirm);

    tsDBFinish = newPage("tsDBFinish");
    auto *finish = new QVBoxLayout(tsDBFinish);
    finish->setContentsMargins(24, 16, 24, 16);
    lDBFinishText = newLabel(tsDBFinish, "lDBFinishText", true);
    lDBFinishTextEx = newLabel(tsDBFinish, "lDBFinishTextEx", true);
    finish->addWidget(lDBFinishText);
    finish->addWidget(lDBFinishTextEx);
    finish->addStretch();
}

void TfrmStartWiz::buildEnterprisePages()
{
    tsEnt = newPage("tsEnt");
    QGridLayout *grid = newGrid(tsEnt);
    lEnt = newLabel(tsEnt, "lEnt");
    edEntName = newEdit(tsEnt, "edEntName", 255);
    sbAddToFull = named(new QToolButton(tsEnt), "sbAddToFull");
    sbAddToFull->setText(QStringLiteral("↓"));
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(edEntName);
    nameRow->addWidget(sbAddToFull);
    // The name field shares its cell with the copy button, so it goes in as a layout and addRow,
    // which takes a widget, cannot be used. The row is read once for both columns.
    const int nameLine = grid->rowCount();
    grid->addWidget(lEnt, nameLine, 0);
    grid->addLayout(nameRow, nameLine, 1);
    lFullName = newLabel(tsEnt, "lFullName");
    edFullName = newEdit(tsEnt, "edFullName", 255);
    addRow(grid, lFullName, edFullName);
    connect(sbAddToFull, &QToolButton::clicked, this, [this] { edFullName->setText(edEntName->text()); });
    lEntPhone = newLabel(tsEnt, "lEntPhone");
    edPhone = newEdit(tsEnt, "edPhone", 64);
    addRow(grid, lEntPhone, edPhone);
    lFax = newLabel(tsEnt, "lFax");
    edFax = newEdit(tsEnt, "edFax", 64);
    addRow(grid, lFax, edFax);
    lEMail = newLabel(tsEnt, "lEMail");
    edEMail = newEdit(tsEnt, "edEMail", 255);
    addRow(grid, lEMail, edEMail);
    lWWW = newLabel(tsEnt, "lWWW");
    edWWW = newEdit(tsEnt, "edWWW", 255);
    addRow(grid, lWWW, edWWW);

    tsAddr = newPage("tsAddr");
    grid = newGrid(tsAddr);
    lEntAddr = newLabel(tsAddr, "lEntAddr");
    lEntAddr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    edAddr = named(new QPlainTextEdit(tsAddr), "edAddr");
    edAddr->setFixedHeight(64);
    // Without this, Tab would put a tab character into the address instead of moving to the next
    // field.
    edAddr->setTabChangesFocus(true);
    // setPlainText raises textChanged again, but that second pass finds 255 characters and stops.
    // A pasted text of 300 characters is cut to its first 255.
    connect(edAddr, &QPlainTextEdit::textChanged, this, [this] {
        // The memo keeps what the column holds.
        if (edAddr->toPlainText().size() > 255)
            edAddr->setPlainText(edAddr->toPlainText().left(255));
    });
    addRow(grid, lEntAddr, edAddr);
    lCountry = newLabel(tsAddr, "lCountry");
    edCountry = newEdit(tsAddr, "edCountry", 32);
    addRow(grid, lCountry, edCountry);
    lDistrict = newLabel(tsAddr, "lDistrict");
    edDistrict = newEdit(tsAddr, "edDistrict", 32);
    addRow(grid, lDistrict, edDistrict);
    LCity = newLabel(tsAddr, "LCity");
    edCity = newEdit(tsAddr, "edCity", 32);
    addRow(grid, LCity, edCity);
    lIndex = newLabel(tsAddr, "lIndex");
    edIndex = newEdit(tsAddr, "edIndex", 128);
    addRow(grid, lIndex, edIndex);

    tsContacts = newPage("tsContacts");
    grid = newGrid(tsContacts);
    lContactText = newLabel(tsContacts, "lContactText", true);
    grid->addWidget(lContactText, 0, 0, 1, 2);
    lDir = newLabel(tsContacts, "lDir");
    edDir = newEdit(tsContacts, "edDir", 255);
    addRow(grid, lDir, edDir);
    lBuh = newLabel(tsContacts, "lBuh");
    edBuh = newEdit(tsContacts, "edBuh", 255);
    addRow(grid, lBuh, edBuh);

    tsRekv = newPage("tsRekv");
    grid = newGrid(tsRekv);
    lEntAccount = newLabel(tsRekv, "lEntAccount");
    edAccount = newEdit(tsRekv, "edAccount", 48);
    addRow(grid, lEntAccount, edAccount);
    lEntBank = newLabel(tsRekv, "lEntBank");
    cbBank = named(new QComboBox(tsRekv), "cbBank");
    btnNewBank = named(new QToolButton(tsRekv), "btnNewBank");
    btnNewBank->setText(QStringLiteral("..."));
    connect(btnNewBank, &QToolButton::clicked, this, &TfrmStartWiz::btnNewBankClick);
    auto *bank = new QHBoxLayout;
    bank->addWidget(cbBank, 1);
    bank->addWidget(btnNewBank);
    const int bankRow = grid->rowCount();
    grid->addWidget(lEntBank, bankRow, 0);
    grid->addLayout(bank, bankRow, 1);
    lEntOKPO = newLabel(tsRekv, "lEntOKPO");
    edOKPO = newEdit(tsRekv, "edOKPO", 64);
    addRow(grid, lEntOKPO, edOKPO);
    lKPP = newLabel(tsRekv, "lKPP");
    edKPP = newEdit(tsRekv, "edKPP", 64);
    addRow(grid, lKPP, edKPP);

    tsNDSPayer = newPage("tsNDSPayer");
    grid = newGrid(tsNDSPayer);
    rbtnNDSPayer = named(new QRadioButton(tsNDSPayer), "rbtnNDSPayer");
    rbtnNDSNotPayer = named(new QRadioButton(tsNDSPayer), "rbtnNDSNotPayer");
    // Checked before the signal is connected, so no handler runs while the page is being built.
    // The tax fields start enabled, which already matches this choice.
    rbtnNDSPayer->setChecked(true);
    grid->addWidget(rbtnNDSPayer, 0, 0, 1, 2);
    grid->addWidget(rbtnNDSNotPayer, 1, 0, 1, 2);
    lEntINN = newLabel(tsNDSPayer, "lEntINN");
    edINN = newEdit(tsNDSPayer, "edINN", 64);
    addRow(grid, lEntINN, edINN);
    lEntCertNum = newLabel(tsNDSPayer, "lEntCertNum");
    edCertNum = newEdit(tsNDSPayer, "edCertNum", 64);
    addRow(grid, lEntCertNum, edCertNum);
    // toggled also fires when the other button takes the choice away, so one connection covers
    // both directions.
    connect(rbtnNDSPayer, &QRadioButton::toggled, this, &TfrmStartWiz::rbtnNDSPayerClick);
}

void TfrmStartWiz::buildFirstBooksPage()
{
    tsFirstBooks = newPage("tsFirstBooks");
    QGridLayout *grid = newGrid(tsFirstBooks);
    lFirstBooksText = newLabel(tsFirstBooks, "lFirstBooksText", true);
    grid->addWidget(lFirstBooksText, 0, 0, 1, 3);
    // As long as the books' own dialogs take them.
    addFirstBookRow(grid, FirstBook::Unit, chbMakeUnit, "chbMakeUnit", edUnitName, "edUnitName", &edUnitShort,
                    "edUnitShort", 6);
    addFirstBookRow(grid, FirstBook::Currency, chbMakeCurrency, "chbMakeCurrency", edCurrName, "edCurrName",
                    &edCurrShort, "edCurrShort", 3);
    addFirstBookRow(grid, FirstBook::GoodsGroup, chbMakeGoodsGroup, "chbMakeGoodsGroup", edGoodsGroup, "edGoodsGroup",
                    nullptr, nullptr, 0);
    addFirstBookRow(grid, FirstBook::ServiceGroup, chbMakeServiceGroup, "chbMakeServiceGroup", edServiceGroup,
                    "edServiceGroup", nullptr, nullptr, 0);
    addFirstBookRow(grid, FirstBook::Bank, chbMakeBank, "chbMakeBank", edBankName, "edBankName", &edBankCode,
                    "edBankCode", 10);
    // addFirstBookRow gives each name field a limit of 64, and these two books need their own.
    edCurrName->setMaxLength(24);
    edBankName->setMaxLength(128);
}

// Builds one book's row, hands the widgets back through the reference parameters, and records them
// in m_firstBookRows, which the later checks and the saving go through. A null shortName means
// that the book has no short name: the name field then spans both columns and the recorded short
// edit is null.
void TfrmStartWiz::addFirstBookRow(QGridLayout *grid, FirstBook book, QCheckBox *&make, const char *makeName,
                                   QLineEdit *&name, const char *nameName, QLineEdit **shortName,
                                   const char *shortNameName, int shortLength)
{
    const int row = grid->rowCount();
    make = named(new QCheckBox(tsFirstBooks), makeName);
    // Ticked before the signal is connected, so building the row asks for no button update.
    make->setChecked(true);
    name = newEdit(tsFirstBooks, nameName, 64);
    grid->addWidget(make, row, 0);
    QLineEdit *shortEdit = shortName ? newEdit(tsFirstBooks, shortNameName, shortLength) : nullptr;
    if (shortEdit) {
        *shortName = shortEdit;
        grid->addWidget(name, row, 1);
        grid->addWidget(shortEdit, row, 2);
    } else {
        grid->addWidget(name, row, 1, 1, 2);
    }
    // The lambda copies the widget pointers, so it does not depend on this function's parameters
    // after the return. Unticking a book can make the page complete, hence the request to look at
    // the buttons again.
    connect(make, &QCheckBox::toggled, this, [this, name, shortEdit](bool checked) {
        name->setEnabled(checked);
        if (shortEdit)
            shortEdit->setEnabled(checked);
        requestActionUpdate();
    });
    // Next depends on these texts through firstBooksComplete, so each change asks for a new look.
    // A group's short edit is null and is passed over.
    for (QLineEdit *edit : {name, shortEdit}) {
        if (edit)
            connect(edit, &QLineEdit::textChanged, this, [this] { requestActionUpdate(); });
    }
    m_firstBookRows.append({book, make, name, shortEdit});
}

void TfrmStartWiz::buildMovePages()
{
    tsMoveData = newPage("tsMoveData");
    auto *layout = new QVBoxLayout(tsMoveData);
    layout->setContentsMargins(16, 8, 16, 8);
    auto *source = new QHBoxLayout;
    chbCopy = named(new QCheckBox(tsMoveData), "chbCopy");
    cbDB = named(new QComboBox(tsMoveData), "cbDB");
    source->addWidget(chbCopy);
    source->addWidget(cbDB, 1);
    layout->addLayout(source);
    lMoveDBTo = newLabel(tsMoveData, "lMoveDBTo");
    layout->addWidget(lMoveDBTo);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    // Each box gets the same handler because a click on one can change several others; the rules
    // work on the whole set at once.
    const auto box = [this, grid](QCheckBox *&target, const char *name, int row, int column) {
        target = named(new QCheckBox(tsMoveData), name);
        grid->addWidget(target, row, column);
        connect(target, &QCheckBox::clicked, this, &TfrmStartWiz::UpdateMoveState);
    };
    box(chbMWH, "chbMWH", 0, 0);
    box(chbMCountries, "chbMCountries", 1, 0);
    box(chbMMeasures, "chbMMeasures", 2, 0);
    box(chbMPTypes, "chbMPTypes", 3, 0);
    box(chbMCurr, "chbMCurr", 4, 0);
    box(chbMTaxes, "chbMTaxes", 5, 0);
    box(chbMBanks, "chbMBanks", 6, 0);
    box(chbMAccTypes, "chbMAccTypes", 7, 0);
    box(chbMChargeTypes, "chbMChargeTypes", 8, 0);
    box(chbMServices, "chbMServices", 0, 1);
    box(chbMMat, "chbMMat", 1, 1);
    box(chbMRemains, "chbMRemains", 2, 1);
    edMDateRemains = newDateEdit(tsMoveData, "edMDateRemains");
    grid->addWidget(edMDateRemains, 2, 2);
    rbtMWBIn = named(new QRadioButton(tsMoveData), "rbtMWBIn");
    rbtMWBRest = named(new QRadioButton(tsMoveData), "rbtMWBRest");
    // Must agree with the default of MoveChoices and MoveBoxes, where incoming waybills are chosen
    // too.
    rbtMWBIn->setChecked(true);
    grid->addWidget(rbtMWBIn, 3, 1, 1, 2);
    grid->addWidget(rbtMWBRest, 4, 1, 1, 2);
    box(chbMKA, "chbMKA", 5, 1);
    box(chbMKABal, "chbMKABal", 6, 1);
    edMKABal = newDateEdit(tsMoveData, "edMKABal");
    grid->addWidget(edMKABal, 6, 2);
    box(chbMCashDesks, "chbMCashDesks", 7, 1);
    box(chbMMoneyBal, "chbMMoneyBal", 8, 1);
    edMMoneyBal = newDateEdit(tsMoveData, "edMMoneyBal");
    grid->addWidget(edMMoneyBal, 8, 2);
    box(chbWebStores, "chbWebStores", 9, 1);
    layout->addStretch();
    connect(chbCopy, &QCheckBox::clicked, this, &TfrmStartWiz::UpdateMoveState);
    connect(rbtMWBIn, &QRadioButton::clicked, this, &TfrmStartWiz::UpdateMoveState);
    connect(rbtMWBRest, &QRadioButton::clicked, this, &TfrmStartWiz::UpdateMoveState);
    // Called once all the boxes and dates exist, to set the starting state. The master box is
    // unchecked here, so the dependent boxes are disabled and no list of databases is asked for.
    UpdateMoveState();

    tsMoveDataExec = newPage("tsMoveDataExec");
    auto *exec = new QVBoxLayout(tsMoveDataExec);
    exec->setContentsMargins(24, 24, 24, 24);
    lProgressName = newLabel(tsMoveDataExec, "lProgressName");
    pbMove = named(new QProgressBar(tsMoveDataExec), "pbMove");
    exec->addWidget(lProgressName);
    exec->addWidget(pbMove);
    exec->addStretch();

    tsMoveDataFail = newPage("tsMoveDataFail");
    auto *fail = new QVBoxLayout(tsMoveDataFail);
    fail->setContentsMargins(24, 24, 24, 24);
    lMoveFailText = newLabel(tsMoveDataFail, "lMoveFailText", true);
    lMoveFailError = newLabel(tsMoveDataFail, "lMoveFailError", true);
    // Lets the user mark and copy the error text.
    lMoveFailError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fail->addWidget(lMoveFailText);
    fail->addSpacing(8);
    fail->addWidget(lMoveFailError);
    fail->addStretch();
}

void TfrmStartWiz::buildLastPage()
{
    tsLast = newPage("tsLast");
    auto *layout = new QVBoxLayout(tsLast);
    layout->setContentsMargins(32, 32, 32, 24);
    lFinishWork = newLabel(tsLast, "lFinishWork", true);
    // Takes the enlarged bold font made in buildMainPage, which therefore has to run first.
    lFinishWork->setFont(lMaster->font());
    lFinishText = newLabel(tsLast, "lFinishText", true);
    lPressFinish = newLabel(tsLast, "lPressFinish", true);
    layout->addWidget(lFinishWork);
    layout->addSpacing(16);
    layout->addWidget(lFinishText);
    layout->addStretch();
    layout->addWidget(lPressFinish);
}

// Sets the path through the pages. Type 0 still waits for a choice, 3 registers an existing file,
// 1 and 2 create a database and offer the move, 4 creates one without offering it, and types above
// 4 leave out the database pages. It may be called again, and resets the captions and page tags
// each time.
void TfrmStartWiz::SetWizType(int wizType)
{
    m_wizType = wizType;
    const bool choosing = wizType == 0;
    rgDB->setVisible(choosing);
    // A registered file keeps the administrator it has.
    for (QWidget *control : {static_cast<QWidget *>(lAdminPass), static_cast<QWidget *>(edAdminPass),
                             static_cast<QWidget *>(lAdminPassConfirm), static_cast<QWidget *>(edAdminPassConfirm)})
        control->setVisible(wizType != 3);
    lMainNext->setVisible(!choosing);
    SetCaptions();
    // Type 4 gives 0 and keeps both database pages; type 5 gives 1 and marks them as left out.
    const int skipped = wizType > 4 ? 1 : 0;
    SetPageTag(pcMain->indexOf(tsDB), skipped);
    SetPageTag(pcMain->indexOf(tsDBFinish), skipped);
    requestActionUpdate();
}

void TfrmStartWiz::rgDBClick()
{
    // The choice yields type 3 or 1 and so leaves type 0, the type for which ActionListUpdate
    // holds Next back on the first page.
    const int type = rbDBReg->isChecked() ? 3 : 1;
    if (type != m_wizType)
        SetWizType(type);
    lMainNext->show();
    requestActionUpdate();
}

// Runs again on each change of type, because the title, the introduction and the closing text
// depend on it. All pages must have been built by then.
void TfrmStartWiz::SetCaptions()
{
    TfrmBaseWizard::SetCaptions();
    struct TypeTexts
    {
        const char *title, *mainInfo, *masterR, *finish;
    };
    // One row for each wizard type, found by index, so the order is fixed. An empty key stands for
    // no text and is not looked up.
    static const TypeTexts types[] = {
        {"DBTitleCommon", "DBMainInfoCommon", "", "FinishText"},
        {"DBTitle", "DBMainInfo", "DBMasterR", "FinishText"},
        {"DBTitle", "DBMainInfoSimple", "DBMasterR", "DBFinishText"},
        {"DBTitleReg", "DBMainInfoReg", "DBTitleReg", "DBFinishTextReg"},
        {"DBTitle", "DBMainInfoCopy", "DBMasterR", "DBFinishText"},
        {"Title", "MainInfo", "MasterR", "FinishText"},
    };
    // Types outside the table take its nearest row: type 7 uses row 5, a negative type row 0.
    const TypeTexts &type = types[std::clamp(m_wizType, 0, 5)];
    setWindowTitle(text(type.title));
    lMaster->setText(text(type.title));
    lMasterR->setText(*type.masterR ? text(type.masterR) : QString());
    lMainInfo->setText(text(type.mainInfo));
    lFinishText->setText(text(type.finish));
    lFinishWork->setText(text("FinishWork"));
    lWelcome->setText(text("Welcome"));
    lMainNext->setText(text("MainNext"));
    lPressFinish->setText(text("PressFinish"));
    const auto colon = [](const QString &caption) { return caption + u':'; };
    lEnt->setText(colon(text("Name")));
    lEntAddr->setText(colon(text("Addr")));
    lEntPhone->setText(colon(text("Phone")));
    lDir->setText(colon(text("Dir")));
    lBuh->setText(colon(text("Buh")));
    lEntAccount->setText(colon(text("Account")));
    lEntBank->setText(colon(text("Bank")));
    btnNewBank->setToolTip(text("NewBank"));
    lEntOKPO->setText(colon(text("OKPO")));
    lKPP->setText(colon(text("KPP")));
    lEntINN->setText(colon(text("INN")));
    lEntCertNum->setText(colon(text("CertNum")));
    lDBName->setText(colon(text("DBName")));
    lDBPath->setText(colon(text("DBPath")));
    lAdminPass->setText(colon(text("AdminPass")));
    lAdminPassConfirm->setText(colon(text("AdminPassConfirm")));
    lEMail->setText(colon(kaText("EMail")));
    lWWW->setText(colon(kaText("WWW")));
    lFax->setText(colon(kaText("Fax")));
    LCity->setText(colon(kaText("City")));
    lDistrict->setText(colon(kaText("District")));
    lCountry->setText(colon(kaText("Country")));
    lIndex->setText(colon(kaText("PostIndex")));
    lFullName->setText(colon(kaText("FullName")));
    lContactText->setText(text("ContactText"));
    rbtnNDSPayer->setText(text("EntNDSPayer"));
    rbtnNDSNotPayer->setText(text("EntNDSNotPayer"));
    lDBText->setText(text("DBText"));
    chbDBDef->setText(text("DBDef"));
    lDBDefText->setText(text("DBDefText"));
    lDBFinishText->setText(text("DBFinishText"));
    lDBFinishTextEx->setText(text("DBFinishTextEx"));
    // The two boxes for stock and money remains share one key, since each stands beside its own
    // date field.
    const std::pair<QCheckBox *, const char *> boxes[] = {
        {chbMMat, "Materials"},  {chbMCurr, "Currencies"},   {chbMTaxes, "Taxes"},
        {chbMMeasures, "Measures"}, {chbMCountries, "Countries"}, {chbMPTypes, "PriceTypes"},
        {chbMChargeTypes, "ChargeTypes"}, {chbMKA, "KA"}, {chbMWH, "WH"}, {chbMServices, "Services"},
        {chbMBanks, "Banks"}, {chbMCashDesks, "CashDesks"}, {chbMAccTypes, "AccTypes"},
        {chbMRemains, "RemainsOn"}, {chbMMoneyBal, "RemainsOn"}, {chbMKABal, "BalancesOn"}};
    for (const auto &[box, key] : boxes)
        box->setText(text(key));
    chbWebStores->setText(commonText("WebShops"));
    rbtMWBIn->setText(text("CreateWBIn"));
    rbtMWBRest->setText(text("CreateWBRest"));
    chbCopy->setText(text("DBMoveFrom"));
    rbDBNew->setText(text("DBrg0"));
    rbDBReg->setText(text("DBrg1"));
    lMoveFailText->setText(text("MoveDataFailed"));
    struct FirstBookTexts
    {
        QCheckBox *make;
        const char *caption;
    };
    const FirstBookTexts firstBooks[] = {{chbMakeUnit, "MakeUnit"},
                                         {chbMakeCurrency, "MakeCurrency"},
                                         {chbMakeGoodsGroup, "MakeGoodsGroup"},
                                         {chbMakeServiceGroup, "MakeServiceGroup"},
                                         {chbMakeBank, "MakeBank"}};
    for (const auto &[make, caption] : firstBooks)
        make->setText(text(caption));
    lFirstBooksText->setText(text("FirstBooksText"));
    // The hints come from the sections of the books' own dialogs, so both places use the same
    // words.
    edUnitShort->setPlaceholderText(GetLangText(QStringLiteral("fmMeasures"), QStringLiteral("ShortName")));
    edCurrShort->setPlaceholderText(GetLangText(QStringLiteral("fmCurrency"), QStringLiteral("ShortName")));
    // Without country rules the general ones decide what the bank code is called.
    const AccRulesCode rules = CountryRules() ? CountryRules()->GetAccRules() : arcGeneral;
    edBankCode->setPlaceholderText(GetLangText(QStringLiteral("fmBank"), bankCodeKey(rules)));
    // The caption of Next depends on the current page, so it is worked out after the other texts
    // are set.
    setNextCaption();
}

// Shows Save where Next writes something: on tsDB, on the first books page, and on the tax page
// when no books are missing. The conditions have to follow the branches of aNextExecute, or the
// button would promise the wrong step.
void TfrmStartWiz::setNextCaption()
{
    if ((isPage(tsNDSPayer) && m_missingBooks.isEmpty()) || isPage(tsFirstBooks) || isPage(tsDB))
        aNext->setText(commonText("Save"));
    else if (isPage(tsLast))
        aNext->setText(commonText("Finish"));
    else
        aNext->setText(commonText("Next") + QStringLiteral(" >"));
}

bool TfrmStartWiz::isPage(const QWidget *page) const
{
    return pcMain->currentWidget() == page;
}

void TfrmStartWiz::showPage(QWidget *page)
{
    pcMain->setCurrentWidget(page);
}

// Runs on each change of page, forwards or back, and does what the new page needs: header texts,
// bank list, path suggestion, target name or the search for missing books. setNextCaption comes
// last because its answer for tsNDSPayer depends on what findMissingBooks has just found.
void TfrmStartWiz::pcMainChange()
{
    const int index = pcMain->currentIndex();
    // The first and the last page have texts of their own and show no header.
    panHeader->setVisible(index >= 1 && index < pcMain->count() - 1);
    struct HeaderTexts
    {
        QWidget *page;
        const char *bold, *normal;
    };
    const HeaderTexts headers[] = {
        {tsEnt, "EntNameAddr", "EntNameCont"},     {tsAddr, "EntAddr", "EntAddrR"},
        {tsContacts, "EntContacts", "EntContactsR"}, {tsRekv, "Rekv", "RekvEx"},
        {tsDB, "DBNamePath", "DBNamePathEx"},      {tsMoveDataExec, "ExecMoving", ""},
        {tsDBFinish, "DBCreateSuccess", "OkToSettings"}, {tsMoveData, "DBMoveData", "DBMoveDataEx"},
        {tsNDSPayer, "NDSPayer", "IsNDSPayer"},    {tsMoveDataFail, "MoveDataStopped", ""},
        {tsFirstBooks, "FirstBooks", "FirstBooksEx"}};
    // A page between the first and the last needs an entry in the table, or the header would keep
    // the texts of the page before it.
    for (const HeaderTexts &header : headers) {
        if (isPage(header.page)) {
            lHeaderBold->setText(text(header.bold));
            lHeaderNormal->setText(*header.normal ? text(header.normal) : QString());
        }
    }
    if (isPage(tsRekv)) {
        const AccRulesCode rules = CountryRules() ? CountryRules()->GetAccRules() : arcGeneral;
        // These codes are shown under the Russian and Ukrainian rules only. Hidden fields are also
        // passed over by Enter, as nextFieldOfPage checks visibility.
        const bool showCodes = rules == arcRussia || rules == arcUkraine;
        for (QWidget *control : {static_cast<QWidget *>(lEntOKPO), static_cast<QWidget *>(edOKPO),
                                 static_cast<QWidget *>(lKPP), static_cast<QWidget *>(edKPP)})
            control->setVisible(showCodes);
        fillBankList();
        btnNewBank->setEnabled(canPickBanks());
    } else if (isPage(tsDB) && !PathSet && SConn) {
        // Only the file name of the server's answer is suggested, without its folder. PathSet is
        // raised after success, so a failed call is logged and tried again on the next visit,
        // while a good suggestion is made once.
        try {
            edDBPath->setText(
                QFileInfo(SConn->callServer(ServerMethods::GetDBFileName).toString()).fileName());
            PathSet = true;
        } catch (const std::exception &e) {
            WriteToLog(QStringLiteral("! ERROR: TfrmStartWiz.pcMainChange: ") + QString::fromUtf8(e.what()));
        }
    } else if (isPage(tsMoveData)) {
        lMoveDBTo->setText(text("DBMoveTo") + u' ' + trimmed(edDBName));
    } else if (isPage(tsNDSPayer)) {
        findMissingBooks();
    }
    setNextCaption();
}

// Works out the three buttons from the current page, the wizard type and the entered texts.
// Whatever changes one of these from outside has to call requestActionUpdate for the buttons to
// follow.
void TfrmStartWiz::ActionListUpdate()
{
    const bool onExec = isPage(tsMoveDataExec);
    const bool cancelEnabled = !isPage(tsLast) && !onExec;
    aCancel->setEnabled(cancelEnabled);
    // The failure page has no way back, because the database already holds whatever was copied
    // before the stop.
    bool priorEnabled = cancelEnabled && pcMain->currentIndex() > 0 && !isPage(tsMoveDataFail);
    // Type 2 cannot go back from any page. Types 1, 3 and 4 lose Back once the database step is
    // done, so that the same database is not created or registered twice.
    if (m_wizType == 2)
        priorEnabled = false;
    else if ((m_wizType == 1 || m_wizType == 3 || m_wizType == 4) && (isPage(tsDBFinish) || isPage(tsMoveData)))
        priorEnabled = false;
    aPrior->setEnabled(priorEnabled);
    bool nextEnabled = !onExec;
    // Only an empty name holds Next back here; an empty path or a wrong password is reported by
    // checkDatabaseFields after the click.
    if (isPage(tsDB) && trimmed(edDBName).isEmpty())
        nextEnabled = false;
    if (isPage(tsMain) && m_wizType == 0)
        nextEnabled = false;
    if (isPage(tsFirstBooks) && !firstBooksComplete())
        nextEnabled = false;
    aNext->setEnabled(nextEnabled);
}

// For types 1 and 2 the enterprise page was entered from the move pages, which stand after it in
// the page order. Plain stepping back would land on tsDBFinish, so the page to return to is named,
// depending on how the move ended.
void TfrmStartWiz::aPriorExecute()
{
    if (isPage(tsEnt) && (m_wizType == 1 || m_wizType == 2)) {
        showPage(m_moveFailed ? tsMoveDataFail : tsMoveData);
        return;
    }
    TfrmBaseWizard::aPriorExecute();
}

// Does the work of the page being left and then chooses the next one; pages without work of their
// own fall through to the base class. A step that throws has its message shown here, so the called
// methods need not catch for the user's sake.
void TfrmStartWiz::aNextExecute()
{
    try {
        // Tested before the saving branch: missing books put one more page in front of the save,
        // and that page then does the saving.
        if (isPage(tsNDSPayer) && !m_missingBooks.isEmpty()) {
            showPage(tsFirstBooks);
        } else if (isPage(tsNDSPayer) || isPage(tsFirstBooks)) {
            saveEnterprise();
        } else if (isPage(tsDB)) {
            runDatabaseStep();
        } else if (isPage(tsMoveData)) {
            if (chbCopy->isChecked()) {
                // Steps to the page after tsMoveData, the one with the progress bar, before the
                // long work starts. DoMoveData leaves it again for the closing or the failure
                // page.
                TfrmBaseWizard::aNextExecute();
                DoMoveData();
            } else {
                // Without a move the enterprise is still to be entered by hand.
                showPage(tsEnt);
            }
        } else if (isPage(tsMoveDataFail)) {
            showPage(tsEnt);
        } else if (isPage(tsDBFinish) && (DBFileExists || m_wizType == 2)) {
            showPage(tsLast);
        } else {
            TfrmBaseWizard::aNextExecute();
        }
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    // The page or the entered data may have changed on any of the paths above, the failed ones
    // included.
    requestActionUpdate();
}

void TfrmStartWiz::runDatabaseStep()
{
    // The field check comes first because it needs no server; the name check reads the list of
    // databases and may ask the user.
    if (!checkDatabaseFields() || !checkDatabaseName())
        return;
    if (!CreateDB()) {
        if (DBFileExists)
            lDBFinishTextEx->hide();
        return;
    }
    // Types 1 and 2 go to the move page and type 3 is finished. What remains, such as type 4, goes
    // on to the next page in order, tsDBFinish.
    if (m_wizType == 1 || m_wizType == 2)
        showPage(tsMoveData);
    else if (m_wizType == 3)
        showPage(tsLast);
    else
        TfrmBaseWizard::aNextExecute();
}

bool TfrmStartWiz::checkDatabaseFields()
{
    if (trimmed(edDBName).isEmpty() || trimmed(edDBPath).isEmpty()) {
        showError(text("error_DBFieldsEmpty"));
        return false;
    }
    // Registering has no password boxes on the page, so the password test must not be reached.
    if (m_wizType == 3)
        return true;
    // The password is compared and later sent exactly as typed, spaces included, while the name
    // and the path are trimmed.
    if (edAdminPass->text().isEmpty() || edAdminPass->text() != edAdminPassConfirm->text()) {
        showError(text("error_AdminPass"));
        return false;
    }
    return true;
}

// One pass over the registered databases answers two questions. The step is refused when the list
// holds neither the database of this connection nor one marked as default. A name already taken
// only raises a question, and Yes lets it through.
bool TfrmStartWiz::checkDatabaseName()
{
    const auto databases = OpenProvider(*SConn, QStringLiteral("pSysDB_List"));
    bool hasCurrentOrDefault = false;
    bool nameTaken = false;
    for (databases->first(); !databases->eof(); databases->next()) {
        if (databases->fieldByName(u"dbid")->asInteger() == SConn->DBID() || databases->fieldByName(u"def")->asInteger() == 1)
            hasCurrentOrDefault = true;
        // Case does not count, so typing "trade " when "Trade" is registered is reported as taken.
        if (databases->fieldByName(u"desc")->asString().compare(trimmed(edDBName), Qt::CaseInsensitive) == 0)
            nameTaken = true;
    }
    if (!hasCurrentOrDefault) {
        showError(text("error_noDefDB"));
        WriteToLog(QStringLiteral("! ERROR: TfrmStartWiz.aNextExecute: no default DB!"));
        return false;
    }
    return !nameTaken || ShowMessageDlg(text("error_DBNameAlreadyExists"), mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

bool TfrmStartWiz::CreateDB()
{
    const BusyCursor cursor;
    // Reset on each attempt, so a file found by an earlier try does not affect this one.
    DBFileExists = false;
    return m_wizType == 3 ? registerExistingDatabase() : createNewDatabase();
}

// Only the server's register call is made: no password is sent and secondaryConn is not opened. A
// positive answer is the new id; zero or less is an error whose text is read from the server.
bool TfrmStartWiz::registerExistingDatabase()
{
    const int dbid = SConn->callServer(ServerMethods::db_Register,
                                       {trimmed(edDBName), trimmed(edDBPath), chbDBDef->isChecked() ? 1 : 0})
                         .toInt();
    if (dbid <= 0) {
        showError(text("error_RegDBError") + GetServerLastError(*SConn));
        return false;
    }
    NewDBID = dbid;
    emit databaseRegistered(NewDBID);
    return true;
}

bool TfrmStartWiz::createNewDatabase()
{
    // Copied first, because both password boxes are emptied below while the password is still
    // needed for the login and the move.
    const QString password = edAdminPass->text();
    const int dbid = CallServerTask(*SConn, GetLangText(QStringLiteral("Common"), QStringLiteral("CreatingDB")),
                                    ServerMethods::db_Create,
                                    {trimmed(edDBName), trimmed(edDBPath), chbDBDef->isChecked() ? 1 : 0, password})
                         .toInt();
    // This answer is singled out before the general test, so that an existing file gets its own
    // message and sets DBFileExists.
    if (dbid == ServerMethods::ndFileExists) {
        DBFileExists = true;
        showError(text("error_DBFNF"));
        return false;
    }
    if (dbid <= 0) {
        showError(text("error_CreateDBError") + GetServerLastError(*SConn));
        return false;
    }
    // Stored and announced before the first login: the database exists from here on, and its id is
    // kept even if connecting to it fails.
    NewDBID = dbid;
    edAdminPass->clear();
    edAdminPassConfirm->clear();
    emit databaseRegistered(NewDBID);
    if (!connectNewDatabase(password))
        return false;
    // Kept for keepAdministratorPassword, which needs it after the move. It is cleared there or,
    // without a move, in done.
    m_newAdminPassword = password;
    return true;
}

// Opens secondaryConn, which the later steps write through. With ConnectNewDB set, the caller's
// SConn is moved over to the new database as well, so that the program goes on working there. The
// return value depends on secondaryConn alone; the result of the second login goes to
// ShowLoginResult.
bool TfrmStartWiz::connectNewDatabase(const QString &password)
{
    QString error;
    secondaryConn = openAdminConnection(*SConn, NewDBID, password, error);
    if (!secondaryConn) {
        showError(text("error_NewDBConn") + u' ' + error);
        return false;
    }
    secondaryConn->setObjectName(QStringLiteral("secondaryConn"));
    if (ConnectNewDB) {
        // Dropped first, since the same connection object is about to log in to another database.
        SConn->setConnected(false);
        const LoginResult result =
            Login(*SConn, ltUser, DatabaseAdministrator, password, SConn->Host(), NewDBID, false);
        ShowLoginResult(*SConn, result);
    }
    return true;
}

// The one place that decides where enterprise data goes: the new database when the wizard opened a
// connection to it, else the one handed in. Without secondaryConn, SConn has to be set.
TdnSocketConnection &TfrmStartWiz::enterpriseConnection()
{
    return secondaryConn ? *secondaryConn : *SConn;
}

void TfrmStartWiz::fillBankList()
{
    TdnSocketConnection &connection = enterpriseConnection();
    // Entries in the box mean that it has been filled already, so returning to the page keeps the
    // user's choice. WMRefresh clears the box first to force a reload.
    if (cbBank->count() > 0 || !connection.Connected())
        return;
    try {
        const auto banks = OpenProvider(connection, QStringLiteral("pBanks_List"));
        // The blank first entry carries no id and stands for no bank; writeEnterprise then leaves
        // the account out.
        cbBank->addItem(QString(), QVariant());
        for (banks->first(); !banks->eof(); banks->next()) {
            // A bank with mfo 123 and name Alfa is listed as "[123] Alfa". Both values go into one
            // arg call, so a percent sign in the first is not taken for a placeholder.
            cbBank->addItem(QStringLiteral("[%1] %2").arg(banks->fieldByName(u"mfo")->asString(),
                                                          banks->fieldByName(u"name")->asString()),
                            banks->fieldByName(u"bankid")->asInteger());
        }
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

// The bank picker lists the banks of the session's database: it serves
// only while the enterprise goes into that database.
bool TfrmStartWiz::canPickBanks()
{
    // exists is asked before current, so without a session the answer is simply no. The addresses
    // are compared, which makes the test true only for the very same connection object and false
    // as soon as secondaryConn is in use.
    return ClientSession::exists() && &enterpriseConnection() == &ClientSession::current().connection();
}

void TfrmStartWiz::btnNewBankClick()
{
    try {
        // The picker is given the chosen bank's id, or 0 when the blank entry is chosen, as an
        // empty value converts to 0.
        ShowModalRef(this, fkBanks, BankPickerViewType, QStringLiteral("TfmBank"), QDateTime::currentDateTime(),
                     cbBank->currentData().toInt(), 0);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

// Reacts to bank changes only. The box has to be emptied before fillBankList, which does nothing
// while it holds entries. The bank with the given id is then selected; an id that is not in the
// list leaves nothing selected.
void TfrmStartWiz::WMRefresh(int id, int refreshCode)
{
    if (refreshCode != fkBanks)
        return;
    cbBank->clear();
    fillBankList();
    cbBank->setCurrentIndex(cbBank->findData(id));
}

// The fields are disabled but not emptied, so what was typed is still there when the user switches
// back.
void TfrmStartWiz::rbtnNDSPayerClick()
{
    const bool payer = rbtnNDSPayer->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(lEntINN), static_cast<QWidget *>(edINN),
                             static_cast<QWidget *>(lEntCertNum), static_cast<QWidget *>(edCertNum)})
        control->setEnabled(payer);
}

// The books are looked for each time the enterprise's last page shows: a data
// move may have brought them.
void TfrmStartWiz::findMissingBooks()
{
    try {
        m_missingBooks = MissingFirstBooks(enterpriseConnection());
    } catch (const std::exception &e) {
        // A failed search counts as nothing missing: the extra page is left out and the enterprise
        // can still be saved. The cause goes to the log only.
        m_missingBooks.clear();
        WriteToLog(QStringLiteral("! ERROR: TfrmStartWiz.findMissingBooks: ") + QString::fromUtf8(e.what()));
    }
    struct Defaults
    {
        FirstBook book;
        const char *name, *shortName;
    };
    // The language keys of the suggested texts. An empty short name key means no suggestion,
    // either because the book has no short name or, for the bank, because its code is left to the
    // user.
    static const Defaults defaults[] = {{FirstBook::Unit, "DefUnitName", "DefUnitShort"},
                                        {FirstBook::Currency, "DefCurrName", "DefCurrShort"},
                                        {FirstBook::GoodsGroup, "DefGoodsGroup", ""},
                                        {FirstBook::ServiceGroup, "DefServiceGroup", ""},
                                        {FirstBook::Bank, "DefBankName", ""}};
    // Each row is shown or hidden afresh, because a later visit may find other books missing. The
    // groups have no short name field, so null is passed over.
    for (const FirstBookRow &row : std::as_const(m_firstBookRows)) {
        const bool missing = m_missingBooks.contains(row.book);
        for (QWidget *control : {static_cast<QWidget *>(row.make), static_cast<QWidget *>(row.name),
                                 static_cast<QWidget *>(row.shortName)}) {
            if (control)
                control->setVisible(missing);
        }
        for (const Defaults &given : defaults) {
            if (given.book != row.book)
                continue;
            // Only empty fields are filled, so the user's own texts survive leaving the page and
            // coming back. A name that was emptied gets its suggestion again.
            if (row.name->text().isEmpty())
                row.name->setText(text(given.name));
            if (row.shortName && row.shortName->text().isEmpty() && *given.shortName)
                row.shortName->setText(text(given.shortName));
        }
    }
}

// Every book to make has its name, and the unit and the currency their short names.
bool TfrmStartWiz::firstBooksComplete() const
{
    for (const FirstBookRow &row : m_firstBookRows) {
        // Hidden rows keep their ticks, so a tick alone proves nothing; the book must be missing
        // as well. firstBookRecords uses the same test, and the two have to stay alike.
        if (!m_missingBooks.contains(row.book) || !row.make->isChecked())
            continue;
        if (trimmed(row.name).isEmpty())
            return false;
        // A bank may go without its code, and the groups have no short edit to check.
        if (row.book != FirstBook::Bank && row.shortName && trimmed(row.shortName).isEmpty())
            return false;
    }
    return true;
}

// Turns the ticked rows of missing books into records with trimmed texts. With no missing books
// the list is empty and WriteFirstBooks has nothing to do, so SaveParams can call it in either
// case.
QList<FirstBookRecord> TfrmStartWiz::firstBookRecords() const
{
    QList<FirstBookRecord> records;
    for (const FirstBookRow &row : m_firstBookRows) {
        if (m_missingBooks.contains(row.book) && row.make->isChecked())
            records.append({row.book, trimmed(row.name), row.shortName ? trimmed(row.shortName) : QString()});
    }
    return records;
}

// The user sees one general message on failure and stays on the page; the cause has been logged by
// SaveParams.
void TfrmStartWiz::saveEnterprise()
{
    if (SaveParams())
        showPage(tsLast);
    else
        showError(text("SettingsError"));
}

bool TfrmStartWiz::SaveParams()
{
    const BusyCursor cursor;
    TdnSocketConnection &connection = enterpriseConnection();
    int kaid = 0;
    try {
        // The enterprise, its default mark and the first books share one transaction, so they are
        // saved together or not at all. Any provider call that throws leads to the catch below and
        // to a result of false.
        RunInTransaction(connection, [&] {
            // The enterprise's key, which its address, persons, account and default mark all refer
            // to.
            kaid = GetMaxID(connection, QStringLiteral("kagent"), QStringLiteral("kaid"));
            writeEnterprise(connection, kaid);
            // The order counts: the call that marks this enterprise as default comes last, so the
            // general one before it cannot undo the mark.
            ExecuteProvider(connection, QStringLiteral("pKAgent_SetDefAll"));
            ExecuteProvider(connection, QStringLiteral("pKAgent_SetDef"),
                            {{QStringLiteral("kaid"), kaid}, {QStringLiteral("def"), 1}});
            // The base currency's rate of 1 starts on the day of saving.
            WriteFirstBooks(connection, firstBookRecords(), QDate::currentDate());
        });
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! ERROR: TfrmStartWiz.SaveParams: ") + QString::fromUtf8(e.what()));
        return false;
    }
    // The session's own enterprise changes only when it is the session's database.
    if (&connection == SConn) {
        RefreshEnts();
        GetCurrentEnt(*SConn);
        GetBaseCurrName(*SConn);
    }
    return true;
}

// Writes the enterprise and the rows that hang on it. It opens no transaction itself, so the
// caller has to provide one. The enterprise goes in first, since the address, persons and account
// name its id.
void TfrmStartWiz::writeEnterprise(TdnSocketConnection &connection, int kaid)
{
    const QString address = edAddr->toPlainText();
    ExecuteProvider(connection, QStringLiteral("pKAgent_Ins"),
                    {{QStringLiteral("kaid"), kaid},
                     {QStringLiteral("ktype"), 3},
                     {QStringLiteral("kakind"), 0},
                     {QStringLiteral("name"), edEntName->text()},
                     {QStringLiteral("birthdate"), QVariant()},
                     {QStringLiteral("fullname"), edFullName->text()},
                     {QStringLiteral("inn"), edINN->text()},
                     {QStringLiteral("okpo"), edOKPO->text()},
                     {QStringLiteral("kpp"), edKPP->text()},
                     {QStringLiteral("certnum"), edCertNum->text()},
                     {QStringLiteral("phone"), edPhone->text()},
                     {QStringLiteral("email"), edEMail->text()},
                     {QStringLiteral("www"), trimmed(edWWW)},
                     {QStringLiteral("fax"), trimmed(edFax)},
                     {QStringLiteral("address"), address},
                     {QStringLiteral("country"), trimmed(edCountry)},
                     {QStringLiteral("district"), trimmed(edDistrict)},
                     {QStringLiteral("city"), trimmed(edCity)},
                     {QStringLiteral("postindex"), trimmed(edIndex)},
                     {QStringLiteral("notes"), QString()},
                     {QStringLiteral("deleted"), 0},
                     {QStringLiteral("ndspayer"), rbtnNDSPayer->isChecked() ? 1 : 0},
                     {QStringLiteral("ptypeid"), QVariant()},
                     {QStringLiteral("job"), QString()},
                     {QStringLiteral("jobtype"), QVariant()}});
    // The address is stored a second time as a row of its own, from the same fields as above, so a
    // change to one list of fields usually belongs in the other too.
    ExecuteProvider(connection, QStringLiteral("pKAAddr_Ins"),
                    {{QStringLiteral("kaid"), kaid},
                     {QStringLiteral("addrid"), GetMaxID(connection, QStringLiteral("kaaddr"), QStringLiteral("addrid"))},
                     {QStringLiteral("addrtype"), 0},
                     {QStringLiteral("address"), address},
                     {QStringLiteral("country"), trimmed(edCountry)},
                     {QStringLiteral("district"), trimmed(edDistrict)},
                     {QStringLiteral("city"), trimmed(edCity)},
                     {QStringLiteral("postindex"), trimmed(edIndex)}});
    // The number tells the two roles apart: 0 for the person from edDir, 1 for the one from edBuh.
    // A blank name writes no row.
    const std::pair<QLineEdit *, int> persons[] = {{edDir, 0}, {edBuh, 1}};
    for (const auto &[edit, jobtype] : persons) {
        if (trimmed(edit).isEmpty())
            continue;
        // The key is asked for inside the loop, because each person needs one of their own and the
        // first row is already written when the second asks.
        ExecuteProvider(connection, QStringLiteral("pAgentPersons_Ins"),
                        {{QStringLiteral("kaid"), kaid},
                         {QStringLiteral("personid"),
                          GetMaxID(connection, QStringLiteral("agentpersons"), QStringLiteral("personid"))},
                         {QStringLiteral("name"), trimmed(edit)},
                         {QStringLiteral("phone"), QString()},
                         {QStringLiteral("email"), QString()},
                         {QStringLiteral("notes"), QString()},
                         {QStringLiteral("post"), QString()},
                         {QStringLiteral("jobtype"), jobtype}});
    }
    const QVariant bank = cbBank->currentData();
    // An account needs both a number and a bank. With the blank entry chosen, or nothing selected,
    // a typed number is not saved.
    if (!trimmed(edAccount).isEmpty() && bank.isValid() && !bank.isNull()) {
        ExecuteProvider(connection, QStringLiteral("pAgentAccount_Ins"),
                        {{QStringLiteral("accid"), GetMaxID(connection, QStringLiteral("agentaccount"), QStringLiteral("accid"))},
                         {QStringLiteral("kaid"), kaid},
                         {QStringLiteral("bankid"), bank},
                         {QStringLiteral("typeid"), 1},
                         {QStringLiteral("accnum"), trimmed(edAccount)}});
    }
}

// Takes a snapshot of the page for the rules. A box added to the page belongs both here and in
// applyMoveBoxes: if left out here, it would start from the struct's defaults on each click, and
// the user's tick would be lost.
MoveBoxes TfrmStartWiz::moveBoxes() const
{
    MoveBoxes b;
    b.copy = boxState(chbCopy);
    b.warehouses = boxState(chbMWH);
    b.countries = boxState(chbMCountries);
    b.measures = boxState(chbMMeasures);
    b.priceTypes = boxState(chbMPTypes);
    b.currencies = boxState(chbMCurr);
    b.taxes = boxState(chbMTaxes);
    b.goods = boxState(chbMMat);
    b.banks = boxState(chbMBanks);
    b.accountTypes = boxState(chbMAccTypes);
    b.partners = boxState(chbMKA);
    b.partnerBalances = boxState(chbMKABal);
    b.chargeTypes = boxState(chbMChargeTypes);
    b.services = boxState(chbMServices);
    b.cashDesks = boxState(chbMCashDesks);
    b.moneyRemains = boxState(chbMMoneyBal);
    b.stockRemains = boxState(chbMRemains);
    b.webShops = boxState(chbWebStores);
    b.incomingWaybillsChosen = rbtMWBIn->isChecked();
    return b;
}

// Writes the result of the rules back to the page. The master box is missing on purpose: the rules
// read it but do not change it.
void TfrmStartWiz::applyMoveBoxes(const MoveBoxes &b)
{
    setBox(chbMWH, b.warehouses);
    setBox(chbMCountries, b.countries);
    setBox(chbMMeasures, b.measures);
    setBox(chbMPTypes, b.priceTypes);
    setBox(chbMCurr, b.currencies);
    setBox(chbMTaxes, b.taxes);
    setBox(chbMMat, b.goods);
    setBox(chbMBanks, b.banks);
    setBox(chbMAccTypes, b.accountTypes);
    setBox(chbMKA, b.partners);
    setBox(chbMKABal, b.partnerBalances);
    setBox(chbMChargeTypes, b.chargeTypes);
    setBox(chbMServices, b.services);
    setBox(chbMCashDesks, b.cashDesks);
    setBox(chbMMoneyBal, b.moneyRemains);
    setBox(chbMRemains, b.stockRemains);
    setBox(chbWebStores, b.webShops);
    // These states go one way only. They are worked out anew from the boxes each time, so
    // moveBoxes does not read them.
    cbDB->setEnabled(b.sourceListEnabled);
    edMKABal->setEnabled(b.partnerDateEnabled);
    edMMoneyBal->setEnabled(b.moneyDateEnabled);
    edMDateRemains->setEnabled(b.remainsDateEnabled);
    rbtMWBIn->setEnabled(b.remainsKindEnabled);
    rbtMWBRest->setEnabled(b.remainsKindEnabled);
}

// The handler behind each click on the move page: read the boxes, apply the rules, write them
// back. The leading colons below are needed, because this member has the same name as the free
// function and would hide it.
void TfrmStartWiz::UpdateMoveState()
{
    MoveBoxes boxes = moveBoxes();
    ::UpdateMoveState(boxes);
    applyMoveBoxes(boxes);
    // The databases are fetched only once the user wants to copy, which spares the server call
    // when the box stays unchecked.
    if (boxes.copy.checked)
        fillSourceList();
}

// Fills the list once. The entries are added after the provider has answered, so a failed call
// leaves the box empty and the next click tries again.
void TfrmStartWiz::fillSourceList()
{
    if (cbDB->count() > 0 || !SConn)
        return;
    const BusyCursor cursor;
    try {
        const auto databases = OpenProvider(*SConn, QStringLiteral("pSysDB_List"));
        // The default database has no id of its own here; -1 stands for it and is passed on as the
        // source id like any other.
        cbDB->addItem(commonText("DefaultDB"), -1);
        for (databases->first(); !databases->eof(); databases->next()) {
            const int dbid = databases->fieldByName(u"dbid")->asInteger();
            // The new database is left out, as it cannot be its own source.
            if (dbid != NewDBID)
                cbDB->addItem(databases->fieldByName(u"desc")->asString(), dbid);
        }
        cbDB->setCurrentIndex(0);
    } catch (const std::exception &e) {
        showError(GetLangText(QStringLiteral("frmLogin"), QStringLiteral("Err_ConnError")) + u' '
                  + QString::fromUtf8(e.what()));
    }
}

// Reads the ticks and ignores whether a box is enabled: boxes locked by the rules, such as banks
// and account types, are part of the move too. The dates are always filled in and count only
// together with their boxes.
MoveChoices TfrmStartWiz::moveChoices() const
{
    MoveChoices c;
    c.warehouses = chbMWH->isChecked();
    c.countries = chbMCountries->isChecked();
    c.measures = chbMMeasures->isChecked();
    c.priceTypes = chbMPTypes->isChecked();
    c.currencies = chbMCurr->isChecked();
    c.taxes = chbMTaxes->isChecked();
    c.goods = chbMMat->isChecked();
    c.banks = chbMBanks->isChecked();
    c.accountTypes = chbMAccTypes->isChecked();
    c.partners = chbMKA->isChecked();
    c.partnerBalances = chbMKABal->isChecked();
    c.partnerBalanceDate = edMKABal->date();
    c.chargeTypes = chbMChargeTypes->isChecked();
    c.services = chbMServices->isChecked();
    c.cashDesks = chbMCashDesks->isChecked();
    c.moneyRemains = chbMMoneyBal->isChecked();
    c.moneyDate = edMMoneyBal->date();
    c.stockRemains = chbMRemains->isChecked();
    c.remainsDate = edMDateRemains->date();
    c.asIncomingWaybills = rbtMWBIn->isChecked();
    c.webShops = chbWebStores->isChecked();
    return c;
}

// Only remains are read by the wizard itself; whole tables are copied by the server. Each kind
// needs both its boxes, so cash desks without their money remains do not ask for a connection.
bool TfrmStartWiz::needsSourceConnection() const
{
    return (chbMMat->isChecked() && chbMRemains->isChecked()) || (chbMCashDesks->isChecked() && chbMMoneyBal->isChecked());
}

// Carries out the move: ask for the source's password, connect to the source if remains are
// wanted, run the steps, then restore the new administrator's password. Each way out after the
// first question leads to the closing page or, through moveFailed, to the failure page.
// secondaryConn has to be open, as it is after createNewDatabase.
void TfrmStartWiz::DoMoveData()
{
    const BusyCursor cursor;
    const MoveChoices choices = moveChoices();
    // The server copies only for whoever proves the source's administrator.
    const std::optional<QString> sourcePassword =
        clientShell().askReconnect(text("SrcDBPass").arg(cbDB->currentText()), DatabaseAdministrator);
    // No password, no move: this ends before anything has been copied.
    if (!sourcePassword) {
        moveFailed(text("error_SrcDBConn"));
        return;
    }
    std::unique_ptr<TdnSocketConnection> source;
    // The password is tried by a real login only in this case. Otherwise `source` stays null and a
    // wrong password shows up when the server refuses to copy.
    if (needsSourceConnection()) {
        QString error;
        source = openAdminConnection(*SConn, cbDB->currentData().toInt(), *sourcePassword, error);
        if (!source) {
            moveFailed(text("error_SrcDBConn") + u' ' + error);
            return;
        }
    }
    // Both progress displays get the same length, worked out from the same choices that the move
    // receives.
    const int steps = MoveStepCount(choices);
    pbMove->setRange(0, steps);
    pbMove->setValue(0);
    // Declared after `source`, so it is destroyed first and its plain pointer stays valid for as
    // long as it lives.
    DataMove move(source.get(), *secondaryConn, cbDB->currentData().toInt(), NewDBID, *sourcePassword);
    move.setNoteText(text("new_wb_note") + u' ' + cbDB->currentText());
    move.setTaxRate(Profile().NDS);
    // Collects the outcome of the move and of the password step; it stays empty only when both
    // went well.
    QString error;
    {
        // The block closes the progress display before the password is restored and the page
        // changes.
        ProgressScope progress(GetLangText(QStringLiteral("Common"), QStringLiteral("Copying")), steps);
        error = move.run(choices, [this, &progress](const QString &captionKey, bool counts) {
            const QString caption = GetLangText(Section, captionKey);
            lProgressName->setText(caption);
            // Steps that do not count change the caption alone, so with 8 counted steps the bar
            // ends at 8 however many others ran.
            if (!counts)
                return;
            pbMove->setValue(pbMove->value() + 1);
            progress.step(caption);
        });
    }
    try {
        // Done even when the move stopped, since the users may already have been copied by then.
        // An error here is added to the move's own, and either one is enough to show the failure
        // page.
        keepAdministratorPassword(*sourcePassword);
    } catch (const std::exception &e) {
        error += u' ' + QString::fromUtf8(e.what());
    }
    if (error.isEmpty())
        showPage(tsLast);
    else
        moveFailed(text("MoveDataErr") + u' ' + error);
}

// The source's users came with the move, its administrator's password too;
// the new database keeps the one its administrator chose, set with the
// source's as the current one. A move that stopped before the users keeps it already.
void TfrmStartWiz::keepAdministratorPassword(const QString &sourcePassword)
{
    // Takes the password out of the member at once, so it is not kept there even if a call below
    // throws.
    const QString password = std::exchange(m_newAdminPassword, QString());
    // An answer of 1 means that the chosen password still holds, and there is nothing to set.
    if (secondaryConn->callServer(ServerMethods::ConfirmPassword, {password}).toInt() == 1)
        return;
    ExecuteProvider(*secondaryConn, QStringLiteral("pUsers_SetPass"),
                    {{QStringLiteral("pass"), password}, {QStringLiteral("oldpass"), sourcePassword}});
}

// Keys other than a plain Enter go to the base class. When NextCtrlOnEnter is off, Enter does not
// walk the fields and acts as Next right away; while Next is disabled it does nothing.
void TfrmStartWiz::keyPressEvent(QKeyEvent *event)
{
    if (!IsPlainEnter(*event)) {
        TfrmBaseWizard::keyPressEvent(event);
        return;
    }
    // Enter walks the page's fields; past its last one it goes on as Next does.
    if (QWidget *next = NextCtrlOnEnter() ? nextFieldOfPage() : nullptr)
        next->setFocus(Qt::TabFocusReason);
    else if (aNext->isEnabled())
        aNext->trigger();
}

// The field after the focused one on the current page; none past the last.
QWidget *TfrmStartWiz::nextFieldOfPage() const
{
    const QWidget *page = pcMain->currentWidget();
    QWidget *focused = focusWidget();
    // With the focus outside the page, on a wizard button for example, there is no next field and
    // Enter acts as Next.
    if (!focused || !page->isAncestorOf(focused))
        return nullptr;
    // The focus chain is a ring. Stopping at the wizard itself keeps Enter on the last field from
    // coming round to the first one, and stopping at the starting field ends the walk in any case.
    for (QWidget *control = focused->nextInFocusChain(); control != this && control != focused;
         control = control->nextInFocusChain()) {
        // Tab passes over the unchecked choices of a group; so does Enter.
        const auto *radio = qobject_cast<const QRadioButton *>(control);
        if (radio && radio->autoExclusive() && !radio->isChecked())
            continue;
        // Hidden or disabled fields are passed over, such as the codes that a country does not use
        // or the tax fields of a non-payer. Visibility is asked relative to the page, so only
        // hiding within the page counts.
        if (page->isAncestorOf(control) && (control->focusPolicy() & Qt::TabFocus) && control->isEnabled()
            && control->isVisibleTo(page))
            return control;
    }
    return nullptr;
}

void TfrmStartWiz::moveFailed(const QString &error)
{
    // Remembered so that Back from the enterprise page returns to the failure page and not to the
    // move page.
    m_moveFailed = true;
    lMoveFailError->setText(error);
    showPage(tsMoveDataFail);
}

// Escape and the window's close button end up here too. ActionListUpdate disables Cancel during
// the move and on the last page, so the dialog cannot be dismissed in the middle of a copy.
void TfrmStartWiz::reject()
{
    // Closing the window is refused while Cancel is.
    if (aCancel->isEnabled())
        TfrmBaseWizard::reject();
}

// Accepting and rejecting both pass through here, which makes it the place for the clean-up.
void TfrmStartWiz::done(int result)
{
    // Still set when a database was created but no move used the password.
    m_newAdminPassword.clear();
    // Only the types that deal with a database, 1 to 4, drop the caller's connection, and only if
    // the caller asked for it. Type 0, where nothing was chosen, leaves it open.
    if (CloseConnOnExit && m_wizType >= 1 && m_wizType <= 4 && SConn && SConn->Connected())
        SConn->setConnected(false);
    TfrmBaseWizard::done(result);
}
