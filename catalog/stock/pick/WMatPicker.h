#pragma once

#include "catalog/stock/pick/PickList.h"

#include <QObject>
#include <functional>

class IPickCaller;
class QAbstractItemDelegate;
class QModelIndex;
class TfmWMat;

// The stock view as the document dialogs' stock picker: one goods item with
// its warehouse and batch in the single modes, or a pick list of goods with
// warehouse, amount, price type and price in the list modes, handed to the
// dialog when the picker is confirmed. Every stock view gets one; it acts only
// in a picker window.
class WMatPicker : public QObject
{
    Q_OBJECT
public:
    explicit WMatPicker(TfmWMat &frame);

    // Gives every stock view made from now on its picker.
    static void Register();

    PickList &List() { return m_list; }

    // The selected main rows go on the pick list, when a warehouse is known.
    void AddMatToDoc();
    // Every pick-list row takes the price of the current price type.
    void SetPTForAll();
    // The chosen pick-list rows are removed.
    void DeleteChosen();
    void ChoosePriceType(int ptypeid);

protected:
    // Enter on a batch picks it, as a double click does; Enter in the amount
    // column, typed or not, goes back to the main list.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(const std::function<void()> &work);
    void setUp();
    void setUpListModes();
    void showPickColumns();
    void allowEditing();
    void makeChoiceDelegates();
    void allowDragging();
    void pricedByHand();
    int posidOf(const QModelIndex &cell) const;
    void priceTypeChosen(const QModelIndex &cell, int ptypeid);
    void openPriceTypes();
    void buildPriceTypeMenu();
    void mainRowActivated(bool byEnter);
    void pickFromWarehouses();
    void pickFromBatches();
    void enterOnMainRow();
    void warehouseChosen();
    void batchChosen(bool select);
    void orderedChosen();
    int defaultWarehouse() const;
    void focusAmountOfLastRow();
    void selectItem();
    void showPage(QWidget *page);
    bool answer(IPickCaller *caller, int frameKind);

    TfmWMat &m_frame;
    PickList m_list;
    bool m_dragging = false;
    // Made once; a picker shown again reuses them.
    QAbstractItemDelegate *m_priceTypeChoice = nullptr;
    QAbstractItemDelegate *m_warehouseChoice = nullptr;
    QMetaObject::Connection m_commitWatch;
};
