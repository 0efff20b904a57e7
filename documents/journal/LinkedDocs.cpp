/*
 * Answers questions about linked documents by their kind number: name, icon, journal, print kind,
 * and the kinds a journal's links page shows. The lookups by document kind go through linkedKind,
 * so an unknown number and a kind that is not linked both give an empty result.
 */
#include "documents/journal/LinkedDocs.h"

#include "core/rules/DocKinds.h"
#include "kit/widgets/ProgramImages.h"

namespace {

// A kind documents are linked as; nothing for another number.
const DocKindInfo *linkedKind(int docKind)
{
    const DocKindInfo *kind = FindDocKind(docKind);
    return kind && kind->linked ? kind : nullptr;
}

} // namespace

QString LinkedDocNameKey(int docKind)
{
    const DocKindInfo *kind = linkedKind(docKind);
    return kind ? QString::fromLatin1(kind->nameKey) : QString();
}

QString LinkedDocName(int docKind)
{
    return linkedKind(docKind) ? DocKindName(docKind) : QString();
}

QIcon LinkedDocIcon(int docKind)
{
    const DocKindInfo *kind = linkedKind(docKind);
    return kind ? ProgramIcon(kind->picture) : QIcon();
}

// An empty result means there is no journal to go to, so callers must test it before use.
std::optional<LinkedDocJournal> JournalOfLinkedDoc(int docKind)
{
    const DocKindInfo *kind = linkedKind(docKind);
    if (!kind)
        return std::nullopt;
    return LinkedDocJournal{quint8(kind->section), QString::fromLatin1(kind->journalClass), kind->journalTag};
}

std::optional<int> PrintKindOfLinkedDoc(int docKind)
{
    return linkedKind(docKind) ? WaybillPrintKind(docKind) : std::nullopt;
}

QList<int> LinkKindsShownIn(int frameKind)
{
    using enum DocKind;
    // Built once, on the first call. For example, fkSupplierOrders gives the numbers of PayDocOut
    // and WaybillIn.
    static const QList<std::pair<FrameKindCode, QList<DocKind>>> shown{
        {fkCustomerInvoices, {PayDocIn, ContractOut, WaybillOut}},
        {fkOpeningBalances, {Inventory}},
        {fkWriteOffs, {Inventory}},
        {fkTaxWaybills, {WaybillOut}},
        {fkReturnsFromCustomers, {PayDocOut}},
        {fkReturnsToSuppliers, {PayDocIn}},
        {fkTaxedInvoices, {WaybillOut, PayDocIn}},
        {fkSupplierOrders, {PayDocOut, WaybillIn}},
        {fkCustomerOrders, {PayDocIn, WaybillOut}},
    };
    QList<int> kinds;
    for (const auto &[kind, linked] : shown) {
        if (kind == frameKind) {
            for (const DocKind link : linked)
                kinds.append(wtypeOf(link));
        }
    }
    // A frame kind not in the table gives an empty list, which JournalLinksPage::Prepare takes as
    // every kind, not none.
    return kinds;
}
