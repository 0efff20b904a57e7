#pragma once

#include "kit/forms/BaseDlg.h"
#include "kit/forms/GoodsViewDialog.h"

#include <memory>
#include <optional>

class GridView;
class QComboBox;
class QToolButton;
class TDataSet;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TvtPeriod;

namespace report {
class Report;
}

// The base of the goods history dialogs (movements and reservations). It
// holds what they share: the goods and warehouse shown and the caption made
// of them, the filter row (period, partner with its picker, document kind)
// whose changes reload the list, the print actions with their tool buttons,
// the view provider's parameters, the grid's stored layout and the report
// variables both templates ask for.
//
// A dialog creates its grid and the rows it shows, hands them over with
// setUpList, and supplies its loading (refreshList). The opener calls
// SetParentName("fmWMat"), SetOnDate, SetFilterWID (the warehouse, 0: every
// one), then setid with the goods. Nothing is saved.
class HistoryDialog : public TBaseDlg, public IGoodsViewDialog
{
    Q_OBJECT
public:
    ~HistoryDialog() override;

    int FilterWID = 0;

    void SetFilterWID(int wid) override { FilterWID = wid; }

    void SetOnDate(const QDateTime &date) override;
    // Reads the goods and, when they exist, the list.
    void setid(int id) override;
    void SetCaptions() override;

    // Fills `report` with the list and answers its variables, as the print does.
    void bindReport(report::Report &report);

    TvtPeriod *prdMain;
    TdnDBLookupCombo *lcbKAgent;
    QToolButton *btnKagent;
    QComboBox *cbDocType;
    QAction *aPrintMain;
    QAction *aPrintDoc;
    QAction *aColOptions;
    QToolButton *btnPrint;
    QToolButton *btnPrintDoc;
    std::unique_ptr<TdnClientDataSet> cdsView;
    std::unique_ptr<TdnClientDataSet> cdsKAgent;

public slots:
    // The partner picker's answer: the partner chosen (refresh code 5).
    void WMRefresh(int id, int refreshCode) override;

protected:
    // `formName` names the form, its period and grid layout key; `titleKey`
    // the caption's text; the kind box gets `kindCount` items, named in
    // SetCaptions.
    HistoryDialog(const QString &formName, const char *titleKey, int kindCount, QWidget *parent);

    // The grid and the rows it shows (the printed ones): the grid's layout is
    // the form's, a double click on a row prints its document.
    void setUpList(GridView &grid, TDataSet &rows);
    // The filter row, then `body` (each stretched), then the footer.
    void layOut(const QList<QWidget *> &body, QWidget &footer);

    // Reads the list with the filters and the goods.
    virtual void refreshList() = 0;
    // Filter changes reload the list once this is set and goods are shown.
    bool reloadsOnFilterChange = false;

    // The view provider's parameters: the goods, the period, the partner,
    // `kind` and the warehouse.
    void setViewParams(const QVariant &kind);
    // The kind chosen in the box; nothing for all kinds.
    std::optional<int> chosenKind() const;

    // Shows `templateName` over the list, keeping the focused row.
    void printList(const QString &templateName);
    // A report variable by its name in lower case; invalid for one not known.
    virtual QVariant reportValue(const QString &name) const;

    QString text(const char *key) const;
    static QString commonText(const char *key);
    QString amountText(double amount) const;
    // The value of `field` in visible row `row` of the list.
    QVariant rowValue(int row, QStringView field) const;

    // Both buttons only close.
    bool FormCloseQuery(int &) override { return true; }
    void done(int modalResult) override;

    // The caption once the goods are read.
    QString m_caption;
    QString m_matName;
    QString m_measure;
    QString m_warehouseName;

private:
    void buildFilters(int kindCount);
    void buildPrintActions();
    void filterChanged();
    void btnKagentClick();

    const char *m_titleKey;
    TDataSource *m_kagentSource;
    GridView *m_grid = nullptr;
    TDataSet *m_rows = nullptr;
};
