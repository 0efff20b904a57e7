/*
 * Shows a list of databases with a one-line text of each schedule, and edits the selected one
 * through the controls below it. load() copies the databases into m_databases, whose index is also
 * the row in the list; selecting a row fills the controls from that copy, and an edit goes back
 * into it through PostInfo(). store() then merges the copy into the dialog's state by dbid. The
 * Kind given at construction chooses the object names, the half of DatabaseSchedules that is
 * edited and whether there is a folder field.
 */
#include "shell/settings/OptionsSchedules.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// The position of a letter here is also the index of its key in IntervalKeys and of its item in
// cbInterval, so all three must keep the same order: 'W' is at 1, which gives "Weeks" and the
// second item.
const QString IntervalTypes = QStringLiteral("DWM");
const char *const IntervalKeys[] = {"Days", "Weeks", "Months"};
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");

QString named(TOptSchedules::Kind kind, const char *backupName, const char *updateStatName)
{
    return QString::fromLatin1(kind == TOptSchedules::Backup ? backupName : updateStatName);
}

} // namespace

// The initialisers use the parameter `kind`, because m_kind is declared last and has no value yet
// while the controls are made. The add helpers can be called this early since the base class has
// already created the grid.
TOptSchedules::TOptSchedules(Kind kind, QWidget *parent)
    : OptionsSection(named(kind, "gbBackup", "gbUS"), named(kind, "Backup", "UpdateStat"), parent),
      grdDBs(new QTreeWidget(this)),
      rbtYes(addRadio(named(kind, "rbtBackupYes", "rbtUSYes"), 1, 0)),
      rbtNo(addRadio(named(kind, "rbtBackupNo", "rbtUSNo"), 1, 1)),
      edInterval(addSpin(named(kind, "edBackupInterval", "edUSInterval"), 1, 10000, 2, 1)),
      cbInterval(addCombo(named(kind, "cbBackupInterval", "cbUSInterval"), 2, 2)),
      edTime(new QDateTimeEdit(this)),
      m_kind(kind)
{
    grdDBs->setObjectName(named(kind, "grdDBs", "grdUpdStat"));
    grdDBs->setColumnCount(2);
    grdDBs->setRootIsDecorated(false);
    grdDBs->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid()->addWidget(grdDBs, 0, 0, 1, 4);
    addLabel(named(kind, "lBackupInterval", "lUSInterval"), 2, 0);
    addLabel(named(kind, "lBackupTime", "lUSTime"), 3, 0);
    edTime->setObjectName(named(kind, "edBackupTime", "edUSTime"));
    edTime->setDisplayFormat(TimeFormat);
    grid()->addWidget(edTime, 3, 1);
    if (kind == Backup) {
        addLabel(QStringLiteral("lBackupDir"), 4, 0);
        edBackupDir = addEdit(QStringLiteral("edBackupDir"), 4, 1);
        // addEdit() gave the field a single column; it is taken out and put back to span columns 1
        // to 3.
        grid()->removeWidget(edBackupDir);
        grid()->addWidget(edBackupDir, 4, 1, 1, 3);
        connect(edBackupDir, &QLineEdit::textEdited, this, &TOptSchedules::PostInfo);
    }
    connect(grdDBs, &QTreeWidget::currentItemChanged, this, &TOptSchedules::srcDBDataChange);
    for (QRadioButton *button : {rbtYes, rbtNo})
        connect(button, &QRadioButton::clicked, this, &TOptSchedules::PostInfo);
    // Unlike the radio buttons' clicked, valueChanged also fires when code sets the value, so
    // srcDBDataChange() has to block it.
    connect(edInterval, &QSpinBox::valueChanged, this, &TOptSchedules::PostInfo);
    connect(cbInterval, &QComboBox::activated, this, &TOptSchedules::PostInfo);
    // This control is made here and not by a helper of the base class, so it has to emit changed()
    // itself.
    connect(edTime, &QDateTimeEdit::dateTimeChanged, this, [this] {
        PostInfo();
        emit changed();
    });
}

void TOptSchedules::SetCaptions()
{
    OptionsSection::SetCaptions();
    grdDBs->setHeaderLabels({text(QStringLiteral("Database")), text(QStringLiteral("Schedule"))});
    rbtYes->setText(text(QStringLiteral("ScheduleYes")));
    rbtNo->setText(text(QStringLiteral("ScheduleNo")));
    setCaption(named(m_kind, "lBackupInterval", "lUSInterval"), labelText(QStringLiteral("Interval")));
    setCaption(named(m_kind, "lBackupTime", "lUSTime"), labelText(QStringLiteral("OnTime")));
    if (edBackupDir) {
        setCaption(QStringLiteral("lBackupDir"), labelText(QStringLiteral("BackupDir")));
        edBackupDir->setPlaceholderText(text(QStringLiteral("BackupDirHint")));
    }
    QStringList intervals;
    for (const char *key : IntervalKeys)
        intervals.append(text(QString::fromLatin1(key)));
    setItems(cbInterval, intervals);
    // The schedule texts in the rows contain translated words, so they are built anew too.
    for (int row = 0; row < grdDBs->topLevelItemCount(); ++row)
        showRowText(row);
}

// The letter picks the unit's key: 2 with 'W' gives "2", the lower-case text of "Weeks", the text
// of "in" and the time. A letter that is not in IntervalTypes has index -1, which is raised to 0
// and reads as days.
QString TOptSchedules::ScheduleText(const MaintenanceSchedule &schedule, Kind kind)
{
    if (!schedule.enabled)
        return text(kind == Backup ? QStringLiteral("BackupNotDefine") : QStringLiteral("UpdateStatNotDefine"));
    const qsizetype type = std::max<qsizetype>(0, IntervalTypes.indexOf(schedule.intervalType));
    return QStringLiteral("%1 %2 %3 %4")
        .arg(schedule.intervalValue)
        .arg(text(QString::fromLatin1(IntervalKeys[type])).toLower(), text(QStringLiteral("in")),
             schedule.time.toString(TimeFormat));
}

// Returns a reference into the given record, so PostInfo() can write through it straight into
// m_databases.
MaintenanceSchedule &TOptSchedules::scheduleOf(DatabaseSchedules &database) const
{
    return m_kind == Backup ? database.backup : database.updateStat;
}

// Relies on item and record having the same index, so load() must fill m_databases before it adds
// the items.
void TOptSchedules::showRowText(int row)
{
    if (row < 0 || row >= m_databases.size())
        return;
    QTreeWidgetItem *item = grdDBs->topLevelItem(row);
    item->setText(0, m_databases.at(row).desc);
    item->setText(1, ScheduleText(scheduleOf(m_databases[row]), m_kind));
}

void TOptSchedules::srcDBDataChange()
{
    // Without a current item the index is -1, and the controls stay as they are.
    const int row = grdDBs->indexOfTopLevelItem(grdDBs->currentItem());
    if (row < 0)
        return;
    // Showing another database's schedule is no edit.
    const QSignalBlocker blockers[] = {QSignalBlocker(rbtYes), QSignalBlocker(rbtNo), QSignalBlocker(edInterval),
                                       QSignalBlocker(cbInterval), QSignalBlocker(edTime), QSignalBlocker(edBackupDir)};
    const MaintenanceSchedule &schedule = scheduleOf(m_databases[row]);
    (schedule.enabled ? rbtYes : rbtNo)->setChecked(true);
    edInterval->setValue(schedule.intervalValue);
    cbInterval->setCurrentIndex(std::max<qsizetype>(0, IntervalTypes.indexOf(schedule.intervalType)));
    // A schedule without a valid time shows today at 23:00. That value enters the record when
    // PostInfo() next runs, even if the edit was to another control.
    edTime->setDateTime(schedule.time.isValid() ? schedule.time : QDateTime(QDate::currentDate(), QTime(23, 0)));
    if (edBackupDir)
        edBackupDir->setText(m_databases.at(row).backupDir);
    enableControls();
}

// Copies all the controls into the selected record, whichever of them was edited, then renews its
// row. The dialog's state is not touched before store().
void TOptSchedules::PostInfo()
{
    enableControls();
    const int row = grdDBs->indexOfTopLevelItem(grdDBs->currentItem());
    if (row < 0)
        return;
    MaintenanceSchedule &schedule = scheduleOf(m_databases[row]);
    schedule.enabled = rbtYes->isChecked();
    schedule.intervalValue = edInterval->value();
    // With no item selected the index is -1; raised to 0 it stores 'D' instead of reading outside
    // the string.
    schedule.intervalType = IntervalTypes.at(std::max(0, cbInterval->currentIndex()));
    schedule.time = edTime->dateTime();
    if (edBackupDir)
        m_databases[row].backupDir = edBackupDir->text().trimmed();
    showRowText(row);
}

// The two radio buttons are left enabled so that a schedule can be switched on again. edBackupDir
// is null on the statistics page, hence the check in the loop.
void TOptSchedules::enableControls()
{
    const bool on = rbtYes->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(edInterval), static_cast<QWidget *>(cbInterval),
                             static_cast<QWidget *>(edTime), static_cast<QWidget *>(edBackupDir)}) {
        if (control)
            control->setEnabled(on);
    }
}

void TOptSchedules::load(const OptionsState &state)
{
    m_databases = state.databases;
    grdDBs->clear();
    for (qsizetype row = 0; row < m_databases.size(); ++row) {
        new QTreeWidgetItem(grdDBs);
        showRowText(int(row));
    }
    // Selecting the first row runs srcDBDataChange(), which fills the controls.
    if (grdDBs->topLevelItemCount() > 0)
        grdDBs->setCurrentItem(grdDBs->topLevelItem(0));
    // An empty list selects nothing, so srcDBDataChange() does not run and this call has to set
    // the controls' state.
    enableControls();
}

// Both pages store into the same list of databases, so each copies its own half and leaves the
// other page's edits alone. A database that is not in m_databases keeps its values.
void TOptSchedules::store(OptionsState &state) const
{
    for (DatabaseSchedules &database : state.databases) {
        for (const DatabaseSchedules &edited : m_databases) {
            if (edited.dbid != database.dbid)
                continue;
            if (m_kind == Backup) {
                database.backup = edited.backup;
                database.backupDir = edited.backupDir;
            } else {
                database.updateStat = edited.updateStat;
            }
        }
    }
}
