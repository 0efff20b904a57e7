#pragma once

#include "catalog/stock/actions/AnaloguesDialog.h"
#include "kit/forms/BaseDlg.h"

#include <memory>

class QLabel;
class QToolButton;
class TDataSet;
class TdnClientDataSet;
class TdnDBGrid;
class TvtMatSearchEdit;

// The analogues of one goods item, each with its stock, what is free and
// reserved of it and its last purchase price, for replacing the goods of a
// document position. Confirm tells the opener the chosen analogue:
// RecordSaved(its id, AnaloguePicked); the stock view reads it as the current
// analogue (IAnaloguesDialog). Nothing is saved.
class TfrmMCList : public TBaseDlg, public IAnaloguesDialog
{
    Q_OBJECT
public:
    // The refresh code of the answer; position editors treat it as a goods pick.
    static constexpr int AnaloguePicked = 28;
    // The refresh code of a goods item chosen in a pick window.
    static constexpr int GoodsPicked = 4;

    explicit TfrmMCList(QWidget *parent = nullptr);
    ~TfrmMCList() override;

    // Shows goods `id` in the search edit and reads its analogues.
    void SetID(int id);
    void setid(int id) override { SetID(id); }
    // Without it the goods can be changed and confirm reads "Select".
    void SetCanModify(bool value) override;
    bool CanModify() const { return m_canModify; }
    std::optional<Analogue> CurrentAnalogue() const override;
    void SetCaptions() override;
    void WMRefresh(int id, int refreshCode) override;

    TvtMatSearchEdit *edMat;
    TdnDBGrid *grdMC;
    // The goods card (read-only), the movement history and the reservations
    // of the focused analogue, every warehouse.
    QAction *aMatInfo;
    QAction *aMatMove;
    QAction *aMatRsv;
    QToolButton *btnMatInfo;
    QToolButton *btnMatMove;
    QToolButton *btnMatRsv;
    QLabel *panMCNotDefine;
    // ID, NAME, ARTIKUL, MSRNAME, REMAIN, RSV, PRICE, SHORTNAME, CURRID,
    // ONVALUE, CURRDATE, and the calculated reserved (RSV with the temporary
    // reservations that count for this client) and free.
    std::unique_ptr<TdnClientDataSet> cdsMC;

protected:
    bool FormCloseQuery(int &modalResult) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshList();
    void calcFields(TDataSet &row);
    void showListState();
    void buildCommands();
    // The focused analogue; 0 when the list is empty.
    int focusedAnalogue() const;
    QString priceText(const QVariant &price, int row) const;

    bool m_canModify = true;
    // Confirm reads "Select" until the opener sets CanModify.
    bool m_selectCaption = true;
};
