#pragma once

#include "catalog/card/MatCardPage.h"

#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QTreeWidgetItem;
class TMemoryDataSet;
class TdnDBGrid;
class TvtMatSearchEdit;

// The analogues pages of the goods card: the list of goods that can stand in
// for the item, one node of the card's tree per analogue, and the page of one
// analogue (its goods and notes). The list is written again as a whole, after
// the price rules, when it changed.
class CardAnalogues : public MatCardPage
{
    Q_OBJECT
public:
    explicit CardAnalogues(TfrmEditMaterials &card);
    ~CardAnalogues() override;

    // The list page.
    QGroupBox *gbMCList;
    TdnDBGrid *grdMC;
    // The page of one analogue.
    QGroupBox *gbMC;
    TvtMatSearchEdit *edMCMat;
    QToolButton *btnMCLevelUp;
    QLabel *lMCNotes;
    QPlainTextEdit *memMCNotes;

    QAction *aMCNew;
    QAction *aMCProps;
    QAction *aMCDel;

    // One row per analogue: matid (0 until chosen), name, artikul, notes and
    // rowkey, the key its tree node carries.
    std::unique_ptr<TMemoryDataSet> mdMC;
    bool isChanged() const { return m_changed; }

    void SetCaptions() override;
    void KindChanged() override;
    void Load(const MatCardLoad &load) override;
    void SetCanModify(bool value) override;
    void NodeSelected() override;
    bool PickAnswered(int id, int frameKind) override;
    void SaveRules(const MatCardSave &save) override;
    void Clear() override;

    void aMCNewExecute();
    void aMCDelExecute();
    void aMCPropsExecute();

private:
    void buildListPage();
    void buildAnaloguePage();
    void updateActions();
    QTreeWidgetItem *analoguesNode() const;
    QTreeWidgetItem *nodeOfRow() const;
    bool isAnalogueNode(const QTreeWidgetItem *node) const;
    void appendRow(int matid, const QString &name, const QString &artikul, const QString &notes);
    void removeAllRows();
    bool CheckMC() const;
    bool LocateMC(int matid) const;
    void showCurrentRow();
    void goodsChosen();
    void memMCNotesPropertiesChange();
    void btnMCLevelUpClick();
    void markChanged();

    int m_nextKey = 1;
    bool m_changed = false;
    bool m_ready = true;
    bool m_canModify = true;
};
