#pragma once

#include "documents/base/BaseWBDocOut.h"

class QComboBox;
class QToolButton;
class TDataSource;
class TdnDBLookupCombo;
class TvtKASearchEdit;

// The dialog of one return of goods to a supplier: the supplier, through
// whom the goods go, the power of attorney, who released them, the positions
// with the batches of that supplier alone, and the money the supplier pays
// back at once as an incoming payment.
//
// The supplier is chosen before the first position and stays while there
// are positions. The save writes the header, the positions when they
// changed, a stock turn per batch (an issue when posted, a reservation
// otherwise) and the payment when it changed, in one client transaction;
// the dialog takes the new ids only after the commit, so that a failed save
// leaves it as it was and a retry stores everything once. A return keeps
// the sort number it was first given.
class TfrmEditWBReturnOut : public TfrmBaseWBDocOut
{
    Q_OBJECT
public:
    // What WMRefresh carries to this dialog besides the positions written.
    enum RefreshCode { rcPartner = 5, rcPerson = 8, rcCashDesk = 29, rcFinance = 32 };

    explicit TfrmEditWBReturnOut(QWidget *parent = nullptr);
    ~TfrmEditWBReturnOut() override;

    TvtKASearchEdit *edFindKA;
    QLabel *lReceived;
    QComboBox *cbReceived;
    QCheckBox *chbAtt;
    QLabel *lAttNum;
    QLabel *lPersonname;
    TdnDBLookupCombo *lcbPersonName;
    QToolButton *btnPersonName;
    QToolButton *btnAddMat;
    QToolButton *btnProps;
    QToolButton *btnDel;
    QToolButton *btnOrdersInfo;

    QAction *aOrdersInfo;

    // The payment the save writes (the linked one, or the one it makes); 0 none.
    int CurPayDocID = 0;
    // The payment as it stood after the last Apply, and the incoming-payment
    // number reserved then (given back on Cancel).
    int AppliedPayDocID = 0;
    int AppliedPayNum = 0;
    // The date of the linked payment.
    QDateTime PayDate;

    void setid(int id) override;
    void SetCaptions() override;
    void WMRefresh(int id, int refreshCode) override;
    // A partner, person or cash desk was deleted in a picker: the lists are
    // read again and no control takes a value; the supplier goes when it was
    // the one deleted.
    void WMDelete(int id, int frameKind) override;
    // Also the supplier, whom the goods went with, the power of attorney and who released them.
    std::optional<QVariant> frDocGetValue(const QString &name) override;

protected:
    void ActionListUpdate() override;
    void aCurActionExecute() override;
    void aAddMatListExecute() override;
    // Picked goods are priced for the supplier, in the document's currency.
    DocContextRecord PickContext() const override;
    void PricePicked(const TDataSet &row, DocPos &pos) const override;
    bool CheckInput() override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;

private:
    void buildHeader();
    void connectControls();
    void edFindKAChange();
    void chbAttPropertiesChange();
    void chbPayChange();
    void loadPayment(int wbillid);
    void takeReleasedBy(int id);
    void giveNumbersBack();
    void setSupplier(int kaid);
    void showAttorney();
    void alignSupplierCaption();
    void offerPersons();
    ProviderParams headerParams(int wbillid, int defnum) const;
    bool isPosting() const;

    TDataSource *m_persons;
    // The dialog itself is filling its controls: their change handlers keep still.
    bool m_loading = false;
    // The last save succeeded.
    bool m_saved = false;
};
