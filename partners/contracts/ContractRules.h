#pragma once

#include <QString>

// The rules of contracts that need no window: how the sum and total amount
// follow the lines, which status may follow which, when a contract counts as
// fulfilled, what a pick list answers, what the journal's status filter asks
// for, and which attached files may be opened.

// The status of a contract (contracts.checked).
enum ContractStatus {
    csDraft = 0,      // may be changed and deleted
    csInForce = 1,    // documents may be made under it
    csBroken = 2,
    csFulfilled = 3,
};

// How the contract editor's sum and amount edits and the line editor behave,
// by the two boxes "sum typed" and "total amount typed".
struct ContractSumMode
{
    bool summTyped = false;         // edSumm is the user's and enabled
    bool amountTyped = false;       // edAmount is the user's and enabled
    bool allAmountEnabled = false;  // the "total amount typed" box may be ticked
    bool lineAmountEditable = true; // the line editor's amount
    bool linePriceEditable = true;  // the line editor's prices
};
// The total amount can be typed only together with the sum: without the sum
// box the amount box counts as unticked.
ContractSumMode contractSumMode(bool manualSumm, bool manualAmount);

// The figures of a contract that the fulfilled status is checked against, as
// the journal lists them.
struct ContractFigures
{
    double rest = 0;         // amount still to ship
    double summrest = 0;     // sum still to ship
    double paidsumm = 0;     // paid, with the opposite sign of shippedsumm
    double shippedsumm = 0;
};
// Whether everything was shipped and paid: nothing left to ship and the paid
// sum as large as the shipped one, compared in cents.
bool isFulfilled(const ContractFigures &figures);

// Whether a contract of status `from` may be given status `to` at all; the
// conditions of some changes (no linked documents for a draft, fulfilment for
// the fulfilled status) are checked when the change is chosen.
bool statusChangeAllowed(int from, int to);
// Whether a contract of this status may be changed or deleted.
bool isContractEditable(int status);
// What a pick list answers for a contract: its id when it is in force, else 0.
int pickedContractID(int status, int docid);

// The status the journal's filter item of value `itemValue` asks for; -1 all.
int statusOfFilterItem(int itemValue);

// What stands in the way of opening an attached contract file.
enum class AttachmentState {
    Openable,
    Blank,          // no path: nothing happens
    Missing,        // no such file
    NotAFile,       // a folder or something else that is not a regular file
    Executable,     // a program or script: never started
    NotADocument,   // not of a document type that may be opened
};
// Checks `path` (trimmed) on this computer. Only an existing, regular, not
// executable file of a document type may be opened.
AttachmentState attachmentState(const QString &path);
