#include "partners/turnover/TurnoverRules.h"

#include "core/rules/Rounding.h"
#include "kit/widgets/ProgramImages.h"

namespace {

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
    return wtype > tdStartBalance;
}

// How a kind of document shows and prints; reportKind -1: it prints nothing.
struct DocumentKind
{
    int wtype;
    const char *typeKey;
    int image;
    int reportKind;
};

constexpr DocumentKind DocumentKinds[]{
    {tdWaybillIn, "DocWBIn", piWaybillIn, rkWaybillIn},
    {tdWaybillOut, "DocWBOut", piWaybillOut, rkWaybillOut},
    {tdPaymentIn, "DocPayDocIn", piPaymentIn, -1},
    {tdPaymentOut, "DocPayDocOut", piPaymentOut, -1},
    {tdReturnIn, "DocWBRetIn", piReturnIn, rkReturnIn},
    {tdReturnOut, "DocWBRetOut", piReturnOut, rkReturnOut},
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
        return {waybillKind(NoKind), paymentKind(1)};
    case tfPaymentsOut:
        return {waybillKind(NoKind), paymentKind(-1)};
    default:
        return {};
    }
}

double nationalAmount(double summall, double onvalue)
{
    return RoundToDigits(-2, summall * onvalue);
}

double balanceShare(int wtype, double summall, double onvalue)
{
    if (!isDocument(wtype))
        return summall;
    const double national = nationalAmount(summall, onvalue);
    return wtype > 0 ? national : -national;
}

bool showsStartBalance(double startSaldo, const QDateTime &startDate, const QDateTime &fromBound,
                       const QDateTime &toBound)
{
    return startSaldo != 0 && startDate.isValid() && startDate > fromBound && startDate <= toBound;
}

QDateTime openingBalanceMoment(const QDateTime &fromBound)
{
    return fromBound.addMSecs(-1);
}

double openingBalance(double balanceBefore, double startSaldo, const QDateTime &startDate, const QDateTime &fromBound)
{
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
    return kind ? std::optional<int>(kind->image) : std::nullopt;
}

std::optional<int> turnoverReportKind(int wtype)
{
    const DocumentKind *kind = documentKind(wtype);
    return kind && kind->reportKind >= 0 ? std::optional<int>(kind->reportKind) : std::nullopt;
}
