#pragma once

#include <QString>

// Language sections that the document windows share.
inline const QString WaybillTexts = QStringLiteral("fmWaybill");
inline const QString InventoryTexts = QStringLiteral("fmInventory");
