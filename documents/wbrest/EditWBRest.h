#pragma once

#include "core/session/GoodsPick.h"
#include "core/session/ModalOpeners.h"
#include "documents/base/BaseWBDocDlg.h"
#include "documents/base/DialogPrompts.h"
#include "documents/waybillin/positions/WaybillInPositions.h"
#include "documents/wbrest/WBRestSave.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QMenu;
class QToolButton;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TfrmEditPosition;
class TvtGridSearchEdit;
class TvtWHouseSearchEdit;
struct StoredWaybillHeader;

// The modal edit dialog of one opening balance: goods that come into a
// warehouse without a supplier, such as the stock found when work with the
// system begins or the surplus an inventory found. Its positions are edited
// with the incoming position editor on the base's document model; once
// posted, each position is a batch of its warehouse.
//
// It loads a new, a stored or a copied document (setid) or, after setid(0),
// the surplus of an inventory (GetFromInventory), which its first save links
// to that inventory. Confirm saves and closes; Apply saves and prepares the
// next new document, reloads an unposted stored one, and closes on a posted
// one. Cancel gives a new document's reserved number back.
class TfrmEditWBRest : public TfrmBaseWBDocDlg, public DialogPrompts
{
    Q_OBJECT
public:
    // What WMRefresh carries to this dialog.
    enum RefreshCode {
        rcPositionWritten = 9,
        rcPerson = 8,
    };

    explicit TfrmEditWBRest(QWidget *parent = nullptr);
    ~TfrmEditWBRest() override;

    QLabel *lNum;
    QLineEdit *edNum1;
    TvtWHouseSearchEdit *lcbWH;
    QLabel *lPersonname;
    TdnDBLookupCombo *lcbPersonName;
    QToolButton *btnPersonName;
    QLabel *lReason;
    QLineEdit *edReason;
    QLabel *lNotes;
    QLineEdit *edNotes;
    QCheckBox *chbPosting;
    QToolButton *btnAdd;
    QToolButton *btnProps;
    QToolButton *btnDel;
    TvtGridSearchEdit *edFind;
    QMenu *mnuAdd;
    TdnClientDataSet *cdsPersonName;

    QAction *aCIns;
    QAction *aCUpd;
    QAction *aCDel;
    QAction *aAddMat;
    QAction *aAddMatList;
    QAction *aSelectAll;
    QAction *aPersonsRef;
    QAction *aFindActivate;
    QAction *aColParams;

    // The document's VAT rate in per cent.
    double DocNDS = 0;
    // The number reserved when the dialog opened on a new document (0 none).
    int ReservedNum = 0;
    // The inventory whose surplus the document takes (0 none).
    int InvID = 0;
    // The default number stored with the document; 0 for a new one.
    int DefNum = 0;
    // The parameters handed to the goods pick list.
    DocContextRecord PickParams;

    void setid(int id) override;
    void SetParentName(const QString &name) override;
    void SetCaptions() override;
    void GetSummAll() override;
    void UpdatePos() override;

    // Called after setid(0): the positions become the goods inventory
    // `invId` (number `invNum`) counted above their book amounts, each for
    // the surplus at the counted price, in the base currency.
    void GetFromInventory(int invId, const QString &invNum);
    // Appends the lines the goods pick list hands over.
    void FillMatsFromRef(const GoodsPickList &items);

public slots:
    void WMRefresh(int id, int refreshCode) override;
    // A goods pick list was confirmed.
    void WMPickList(const GoodsPickList &items, int frameKind) override;
    // The keyboard layout changed: the search edits show the new one.
    void WMLayoutChanged();

protected:
    bool CheckInput() override;
    // The save in one client transaction of its own.
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    void buildHeader();
    void buildPositionBar();
    void openLists();
    void connectHeader();

    void clearDocument();
    void loadHeader(const StoredWaybillHeader &header);
    void loadPositions(int wbillid);
    void takeResponsible();

    void aCInsExecute();
    void aAddMatExecute();
    void aAddMatListExecute();
    void aCUpdExecute();
    void aCDelExecute();
    void aPersonsRefExecute();
    void aPrintExecute();
    void lcbWHChange();
    void prepareGoodsEditor(TfrmEditPosition &editor);
    void positionWritten();

    WBRestValues saveValues() const;
    void takeSaved(const WBRestValues &values);
    void giveNumberBack();

    TDataSource *m_persons;
    // The program sets controls: their change handlers keep still.
    bool m_loading = false;
    // The last save was committed.
    bool m_saved = false;
    WaybillInPositions m_positions{Doc, *this};
};
