#pragma once

#include "documents/base/BaseWBDocOut.h"

class QDateEdit;
class QFileDialog;
class QToolButton;
class TdnCalcEdit;
class TfrmEditPosition;
class TvtKASearchEdit;

// The modal dialog that creates and changes one contract with a supplier
// (numbering kind 13, a positive group id from the journal) or a customer
// (14): the partner, the responsible person, the validity, the attached
// file, the contract sum and total amount, typed or following the goods
// lines, and the lines themselves, kept in the base's positions table and
// edited with the goods position editor of incoming documents.
//
// The save writes the header, rewrites the lines when they changed and has
// the server recalculate the contract, in one client transaction; the dialog
// takes the contract's id only after the commit, so a failed save repeated
// stores everything once. A new contract's reserved number goes back on
// Cancel when it is still the last one handed out and no contract carries it.
class TfrmEditContr : public TfrmBaseWBDocOut
{
    Q_OBJECT
public:
    // What WMRefresh carries to this dialog.
    enum RefreshCode { rcPartner = 5, rcPerson = 8, rcPositionWritten = 9 };

    explicit TfrmEditContr(QWidget *parent = nullptr);
    ~TfrmEditContr() override;

    TvtKASearchEdit *edFindKA;
    QLabel *lPersonname;
    TdnDBLookupCombo *lcbPersonName;
    QToolButton *btnPersonName;
    QLabel *lToDate;
    QDateEdit *edToDate;
    QLabel *lFPath;
    QLineEdit *edFPath;
    QToolButton *btnAddFPath;
    QCheckBox *chbSumm;
    TdnCalcEdit *edSumm;
    QLabel *stCurrShortName;
    QCheckBox *chbAllAmount;
    TdnCalcEdit *edAmount;
    QLabel *stMeasureName;
    QCheckBox *chbExport;
    QToolButton *btnAdd;
    QToolButton *btnProps;
    QToolButton *btnDel;
    QToolButton *btnPrintF;

    QAction *aPrintF;

    void setid(int id) override;
    void SetParentName(const QString &name) override;
    void SetCaptions() override;
    void GetSummAll() override;
    void WMRefresh(int id, int refreshCode) override;
    std::optional<QVariant> frDocGetValue(const QString &name) override;

    // Whether the dialog makes contracts with suppliers.
    bool isSupplierContract() const { return DocNumKind == 13; }

protected:
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    void aCurActionExecute() override;
    // The lines are edited with the goods position editor of incoming documents.
    void aCInsExecute() override;
    void aCUpdExecute() override;
    void aBallanceExecute() override;

private:
    void buildActions();
    void buildHeader();
    void buildPositionBar();
    void connectControls();
    void showSumMode();
    void clearContract();
    void loadContract(int id);
    void loadLines(int id);
    void reserveNumber();

    void saveContract();
    ProviderParams headerParams(int docid) const;
    void writeLines(int docid);
    void giveNumberBack();
    void tellSaved();

    void runLineEditor(int posid);
    void prepareLineEditor(TfrmEditPosition &editor);
    void positionWritten();
    void cbCurrChanged();
    void chbExportChanged();
    void edDateChanged();
    void aPrintFExecute();
    void chooseFile();
    void takePerson(int personid);

    QString lang(const char *key) const;

    TDataSource *m_persons;
    // The program sets controls: their change handlers keep still.
    bool m_loading = false;
};
