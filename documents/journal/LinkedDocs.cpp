#include "documents/journal/LinkedDocs.h"

#include "common/LangText.h"
#include "kit/widgets/ProgramImages.h"

#include <array>

namespace {

struct LinkedKind
{
    int docKind;
    const char *nameKey;
    int image;
    LinkedDocJournal journal;
    std::optional<int> printKind;
};

const std::array<LinkedKind, 14> &linkedKinds()
{
    static const std::array<LinkedKind, 14> kinds{{
        {1, "DocWBIn", piWaybillIn, {2, QStringLiteral("TfmWaybill"), 0}, 1},
        {-1, "DocWBOut", piWaybillOut, {2, QStringLiteral("TfmWaybillOut"), 0}, 0},
        {2, "DocAccOut", piInvoice, {2, QStringLiteral("TfmAccOut"), 0}, 3},
        {3, "PDIn", piPaymentIn, {2, QStringLiteral("TfmPayDoc"), 206}, std::nullopt},
        {-3, "PDOut", piPaymentOut, {2, QStringLiteral("TfmPayDoc"), 207}, std::nullopt},
        {5, "DocWBRest", piOpeningBalance, {5, QStringLiteral("TfmWBRest"), 0}, 6},
        {-5, "DocWriteOff", piWriteOff, {5, QStringLiteral("TfmWriteOff"), 0}, 7},
        {7, "DocInv", piInventory, {5, QStringLiteral("TfmInventory"), 0}, 11},
        {8, "ContrIn", piContract, {2, QStringLiteral("TfmContr"), 20}, std::nullopt},
        {-8, "ContrOut", piContract, {2, QStringLiteral("TfmContr"), -20}, std::nullopt},
        {-7, "DocTaxWB", piTaxWaybill, {2, QStringLiteral("TfmTaxWB"), 0}, std::nullopt},
        {-9, "DocInvoice", piTaxedInvoice, {2, QStringLiteral("TfmInvoices"), 0}, 8},
        {16, "DocOrderIn", piSupplierOrder, {2, QStringLiteral("TfmOrders"), 16}, 19},
        {-16, "DocOrderOut", piCustomerOrder, {2, QStringLiteral("TfmOrders"), -16}, 18},
    }};
    return kinds;
}

const LinkedKind *kindOf(int docKind)
{
    for (const LinkedKind &kind : linkedKinds()) {
        if (kind.docKind == docKind)
            return &kind;
    }
    return nullptr;
}

} // namespace

QString LinkedDocNameKey(int docKind)
{
    const LinkedKind *kind = kindOf(docKind);
    return kind ? QString::fromLatin1(kind->nameKey) : QString();
}

QString LinkedDocName(int docKind)
{
    const QString key = LinkedDocNameKey(docKind);
    return key.isEmpty() ? QString() : GetLangText(QStringLiteral("fmWaybill"), key);
}

QIcon LinkedDocIcon(int docKind)
{
    const LinkedKind *kind = kindOf(docKind);
    return kind ? ProgramIcon(kind->image) : QIcon();
}

std::optional<LinkedDocJournal> JournalOfLinkedDoc(int docKind)
{
    const LinkedKind *kind = kindOf(docKind);
    return kind ? std::optional(kind->journal) : std::nullopt;
}

std::optional<int> PrintKindOfLinkedDoc(int docKind)
{
    const LinkedKind *kind = kindOf(docKind);
    return kind ? kind->printKind : std::nullopt;
}

QList<int> LinkKindsShownIn(int frameKind)
{
    static const QList<std::pair<int, QList<int>>> shown{
        {16, {3, -8, -1}}, {18, {7}}, {37, {7}}, {19, {-1}}, {34, {-3}},
        {35, {3}},         {42, {-1, 3}}, {44, {-3, 1}}, {45, {3, -1}},
    };
    for (const auto &[kind, kinds] : shown) {
        if (kind == frameKind)
            return kinds;
    }
    return {};
}
