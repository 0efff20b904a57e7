#pragma once

#include "documents/dialogs/SetPanels.h"
#include "documents/rules/ServiceSums.h"
#include "kit/forms/BaseDlg.h"
#include "kit/search/vtSvcSearchEdit.h"

#include <QPointer>
#include <optional>

class DocModel;
class QCheckBox;
class QLabel;
class QToolButton;
class TDataSource;
class TdnCalcEdit;
class TdnClientDataSet;
class TdnDBLookupCombo;

// The dialog in which one service line of a document is added or changed: the
// service, its amount and norm, its price in the document currency, a
// discount, the VAT rate and the performer. It writes the line straight into
// the positions of the document that opened it and answers RecordSaved(0,
// PositionWrittenCode); the document is saved later by its own dialog.
//
// The opener prepares it in this order: SetParentName, SetOnDate (document
// date and time), Rate, SetCurrID, SetPosTable; then, for a new line, NDSRate
// := the default VAT rate and the run; for a stored line, its row current in
// mdDet, NDSRate := the row's nds and setid(posid) before the run. CopyMode
// loads the current row as the values of a new line.
//
// A stored line keeps its own norm; a newly chosen service brings the
// catalogue's. The price before the discount is kept with the line (fullprice)
// rather than derived from the price after it, which a discount of 100 % would
// leave nothing to derive from.
class TfrmEditPositionSvc : public TBaseDlg
{
    Q_OBJECT
public:
    // The refresh code RecordSaved carries after a line was written.
    static constexpr int PositionWrittenCode = 9;

    explicit TfrmEditPositionSvc(QWidget *parent = nullptr);
    ~TfrmEditPositionSvc() override;

    QWidget *panSvc;
    TvtSvcSearchEdit *edSvc;
    QCheckBox *chbIsNormed;
    QLabel *lPersonname;
    TdnDBLookupCombo *lcbPersonName;
    QToolButton *btnPersonName;
    QToolButton *btnSvcInfo;
    QToolButton *btnSetPanels;

    QWidget *panPrice;
    QLabel *lAmount;
    TdnCalcEdit *edAmount;
    QLabel *lNorm;
    TdnCalcEdit *edNorm;
    QLabel *lPrice;
    TdnCalcEdit *edPrice;
    QLabel *lKurs;
    TdnCalcEdit *edRate;
    QToolButton *btnSetKurs;
    QToolButton *btnShowNDS;
    QLabel *lNDSRate;
    TdnCalcEdit *edNDS;

    QWidget *panDiscount;
    QCheckBox *chbDiscount;
    QLabel *lDisc;
    TdnCalcEdit *edDiscount;
    QLabel *lPriceDiscount;
    QLabel *stPriceDiscount;
    QCheckBox *chbSvcToPrice;

    QWidget *panSummary;
    QLabel *lSummary;
    QLabel *lAmountEx;
    QLabel *stAmountEx;
    QLabel *lSumm;
    QLabel *stSumm;
    QLabel *lNDS;
    QLabel *stSummNDS;
    QLabel *lSummWithNDS;
    QLabel *stSummWithNDS;

    QAction *aSvcInfo;
    QAction *aPersonsRef;
    QAction *aSetPanels;
    QAction *aSetKurs;

    TdnClientDataSet *cdsPersonName;

    // The document's currency and rate (shown, never changed here) and the
    // line's VAT rate in per cent.
    int CurrID = 0;
    double Rate = 1;
    double NDSRate = 0;
    bool PanelsApplied = false;
    bool PanDiscountVisible = true;
    bool PanSummaryVisible = true;
    // The performer combo while the user works in it or its button.
    QPointer<QWidget> RefCombo;

    void SetCurrID(int currid);
    // The document whose positions (mdDet) the dialog edits.
    void SetPosTable(DocModel &doc);
    DocModel *PosTable() const { return m_doc; }
    // Loads the current row of mdDet, the line `id` (0: a new line).
    void setid(int id) override;
    void SetCaptions() override;
    void CalcSummary();

public slots:
    // A pick window's answer: a performer (8) or a service (26) chosen.
    void WMRefresh(int id, int refreshCode) override;
    // The panel chooser's answer, one choice per optional panel.
    void WMRealignPanels(const QList<PanelChoice> &choices);

protected:
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildServicePanel();
    void buildPricePanel();
    void buildDiscountPanel();
    void buildSummaryPanel();
    void connectInputs();
    void edSvcChange();
    void edNDSChange();
    void discountBoxChange();
    void inputChanged();
    void edPriceAccepted();
    void takeCataloguePrice(const TvtSvcSearchEdit::Values &service);
    void setTitle();
    void showVATLabel(bool withRate);
    void aSvcInfoExecute();
    void aPersonsRefExecute();
    void aSetPanelsExecute();
    void edSvcRefClick();
    void openLists();
    void loadLine();
    void writeLine();
    void clearForNextLine();
    void RealignPanels();
    void readStoredState();
    void saveStoredState() const;
    bool isBaseCurrency() const;
    bool isNormed() const;
    bool isPriceValid() const;
    std::optional<double> typedDiscount() const;
    ServiceLineSums currentSums() const;
    double typedValue(const TdnCalcEdit *edit) const;

    DocModel *m_doc = nullptr;
    TDataSource *m_persons;
    QList<QLabel *> m_currencyLabels;
    QList<QLabel *> m_measureLabels;
    // A stored line is being loaded: its own price replaces the catalogue's.
    bool m_loading = false;
};
