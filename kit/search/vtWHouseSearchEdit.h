#pragma once

#include "core/session/FrameKinds.h"
#include "core/objects/vtWarehouse.h"
#include "kit/search/ObjectSearchEdit.h"

// Warehouses: a drop-down list of the warehouses the user may work with
// (the default one chosen at the first loading), or a search by name.
class TvtWHouseSearchEdit : public ObjectSearchEdit
{
    Q_OBJECT
public:
    static constexpr int WarehousesFrameKind = fkWarehouses;
    static constexpr int WarehousesViewType = 7;

    explicit TvtWHouseSearchEdit(QWidget *parent = nullptr);

    TvtWarehouse &Warehouse() const { return *m_warehouse; }
    // (Re)reads the list; the first reading chooses the default warehouse.
    void LoadList();

    void SetID(int id) override;
    void DoRefresh(int id) override;
    void RefButtonClick() override;
    void SetCaptions() override;

protected:
    QString searchProvider() const override { return QStringLiteral("pWHouse_Search"); }
    void ComboChange() override;

private:
    TvtWarehouse *m_warehouse;
    bool m_listLoaded = false;
};
