#pragma once

#include <QString>
#include <optional>

// The figures of one goods row of the stock view, from what the server
// answered for it, the temporary reservations that count for this client
// included.
// Empty values of the server count as 0; a figure that has no meaning for the
// row stays empty.
struct StockRowInput
{
    double remain = 0;                 // on hand
    double rsv = 0;                    // reserved by stored documents
    std::optional<double> minreserv;   // the item's minimum reserve
    std::optional<double> ordered;     // expected from supplier orders
    double orsv = 0;                   // the part of `ordered` already reserved
    double tempReserved = 0;           // held by temporary reservations (tmprsv)
};

struct StockRowFigures
{
    double remain = 0;
    double rsv = 0;
    double reserved = 0;  // rsv with the temporary reservations
    double free = 0;      // remain - reserved
    std::optional<double> minrsvneeded;
    std::optional<double> ordered;
    double orsv = 0;
    std::optional<double> ofree;  // ordered - orsv, only when ordered is known
    double tremain = 0;           // remain + ordered
    double trsv = 0;              // reserved + orsv
    double tfree = 0;             // remain - reserved + ofree
    double atWH = 0;              // remain - ordered
    double freeTotal = 0;         // remain + ordered - reserved - orsv

    bool operator==(const StockRowFigures &) const = default;
};

// Amounts are taken at `matPrecision` (negated decimals, as the profile keeps
// them) before anything is computed from them.
StockRowFigures ComputeStockRow(const StockRowInput &input, int matPrecision);

// What the main list of the stock view is asked for, from the state of the
// frame and of the navigation node it shows.
struct WMatListState
{
    int groupID = 0;         // the node's group id (negative: a warehouse node)
    bool byWHouse = false;
    bool groupsUnderWH = false;
    bool drillDown = false;
    int frameWID = 0;
    bool showNull = false;   // show zero positions
    bool showAllProgram = false;  // the program parameter WMatShowAll
    int pickMode = 0;
    int supplier = 0;        // the supplier filter, 0 = every supplier
};

struct WMatListParams
{
    int grpid = 0;
    int wid = 0;
    int kaid = 0;
    int getempty = 0;
    int showallmats = 0;
    // The group whose subgroups go with it (grp); 0 = none.
    int drillDownGroup = 0;
    bool showNumbers = false;  // the position column is shown

    bool operator==(const WMatListParams &) const = default;
};

WMatListParams MakeWMatListParams(const WMatListState &state);

// How a cell of the main grid looks beside its text.
struct StockRowLook
{
    bool grey = false;       // nothing on hand
    bool highlight = false;  // below the minimum reserve, with WMatHLNeeded on
};

StockRowLook LookOfStockRow(const StockRowFigures &figures, bool highlightNeeded);
