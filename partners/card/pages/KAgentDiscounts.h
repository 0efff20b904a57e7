#pragma once

#include "partners/card/KAgentCardPage.h"

#include <QPointer>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TMemoryDataSet;
class TdnCalcEdit;
class TdnDBGrid;

// Whether a discount is on a goods item or on a goods group (`mtype`).
enum DiscTarget { dtGoods = 0, dtGroup = 1 };

// The discount pages of the partner card: the list page with the switches,
// the discount on all goods and the grid of discounts on single goods items
// and groups, and the page of one such discount, which each has an entry of
// its own under the tree's discounts entry. A row's `id` is the goods item's
// matid, or minus the group's grpid, 0 while nothing is chosen; the entry
// carries it as its tag.
class KAgentDiscounts : public KAgentCardPage
{
    Q_OBJECT
public:
    explicit KAgentDiscounts(KAgentCardHost &card);
    ~KAgentDiscounts() override;

    // The list page.
    QPointer<QWidget> tsDiscounts;
    QGroupBox *gbDiscounts;
    QCheckBox *chbUseDiscount;
    QCheckBox *chbDiscAll;
    TdnCalcEdit *edDiscAll;
    QLabel *lDiscAllPercent;
    QCheckBox *chbDiscCustom;
    TdnDBGrid *grdDisc;
    QLabel *lFindBy;
    QComboBox *cbFindField;
    QLineEdit *edFind;
    QToolButton *btnFind;
    QLabel *txtLang;
    // The page of one discount.
    QPointer<QWidget> tsDiscount;
    QGroupBox *gbDiscount;
    QLabel *lDiscOn;
    QComboBox *cbType;
    QLabel *lMat;
    QLineEdit *edMat;
    QToolButton *btnMatRef;
    QLabel *lMatDiscPercent;
    TdnCalcEdit *edMatDiscPercent;
    QLabel *lMatPercent;
    QToolButton *btnDiscLevelUp;

    QAction *aDiscAdd;
    QAction *aDiscProps;
    QAction *aDiscDel;
    QAction *aMatRef;

    // id, name, mtype, onvalue, artikul.
    std::unique_ptr<TMemoryDataSet> mdDisc;

    void SetCaptions() override;
    void Load(const KAgentCardLoad &load) override;
    bool PickAnswered(int id, int frameKind) override;
    QString Check() const override;
    void Save(const KAgentCardSave &save) override;
    QVariantList Content() const override;

    void aDiscAddExecute();
    void aDiscPropsExecute();
    void aDiscDelExecute();
    void aMatRefExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A choice of goods item or group that the type box keeps for the card.
    struct Target
    {
        int id = 0;
        QString name;
        QString artikul;
    };

    void buildListPage();
    void buildDiscountPage();
    void buildActions();
    QTreeWidgetItem *discountsEntry() const;
    bool isDiscountEntry(const QTreeWidgetItem *entry) const;
    QTreeWidgetItem *entryOfRow() const;
    QString entryText() const;
    void addEntry(int id, int mtype, const QString &text);
    void rebuildEntries();
    void showEntryLook(QTreeWidgetItem *entry, int mtype) const;
    void appendRow(int id, const QString &name, const QString &artikul, double onvalue, int mtype);
    void removeAllRows();
    bool holdsOtherRow(int id) const;
    void setRowTarget(const Target &target, int mtype);
    Target rowTarget() const;
    void showSwitches();
    void updateActions();
    void currentEntryChanged(QTreeWidgetItem *entry);
    void showCurrentRow();
    void showTypeLabels();
    void cbTypeChange(int index);
    void edMatDiscPercentChange();
    void edFindChange();
    void btnFindClick();
    void findFrom(int row);
    void btnDiscLevelUpClick();
    void focusAfterPercent();

    Target m_lastGoods;
    Target m_lastGroup;
    // The guards: the editors may write into the table, the table may fill the editors.
    bool m_discEditing = true;
    bool m_discLoading = true;
    QString m_lastFindText;
    int m_lastFoundRow = -1;
};
