#pragma once

#include "documents/editors/BasePositionEditor.h"
#include "documents/rules/ServiceSums.h"
#include "kit/search/vtSvcSearchEdit.h"

#include <QPointer>

class DocModel;
class TDataSource;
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
class TfrmEditPositionSvc : public BasePositionEditor
{
    Q_OBJECT
public:
    explicit TfrmEditPositionSvc(QWidget *parent = nullptr);
    ~TfrmEditPositionSvc() override;

    QFrame *panSvc;
    TvtSvcSearchEdit *edSvc;
    QCheckBox *chbIsNormed;
    QLabel *lPersonname;
    TdnDBLookupCombo *lcbPersonName;
    QToolButton *btnPersonName;
    QToolButton *btnSvcInfo;

    QLabel *lNorm;
    TdnCalcEdit *edNorm;
    QLabel *lKurs;
    TdnCalcEdit *edRate;
    QToolButton *btnSetKurs;

    QFrame *panDiscount;
    QLabel *lDisc;
    QCheckBox *chbSvcToPrice;

    QLabel *lSummary;

    QAction *aSvcInfo;
    QAction *aPersonsRef;
    QAction *aSetKurs;

    TdnClientDataSet *cdsPersonName;

    // The document's rate (shown, never changed here) and the line's VAT rate in per cent.
    double Rate = 1;
    double NDSRate = 0;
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

protected:
    QString chosenName() const override;
    bool canConfirm() const override;
    bool writePosition() override;
    void stayOnStoredPosition() override { setid(ID); }
    void startNextPosition() override;
    void saveSettings() const override;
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
    void inputChanged();
    void takeCataloguePrice(const TvtSvcSearchEdit::Values &service);
    void aSvcInfoExecute();
    void aPersonsRefExecute();
    void edSvcRefClick();
    void openLists();
    void loadLine();
    bool isNormed() const;
    ServiceLineSums currentSums() const;
    double typedValue(const TdnCalcEdit *edit) const;

    DocModel *m_doc = nullptr;
    TDataSource *m_persons;
    QList<QLabel *> m_currencyLabels;
    QList<QLabel *> m_measureLabels;
    // A stored line is being loaded: its own price replaces the catalogue's.
    bool m_loading = false;
};
