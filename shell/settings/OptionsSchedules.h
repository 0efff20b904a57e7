#pragma once

#include "shell/settings/OptionsSection.h"
#include "shell/settings/OptionsState.h"

class QDateTimeEdit;
class QTreeWidget;

// The backup or the index-statistics schedules of the server's databases
// (pages tsBackupDBs and tsUpdStatDBs): the list of the databases with their
// schedules, and below it the schedule of the selected one.
class TOptSchedules : public OptionsSection
{
    Q_OBJECT
public:
    enum Kind { Backup, UpdateStat };

    explicit TOptSchedules(Kind kind, QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QTreeWidget *grdDBs;
    QRadioButton *rbtYes;
    QRadioButton *rbtNo;
    QSpinBox *edInterval;
    QComboBox *cbInterval;
    QDateTimeEdit *edTime;
    QLineEdit *edBackupDir = nullptr;

    // The list's text of a schedule: the interval and the time, or that there is none.
    static QString ScheduleText(const MaintenanceSchedule &schedule, Kind kind);

private:
    MaintenanceSchedule &scheduleOf(DatabaseSchedules &database) const;
    // The selected database's schedule into the controls, and back.
    void srcDBDataChange();
    void PostInfo();
    void enableControls();
    void showRowText(int row);

    Kind m_kind;
    QList<DatabaseSchedules> m_databases;
};
