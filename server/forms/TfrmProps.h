#pragma once

#include "server/forms/SrvProperties.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace srv {
class TdmData;
}

// The server's properties: log size and kept old logs, the language, the
// dead-connection check and the debug level. Language and debug level change
// at once; the rest when the dialog is confirmed.
class TfrmProps : public QDialog
{
    Q_OBJECT
public:
    enum LogSizeUnit { InKilobytes = 0, InMegabytes = 1 };
    static constexpr int MaxDebugLevel = 11;

    TfrmProps(SrvProperties &properties, srv::TdmData &dmData, QWidget *parent = nullptr);

    void SetCaptions();

private:
    void createControls();
    void FormCreate();
    QString text(const QString &key) const;
    void fillDebugLevels();

    void btnOkClick();
    void rbtNoCheckClick();
    void cbLanguageChange(int index);
    void cbDebugLevelChange(int index);
    // Assigns the edit's number times `factor`; false, after saying so, when
    // the edit holds no whole number.
    bool assignNumber(const QLineEdit *edit, int factor, int &target);
    void storeSettings();

    SrvProperties &m_properties;
    srv::TdmData &m_dmData;

    QGroupBox *gbCommon;
    QLabel *lMaxLogSize;
    QLineEdit *edMaxLogSize;
    QComboBox *cbMaxLogSize;
    QLabel *lLogBackupQuantity;
    QLineEdit *edLogBackupQuantity;
    QLabel *lLanguage;
    QComboBox *cbLanguage;
    QCheckBox *chbProvExecLogging;
    QGroupBox *gbDC;
    QRadioButton *rbtNoCheck;
    QRadioButton *rbtCheck;
    QLineEdit *edClientsCheckInterval;
    QLabel *lMin;
    QLabel *lTimeout;
    QLineEdit *edTimeout;
    QLabel *lMinTimeout;
    QGroupBox *gbDebug;
    QLabel *lDebugLevel;
    QComboBox *cbDebugLevel;
    QPushButton *btnOk;
};
