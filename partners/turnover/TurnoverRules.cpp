/*
 * Holds the turnover's decisions as functions without state: they turn the chosen filter into
 * query conditions, a row into its share of the balance, and the start balance into either a row
 * or a part of the opening balance. Row types are told apart by number, and one table gives
 * documents their text, picture and printed form. showsStartBalance, openingBalanceMoment and
 * openingBalance belong together: changing the boundary in one of them would count the start
 * balance twice or not at all.
 */
#include "partners/turnover/TurnoverRules.h"

#include "core/rules/DocKinds.h"
#include "core/rules/Rounding.h"

namespace {

// Begins with " and " because it is appended to a condition that is already there.
QString waybillKind(int wtype)
{
    return QStringLiteral(" and wbl.wtype=") + QString::number(wtype);
}

QString paymentKind(int doctype)
{
    return QStringLiteral(" and pd.doctype=") + QString::number(doctype);
}

// No document has it: the part it is given to answers nothing.
constexpr int NoKind = -100;

bool isDocument(int wtype)
{
    // Both balance rows lie at -100 or below, so a new document type must stay above -100 to be
    // counted as a document.
    return wtype > tdStartBalance;
}

// The document kind of a turnover row's type, and its type's name (section Common).
struct DocumentKind
{
    int wtype;
    DocKind kind;
    const char *typeKey;
};

// A type left out here gets no text, picture or printed form, yet balanceShare would still count
// it.
constexpr DocumentKind DocumentKinds[]{
    {tdWaybillIn, DocKind::WaybillIn, "DocWBIn"},
    {tdWaybillOut, DocKind::WaybillOut, "DocWBOut"},
    {tdPaymentIn, DocKind::PayDocIn, "DocPayDocIn"},
    {tdPaymentOut, DocKind::PayDocOut, "DocPayDocOut"},
    {tdReturnIn, DocKind::ReturnIn, "DocWBRetIn"},
    {tdReturnOut, DocKind::ReturnOut, "DocWBRetOut"},
};

const DocumentKind *documentKind(int wtype)
{
    for (const DocumentKind &kind : DocumentKinds) {
        if (kind.wtype == wtype)
            return &kind;
    }
    return nullptr;
}

} // namespace

TurnoverMacros turnoverMacros(int filterItem)
{
    switch (filterItem) {
    case tfWaybillsIn:
        return {waybillKind(tdWaybillIn), paymentKind(NoKind)};
    case tfWaybillsOut:
        return {waybillKind(tdWaybillOut), paymentKind(NoKind)};
    case tfReturnsIn:
        return {waybillKind(tdReturnIn), paymentKind(NoKind)};
    case tfPaymentsIn:
        // Payments are filtered by doctype, 1 in and -1 out, and not by the 2 and -2 their
        // turnover rows carry.
        return {waybillKind(NoKind), paymentKind(1)};
    case tfPaymentsOut:
        return {waybillKind(NoKind), paymentKind(-1)};
    default:
        // tfAll and any unknown index, such as -1 for no choice, add no condition to either part.
        return {};
    }
}

double nationalAmount(double summall, double onvalue)
{
    // Rounded per document, so the balance adds up the cents shown: 10.005 at 1.5 is 15.0075 and
    // counts as 15.01.
    return RoundToDigits(-2, summall * onvalue);
}

double balanceShare(int wtype, double summall, double onvalue)
{
    // A balance row's amount is taken as it is, with its own sign, neither converted nor rounded.
    if (!isDocument(wtype))
        return summall;
    const double national = nationalAmount(summall, onvalue);
    return wtype > 0 ? national : -national;
}

bool showsStartBalance(double startSaldo, const QDateTime &startDate, const QDateTime &fromBound,
                       const QDateTime &toBound)
{
    // For March, a start balance dated 1 March 00:00 gets no row, and one dated 5 March does.
    return startSaldo != 0 && startDate.isValid() && startDate > fromBound && startDate <= toBound;
}

QDateTime openingBalanceMoment(const QDateTime &fromBound)
{
    return fromBound.addMSecs(-1);
}

double openingBalance(double balanceBefore, double startSaldo, const QDateTime &startDate, const QDateTime &fromBound)
{
    // balanceBefore ends a millisecond before the period, so it misses a start balance dated
    // exactly at its beginning.
    return startDate == fromBound ? balanceBefore + startSaldo : balanceBefore;
}

QString turnoverTypeKey(int wtype)
{
    const DocumentKind *kind = documentKind(wtype);
    return kind ? QString::fromLatin1(kind->typeKey) : QString();
}

std::optional<int> turnoverImage(int wtype)
{
    const DocumentKind *kind = documentKind(wtype);
    return kind ? std::optional<int>(DocKindOf(kind->kind).picture) : std::nullopt;
}

std::optional<int> turnoverReportKind(int wtype)
{
    const DocumentKind *kind = documentKind(wtype);
    return kind ? WaybillPrintKind(wtypeOf(kind->kind)) : std::nullopt;
}
