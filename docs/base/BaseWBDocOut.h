#pragma once

#include "docs/base/BaseWBDocDlgWithPayment.h"

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;

// The base of the dialogs of outgoing stock documents and of the contracts
// built on them: the number, notes and posting box in the header beside the
// date and currency, deleting positions, the current-action key, and the
// totals recomputed after every change.
//
// A descendant adds its own header rows to HeaderFields (row 1 on, the number
// is row 0, the notes come last) and its own boxes to HeaderMarks, sets
// NumberingKind before the first setid, and calls this base's setid first
// when loading.
class TfrmBaseWBDocOut : public TfrmBaseWBDocDlgWithPayment
{
    Q_OBJECT
public:
    explicit TfrmBaseWBDocOut(QWidget *parent = nullptr);
    ~TfrmBaseWBDocOut() override;

    QLabel *lNum;
    QLineEdit *edNum1;
    QLabel *lNotes;
    QLineEdit *edNotes;
    QCheckBox *chbPosting;
    QGridLayout *HeaderFields;
    QHBoxLayout *HeaderMarks;

    QAction *aCDel;
    QAction *aCurAction;

    // The document numbering kind (DocNumKind) of the dialog.
    int NumberingKind = -1;

    // Empties the positions, the number and the notes; the date becomes the
    // working date at the present time. Kinds that no profile numbers
    // (contracts) start unposted.
    void setid(int id) override;
    void SetCaptions() override;

protected:
    void ActionListUpdate() override;
    // Deletes the selected positions, when the user agrees.
    virtual void aCDelExecute();
    // The current-action key on the focused control: the posting box toggles,
    // the date becomes today.
    virtual void aCurActionExecute();
    void chbPostingPropertiesChange();

private:
    void buildHeader();
};
