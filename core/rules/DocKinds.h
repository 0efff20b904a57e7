#pragma once

#include "core/rules/DocNumbering.h"
#include "core/session/DocumentPrint.h"
#include "core/session/FrameKinds.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgramImage.h"

#include <QString>
#include <optional>
#include <span>

// The kinds of documents: the signed number a document carries in docs.doctype
// and in the links between documents, and in waybilllist.wtype for the kinds
// kept there.
enum class DocKind : int {
    WaybillIn = 1,
    WaybillOut = -1,
    AccountOut = 2,
    PayDocIn = 3,
    PayDocOut = -3,
    Movement = 4,
    OpeningBalance = 5,
    WriteOff = -5,
    ReturnIn = 6,
    ReturnOut = -6,
    Inventory = 7,
    TaxWaybill = -7,
    ContractIn = 8,
    ContractOut = -8,
    TaxedInvoice = -9,
    OrderIn = 16,
    OrderOut = -16,
};

constexpr int wtypeOf(DocKind kind)
{
    return int(kind);
}

// What a stored document of a kind does to the stock while it is posted.
enum class StockEffect {
    None,
    Arrival,          // its goods arrive
    Issue,            // its goods leave
    Movement,         // its goods leave one warehouse for another
    Count,            // it counts the goods; the documents made from it move them
    Reservation,      // its lines reserve goods
    ExpectedArrival,  // its lines are goods expected from a supplier
};

// The main window's section whose journal lists a kind.
enum class DocSection : quint8 { Documents = 2, Warehouse = 5 };

// Everything the program knows a document kind by.
struct DocKindInfo
{
    DocKind kind;
    // Kept as a row of waybilllist (payments, tax waybills and contracts are
    // kept in tables of their own).
    bool inWaybillList;
    // Linked to other documents (docsrel), and so shown among a document's links.
    bool linked;
    const char *journalClass;  // the list frame of its journal
    int journalTag;            // the tag that journal opens with for this kind; 0 none
    DocSection section;
    const char *editorClass;   // its edit dialog
    DocNumKind numbering;
    ProfDocType settings;
    std::optional<TxRepKind> print;
    FrameKindCode frameKind;
    StockEffect stock;
    const char *nameKey;  // its name in section fmWaybill
    ProgramImage picture;
};

// Every kind, once.
std::span<const DocKindInfo> DocKinds();
// The kind whose number is `wtype`; nothing for a number no kind has.
const DocKindInfo *FindDocKind(int wtype);
// The kind of `kind`, which every kind has.
const DocKindInfo &DocKindOf(DocKind kind);
// The kind of the list frame `journalClass` opened with `tag`; nothing when
// that journal lists no document kind with that tag.
const DocKindInfo *FindDocKindOfJournal(QStringView journalClass, int tag = 0);

// The kind's name in the interface language; empty for a number no kind has.
QString DocKindName(int wtype);
// The printed form of a document of the waybill list (TxRepKind), printed by
// its wbillid; nothing for a kind kept elsewhere or without a printed form.
std::optional<int> WaybillPrintKind(int wtype);
// The printed form of the documents that journal `journalClass` lists, by
// their wbillid: nothing for a journal of no kind of the waybill list or of
// several kinds, or for a kind without a printed form.
std::optional<int> JournalPrintKind(QStringView journalClass);
