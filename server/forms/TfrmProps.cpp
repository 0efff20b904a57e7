/*
 * Edits the server settings in a modal dialog, working directly on the SrvProperties object of its
 * caller. The constructor creates the controls, fills them and only then connects the signals. The
 * choices take effect at different times: language and debug level are applied as soon as they are
 * selected, while the check and the log limits are copied into m_properties by btnOkClick() and
 * then stored. Closing the dialog without OK therefore leaves those settings alone but does not
 * take back a new language or debug level.
 */
#include "server/forms/TfrmProps.h"

#include "common/RegistryValues.h"
#include "server/SrvLog.h"
#include "server/SrvMain.h"
#include "server/SrvMessage.h"
#include "server/TdmData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

const QString PropsSection = QStringLiteral("frmProps");
constexpr int MsecsPerMinute = 60000;
// Matches the size unit of 1000 bytes. Display and input must use the same factor, or a size would
// change each time the dialog is accepted.
constexpr int KilobytesPerMegabyte = 1000;
// The debug levels that have a text of their own; the others show their number.
constexpr int NamedDebugLevels[] = {0, 3, 5, 10, 11};

// Puts the parent after the other arguments, as Qt's constructors expect: the OK button is made as
// QPushButton("OK", this), a label simply as QLabel(parent).
template <typename Widget, typename... Args>
Widget *named(const char *name, QWidget *parent, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QString padded(const QString &text, int blanks)
{
    const QString padding(blanks, u' ');
    return padding + text + padding;
}

} // namespace

TfrmProps::TfrmProps(SrvProperties &properties, srv::TdmData &dmData, QWidget *parent)
    : QDialog(parent), m_properties(properties), m_dmData(dmData)
{
    setObjectName(QStringLiteral("frmProps"));
    createControls();
    // Must come before the connections. Adding the first language moves the box's index from -1 to
    // 0, which would otherwise call cbLanguageChange() and switch the interface to language 0 just
    // by opening the dialog.
    FormCreate();
    connect(rbtNoCheck, &QRadioButton::toggled, this, &TfrmProps::rbtNoCheckClick);
    connect(rbtCheck, &QRadioButton::toggled, this, &TfrmProps::rbtNoCheckClick);
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, &TfrmProps::cbLanguageChange);
    connect(cbDebugLevel, &QComboBox::currentIndexChanged, this, &TfrmProps::cbDebugLevelChange);
    connect(btnOk, &QPushButton::clicked, this, &TfrmProps::btnOkClick);
}

void TfrmProps::createControls()
{
    gbCommon = named<QGroupBox>("gbCommon", this);
    lMaxLogSize = named<QLabel>("lMaxLogSize", gbCommon);
    edMaxLogSize = named<QLineEdit>("edMaxLogSize", gbCommon);
    cbMaxLogSize = named<QComboBox>("cbMaxLogSize", gbCommon);
    lLogBackupQuantity = named<QLabel>("lLogBackupQuantity", gbCommon);
    edLogBackupQuantity = named<QLineEdit>("edLogBackupQuantity", gbCommon);
    // Each 0 in the mask permits a digit without requiring it, so 0 to 99 can be entered and the
    // field can also be left empty; assignNumber() refuses the empty case.
    edLogBackupQuantity->setInputMask(QStringLiteral("00"));
    lLanguage = named<QLabel>("lLanguage", gbCommon);
    cbLanguage = named<QComboBox>("cbLanguage", gbCommon);
    // Kept for the setting it shows; the dialog does not offer it.
    chbProvExecLogging = named<QCheckBox>("chbProvExecLogging", this);
    chbProvExecLogging->setEnabled(false);
    chbProvExecLogging->setVisible(false);
    auto *common = new QGridLayout(gbCommon);
    common->addWidget(lMaxLogSize, 0, 0);
    common->addWidget(edMaxLogSize, 0, 1);
    common->addWidget(cbMaxLogSize, 0, 2);
    common->addWidget(lLogBackupQuantity, 1, 0);
    common->addWidget(edLogBackupQuantity, 1, 1);
    common->addWidget(lLanguage, 2, 0);
    common->addWidget(cbLanguage, 2, 1, 1, 2);

    gbDC = named<QGroupBox>("gbDC", this);
    rbtNoCheck = named<QRadioButton>("rbtNoCheck", gbDC);
    rbtCheck = named<QRadioButton>("rbtCheck", gbDC);
    edClientsCheckInterval = named<QLineEdit>("edClientsCheckInterval", gbDC);
    lMin = named<QLabel>("lMin", gbDC);
    lTimeout = named<QLabel>("lTimeout", gbDC);
    edTimeout = named<QLineEdit>("edTimeout", gbDC);
    lMinTimeout = named<QLabel>("lMinTimeout", gbDC);
    auto *deadConnections = new QGridLayout(gbDC);
    deadConnections->addWidget(rbtNoCheck, 0, 0, 1, 3);
    deadConnections->addWidget(rbtCheck, 1, 0);
    deadConnections->addWidget(edClientsCheckInterval, 1, 1);
    deadConnections->addWidget(lMin, 1, 2);
    deadConnections->addWidget(lTimeout, 2, 0);
    deadConnections->addWidget(edTimeout, 2, 1);
    deadConnections->addWidget(lMinTimeout, 2, 2);

    // Number fields take digits only (edClientsCheckIntervalKeyPress).
    auto *digitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    for (QLineEdit *edit : {edMaxLogSize, edClientsCheckInterval, edTimeout})
        edit->setValidator(digitsOnly);

    gbDebug = named<QGroupBox>("gbDebug", this);
    lDebugLevel = named<QLabel>("lDebugLevel", gbDebug);
    cbDebugLevel = named<QComboBox>("cbDebugLevel", gbDebug);
    auto *debug = new QHBoxLayout(gbDebug);
    debug->addWidget(lDebugLevel);
    debug->addWidget(cbDebugLevel, 1);

    btnOk = named<QPushButton>("btnOk", this, QStringLiteral("OK"));
    btnOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbCommon);
    layout->addWidget(gbDC);
    layout->addWidget(gbDebug);
    layout->addLayout(buttons);
    // The dialog follows its size hint, so it adapts when a language change makes the texts longer
    // or shorter, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmProps::FormCreate()
{
    chbProvExecLogging->setChecked(ProvExecLogging());
    const ClientCheckSettings &check = m_properties.clientCheck;
    // The settings are in milliseconds, the fields in whole minutes: 600000 shows as 10, and 90000
    // as 1 because the division drops the rest.
    edClientsCheckInterval->setText(QString::number(check.interval / MsecsPerMinute));
    edTimeout->setText(QString::number(check.timeout / MsecsPerMinute));
    edLogBackupQuantity->setText(QString::number(m_properties.maxLogBackups));
    rbtCheck->setChecked(check.checkForDeadConnections);
    rbtNoCheck->setChecked(!check.checkForDeadConnections);
    // Called by hand because the toggled signals are not connected yet; it brings the enabled
    // state of the fields in line with the buttons.
    rbtNoCheckClick();
    // Items are added in the manager's order, so an index in the box is also a language index.
    // cbLanguageChange() and the selection below depend on this.
    for (int i = 0; i < m_dmData.Lng().GetLngCount(); ++i)
        cbLanguage->addItem(m_dmData.Lng().GetLngFile(i)->LangName());
    cbLanguage->setCurrentIndex(m_dmData.UILangIndex());
    SetCaptions();
}

QString TfrmProps::text(const QString &key) const
{
    return m_dmData.Lng().GetText(PropsSection, key, false);
}

// Sets more than captions: the unit box is refilled and the size field is written again from
// m_properties, so after a language change both show the last accepted size.
void TfrmProps::SetCaptions()
{
    setWindowTitle(text(QStringLiteral("rs_Title")));
    gbDC->setTitle(padded(text(QStringLiteral("rs_CheckingDeadConn")), 1));
    chbProvExecLogging->setText(text(QStringLiteral("rs_LoggingProvExec")));
    rbtNoCheck->setText(text(QStringLiteral("rs_DontCheckDC")));
    rbtCheck->setText(text(QStringLiteral("rs_CheckDC")));
    lMin->setText(text(QStringLiteral("rs_Min")));
    lMinTimeout->setText(text(QStringLiteral("rs_Min")));
    lTimeout->setText(text(QStringLiteral("rs_DCTimeout")));
    gbCommon->setTitle(padded(text(QStringLiteral("rs_Common")), 1));
    lMaxLogSize->setText(text(QStringLiteral("rs_MaxLogSize")) + u':');
    lLogBackupQuantity->setText(text(QStringLiteral("lLogBackupQuantity")) + u':');
    cbMaxLogSize->clear();
    cbMaxLogSize->addItems({text(QStringLiteral("rs_InKB")), text(QStringLiteral("rs_InMB"))});
    // Sizes from 1000 units up are shown in megabytes: 100 gives "100" in kilobytes, 5000 gives
    // "5" in megabytes, and 2500 gives "2" because the division is whole.
    const bool inKilobytes = m_properties.maxLogSize < KilobytesPerMegabyte;
    edMaxLogSize->setText(QString::number(inKilobytes ? m_properties.maxLogSize
                                                      : m_properties.maxLogSize / KilobytesPerMegabyte));
    cbMaxLogSize->setCurrentIndex(inKilobytes ? InKilobytes : InMegabytes);
    lLanguage->setText(text(QStringLiteral("rs_LangLabel")));
    gbDebug->setTitle(padded(text(QStringLiteral("gbDebug")), 2));
    lDebugLevel->setText(text(QStringLiteral("lDebugLevel")));
    fillDebugLevels();
}

// Refilling the list is no choice of the user's: it stores nothing.
void TfrmProps::fillDebugLevels()
{
    // On a language change the signals are already connected. Without the blocker, adding the
    // first item would select index 0, and cbDebugLevelChange() would set and store level 0 before
    // the real level is read below.
    const QSignalBlocker blocker(cbDebugLevel);
    cbDebugLevel->clear();
    for (int level = 0; level <= MaxDebugLevel; ++level) {
        const bool isNamed = std::find(std::begin(NamedDebugLevels), std::end(NamedDebugLevels), level)
                             != std::end(NamedDebugLevels);
        // Level 5 is looked up under the key "dl5", whereas level 4 appears as "4". One item per
        // level from 0 keeps index and level equal, which cbDebugLevelChange() relies on.
        cbDebugLevel->addItem(isNamed ? text(QStringLiteral("dl%1").arg(level)) : QString::number(level));
    }
    const int level = SrvDebugLevel();
    // A level outside the list selects nothing instead of showing a wrong one.
    cbDebugLevel->setCurrentIndex(level >= 0 && level <= MaxDebugLevel ? level : -1);
}

// Serves both buttons. Switching toggles both and runs it twice, which makes no difference, since
// it reads the state of rbtCheck and not the sender.
void TfrmProps::rbtNoCheckClick()
{
    const bool checking = rbtCheck->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{edClientsCheckInterval, lMin, lTimeout, edTimeout, lMinTimeout})
        control->setEnabled(checking);
}

void TfrmProps::cbLanguageChange(int index)
{
    // An index of -1 means that no item is selected, so there is no language to switch to.
    if (index < 0)
        return;
    m_dmData.setUILanguage(index);
    SetCaptions();
}

// Applies the level to the running server and stores it for the current user at once, without
// waiting for OK. A failed write is logged, but the new level stays in force for this run.
void TfrmProps::cbDebugLevelChange(int index)
{
    if (index < 0)
        return;
    SetSrvDebugLevel(index);
    if (!WriteToRegInt(SrvMain::ServerKey, QStringLiteral("DebugLevel"), index, RegRoot::HKCU))
        WriteSrvError(RegLastError());
}

// In the order of the fields: a field without a whole number stops the
// assignments there, the earlier ones stay in effect and nothing is stored.
void TfrmProps::btnOkClick()
{
    SetProvExecLogging(chbProvExecLogging->isChecked());
    ClientCheckSettings &check = m_properties.clientCheck;
    check.checkForDeadConnections = rbtCheck->isChecked();
    const int logSizeFactor = cbMaxLogSize->currentIndex() == InMegabytes ? KilobytesPerMegabyte : 1;
    // The && chain stops at the first refused field. With an interval of "10" and an empty
    // timeout, the interval becomes 600000, the timeout and both log limits keep their old values,
    // and storeSettings() is skipped.
    const bool assigned = assignNumber(edClientsCheckInterval, MsecsPerMinute, check.interval)
                          && assignNumber(edTimeout, MsecsPerMinute, check.timeout)
                          && assignNumber(edMaxLogSize, logSizeFactor, m_properties.maxLogSize)
                          && assignNumber(edLogBackupQuantity, 1, m_properties.maxLogBackups);
    if (assigned)
        storeSettings();
    // Closes the dialog even after a refused field; the user has already seen the message by then.
    accept();
}

// Converts one field and leaves the target untouched on failure, after showing the message. The
// flag is needed because toLongLong() returns 0 for bad text, which would look like an entered 0.
// The product is formed in 64 bits so that it can be compared with the int limit: 35791 minutes
// give 2147460000 and pass, 35792 give 2147520000 and are refused.
bool TfrmProps::assignNumber(const QLineEdit *edit, int factor, int &target)
{
    bool isNumber = false;
    const qint64 value = edit->text().trimmed().toLongLong(&isNumber) * factor;
    if (!isNumber || value < 0 || value > std::numeric_limits<int>::max()) {
        ShowSrvMessage(text(QStringLiteral("Err_NotANumber")) + QStringLiteral(" \"") + edit->text() + u'"',
                       windowTitle(), SrvMessageKind::Error);
        return false;
    }
    target = int(value);
    return true;
}

// The chosen language is kept where start-up reads it: the user's Lang
// beside the client's country and language.
void TfrmProps::storeSettings()
{
    // The result can be passed over because store() logs its own failure; the language is written
    // either way.
    m_properties.store();
    if (!WriteToRegStr(srv::TdmData::DornaKey, QStringLiteral("Lang"), m_dmData.UILangCode(), RegRoot::HKCU))
        WriteSrvError(RegLastError());
}
