#pragma once

#include "kit/forms/fmBaseRef.h"

#include <memory>

class QComboBox;
class QLabel;
class TdnClientDataSet;

// The recycle bin: the records deleted into it, as a flat list or grouped by
// their function. Records are restored or deleted for good, by selection or
// all those the filters let through; after restoring one record the main
// window can jump to it. The server shows the administrator every deletion
// and anyone else only his own, and deletes for good only with the delete
// right of the record's list.
class TfmRecycleBin : public TfmBaseRef
{
    Q_OBJECT
public:
    explicit TfmRecycleBin(QWidget *parent = nullptr);
    ~TfmRecycleBin() override;

    QFrame *panFilter;
    QLabel *lFun;
    QComboBox *cbFun;
    QLabel *lUserName;
    QComboBox *cbUserName;
    QAction *aRestore;
    QAction *aRestoreAll;
    QAction *aEmptyAll;
    QAction *aTree;
    QAction *aLocateAfterRestore;
    std::unique_ptr<TdnClientDataSet> cdsFunctions;
    std::unique_ptr<TdnClientDataSet> cdsUsers;

    void SetCurrentSearchID(int index) override;
    void DoOpen(const QVariant &param) override;
    void DoClose() override;
    void DoDelete() override;
    void DoRefresh(int id, int param) override;
    // A record went to the bin: the list reads it when shown next.
    void DoRecordBinned() override;
    void NotifyChanged() override;
    void DoProperties() override;
    void SetCaptions() override;
    void UpdateActionList() override;

    void aRestoreExecute();
    void aRestoreAllExecute();
    void aEmptyAllExecute();
    void aTreeExecute();

    // The macro of the bin list for the frame's view type and filters.
    QString FilterMacro() const;
    // Restores (or, with `deleteForGood`, deletes) the selected items, or
    // every item of the list.
    void RestoreItems(bool all, bool deleteForGood);

private:
    struct Item
    {
        int binId;
        int delId;
        int tabId;
        int funId;
        QString className;
        int gtype;
    };
    // The function row of the user's rights that an item belongs to.
    struct FunctionRow
    {
        int funId;
        int tabId;
        QString tableName;
        QString keyName;
    };

    void buildFilterPanel();
    void fillFilters();
    void filterChanged();
    void showInTree(bool inTree);
    QList<Item> itemsOf(bool all) const;
    Item itemAt(int row) const;
    std::optional<FunctionRow> functionRowOf(const Item &item, bool byFunction) const;
    void restoreItem(const Item &item, const FunctionRow &function, bool deleteForGood);
    bool confirm(const QString &question) const;

    bool m_loaded = false;
};
