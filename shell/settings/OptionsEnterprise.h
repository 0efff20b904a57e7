#pragma once

#include "shell/settings/OptionsSection.h"

#include <QByteArray>
#include <QMap>

class QPlainTextEdit;
class QPushButton;

// The requisites of the database's enterprise and the multi-currency option
// (page tsEntParams).
class TOptEnterprise : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptEnterprise(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QLineEdit *edEntName;
    QPlainTextEdit *memFullName;
    QPlainTextEdit *memEntAddr;
    QLineEdit *edEntPhone;
    QLineEdit *edEntINN;
    QLineEdit *edKPP;
    QLineEdit *edEntOKPO;
    QLineEdit *edEntCertNum;
    QCheckBox *chbNDSPayer;
    QCheckBox *chbMultiCurrency;

private:
    // The taxpayer number and the certificate are shown for VAT payers only.
    void chbNDSPayerClick();
    QPlainTextEdit *addMemo(const QString &name, int row);
};

// The enterprise's logo with one level of undo (page tsLogo).
class TOptLogo : public OptionsSection
{
    Q_OBJECT
public:
    // Picture files larger than this are refused before they are read.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    explicit TOptLogo(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    // Takes the picture of `fileName` as the new logo; false, with the logo
    // and its undo copy unchanged, when the file is not a readable picture.
    bool LoadLogoFile(const QString &fileName);

    QLabel *imgLogo;
    QLabel *lLogoText;
    QPushButton *btnLogo;
    QPushButton *btnClear;
    QPushButton *btnUndo;

private:
    void btnLogoClick();
    void btnClearClick();
    void btnUndoClick();
    // Replaces the logo, keeping the one before as the undo copy.
    void setLogo(const QByteArray &logo);
    void showLogo();

    QByteArray m_logo;
    QByteArray m_undo;
    bool m_canUndo = false;
};

// The operation log's switches per table (page tsOperLog); only the
// administrator changes what the log records.
class TOptOperLog : public OptionsSection
{
    Q_OBJECT
public:
    explicit TOptOperLog(QWidget *parent = nullptr);
    void load(const OptionsState &state) override;
    void store(OptionsState &state) const override;
    void SetCaptions() override;

    QCheckBox *chbOperLog;
    // The box of each table of OperLogTables().
    QMap<QString, QCheckBox *> tableBoxes;

private:
    void chbOperLogClick();
};
