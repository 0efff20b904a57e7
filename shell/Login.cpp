/*
 * Runs the login dialog: it fills the boxes from the remembered login, connects to the server
 * named in the host box, fetches the database list when that box drops down, and logs in on OK.
 * Showing the dialog, opening the list, OK and the database wizard all pass through
 * ConnectToServer first. m_dbListLoaded ties the list to the host text: a change of the text
 * clears it, and the next drop-down asks the server again. A successful login leaves the
 * connection open, a refused one closes it and keeps the dialog up for another try.
 */
#include "shell/Login.h"

#include "common/CountryRules.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/KeyboardLanguage.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "kit/search/vtTextEdit.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/dnGroupBox.h"
#include "kit/widgets/dnLabel.h"
#include "kit/widgets/xButton.h"
#include "kit/widgets/xGradient.h"
#include "shell/LoginSettings.h"
#include "shell/MakerWeb.h"
#include "shell/SelectHost.h"
#include "shell/ServerDiscovery.h"
#include "shell/StartWizardHook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QImageReader>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool loginTrace = false;
const int LoginUnit = RegisterUnit(QStringLiteral("Login"), loginTrace, QStringLiteral("login dialog"));

const QString LoginSection = QStringLiteral("frmLogin");
// The id of the server's default database in the list.
constexpr int DefaultDBID = -1;
// QLineEdit cuts typed or pasted text at this length, so nothing longer reaches Login.
constexpr int MaxPasswordLength = 24;
constexpr int LocalServerWaitMs = 300;
// The header is fixed to this width, which makes it the least width of the dialog; wider contents
// make the window grow, not the header.
constexpr int FormWidth = 400;
constexpr int HeaderHeight = 96;

// Looks the key up in the dialog's own section; words shared with other dialogs come from
// CommonTexts instead.
QString loginText(const char *key)
{
    return GetLangText(LoginSection, QLatin1StringView(key));
}

// A combo box that tells before its list drops down.
class DropDownCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;

    void showPopup() override
    {
        // The callback may change the items, so it must run before the base class builds the list
        // from them. An unset function is skipped, since calling an empty std::function throws.
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// Draws one arm upward from the centre and turns the painter by 60 degrees after each of the six.
// The translation makes the centre (0, 0); an arm is 13 long where 16 would reach the edge, which
// leaves room for the round line ends.
QPixmap snowflake()
{
    QPixmap picture(32, 32);
    // A new QPixmap has undefined contents until it is filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xdd, 0xee, 0xff), 2, Qt::SolidLine, Qt::RoundCap));
    painter.translate(16, 16);
    for (int arm = 0; arm < 6; ++arm) {
        painter.drawLine(0, 0, 0, -13);
        painter.drawLine(0, -8, -4, -12);
        painter.drawLine(0, -8, 4, -12);
        painter.rotate(60);
    }
    return picture;
}

// A database drum with a green plus: a new database.
QIcon newDatabaseGlyph()
{
    return PaintedGlyph([](QPainter &p) {
        p.setPen(QPen(QColor(60, 80, 110), 1));
        p.setBrush(QColor(150, 175, 210));
        p.drawRect(QRectF(1.5, 3.5, 9, 10));
        p.drawEllipse(QRectF(1.5, 11.5, 9, 4));
        // Without a pen this covers the upper half of the lower ellipse's outline, so that body
        // and base read as one shape. The lid is drawn after it and hides the top edge of the
        // body.
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(2, 4, 8, 9.5));
        p.setPen(QPen(QColor(60, 80, 110), 1));
        p.setBrush(QColor(190, 210, 235));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 4));
        p.setPen(QPen(QColor(0, 140, 0), 2.5));
        p.drawLine(QPointF(12.5, 8), QPointF(12.5, 15));
        p.drawLine(QPointF(9, 11.5), QPointF(16, 11.5));
    });
}

QLabel *newLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    // QLabel would otherwise guess the format and could take a caption with angle brackets for
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

TdnLabel *newDnLabel(QWidget *parent, const char *name)
{
    auto *label = new TdnLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextFormat(Qt::PlainText);
    label->setDisabledDraw(ddUser);
    label->setDisabledColor(TColors::clBtnShadow);
    return label;
}

TxButton *newBarButton(QWidget *parent, const char *name)
{
    auto *button = new TxButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setMinimumSize(90, 25);
    // Only the direction is set here; showServerAnswers gives the OK button its colours and turns
    // the gradient on.
    button->Gradient()->setDirection(gdVertical);
    return button;
}

QComboBox *newEditableCombo(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1StringView(name));
    combo->setEditable(true);
    // Enter must not add what was typed: the lists grow only in saveSettings, through putFirst and
    // addUnlisted.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Gives `column` of each grid the width of the widest of its cells in all of
// them, so that the fields of the grids start and end at one edge whatever
// the language of the labels.
void alignColumn(std::initializer_list<QGridLayout *> grids, int column)
{
    // Measured from the cells' own size hints and not from an earlier minimum, so that a repeated
    // call with shorter captions narrows the column again. Cells 50 and 72 wide in two grids give
    // both a minimum of 72; empty cells are skipped.
    int widest = 0;
    for (const QGridLayout *grid : grids) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (QLayoutItem *cell = grid->itemAtPosition(row, column))
                widest = std::max(widest, cell->sizeHint().width());
        }
    }
    for (QGridLayout *grid : grids)
        grid->setColumnMinimumWidth(column, widest);
}

// Key_Return is the main key and Key_Enter the one on the keypad. Modifiers are not looked at.
bool isPlainEnter(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// MatchFixedString ignores case, so "SERVER1" is not added beside "server1". An empty text adds
// nothing.
void addUnlisted(QComboBox &combo, const QString &text)
{
    if (!text.isEmpty() && combo.findText(text, Qt::MatchFixedString) < 0)
        combo.addItem(text);
}

// The last user leads the list, so that the next start offers it first.
void putFirst(QComboBox &combo, const QString &text)
{
    if (text.isEmpty())
        return;
    // An entry already in front stays as it is, spelling included. One found lower is replaced by
    // the text as typed now: from anna, ben, carl the text "Carl" makes Carl, anna, ben.
    const int listed = combo.findText(text, Qt::MatchFixedString);
    if (listed == 0)
        return;
    if (listed > 0)
        combo.removeItem(listed);
    combo.insertItem(0, text);
    // Removing and inserting can move the current item, and the edit text with it; this puts the
    // name back in the box.
    combo.setCurrentIndex(0);
}

QStringList itemsOf(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

} // namespace

// Widgets take their parents from this same list, and members are initialised in the order the
// class declares them, whatever the order here. So the class must declare panMain before
// panHeader, gbMain and panParams, and each of those before the widgets inside it.
TfrmLogin::TfrmLogin(TdnSocketConnection &connection, const QString &programFolder, QWidget *parent)
    : TfrmBaseSkin(parent),
      panMain(new QFrame(this)),
      panHeader(new QFrame(panMain)),
      imgBG(newLabel(panHeader, "imgBG")),
      lTradeMark(newDnLabel(panHeader, "lTradeMark")),
      lApp(newLabel(panHeader, "lApp")),
      LogoNY(newLabel(panHeader, "LogoNY")),
      lVersion(newLabel(panMain, "lVersion")),
      lCopyright(newLabel(panMain, "lCopyright")),
      gbMain(new TdnGroupBox(panMain)),
      lUser(newLabel(gbMain, "lUser")),
      edUser(newEditableCombo(gbMain, "edUser")),
      lPassword(newLabel(gbMain, "lPassword")),
      edPass(new QLineEdit(gbMain)),
      lLang(newLabel(gbMain, "lLang")),
      chbSingleMode(new QCheckBox(gbMain)),
      btnHelp(new QToolButton(gbMain)),
      panParams(new QFrame(panMain)),
      btnDBWiz(new QToolButton(panParams)),
      lHost(newDnLabel(panParams, "lHost")),
      edHost(newEditableCombo(panParams, "edHost")),
      btnHost(new QToolButton(panParams)),
      lDB(newDnLabel(panParams, "lDB")),
      cbDB(new DropDownCombo(panParams)),
      panButtons(new QFrame(this)),
      btnOK(newBarButton(panButtons, "btnOK")),
      btnCancel(newBarButton(panButtons, "btnCancel")),
      btnParams(newBarButton(panButtons, "btnParams")),
      aCancel(new QAction(this)),
      aHelp(new QAction(this)),
      m_connection(connection)
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "TfrmLogin.FormCreate");
    setObjectName(QStringLiteral("frmLogin"));
    panMain->setObjectName(QStringLiteral("panMain"));
    panHeader->setObjectName(QStringLiteral("panHeader"));
    panHeader->setFixedHeight(HeaderHeight);
    // The selector goes by the object name set above and keeps the gradient off the labels inside
    // the header.
    panHeader->setStyleSheet(QStringLiteral("#panHeader { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                            "stop:0 #16304c, stop:1 #08101e); }"));
    // The picture and the snowflake are placed by hand, outside the header's layout, so that they
    // can share its area with the titles.
    imgBG->setGeometry(0, 0, FormWidth, HeaderHeight);
    imgBG->setScaledContents(true);
    for (QLabel *label : {static_cast<QLabel *>(lTradeMark), lApp}) {
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        label->setAlignment(Qt::AlignCenter);
        // The titles stay hidden unless loadBackground finds no picture it can read.
        label->hide();
    }
    LogoNY->setPixmap(snowflake());
    LogoNY->setGeometry(FormWidth - 44, 8, 32, 32);
    LogoNY->setVisible(IsNewYearTime(QDate::currentDate()));
    auto *header = new QVBoxLayout(panHeader);
    header->addStretch();
    header->addWidget(lTradeMark);
    header->addWidget(lApp);
    header->addStretch();
    for (QLabel *label : {lVersion, lCopyright}) {
        label->setAlignment(Qt::AlignCenter);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
    }

    gbMain->setObjectName(QStringLiteral("gbMain"));
    gbMain->setLook(TdnGroupBox::Look::Standard);
    edPass->setObjectName(QStringLiteral("edPass"));
    edPass->setEchoMode(QLineEdit::Password);
    edPass->setMaxLength(MaxPasswordLength);
    lLang->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lLang->setMinimumWidth(24);
    chbSingleMode->setObjectName(QStringLiteral("chbSingleMode"));
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setDefaultAction(aHelp);
    btnHelp->setAutoRaise(true);
    auto *auth = new QGridLayout(gbMain);
    auth->setContentsMargins(12, 12, 12, 8);
    auth->addWidget(lUser, 0, 0);
    auth->addWidget(edUser, 0, 1);
    auth->addWidget(lPassword, 1, 0);
    auth->addWidget(edPass, 1, 1);
    auth->addWidget(lLang, 1, 2);
    auth->addWidget(chbSingleMode, 2, 1);
    auth->addWidget(btnHelp, 2, 2, Qt::AlignRight);
    auth->setColumnStretch(1, 1);

    panParams->setObjectName(QStringLiteral("panParams"));
    btnHost->setObjectName(QStringLiteral("btnHost"));
    btnHost->setText(QStringLiteral("..."));
    btnDBWiz->setObjectName(QStringLiteral("btnDBWiz"));
    btnDBWiz->setIcon(newDatabaseGlyph());
    cbDB->setObjectName(QStringLiteral("cbDB"));
    // The cast holds as long as the initialiser list makes cbDB a DropDownCombo.
    static_cast<DropDownCombo *>(cbDB)->beforePopup = [this] { cbDBPropertiesInitPopup(); };
    auto *params = new QGridLayout(panParams);
    // The fields stand where those inside the frame of gbMain stand.
    const QMargins frame = gbMain->contentsMargins();
    params->setContentsMargins(12 + frame.left(), 4, 12 + frame.right(), 4);
    params->addWidget(lHost, 0, 0);
    params->addWidget(edHost, 0, 1);
    params->addWidget(btnHost, 0, 2);
    params->addWidget(lDB, 1, 0);
    params->addWidget(cbDB, 1, 1);
    params->addWidget(btnDBWiz, 1, 2);
    params->setColumnStretch(1, 1);

    auto *main = new QVBoxLayout(panMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(panHeader);
    main->addWidget(lVersion);
    main->addWidget(lCopyright);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 4);
    body->addWidget(gbMain);
    body->addWidget(panParams);
    main->addLayout(body);

    panButtons->setObjectName(QStringLiteral("panButtons"));
    panButtons->setFixedHeight(35);
    auto *buttons = new QHBoxLayout(panButtons);
    buttons->setContentsMargins(10, 4, 10, 6);
    buttons->addWidget(btnParams);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panMain);
    layout->addWidget(panButtons);
    // The window follows the size hint of its contents, so it shrinks and grows by itself when
    // btnParamsClick folds panParams in or out.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    panHeader->setFixedWidth(FormWidth);

    // Escape reaches the dialog through keyPressEvent, only once an open
    // drop-down list has had it (as a shortcut it would cancel the login).
    aCancel->setObjectName(QStringLiteral("aCancel"));
    aHelp->setObjectName(QStringLiteral("aHelp"));
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    aHelp->setIcon(HelpGlyph());
    addAction(aCancel);
    addAction(aHelp);
    connect(aCancel, &QAction::triggered, this, &TfrmLogin::reject);
    connect(aHelp, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("Login")); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmLogin::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmLogin::reject);
    connect(btnParams, &QPushButton::clicked, this, &TfrmLogin::btnParamsClick);
    connect(btnHost, &QToolButton::clicked, this, &TfrmLogin::btnHostClick);
    connect(btnDBWiz, &QToolButton::clicked, this, &TfrmLogin::btnDBWizClick);
    connect(edHost, &QComboBox::editTextChanged, this, &TfrmLogin::edHostPropertiesChange);
    for (QWidget *edit : {static_cast<QWidget *>(edUser->lineEdit()), static_cast<QWidget *>(edHost->lineEdit()),
                          static_cast<QWidget *>(edPass)})
        edit->installEventFilter(this);
    // Keeps the code beside the password box right when the user switches the keyboard while the
    // dialog is open. With the dialog as context, the connection ends when the dialog goes.
    connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, this,
            [this] { ShowKbdLangCode(*lLang, GetKbdLangCode()); });

    // A child of a window not yet shown does not count as hidden, so this first toggle hides
    // panParams and the dialog opens with the parameters folded away. It also makes the first
    // SetCaptions call, which needs both grids in place.
    btnParamsClick();
    ShowKbdLangCode(*lLang, GetKbdLangCode());
    loadBackground(programFolder);
    SetCaptions();
    loadRemembered();
    QApplication::setApplicationDisplayName(GetBrandTitle());
    // Counted once for each dialog, not for each attempt; btnOkClick passes the number on after a
    // successful login.
    m_runCount = CountRun();
    // A later login dialog in the same run keeps the start time set by the first.
    if (!RunInfo().SessionStart.isValid())
        RunInfo().SessionStart = QDateTime::currentDateTime();
    // The window is made at the size of its contents, not the platform's default.
    adjustSize();
}

// Saves after a cancel too, so that a host typed in vain is still offered next time. The boxes can
// still be read here, because child widgets are deleted by the base class after this body.
TfrmLogin::~TfrmLogin()
{
    saveSettings();
}

// Tries the country's picture, then the standard one; without country rules the code in the file
// name is "---". A country file that exists but cannot be decoded leads straight to the titles,
// not to the standard picture.
void TfrmLogin::loadBackground(const QString &programFolder)
{
    const TCountryRules *countries = CountryRules();
    const QString alpha3 = countries ? countries->GetAlpha3() : QStringLiteral("---");
    const QDir folder(programFolder);
    QString file = folder.filePath(QStringLiteral("loginbg-%1.jpg").arg(alpha3));
    if (!QFileInfo::exists(file))
        file = folder.filePath(QStringLiteral("loginbg-std.jpg"));
    const QImage picture = QImageReader(file).read();
    if (!picture.isNull()) {
        imgBG->setPixmap(QPixmap::fromImage(picture));
        return;
    }
    lTradeMark->show();
    lApp->show();
}

void TfrmLogin::loadRemembered()
{
    const RememberedLogin remembered = RememberedLogin::read();
    edUser->addItems(remembered.users);
    edUser->setCurrentIndex(remembered.users.isEmpty() ? -1 : 0);
    edHost->addItems(remembered.hosts);
    // Adding items to an empty combo box selects the first, so the remembered host is chosen
    // explicitly. Without a match the box is left empty, and FormShow then looks for a local
    // server.
    edHost->setCurrentIndex(edHost->findText(remembered.defaultHost, Qt::MatchFixedString));
    if (edHost->currentIndex() < 0)
        edHost->setEditText(QString());
    // The default database comes first with the id -1. A remembered database follows it under its
    // stored name, so it can be shown before there is a connection, and being last it is the one
    // selected.
    cbDB->addItem(GetLangText(CommonTexts, QStringLiteral("DefaultDB")), -1);
    if (remembered.dbid != -1 && !remembered.dbName.isEmpty())
        cbDB->addItem(remembered.dbName, remembered.dbid);
    cbDB->setCurrentIndex(cbDB->count() - 1);
}

// Types other than ltConnectionOnly are just stored. Nothing here enables the boxes again, so the
// type is to be set once for each dialog.
void TfrmLogin::SetLoginType(int loginType)
{
    m_loginType = loginType;
    if (loginType != ltConnectionOnly)
        return;
    for (QWidget *control : {static_cast<QWidget *>(lUser), static_cast<QWidget *>(lPassword),
                             static_cast<QWidget *>(edUser), static_cast<QWidget *>(edPass)})
        control->setEnabled(false);
    // putFirst ignores an empty text, so saving leaves the remembered users as they were.
    edUser->setEditText(QString());
    lApp->setText(QStringLiteral("Application Server"));
}

void TfrmLogin::SetCaptions()
{
    TfrmBaseSkin::SetCaptions();
    setWindowTitle(loginText("Title"));
    QFont title = lTradeMark->font();
    title.setPointSize(16);
    title.setBold(true);
    lTradeMark->setFont(title);
    lTradeMark->setText(GetBrandTitle());
    QFont subtitle = lApp->font();
    subtitle.setPointSize(11);
    lApp->setFont(subtitle);
    // SetLoginType has put its own text there for a mere connection, and a later run must not
    // overwrite it.
    if (m_loginType != ltConnectionOnly)
        lApp->setText(GetBrandSubtitle());
    lVersion->setText(GetShownVersionText());
    lCopyright->setText(GetRightsLine());
    lUser->setText(loginText("User") + u':');
    lPassword->setText(loginText("Pass") + u':');
    lHost->setText(loginText("Host") + u':');
    lDB->setText(loginText("DB") + u':');
    btnHost->setToolTip(loginText("SelectHost"));
    btnDBWiz->setToolTip(loginText("NewDB"));
    gbMain->setCaption(u' ' + loginText("UserAuth") + u' ');
    chbSingleMode->setText(loginText("SingleMode"));
    aHelp->setText(GetLangText(CommonTexts, QStringLiteral("Help")));
    aHelp->setToolTip(aHelp->text());
    btnOK->setText(GetLangText(CommonTexts, QStringLiteral("OK")));
    btnCancel->setText(GetLangText(CommonTexts, QStringLiteral("Cancel")));
    // The arrows tell what the next click does: ">>" unfolds the hidden parameters, "<<" folds
    // them away.
    btnParams->setText(panParams->isHidden() ? GetLangText(CommonTexts, QStringLiteral("Params")) + QStringLiteral(" >>")
                                             : QStringLiteral("<< ") + GetLangText(CommonTexts, QStringLiteral("Params")));
    // The casts rely on the constructor having given both parents a QGridLayout.
    const auto grids = {static_cast<QGridLayout *>(gbMain->layout()), static_cast<QGridLayout *>(panParams->layout())};
    // Column 0 holds the labels, column 2 the language code and the small buttons; with both
    // equally wide in the two grids, the boxes between them line up.
    alignColumn(grids, 0);
    alignColumn(grids, 2);
}

void TfrmLogin::btnParamsClick()
{
    // Asks isHidden and not isVisible, which would also be false while the dialog itself is not on
    // screen. SetCaptions must follow, as the button's text depends on the new state.
    panParams->setVisible(panParams->isHidden());
    SetCaptions();
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    TfrmBaseSkin::showEvent(event);
    // A window gets a show event each time it appears again. FormShow must run for the first
    // alone, since it empties the password box and connects.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TfrmLogin::FormShow()
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "TfrmLogin.FormShow");
    edPass->clear();
    // An empty box gets the address of a local server if one is found, otherwise "localhost". A
    // remembered host is left alone and no search is made.
    if (edHost->currentText().trimmed().isEmpty())
        edHost->setEditText(LocalServerHostText(LocalServerWaitMs).value_or(QStringLiteral("localhost")));
    if (ConnectToServer())
        showServerAnswers();
    // The focus goes to the first thing still to be typed: the password when a user is remembered.
    if (edUser->currentText().isEmpty())
        edUser->setFocus();
    else
        edPass->setFocus();
}

// The green OK button tells that the connection made on showing the dialog worked. Later attempts
// show in the colour of the host text.
void TfrmLogin::showServerAnswers()
{
    btnOK->Gradient()->setColorBegin(0x00FF00);
    btnOK->Gradient()->setColorEnd(0x008000);
    btnOK->Gradient()->setEnabled(true);
}

void TfrmLogin::setHostColor(bool answers)
{
    QPalette colours = edHost->palette();
    // The normal colour comes from the application's palette, because the box's own may still hold
    // the red of the last failure.
    colours.setColor(QPalette::Text, answers ? QApplication::palette().color(QPalette::Text) : QColor(Qt::red));
    edHost->setPalette(colours);
}

// Brings the connection in line with the host box and tells whether it is open. A failure shows as
// red host text, and an exception is also logged; no message appears, so callers can simply
// return. A connection still open after the checks is used as it is.
bool TfrmLogin::ConnectToServer()
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "TfrmLogin.ConnectToServer");
    QString text = edHost->currentText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("localhost");
    // Writing back a corrected text, such as "srv" for " srv ", signals a change, and
    // edHostPropertiesChange then marks the database list as out of date.
    if (text != edHost->currentText())
        edHost->setEditText(text);
    // A connection to another port of the same host is not the one asked for.
    const HostPortText parsed = ParseHostPort(text);
    if (m_connection.Connected() && parsed.isAccepted() && parsed.port != m_connection.Port())
        m_connection.setConnected(false);
    // The order matters: the check uses the connection after SetHostPort has been given the text,
    // and is not made if that call fails.
    if (!SetHostPort(m_connection, text) || !CheckSocketServer(m_connection)) {
        setHostColor(false);
        return false;
    }
    setHostColor(true);
    try {
        if (!m_connection.Connected()) {
            const bool atOnce = m_connection.DBConnectAtOnce();
            m_connection.setDBConnectAtOnce(false);
            // The flag is off for this one opening only. The guard restores the earlier value even
            // when setConnected throws.
            const auto restore = qScopeGuard([&] { m_connection.setDBConnectAtOnce(atOnce); });
            m_connection.setConnected(true);
        }
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! TfrmLogin.ConnectToServer: ") + QString::fromUtf8(e.what()));
        setHostColor(false);
    }
    // The path through the catch ends here too, so the answer is the connection's own state in
    // either case.
    return m_connection.Connected();
}

// The items stay in the box; only the next drop-down fetches the list of the new host.
void TfrmLogin::edHostPropertiesChange()
{
    m_dbListLoaded = false;
}

// Nothing selected and the default database both give -1, so callers need not tell them apart.
int TfrmLogin::selectedDBID() const
{
    return cbDB->currentIndex() < 0 ? -1 : cbDB->currentData().toInt();
}

// Runs before each drop-down and from the database wizard's button. A list already loaded for the
// present host text is kept; after a failure the flag stays false, so the next call tries again.
void TfrmLogin::cbDBPropertiesInitPopup()
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "TfrmLogin.cbDBPropertiesInitPopup");
    if (m_dbListLoaded)
        return;
    const BusyCursor busy;
    // Taken before clear() loses the selection and looked up again by id afterwards, since
    // positions may differ. If the database is gone, findData gives -1 and nothing is selected.
    const int remembered = selectedDBID();
    if (!ConnectToServer())
        return;
    try {
        const std::unique_ptr<TdnClientDataSet> databases = OpenProvider(m_connection, QStringLiteral("pSysDB_List"));
        // Cleared only once the provider has answered: if OpenProvider throws, the earlier items
        // remain.
        cbDB->clear();
        // A server without databases gets no default entry either, and the box stays empty.
        if (!databases->isEmpty())
            cbDB->addItem(GetLangText(CommonTexts, QStringLiteral("DefaultDB")), -1);
        for (databases->first(); !databases->eof(); databases->next())
            cbDB->addItem(databases->fieldByName(u"desc")->asString(), databases->fieldByName(u"dbid")->asInteger());
        m_dbListLoaded = true;
        cbDB->setCurrentIndex(cbDB->findData(remembered));
    } catch (const std::exception &e) {
        ShowMessageDlg(loginText("Err_ConnError") + u' ' + QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

// An existing login counts without a look at the profile. A mere connection has no user, so there
// lrDone alone is enough.
bool TfrmLogin::loggedIn(int result) const
{
    if (result == lrAlreadyLogged)
        return true;
    // A failed call may answer success with nobody logged in.
    return result == lrDone && (m_loginType == ltConnectionOnly || Profile().UserID >= 0);
}

// Connects, logs in and shows the result, then closes with mrOk or stays open. Without a
// connection it returns before any login, with the host text in red as the only sign.
void TfrmLogin::btnOkClick()
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "TfrmLogin.FormCloseQuery");
    int result = lrConnectFailed;
    {
        // The block ends with the login, so the busy cursor's object is gone before
        // ShowLoginResult runs.
        const BusyCursor busy;
        if (!ConnectToServer())
            return;
        // The connection holds the host and the port of the host text now.
        result = Login(m_connection, m_loginType, edUser->currentText(), edPass->text(), m_connection.Host(),
                       selectedDBID(), chbSingleMode->isChecked());
    }
    const bool success = loggedIn(result);
    if (success)
        ReportUsageAndCheckUpdates(m_runCount);
    ShowLoginResult(m_connection, result);
    if (!success) {
        // Closed only now because ShowLoginResult is still given the connection. The next attempt
        // opens it again in ConnectToServer.
        m_connection.setConnected(false);
        return;
    }
    Profile().SingleMode = chbSingleMode->isChecked();
    // The dialog object can live on after done(), so the password is not left in its box.
    edPass->clear();
    // Writes the user and host that worked straight away; the destructor writes again when the
    // dialog goes.
    saveSettings();
    done(mrOk);
}

void TfrmLogin::btnHostClick()
{
    TfrmSelectHost select(itemsOf(*edHost), this);
    // Only the text changes here: that marks the database list as out of date, and the next
    // ConnectToServer uses the new host.
    if (RunModal(select) == mrOk && !select.SelectedHost().isEmpty())
        edHost->setEditText(select.SelectedHost());
}

void TfrmLogin::btnDBWizClick()
{
    TDEBUG_SCOPE(loginTrace, LoginUnit, "TfrmLogin.btnDBWizClick");
    if (!ConnectToServer())
        return;
    // Loads the list if it is not loaded yet; a failure here shows its message but does not stop
    // the wizard.
    cbDBPropertiesInitPopup();
    // The server makes databases only for an administrator; the session
    // logged in for that ends with the wizard.
    if (!LogInAsAdministrator(m_connection, DefaultDBID, loginText("NewDBAdmin")))
        return;
    StartWizardRequest request;
    request.wizType = swtNewOrRegistered;
    request.connection = &m_connection;
    request.closeConnectionBefore = true;
    request.connectAfterwards = true;
    const StartWizardResult wizard = RunStartWizard(request);
    // Runs whatever the wizard returned, so a cancelled wizard ends the administrator's session
    // too.
    LeaveSession(m_connection);
    if (wizard.createdDBID > 0)
        WMRefresh(wizard.createdDBID);
}

void TfrmLogin::WMRefresh(int dbid)
{
    // Without this the next call would return at once with the old list. If the new id is not in
    // the list, nothing is selected.
    m_dbListLoaded = false;
    cbDBPropertiesInitPopup();
    cbDB->setCurrentIndex(cbDB->findData(dbid));
}

void TfrmLogin::saveSettings()
{
    // The user moves to the front, while a new host goes to the end: the host needs no first
    // place, as loadRemembered finds it by defaultHost. A second run with the same texts leaves
    // both lists unchanged.
    putFirst(*edUser, edUser->currentText().trimmed());
    addUnlisted(*edHost, edHost->currentText().trimmed());
    RememberedLogin remembered;
    remembered.users = itemsOf(*edUser);
    remembered.hosts = itemsOf(*edHost);
    remembered.defaultHost = edHost->currentText().trimmed();
    remembered.dbid = selectedDBID();
    // The name is stored beside the id so that loadRemembered can show it without asking the
    // server. For the default database the id is -1, and loadRemembered then adds no second entry.
    remembered.dbName = cbDB->currentIndex() < 0 ? QString() : cbDB->currentText();
    remembered.write();
}

// The Cancel button and aCancel both end here, with mrCancel as the dialog's result.
void TfrmLogin::reject()
{
    done(mrCancel);
}

void TfrmLogin::keyPressEvent(QKeyEvent *event)
{
    // Escape together with a modifier goes to the base class like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        aCancel->trigger();
        return;
    }
    TfrmBaseSkin::keyPressEvent(event);
}

// Enter in the user or host box moves on to the next box; in the password box it confirms.
bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first because only a key press may be cast to QKeyEvent.
    if (event->type() == QEvent::KeyPress && isPlainEnter(*static_cast<QKeyEvent *>(event))) {
        if (watched == edPass) {
            btnOkClick();
            // True stops the key here, so that neither the box nor the dialog behind it handles
            // Enter as well.
            return true;
        }
        if (watched == edUser || watched == edUser->lineEdit() || watched == edHost || watched == edHost->lineEdit()) {
            focusNextChild();
            return true;
        }
    }
    return TfrmBaseSkin::eventFilter(watched, event);
}
