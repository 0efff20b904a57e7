#pragma once

#include <QString>
#include <QStringList>

class TDataSet;
class TdnSocketConnection;

// The count sheet's header as the inventory's dialog shows it, saved or not.
struct InventorySheet
{
    QString num;
    QString date;
    QString reason;
    QString warehouse;
    // The chairman and the three members, as their combos show them.
    QStringList commission;
};

// Previews the count sheet ("Inv.frf") of `positions` (the dialog's table,
// copied: the print changes nothing of it). False when the template is
// missing, which the user is told.
bool PrintInventorySheet(const InventorySheet &sheet, const TDataSet &positions);

// The names of the chairman and the three members of the commission of stored
// document `wbillid`, by their places; empty where none is named.
QStringList StoredCommission(TdnSocketConnection &connection, int wbillid);

// Previews the count sheet of stored inventory `wbillid` as it is stored. False
// when there is no inventory of that id that the user may view, or it has no
// positions.
bool PrintStoredInventory(TdnSocketConnection &connection, int wbillid);
