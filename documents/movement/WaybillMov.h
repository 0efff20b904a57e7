#pragma once

#include "documents/journal/BaseWBDoc.h"

class QMenu;

// The journal of movements between warehouses: each movement's source and
// destination warehouse and its three persons, listed only when both its
// warehouses are open to the user (the server decides that from the
// session). Posting takes the goods from the source and brings them to the
// destination; unposting is refused while later documents took them there.
// New, properties and copy open the movement editor when this build has it.
class TfmWaybillMov : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit TfmWaybillMov(QWidget *parent = nullptr);
    ~TfmWaybillMov() override;

    QAction *aWBMovPrint;
    QAction *aWBMovPrintW;
    QAction *aWBMovPrintPT;
    QMenu *tbPrint;

    void DoOpen(const QVariant &param) override;
    void DoCheck(int param) override;
    // Prints the current movement in layout `param`: 0 the movement, 1 with
    // prices, 2 at the prices of a chosen price type, 3 the form TORG-13.
    void DoPrint(int param) override;
    // The host's print command offers the movement's printed forms.
    PrintMenu PrintCommandMenu() const override;
    void SetCaptions() override;
    // The warehouse section.
    void UpdateActionList() override;

protected:
    void cdsMainBeforeOpen() override;
    const DocKindInfo *Kind() const override;
    QList<GridColumn> ListColumns() const override;
    // Nothing: a movement owes nothing.
    void CalcFields(TDataSet &row) override;
    // The warehouses and persons in the rows the partner fills elsewhere.
    void RefreshInfo() override;

private:
    void createOwnActions();
};
