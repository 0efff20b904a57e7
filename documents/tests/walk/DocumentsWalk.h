#pragma once

#include <QDate>
#include <QString>

class QWidget;
class WalkRecord;
class WalkWindows;

// A new user's walk through every document, step by step over March 2024 on
// the seed's warehouses, goods and partners: goods received, sold with a
// reservation and the sale posted, moved, written off, counted in an
// inventory whose shortage is written off and whose surplus becomes an
// opening balance, returned by the customer and to the supplier, and
// contracted for. Each step leaves what its windows showed and the stock
// after it.
class DocumentsWalk
{
public:
    DocumentsWalk(WalkRecord &record, WalkWindows &windows) : m_record(record), m_windows(windows) {}

    // The working date the walk sets in the main window, which the program
    // takes for today as well (see scripts/walk-documents.sh).
    static QDate workingDay() { return {2024, 3, 20}; }

    // Every step in order; stops at the first one the program refuses (WalkStopped).
    void run();

private:
    void receipt();
    void sale();
    void salePosted();
    void movement();
    void writeOff();
    void inventory();
    void writeOffFromInventory();
    void openingBalanceFromInventory();
    void returnFromCustomer();
    void returnToSupplier();
    void contract();

    // What follows every step: the journal it worked in and the stock.
    void noteAfterStep(QWidget &journal);

    WalkRecord &m_record;
    WalkWindows &m_windows;
};
