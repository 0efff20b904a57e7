#pragma once

#include "core/session/PickCaller.h"
#include "kit/forms/dnFormStorage.h"
#include "kit/forms/frmBaseIntfDlg.h"
#include "platform/data/TMemoryDataSet.h"
#include "platform/report/Report.h"

#include <QDateTime>
#include <QVariant>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TDataSet;
class TDataSource;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TdnSocketConnection;
class TvtKAgent;
class TxLabelEx;

// The goods waybill form TORG-12 of an outgoing waybill: an on-screen copy of
// the paper form whose values the user corrects, keeps for the waybill (and
// the form codes as the defaults of the next one) and previews on the
// template "Waybill_Torg12.frf", whose variables it answers itself.
//
// The printer creates it, calls SetOnDate and SetID, gives it the total in
// words (lSumStr) and the printed positions (mdReport), and runs it modally.
class TfrmTorg12 : public TfrmBaseIntfDlg, public IPickCaller
{
    Q_OBJECT
public:
    explicit TfrmTorg12(QWidget *parent = nullptr);
    ~TfrmTorg12() override;

    TdnFormStorage FormStorage;

    // Consignee, payer, and the own enterprise as shipper and supplier.
    TvtKAgent *kaShip;
    TvtKAgent *kaKA;
    TvtKAgent *kaEnt;

    // Lines: 0 name with codes, 1 address with phone, 2 bank account.
    TxLabelEx *txtShipEx;
    TxLabelEx *txtKAEx;
    QLabel *txtShipEnt;
    QLabel *txtEnt;
    QLabel *txtShipEntOKPO;
    QLabel *txtEntOKPO;
    QLabel *txtShipKAOKPO;
    QLabel *txtKAOKPO;
    QLabel *txtReason;
    QLabel *txtAttNum;
    QLabel *txtAttDate;
    QLabel *txtDir;
    QLabel *txtBuh;
    QLabel *lDirector;
    QLabel *lShipper;
    QLabel *lSumStr;
    QLabel *lD1;
    QLabel *lD2;
    QLabel *lCount;

    QLineEdit *edNum;
    QDateEdit *edDocDate;
    QLineEdit *edOKUD;
    QLineEdit *edOKDP;
    QLineEdit *edAppx;
    QLineEdit *edAppx2;
    QLineEdit *edNetto;
    QLineEdit *edBrutto;
    QLineEdit *edPlaceCount;
    QLineEdit *edAtt;
    TdnCalcEdit *edNettoCalc;
    TdnCalcEdit *edBruttoCalc;
    TdnCalcEdit *edPlaceCountCalc;
    TdnCalcEdit *edAppxCalc;
    TdnCalcEdit *edAppx2Calc;
    QLineEdit *edDocCount;
    QCheckBox *chbDefault;
    TdnDBLookupCombo *lcbShipper;
    TdnClientDataSet *cdsPersons;

    QAction *aSave;
    QAction *aPreview;
    QAction *aHelp;  // F1: the form's help page
    QPushButton *btnSave;
    QPushButton *btnPreview;

    // The form's report and its positions (fsrcMaster): the printer's copy.
    report::Report frDoc;
    TMemoryDataSet mdReport;

    // The connection the form reads and saves through: the session's unless given.
    void setConnection(TdnSocketConnection *connection) { m_connection = connection; }
    TdnSocketConnection &Connection() const;

    // Reads the persons and loads the template; false when it is missing.
    bool LoadTemplate();
    void SetOnDate(const QDateTime &date) { m_onDate = date; }
    // Loads waybill `id` with its saved form values, else the defaults.
    void SetID(int id);
    bool isModified() const { return m_modified; }

    // A variable of the template by its name in any case; nothing for others.
    std::optional<QVariant> frDocGetValue(const QString &name) const;

    void SetCaptions() override;

public slots:
    // The partner list answers a choice of consignee (its frame kind).
    void WMRefresh(int id, int refreshCode) override;

protected:
    void LoadSkin() override;
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;
    void done(int modalResult) override;

private:
    void buildLayout();
    void connectInputs();
    void readDefaults();
    int invoiceAccount(int id);
    void readWaybill(int id, int account);
    void readSaved(int id);
    void loadPartner(TvtKAgent &partner, int kaid);
    void showConsignee();
    void showPayer();
    void showEnterprise();
    void showShipper();
    void clearShipper();
    void partnerLineClicked(TvtKAgent &partner, TxLabelEx &label, int line);
    void aSaveExecute();
    void aPreviewExecute();
    void setModified();
    QVariant idOrNull(int id) const;

    TdnSocketConnection *m_connection = nullptr;
    TDataSource *m_persons;
    QDateTime m_onDate;
    int m_wbillid = 0;
    int m_consigneeId = 0;
    int m_shipEntId = 0;
    bool m_modified = false;
    bool m_loading = false;
    bool m_placementRestored = false;
};

// Prints outgoing waybill `wbillid` on the goods waybill form: opens the form
// over the waybill's goods at net prices. False, without a form, when the
// waybill cannot be read or the template is missing.
bool ShowWBTorg12(TdnSocketConnection &connection, int wbillid);
