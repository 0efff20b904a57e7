#pragma once

#include "documents/journal/BaseWBDoc.h"

// The bundles journal: a document journal's layout (the list with its period
// and status filter, the information, positions and linked documents below)
// for bundle documents, which no provider, document kind or edit dialog
// describes yet. Its list therefore stays empty and nothing acts on a
// document: the commands that create, change, copy or delete documents are
// off. The panel height, the page shown and the period are kept as in every
// journal.
class TfmBundles : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit TfmBundles(QWidget *parent = nullptr);
    ~TfmBundles() override;

    // Reads nothing: the counter shows that the list is empty.
    void DoRefresh(int id, int param) override;
    void DoInsert() override;
    void DoProperties() override;
    void DoPatternInsert() override;
    void DoDelete() override;
    void DoCopy() override;
    void DoExcel(QAbstractItemView *grid) override;
    void SetCaptions() override;
    void UpdateActionList() override;

protected:
    const DocKindInfo *Kind() const override;
    QList<GridColumn> ListColumns() const override;
};
