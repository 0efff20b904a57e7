#pragma once

#include "kit/forms/BaseDlg.h"
#include "kit/forms/GroupModeDialog.h"
#include "partners/cards/DiscCardRules.h"

#include <optional>

class OptionalDateEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TDataSource;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBGrid;
class TdnPopupTreeEdit;
class TMemoryDataSet;
class TvtKASearchEdit;
class QCheckBox;

// One discount card, or one discount card group: the same dialog edits both.
// A card has a holder, a group, a validity and either a fixed percent or
// turnover thresholds, each with the percent from that turnover on; a group
// hands these to its new cards and numbers them from a sequence of its own,
// which only the server names: the dialog asks for numbers by the group id.
//
// The dialog is in card mode unless the opener sets group mode (through
// IGroupModeDialog when it knows the class by name only) before setid.
// A saved card is told to the opener with its id and its group + 10; a saved
// group with its id and -1 after a creation, -2 after an edit.
//
// A new card of a group that numbers automatically draws its number when it
// is prepared; Cancel, or choosing another group, gives the number back while
// it is still the last one drawn and no card carries it. A copy never keeps
// the number of the card it copies. Below the first threshold an
// accumulative card keeps its own percent.
class TfrmEditDiscCards : public TBaseDlg, public IGroupModeDialog
{
    Q_OBJECT
public:
    explicit TfrmEditDiscCards(QWidget *parent = nullptr);
    ~TfrmEditDiscCards() override;

    QStackedWidget *pcMain;
    QWidget *tsCard;
    QWidget *tsGroup;
    // The card page.
    QLabel *lNum;
    QLineEdit *edNum;
    QLabel *lHolder;
    TvtKASearchEdit *edKAgent;
    QLabel *lDependTo;
    TdnPopupTreeEdit *lcbParent;
    QToolButton *btnDCG;
    QLabel *lStartSaldo;
    TdnCalcEdit *edStartSaldo;
    QLabel *lCurr;
    QGroupBox *gbStat;
    QLabel *lTotalPos;
    QLabel *txtPosCount;
    QLabel *lTotalSumm;
    QLabel *txtTotal;
    QToolButton *btnDCInfo;
    // The group page.
    QLabel *lGrpName;
    QLineEdit *edGrpName;
    QRadioButton *rbtParent;
    QRadioButton *rbtNoParent;
    TdnPopupTreeEdit *lcbGrpParent;
    QCheckBox *chbAutoNum;
    QLabel *lPrefix;
    QLineEdit *edPrefix;
    QLabel *lCurrNum;
    TdnCalcEdit *edCurrNum;
    QLabel *lSuffix;
    QLineEdit *edSuffix;
    // The discount, on both pages.
    QLabel *lDiscType;
    QComboBox *cbDiscType;
    TdnCalcEdit *edOnValue;
    QLabel *lPercent;
    QLabel *lValidPeriod;
    QComboBox *cbLimit;
    OptionalDateEdit *edExpireDate;
    QLabel *lDefineDisc;
    TdnDBGrid *grdAccum;
    QToolButton *btnAdd;
    QToolButton *btnDel;
    QToolButton *btnEdit;
    QAction *aAdd;
    QAction *aDel;
    QAction *aEdit;
    QAction *aDCInfo;
    QAction *aDCG;

    TdnClientDataSet *cdsParent;
    TMemoryDataSet *mdAccum;

    bool isGroupMode() const { return m_groupMode; }
    void setGroupMode(bool group) override;

    void setid(int id) override;
    void SetGrpID(int groupId) override;
    void SetParentName(const QString &name) override;
    void SetCaptions() override;

    // The card-group picker's answer: group `id` when the code's low byte is
    // the card groups' frame kind.
    void WMRefresh(int id, int refreshCode) override;

    // The percent of the card for a turnover, by the thresholds shown.
    double GetNewDiscValue(double turnover) const;
    // The thresholds shown, lowest first.
    QList<AccumThreshold> Thresholds() const;
    // The number drawn for the card shown, not yet stored; none when none was.
    std::optional<qint64> DrawnNumber() const;

protected:
    bool CheckInput() override;
    int TakeNewID() override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;
    void done(int modalResult) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCardPage();
    void buildGroupPage();
    QWidget *buildDiscount();
    void buildActions();
    void openGroups();

    void loadCard(int id);
    void loadGroup(int id);
    void loadThresholds(const QString &provider, const QString &keyField, int id);
    void showValidity(const QVariant &expiredate);
    void GetFromGroup();
    void GetNextNum();
    void giveNumberBack();
    void groupChanged();
    void writeCard(int id, bool isNew);
    void writeGroup(int id, bool isNew);
    void writeThresholds(const QString &provider, const QString &keyField, int id);
    QVariant expireValue() const;
    bool validityCorrect() const;
    bool thresholdsComplete();

    void discTypeChanged();
    void limitChanged();
    void autoNumChanged();
    void parentKindChanged();
    void DataModified();
    void ActionListUpdate() override;

    void aAddExecute();
    void aDelExecute();
    void aEditExecute();
    void aDCInfoExecute();
    void aDCGExecute();

    QString text(const char *key) const;

    TDataSource *m_groups;
    bool m_groupMode = false;
    bool m_loading = false;
    int m_cardGroup = 0;          // the group whose defaults the card shows
    qint64 m_loadedCurrNum = 0;   // the group sequence's value when loaded
    struct Drawn
    {
        int grpid;
        qint64 num;
    };
    std::optional<Drawn> m_drawn;
};
