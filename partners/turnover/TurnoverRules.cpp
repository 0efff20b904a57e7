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

QString turnoverTypeKey(int wtype)
{
    switch (wtype) {
    case tdWaybillIn:
        return QStringLiteral("DocWBIn");
    case tdWaybillOut:
        return QStringLiteral("DocWBOut");
    case tdPaymentIn:
        return QStringLiteral("DocPayDocIn");
    case tdPaymentOut:
        return QStringLiteral("DocPayDocOut");
    case tdReturnIn:
        return QStringLiteral("DocWBRetIn");
    case tdReturnOut:
        return QStringLiteral("DocWBRetOut");
    default:
        return {};
    }
}

std::optional<int> turnoverImage(int wtype)
{
    switch (wtype) {
    case tdWaybillIn:
        return piWaybillIn;
    case tdWaybillOut:
        return piWaybillOut;
    case tdPaymentIn:
        return piPaymentIn;
    case tdPaymentOut:
        return piPaymentOut;
    case tdReturnIn:
        return piReturnIn;
    case tdReturnOut:
        return piReturnOut;
    default:
        return std::nullopt;
    }
}

std::optional<int> turnoverReportKind(int wtype)
{
    switch (wtype) {
    case tdWaybillIn:
        return rkWaybillIn;
    case tdWaybillOut:
        return rkWaybillOut;
    case tdReturnIn:
        return rkReturnIn;
    case tdReturnOut:
        return rkReturnOut;
    default:
        return std::nullopt;
    }
}
