#pragma once

#include "documents/base/BaseWBDocOut.h"

class QMenu;
class QToolButton;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TdnGroupBox;

// The write-off of goods from one warehouse: the warehouse, a commission of a
// chairman and up to three members, and whether its sum is booked as losses.
// Saving writes the header, the warehouse row, the commission, the positions
// and one turn per batch row (reservations while unposted, issues once
// posted); nothing arrives anywhere. A write-off may be filled from the
// shortages of an inventory (GetFromInv); it is then linked to the inventory,
// and the database refuses a second write-off from one inventory.
//
// The save is all or nothing: the new id, the positions' stored ids and the
// inventory link are taken over only after the commit, so that a retry after
// a failure stores everything once.
class TfrmEditWriteOff : public TfrmBaseWBDocOut
{
    Q_OBJECT
public:
    // What WMRefresh carries besides the base's: a warehouse or a person was picked.
    enum { rcWarehousePicked = 1, rcPersonPicked = 8 };

    explicit TfrmEditWriteOff(QWidget *parent = nullptr);
    ~TfrmEditWriteOff() override;

    QLabel *lWhouseOut;
    TdnDBLookupCombo *lcbWHouseOut;
    QToolButton *btnWHouseOut;
    TdnGroupBox *gbComm;
    QLabel *lChairman;
    TdnDBLookupCombo *lcbChairman;
    QToolButton *btnChairman;
    QLabel *lPerson1;
    TdnDBLookupCombo *lcbPerson1;
    QToolButton *btnPerson1;
    QLabel *lPerson2;
    TdnDBLookupCombo *lcbPerson2;
    QToolButton *btnPerson2;
    QLabel *lPerson3;
    TdnDBLookupCombo *lcbPerson3;
    QToolButton *btnPerson3;
    QCheckBox *chbLosses;
    TdnClientDataSet *cdsWhouse;
    TdnClientDataSet *cdsPersons;

    // The inventory the positions were filled from; 0 when none.
    int InvID = 0;

    void setid(int id) override;
    void SetCaptions() override;
    void WMRefresh(int id, int refreshCode) override;
    // A warehouse or a person was deleted in a picker: their lists are read
    // again, and no combo takes a value.
    void WMDelete(int id, int frameKind) override;
    // Fills the write-off with the shortages of inventory `invId`: each goods
    // item counted below its books becomes a position of the difference, with
    // batches taken at the write-off's warehouse. The user is told at the next
    // show when some shortage found no batches.
    Q_INVOKABLE void GetFromInv(int invId, const QString &invNum);
    // Fills a new write-off from the stock view's chosen batches `ids` (a
    // comma list, of one warehouse): what is free of each, at its price.
    void AddMats(const QString &ids) override;
    // Besides the base's: chairman, person1 to person3 and whouseout, as the
    // header shows them.
    std::optional<QVariant> frDocGetValue(const QString &name) override;

protected:
    void ActionListUpdate() override;
    bool CheckInput() override;
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    bool FormCloseQuery(int &modalResult) override;
    void aCurActionExecute() override;
    void aAddMatListExecute() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildHeader();
    void buildCommission();
    QList<TdnDBLookupCombo *> commission() const;
    void clearHeader();
    void loadHeader(int id);
    void openLists();
    void takeWarehouseOfPositions();
    void warehouseChanged();
    void pickWarehouse();
    void pickPerson(TdnDBLookupCombo *combo);
    ProviderParams headerParams(int wbillid, bool isNew) const;
    void writeDocument(int wbillid, bool isNew, const QHash<int, int> &ids);
    void tellUncoveredShortages();

    // Some shortage of the inventory found no batches: told at the next show.
    bool m_tellUncovered = false;
};
