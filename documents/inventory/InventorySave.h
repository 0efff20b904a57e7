#pragma once

#include "documents/save/DocumentSave.h"
#include "documents/save/PositionRows.h"
#include "documents/save/WaybillHeader.h"

#include <QList>
#include <optional>

// What the save of an inventory reads from its dialog and writes back: the
// header, the warehouse counted, the commission (the chairman and three
// members in their places, 0: none) and the positions when they are rewritten.
struct InventoryValues
{
    WaybillHeader header{.kind = DocKind::Inventory};
    int wid = 0;
    QList<int> commission{};
    std::optional<QList<GoodsRow>> positions{};
};

// The save of an inventory: the header, its warehouse and commission written
// anew and, when given, every position under a new id. It changes no stock.
// The database refuses positions of an inventory a document was made from.
class InventorySave : public DocumentSave
{
public:
    InventorySave(TdnSocketConnection &connection, InventoryValues &values);

private:
    void takeKeys() override;
    void sendPlan() override;
    void committed() override;

    bool isNew() const { return m_values.header.wbillid == 0; }

    InventoryValues &m_values;
    // The header the save works on until the commit.
    WaybillHeader m_header;
    PositionRows m_rows{PositionRows::Kind::Inventory};
};
