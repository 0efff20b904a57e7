/*
 * Turns the semicolon-joined data of an operation-log row into labelled lines. A caller first
 * picks a layout, by class name or by table id, and passes it with the data list to
 * DecodeOperLogData, which splits the list and names its places. Some numbers and dates are
 * rewritten for display, and the rewritten text also goes into the bold values, because
 * FormatLogData finds those by searching the shown text. LoggedDocumentPrintKind stands apart: it
 * tells which printed form, if any, belongs to a row.
 */
#include "admin/tools/OperLogData.h"

#include "core/rules/DocKinds.h"

#include <QLocale>

namespace {

// A stored number ("." as decimal point) in the shortest form of the locale;
// the stored text when it is no number.
QString shownNumber(const QString &stored)
{
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    return ok ? QLocale().toString(value, 'g', QLocale::FloatingPointShortest) : stored.trimmed();
}

// A stored date, without the hours and minutes when it has them.
QString shownDate(const QString &stored)
{
    // Five characters go, the length of "14:05", so "12.03.2020 14:05" becomes "12.03.2020 " with
    // its last blank kept; FormatLogData trims that before it searches.
    return stored.contains(u':') ? stored.left(stored.size() - 5) : stored;
}

} // namespace

OperLogLayout OperLogLayoutOfClass(const QString &className)
{
    if (className == u"TfmMaterials")
        return OperLogLayout::Goods;
    if (className == u"TfmMeasures" || className == u"TfmCurrency")
        return OperLogLayout::ShortNameAndName;
    if (className == u"TfmPriceTypes")
        return OperLogLayout::PriceType;
    static const QStringList documents{QStringLiteral("TfmWaybill"), QStringLiteral("TfmWaybillOut"),
                                       QStringLiteral("TfmWaybillMov"), QStringLiteral("TfmAccOut"),
                                       QStringLiteral("TfmPayDoc")};
    if (documents.contains(className))
        return OperLogLayout::Document;
    if (className == u"TfmTaxWB")
        return OperLogLayout::TaxWaybill;
    return OperLogLayout::Plain;
}

OperLogLayout OperLogLayoutOfTable(int tabid)
{
    // An id without a case falls to Plain, which shows the data list whole.
    switch (tabid) {
    case 1: return OperLogLayout::ShortNameAndName;
    case 6: return OperLogLayout::Goods;
    case 24:
    case 27: return OperLogLayout::Document;
    case 31: return OperLogLayout::PriceType;
    case 33: return OperLogLayout::TaxWaybill;
    default: return OperLogLayout::Plain;
    }
}

QStringList OperLogValues(const QString &dataList)
{
    return dataList.split(u';');
}

OperLogDecoded DecodeOperLogData(OperLogLayout layout, const QString &dataList, const QString &docDateText,
                                 const QString &currency)
{
    const QStringList w = OperLogValues(dataList);
    // Places count from 1. QStringList::value gives an empty string beyond the end, so a short
    // list yields empty values instead of an out-of-range access.
    const auto at = [&w](int place) { return w.value(place - 1); };
    OperLogDecoded decoded;
    // Starts as the stored values; a branch that rewrites a value must replace it here too, or the
    // bold search would look for text that is not shown.
    decoded.boldValues = w;
    switch (layout) {
    case OperLogLayout::Goods:
        decoded.lines = {{QStringLiteral("Name"), at(2)}, {QStringLiteral("Artikul"), at(1)}};
        break;
    case OperLogLayout::ShortNameAndName:
        decoded.lines = {{QStringLiteral("Name"), at(2)}, {QStringLiteral("ShortName"), at(1)}};
        // A currency's list goes on with the rate the change was about.
        if (w.size() >= 4) {
            const QString rate = shownNumber(at(4));
            decoded.boldValues.replace(3, rate);
            decoded.lines += {{QStringLiteral("RateDate"), at(3)}, {QStringLiteral("Rate"), rate}};
        }
        break;
    case OperLogLayout::PriceType: {
        const QString extra = shownNumber(at(2));
        if (w.size() >= 2)
            decoded.boldValues.replace(1, extra);
        decoded.lines = {{QStringLiteral("Name"), at(1)}, {QStringLiteral("Extra"), extra + u'%'}};
        break;
    }
    case OperLogLayout::Document: {
        const QString date = shownDate(at(2));
        const QString amount = shownNumber(at(4));
        // Unlike at, replace needs an index that exists, hence the size checks; place 2 is index
        // 1.
        if (w.size() >= 2)
            decoded.boldValues.replace(1, date);
        if (w.size() >= 4)
            decoded.boldValues.replace(3, amount);
        decoded.lines = {{QStringLiteral("DocNum"), at(1) + u' ' + docDateText + u' ' + date},
                         {QStringLiteral("KAgent"), at(5)},
                         {QStringLiteral("Summ"), amount + u' ' + currency}};
        break;
    }
    case OperLogLayout::TaxWaybill:
        // Date and amount are shown as stored, apart from trimming, so the untouched bold values
        // still match.
        decoded.lines = {{QStringLiteral("DocNum"), at(1) + u' ' + docDateText + u' ' + at(2)},
                         {QStringLiteral("KAgent"), at(4)},
                         {QStringLiteral("Summ"), at(3).trimmed() + u' ' + currency}};
        break;
    case OperLogLayout::Plain:
        decoded.lines = {{QStringLiteral("Name"), dataList}};
        break;
    }
    return decoded;
}

std::optional<int> LoggedDocumentPrintKind(const QString &className, const QString &opcode)
{
    if (opcode.trimmed() == u"D")
        return std::nullopt;
    return JournalPrintKind(className.trimmed());
}
