#pragma once

#include "refbooks/frames/RefBookList.h"

class TdnClientDataSet;

// The currencies with the rate of each in force on the working date (the
// currencies page), and the rates of one currency (the rates page): the rate
// in force on the working date, or with the Dynamic switch on, every rate up
// to that date, the newest first and in blue. The base currency is blue.
//
// The navigation window shows one item per currency under the list's item;
// selecting one shows its rates here. A double click on a currency selects its
// item and shows its rates. The list tells the window of each currency saved
// (added or renamed) and of each one deleted, so that its items follow.
//
// New on the rates page adds a rate to the currency shown; properties open
// the card on the rate in force (currencies page) or the focused rate (rates
// page). Deleting the base currency makes the lowest remaining one the base.
class TfmCurrency : public RefBookList
{
    Q_OBJECT
public:
    explicit TfmCurrency(QWidget *parent = nullptr);

    TdnClientDataSet *cdsValue;
    TdnClientDataSet *cdsRate;
    TdnDBGrid *grdRate;
    QWidget *tsRate;

    // The base currency's id; 0 when there is none.
    int GetDefaultValue();
    // The currency whose rates the rates page shows.
    int RateCurrencyID() const { return m_rateCurrency; }
    bool IsRatesPage() const;

    int GetIDForUpdate() override;
    int GetSubID(TBaseDlg &dialog, TdnFrameAction action) override;
    // The rates page shows the rates of currency `id`.
    void SetCurrentID(int id) override;
    void SetOnDate(const QDateTime &date) override;
    void DoOpen(const QVariant &param) override;
    void DoClose() override;
    void DoDelete() override;
    // Reads the rates of the current currency again when another became current.
    void DoDetRefresh() override;
    void DoDown() override;
    void DoUp() override;
    void DoDynamic() override;
    // Re-reads the rates and the currencies, standing on currency `id`; a
    // `param` above 0 tells the window of the currency saved (2 new, 1 existing).
    void DoRefresh(int id, int param) override;
    void SetCaptions() override;
    void UpdateActionList() override;

protected:
    void standOnShownRow() override;
    void calcFields(TDataSet &row) override;
    void afterDelete() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpDataSets();
    void setUpCurrencyGrid();
    void setUpRatesPage();
    QDate workingDate() const;
    void refreshRates(int rateId = 0);
    void showRatesOfCurrent();
    void deleteRates();
    QList<int> selectedKeys(const TdnDBGrid &grid, const QString &keyField) const;
    void tellTreeItem(int id, int kind);
    void markNewestRate();

    int m_rateCurrency = 0;
    int m_newestRateId = 0;
    QList<int> m_deletedKeys;
};
