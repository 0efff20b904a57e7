#pragma once

#include <QString>
#include <QStringList>

class TDataSet;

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
