#pragma once

#include "kit/forms/frmBaseSkin.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QWidget;

// The first-run settings: the country of business and the languages of the
// interface and of the reports, asked when the stored language settings were
// missing. The dialog's texts follow the language chosen at once; nothing is
// stored, and the program's country and languages do not change, until OK.
// The accounting rules are always the chosen country's default.
//
// Without its Cancel button (SetCanCancel(false), as at the first start) the
// dialog can be left only with OK, once a country and a language are chosen.
// Cancel keeps everything as it was before the dialog.
class TfrmInitialSettings : public TfrmBaseSkin
{
    Q_OBJECT
public:
    explicit TfrmInitialSettings(QWidget *parent = nullptr);

    QTreeWidget *tvMain;
    QStackedWidget *pcMain;
    QWidget *tsCID;
    QGroupBox *gbCID;
    QComboBox *cbCountryID;
    QLabel *lblCountryID;
    QLabel *lAR;
    QComboBox *cbAR;
    QCheckBox *chbARdef;
    QLabel *lblLang;
    QComboBox *cbLang;
    QLabel *lblRepLang;
    QComboBox *cbRepLang;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void SetCanCancel(bool value);
    void SetCaptions() override;
    void reject() override;

private:
    void buildLayout();
    void fillCountries();
    void fillLanguages();
    void fillAccRules();
    void UpdateOK();
    void cbCountryIDChange(int index);
    void cbLangChange(int index);
    void cbRepLangChange(int index);
    void btnOKClick();
    void btnCancelClick();
    // The texts of the dialog in `langIndex` from now on.
    void showTextsIn(int langIndex);
    // Stores the choice and makes it the program's.
    void applyChoice();

    bool m_canCancel = true;
    int m_countryId = -1;
    int m_langIndex = 0;
    int m_repLangIndex = 0;
    // The language the program's texts were in before the dialog.
    int m_textsBefore = -1;
};
