#pragma once

#include "documents/journal/BaseWBDoc.h"

// The journal of returns to suppliers: the supplier of each return, whom the
// goods went with and who released them. Posting turns a return's
// reservations into issues and back, and the supplier's balance follows. New,
// properties and copy open the return's editor, when this build has it.
class TfmWBReturnOut : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit TfmWBReturnOut(QWidget *parent = nullptr);
    ~TfmWBReturnOut() override;

    void DoOpen(const QVariant &param) override;
    void DoCheck(int param) override;
    // The current return, as its editor prints it.
    void DoPrint(int param) override;
    void SetCaptions() override;
    void UpdateActionList() override;

protected:
    const DocKindInfo *Kind() const override;
    QString DeleteQuestion() override;
    void AfterDelete() override;
    QList<GridColumn> ListColumns() const override;
};
