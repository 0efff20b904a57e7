#pragma once

#include <array>

// The document kinds that have a page of their own in the settings dialog:
// the profile's document type, the page's name and the stem of its
// controls' names, the numbering kind, and how each settings field is kept.
struct OptionsDocKind
{
    // How a field of the kind's settings row is kept: edited on the page,
    // stored as 0 or stored empty (null).
    enum Field { Edited, StoredZero, StoredEmpty };

    int profDocType;
    const char *page;         // "tsWBIn"
    const char *stem;         // "WBIn": chbWBInAutoNum, edWBInPrefix ...
    const char *amountStem;   // the stem of the default-amount box
    const char *captionKey;   // the page's caption (section frmOptions)
    int docNumKind;
    Field defAmount;
    Field checked;
    bool hasAllowZero;
};

inline constexpr std::array<OptionsDocKind, 16> OptionsDocKinds{{
    {1, "tsWBIn", "WBIn", "WBIn", "WBIn", 0, OptionsDocKind::Edited, OptionsDocKind::Edited, true},
    {2, "tsWBOut", "WBOut", "WBOut", "WBOut", 1, OptionsDocKind::Edited, OptionsDocKind::Edited, true},
    {3, "tsAO", "AO", "AO", "AccOut", 6, OptionsDocKind::Edited, OptionsDocKind::StoredEmpty, false},
    {4, "tsWBMove", "WBMove", "WBMove", "WBMove", 2, OptionsDocKind::Edited, OptionsDocKind::Edited, false},
    {5, "tsTaxWB", "Tax", "TaxWB", "TaxWB", 5, OptionsDocKind::Edited, OptionsDocKind::StoredEmpty, false},
    {6, "tsPDIn", "PDIn", "PDIn", "PDIn", 3, OptionsDocKind::StoredZero, OptionsDocKind::Edited, false},
    {7, "tsPDOut", "PDOut", "PDOut", "PDOut", 4, OptionsDocKind::StoredZero, OptionsDocKind::Edited, false},
    {8, "tsWBRest", "WBRest", "WBRest", "WBRest", 7, OptionsDocKind::Edited, OptionsDocKind::Edited, true},
    {9, "tsWriteOff", "WriteOff", "WriteOff", "WriteOff", 8, OptionsDocKind::Edited, OptionsDocKind::Edited, false},
    {10, "tsPDCharge", "PDCharge", "PDCharge", "PDCharge", 9, OptionsDocKind::StoredZero, OptionsDocKind::Edited, false},
    {11, "tsInv", "Inv", "Inv", "Inv", 10, OptionsDocKind::StoredZero, OptionsDocKind::Edited, false},
    {12, "tsWBRetOut", "RetOut", "RetOut", "WBRetOut", 11, OptionsDocKind::StoredZero, OptionsDocKind::Edited, false},
    {13, "tsWBRetIn", "RetIn", "RetIn", "WBRetIn", 12, OptionsDocKind::StoredZero, OptionsDocKind::Edited, false},
    {14, "tsInvoice", "Invoice", "Invoice", "Invoice", 16, OptionsDocKind::Edited, OptionsDocKind::StoredZero, false},
    {15, "tsOrdersIn", "OrdersIn", "OrdersIn", "OrdersIn", 17, OptionsDocKind::Edited, OptionsDocKind::StoredZero, false},
    {16, "tsOrdersOut", "OrdersOut", "OrdersOut", "OrdersOut", 18, OptionsDocKind::Edited, OptionsDocKind::StoredZero, false},
}};
