#pragma once

#include "documents/base/BaseWBDocOut.h"
#include "documents/movement/save/MovementSave.h"

class QToolButton;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;

// The movement of goods from one warehouse to another: the source and
// destination warehouses, the persons who hand the goods over and receive
// them, and the intermediary. Its positions take goods from batches of the
// source warehouse, which cannot change once there are positions. Saved
// unposted it reserves the batches; saved posted the goods leave the source
// and arrive at the destination on its date. The stock view opens it with a
// list of batches (AddMats), each becoming a position of its free rest; the
// rests are claimed together, all of them or, when another session took
// one meanwhile, none.
class TfrmEditWaybillMov : public TfrmBaseWBDocOut
{
    Q_OBJECT
public:
    explicit TfrmEditWaybillMov(QWidget *parent = nullptr);
    ~TfrmEditWaybillMov() override;

    QLabel *lWHouseOut;
    TdnDBLookupCombo *lcbWHouseOut;
    QToolButton *btnWHouseOut;
    QLabel *lWHouseIn;
    TdnDBLookupCombo *lcbWHouseIn;
    QToolButton *btnWHouseIn;
    QLabel *lPersonNameOut;
    TdnDBLookupCombo *lcbPersonNameOut;
    QToolButton *btnPersonOut;
    QLabel *lPersonNameIn;
    TdnDBLookupCombo *lcbPersonNameIn;
    QToolButton *btnPersonIn;
    QLabel *lMiddlePerson;
    TdnDBLookupCombo *lcbMiddlePerson;
    QToolButton *btnMiddlePerson;
    TdnClientDataSet *cdsWhouse;

    void setid(int id) override;
    void SetCaptions() override;
    std::optional<QVariant> frDocGetValue(const QString &name) override;
    // The movement as its save would write it.
    MovementValues Values() const;

public slots:
    // A new movement of the stock batches `ids` (a comma list, one warehouse).
    void AddMats(const QString &ids) override;
    void WMRefresh(int id, int refreshCode) override;
    // A warehouse or a person was deleted in a picker: their lists are read
    // again, and no combo takes a value.
    void WMDelete(int id, int frameKind) override;

protected:
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    void aCurActionExecute() override;
    void aAddMatListExecute() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    void buildActions();
    void connectControls();
    void clearCombos();
    void loadWarehouses(int id);
    void warehouseChosen(TdnDBLookupCombo *combo);
    bool sameWarehouses() const;
    void save();
    void tellSaved();
    QList<TdnDBLookupCombo *> personCombos() const;

    TDataSource *m_warehouses;
    TDataSource *m_persons;
    bool m_loading = false;
};
