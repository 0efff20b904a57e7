#pragma once

#include "partners/card/KAgentCardPage.h"

#include <QList>
#include <QVariant>
#include <memory>
#include <utility>

class QAction;
class QGroupBox;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TMemoryDataSet;
class TdnDBGrid;

// What the persons and the accounts pages of the partner card share: a list
// page with a grid over a memory table, an edit page for one row, one child
// of the card's tree entry per row (tagged with the row's key), and the add,
// properties and delete actions with their enabling. Focusing a row's entry
// shows the edit page on that row.
class KAgentRowsUnit : public KAgentCardPage
{
    Q_OBJECT
public:
    ~KAgentRowsUnit() override;

    QWidget *listPage;
    QGroupBox *gbList;
    TdnDBGrid *grid;
    QWidget *editPage;
    QGroupBox *gbEdit;
    QToolButton *btnLevelUp;
    QAction *aNew;
    QAction *aProps;
    QAction *aDel;
    std::unique_ptr<TMemoryDataSet> table;

    // The rows changed since they were loaded (a copy's rows count as changed).
    bool isChanged() const { return m_changed; }
    QVariantList Content() const override;

    void SetCaptions() override;
    bool TreeActionsApply(QTreeWidgetItem *item) const override;
    void TreeAdd(QTreeWidgetItem *item) override;
    void TreeDelete(QTreeWidgetItem *item) override;

protected:
    KAgentRowsUnit(KAgentCardHost &card, int entryTag, const QString &keyField);

    // The key and the tree entry's text of the row the table's fields read.
    int rowKey() const;
    virtual QString entryText() const = 0;
    // Shows the current row in the edit page's controls.
    virtual void showRow() = 0;
    // The page besides the unit's own where adding a row is offered.
    virtual bool offersAddOn(QWidget *page) const;
    // Whether the tree popup's actions serve the row of `key`.
    virtual bool treeServesKey(int key) const { return key > 0; }
    virtual void addRow() = 0;
    virtual void deleteRow() = 0;

    QVBoxLayout *editLayout() const { return m_editLayout; }
    // `column` takes the grid's free width, whatever the width of the page.
    void fillWidthWith(const QString &column);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The edit of the row's entry text, which it writes into `field`: typing
    // renames the entry, Properties focuses it, Ctrl+Up goes back in the tree.
    void setEntryEditor(QLineEdit *editor, const QString &field);
    // Ctrl+Up (back) or Ctrl+Down (forward) on `control` focus the tree entry
    // before or after the current one.
    void moveToTreeOnCtrl(QWidget *control, bool back, bool forward);
    // The page the card's entry of `tag` shows.
    QWidget *pageOfEntry(int tag) const;
    QTreeWidget *tree() const;
    QTreeWidgetItem *listEntry() const { return card().Entry(m_entryTag); }
    QTreeWidgetItem *entryOf(int key) const;
    // Adds the tree entry of the current row and focuses it.
    void addEntryOfRow();
    // The current row's entry text changed.
    void renameEntryOfRow();
    // After the current row left the table: focuses the entry above its entry
    // and removes it.
    void dropEntryOf(int key);
    void rebuildEntries();
    void removeAllRows();
    void markChanged();
    // The user changed the shown row: its fields get `values`.
    void writeFields(const QList<std::pair<QString, QVariant>> &values);
    void setChanged(bool changed) { m_changed = changed; }
    // While set, control changes come from the program.
    bool m_showing = false;

private:
    void buildListPage();
    void buildEditPage();
    // The entry of the row the table's fields read.
    QTreeWidgetItem *newEntry(QTreeWidgetItem *parent);
    void entryFocused(QTreeWidgetItem *current);
    void updateActions();
    void aNewExecute();
    void aPropsExecute();
    void aDelExecute();
    void btnLevelUpClick();
    QWidget *shownPage() const;

    int m_entryTag;
    QString m_keyField;
    QVBoxLayout *m_editLayout;
    QLineEdit *m_entryEditor = nullptr;
    QString m_fillColumn;
    bool m_changed = false;
};

// " text ": group-box captions of the card's pages.
QString framedCaption(const QString &text);
