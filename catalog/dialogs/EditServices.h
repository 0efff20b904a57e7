#pragma once

#include "kit/forms/BaseDlg.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class TDataSet;
class TDataSource;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TdnPopupTreeEdit;

// The card of one record of the services reference: a service (article,
// group, measure, price in a currency, transport, normed hours) or a service
// group (a node of the services tree, top level or under another group).
//
// After a save a service answers its opener with RecordSaved(id, group + 10),
// so that the list can switch to the service's group; a group answers with
// RecordSaved(id, -1) and GroupSaved(id, parent), where a top-level group is
// its own parent. Opened read-only (SetCanModify(false)) the card only shows
// the record, and confirm closes it without a server call.
class TfrmEditServices : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmEditServices(QWidget *parent = nullptr);
    ~TfrmEditServices() override;

    QComboBox *cbType;
    QLineEdit *edName;
    QLineEdit *edArtikul;
    QToolButton *btnCopyName;
    QWidget *panSvc;
    TdnPopupTreeEdit *edGroup;
    TdnDBLookupCombo *lcbMeasure;
    TdnCalcEdit *edPrice;
    TdnDBLookupCombo *lcbCurrency;
    QPushButton *btnRate;
    QCheckBox *chbTransport;
    QCheckBox *chbNormed;
    TdnCalcEdit *edNorm;
    QWidget *panGrp;
    QRadioButton *rbGrpDepend;
    QRadioButton *rbNoDepend;
    TdnPopupTreeEdit *edParent;
    QPlainTextEdit *edNotes;
    // The side tree: the parameters page and the notes page.
    QTreeWidget *tvMain;
    QStackedWidget *pcMain;
    QGroupBox *gbMain;
    // Opens the pick window of the reference the user is in (Ctrl+Ins): the
    // service groups from a group picker, the measures from the measure picker.
    QAction *aMIns;
    QToolButton *btnGroupRef;
    QToolButton *btnParentRef;
    QToolButton *btnMeasureRef;

    bool CanModify = true;

    void setid(int id) override;
    void SetGrpID(int groupId) override;
    void SetCaptions() override;
    void SetCanModify(bool value) override;
    bool isGroup() const;

public slots:
    // A pick window's answer: a measure (2) or a service group (27) chosen.
    void WMRefresh(int id, int refreshCode) override;

signals:
    // A group was saved: its id and its parent (its own id at the top level).
    void GroupSaved(int groupId, int parentId);

protected:
    ProviderParams RecordParams(int id) const override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The name takes the focus; nothing counts as changed yet.
    void showEvent(QShowEvent *event) override;

private:
    enum class Reference { None, Groups, Measures };
    void openLists();
    void reopenCurrencies();
    void loadRecord(const TDataSet &record);
    int groupOf(int id) const;
    void DataModified();
    void ActionListUpdate() override;
    // The first input a service or group cannot be saved without, if any.
    OKBlock missingInput() const;
    void cbTypeChange();
    void dependChange();
    void normedChange();
    void currencyChange();
    void updateTitle();
    void buildPages(QWidget *mainPage, QWidget *notesPage);
    QToolButton *newReferenceButton(QWidget *parent, const char *name, Reference reference);
    void openReference(Reference reference);
    void btnRateClick();
    QLabel *addRow(QFormLayout *form, const char *name, const QString &key, QWidget *input);

    TdnClientDataSet *cdsGroups;
    TdnClientDataSet *cdsMeasures;
    TdnClientDataSet *cdsCurrency;
    TDataSource *m_groups;
    TDataSource *m_measures;
    TDataSource *m_currencies;
    QLabel *lNorm = nullptr;
    QLabel *lPrice = nullptr;
    QLabel *lParent = nullptr;
    QList<std::pair<QLabel *, QString>> m_labels;
    QString m_parentText;
    bool m_typeLocked = false;
    // The reference aMIns opens: that of the picker the focus is in.
    Reference m_activeReference = Reference::None;
};
