/*
 * Prices of goods come from two sources here: queries to the server's providers, and arithmetic on
 * a local dataset of price types. The provider lookups fall into two groups: some log a failure
 * and answer 0, the others let the exception reach the caller, so a 0 does not mean the same
 * everywhere. The local path starts in CalcPriceFields, which splits a row's text into triples;
 * each one becomes a cell text, going through CalcPercentPrice and the chain of parents when the
 * price must be computed. Failures on that path are exceptions caught per triple, so one bad price
 * type does not stop the others. The session profile decides which proposal is made, whether
 * computed prices are shown and how quantities are rounded.
 */
#include "core/rules/Prices.h"

#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/rules/Rounding.h"
#include "core/session/ProfileValues.h"
#include "platform/data/DataError.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

double floatOf(const TDataSet &dataSet, QStringView field)
{
    return dataSet.fieldByName(field)->asFloat();
}

// The lookups that answer 0 rather than fail still leave a trace of why.
double noPriceAfter(const QString &routine, const std::exception &e)
{
    WriteToLog(QStringLiteral("! %1: %2").arg(routine, QString::fromUtf8(e.what())));
    return 0;
}

// A chain of price types that runs in a circle for the goods has no price: an
// error, told apart from a price that is not set.
void refusePriceCycle(const TDataSet &price, int matID, int ptypeID)
{
    // An empty answer has no row to read the flag from; it passes here, and the callers treat it
    // as no price.
    if (!price.isEmpty() && price.fieldByName(u"cycle")->asInteger() == 1)
        throw EDatabaseError(
            QStringLiteral("the price types of goods %1 form a cycle from price type %2").arg(matID).arg(ptypeID));
}

// The proposal from the price of the profile's price type, converted into currID.
double priceTypeProposal(TdnSocketConnection &connection, int matID, int currID, const QDate &date, double nds,
                         double basePrice, double rate)
{
    const ProfileValues &profile = Profile();
    const std::unique_ptr<TdnClientDataSet> price = OpenProvider(connection, QStringLiteral("pWayBill_GetDefPrice"),
                                                                 {{QStringLiteral("matid"), matID},
                                                                  {QStringLiteral("ptypeid"), profile.WBInPriceType},
                                                                  {QStringLiteral("ondate"), date},
                                                                  {QStringLiteral("price"), basePrice}});
    refusePriceCycle(*price, matID, profile.WBInPriceType);
    if (price->isEmpty())
        return 0;
    double proposal = RoundToDigits(PriceDecimals, floatOf(*price, u"extra"));
    // A price that does not include the tax gets it added before conversion: 100 with nds 20
    // becomes 120.
    if (price->fieldByName(u"withnds")->asInteger() != 1)
        proposal = AddPercent(proposal, nds);
    // A positive rate from the caller saves the lookup. The rate is base currency per unit, hence
    // the division: 120 at rate 40 proposes 3. Without a usable rate the answer is 0, which also
    // avoids dividing by zero.
    const double docRate = rate > 0 ? rate : GetCurrencyRateEx(connection, currID, date);
    return docRate > 0 ? proposal / docRate : 0;
}

// The proposal from the last incoming price, converted into currID.
double lastIncomingProposal(TdnSocketConnection &connection, int matID, int currID, const QDate &date)
{
    const std::unique_ptr<TdnClientDataSet> last =
        OpenProvider(connection, QStringLiteral("pWaybill_GetLastPrice"),
                     {{QStringLiteral("matid"), matID}, {QStringLiteral("ondate"), date}});
    if (last->isEmpty())
        return 0;
    // NoRate is a marker and not a factor, so it must be tested before the multiplication.
    const double factor = CurrToCurr(connection, last->fieldByName(u"currid")->asInteger(), currID, date);
    return factor == NoRate ? 0 : factor * floatOf(*last, u"price");
}

// Stored price types with a parent mean a discount from it by any code but 2.
int methodOf(int extraType, int parentPTypeID)
{
    // Without a parent the code is kept as stored. With one, codes 0, 1 and 3 all become the
    // discount, so 0 means a mark-up on the base price only for a type that has no parent.
    if (parentPTypeID < 1)
        return extraType;
    return extraType == ptMarkUpOnParent ? ptMarkUpOnParent : ptDiscountFromParent;
}

// One price type's way to its price: a method, the parent it starts from, its percent.
struct PriceRule
{
    // A PriceTypeExtraType code that has already gone through methodOf, so a stored 0 with a
    // parent appears here as ptDiscountFromParent.
    int method;
    // Followed only while isDerived holds for the rule.
    int parent;
    double percent;
};

bool isDerived(const PriceRule &rule)
{
    // These two methods need the parent's price first and keep the walk in percentPrice going; any
    // other code ends it.
    return rule.method == ptMarkUpOnParent || rule.method == ptDiscountFromParent;
}

// Looked up without moving the cursor, which a list may be showing.
std::optional<PriceRule> ruleOfPriceType(const TDataSet &priceTypes, int ptypeID)
{
    const QString key = QStringLiteral("ptypeid");
    const QVariantList value{ptypeID};
    // Looking up the key itself tells a missing row from a row whose other columns are null.
    if (priceTypes.lookup(key, value, key).isNull())
        return std::nullopt;
    // A null parent converts to 0, which methodOf reads as having no parent.
    const int parent = priceTypes.lookup(key, value, QStringLiteral("pptypeid")).toInt();
    return PriceRule{methodOf(priceTypes.lookup(key, value, QStringLiteral("extratype")).toInt(), parent), parent,
                     priceTypes.lookup(key, value, QStringLiteral("onvalue")).toDouble()};
}

// Climbs from the asked rule to the first one that is not derived, collecting the steps, then
// prices that root and applies the steps back down. With base price 200, a root marked up by 25
// gives 250, and a child with a 10 percent discount from it gives 225. No value is returned for a
// cycle, a missing parent or an unknown root method.
std::optional<double> percentPrice(const TDataSet &priceTypes, PriceRule rule, double basePrice)
{
    std::vector<PriceRule> derivedSteps;
    QSet<int> visited;
    while (isDerived(rule)) {
        derivedSteps.push_back(rule);
        // The set holds the parents followed so far, since the starting rule comes without its own
        // id. For A from B and B from A it collects B, then A, and stops when B comes up again.
        // Without this test the loop would not end.
        if (visited.contains(rule.parent)) {
            WriteToLog(QStringLiteral("! CalcPercentPrice: price types derive from each other in a cycle at %1")
                           .arg(rule.parent));
            return std::nullopt;
        }
        visited.insert(rule.parent);
        const std::optional<PriceRule> parent = ruleOfPriceType(priceTypes, rule.parent);
        if (!parent)
            return std::nullopt;
        rule = *parent;
    }
    double price = 0;
    if (rule.method == ptMarkUpOnBasePrice)
        price = basePrice / 100 * (rule.percent + 100);
    else if (rule.method == ptBasePrice)
        price = basePrice;
    else
        return std::nullopt;
    // The last collected step is the one nearest the root, so reverse order gives each step its
    // parent's finished price.
    for (auto step = derivedSteps.rbegin(); step != derivedSteps.rend(); ++step)
        price = price / 100 * (step->method == ptMarkUpOnParent ? 100 + step->percent : 100 - step->percent);
    return price;
}

// One "id;value;third" group. The third part decides what the value means: empty, a percent on the
// average price; starting with "PPTYPE:", a percent applied to a parent price type; anything else,
// a ready price in the currency named there.
struct PriceTriple
{
    QString id;
    QString value;
    QString third;
};

// What the PT and CurrPT fields of one price type show.
struct PriceCell
{
    QString text;
    QString currency;
};

// Reads stored text with a decimal point whatever the user's locale is. Group separators are
// refused, so "1,234" throws instead of passing as 1234; blank text throws too.
double numberOf(const QString &text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    if (!ok)
        throw std::invalid_argument("not a number: " + text.toStdString());
    return value;
}

// Turns the NoPrice marker into an exception, so that -1 is not formatted as if it were a price.
// Computed prices are rounded to cents.
double computedPrice(TDataSet &priceTypes, int extraType, int parentPTypeID, double percent, double avgPrice)
{
    const double price = CalcPercentPrice(priceTypes, extraType, parentPTypeID, percent, avgPrice);
    if (price == NoPrice)
        throw std::invalid_argument("no price from the price types");
    return RoundToDigits(-2, price);
}

// The rule is "extratype/parent". "0/3" with percent 10 gives code 0 and parent 3, which
// CalcPercentPrice reads as 10 percent below price type 3. No value means that the profile hides
// computed prices; malformed text throws.
std::optional<double> derivedPrice(const QString &rule, double percent, TDataSet &priceTypes, double avgPrice)
{
    const qsizetype slash = rule.indexOf(u'/');
    if (slash < 0)
        throw std::invalid_argument("no parent in " + rule.toStdString());
    bool extraOk = false;
    bool parentOk = false;
    const int extraType = rule.first(slash).trimmed().toInt(&extraOk);
    const int parentPTypeID = rule.mid(slash + 1).trimmed().toInt(&parentOk);
    if (!extraOk || !parentOk)
        throw std::invalid_argument("not a price rule: " + rule.toStdString());
    if (!Profile().ShowPrices)
        return std::nullopt;
    return computedPrice(priceTypes, extraType, parentPTypeID, percent, avgPrice);
}

// Throws when the triple gives no price.
PriceCell priceCellOf(const PriceTriple &triple, TDataSet &priceTypes, double avgPrice)
{
    static const QString derivedMark = QStringLiteral("PPTYPE:");
    const ProfileValues &profile = Profile();
    const double value = numberOf(triple.value);
    std::optional<double> price;
    QString currency;
    if (triple.third.startsWith(derivedMark)) {
        price = derivedPrice(triple.third.mid(derivedMark.size()), value, priceTypes, avgPrice);
    } else if (!triple.third.isEmpty()) {
        // A stated price does not depend on ShowPrices; only the two computed cases do.
        price = RoundToDigits(-5, value);
        currency = triple.third;
    } else if (profile.ShowPrices) {
        price = computedPrice(priceTypes, ptMarkUpOnBasePrice, 0, value, avgPrice);
    }
    // Reached without a price only when ShowPrices is off. The exception leaves both fields of the
    // triple cleared and makes the whole fill report false.
    if (!price)
        throw std::invalid_argument("prices are not shown");
    QString text = formatNumber(RoundToDigits(-5, *price), QStringLiteral(",0.00"));
    // The base currency is left out of the price text, but the currency field still receives it.
    // Computed prices carry no currency name at all.
    if (!currency.isEmpty() && currency.compare(profile.BaseCurrShortName, Qt::CaseInsensitive) != 0)
        text += u' ' + currency;
    return {text, currency};
}

// Handles each triple on its own and answers false if at least one failed. The dataset must
// already accept changes to its fields; CalcPriceFields sees to that.
bool fillPriceFields(TDataSet &dataSet, TDataSet &priceTypes, const QStringList &parts, const QString &prices,
                     double avgPrice)
{
    bool filled = true;
    QSet<QString> done;
    // The bound skips an incomplete group at the end, such as the single empty part left by a
    // trailing ";".
    for (qsizetype i = 0; i + 2 < parts.size(); i += 3) {
        const PriceTriple triple{parts[i], parts[i + 1], parts[i + 2]};
        if (triple.id.isEmpty())
            break;
        // The first triple of an id wins, even if it failed, because the id is recorded before the
        // attempt.
        if (done.contains(triple.id))
            continue;
        done.insert(triple.id);
        try {
            TField *price = dataSet.fieldByName(QStringLiteral("PT") + triple.id);
            TField *currency = dataSet.fieldByName(QStringLiteral("CurrPT") + triple.id);
            // Cleared before the price is worked out, so a triple that fails shows blanks and not
            // values from an earlier fill.
            price->clear();
            currency->clear();
            const PriceCell cell = priceCellOf(triple, priceTypes, avgPrice);
            price->setAsString(cell.text);
            currency->setAsString(cell.currency);
        } catch (const std::exception &) {
            TraceMsg(QStringLiteral("! CalcPriceFields: Exception on price type %1 at \"%2\"").arg(triple.id, prices));
            filled = false;
        }
    }
    return filled;
}

} // namespace

QString formatNumber(double value, const QString &format)
{
    const qsizetype point = format.indexOf(u'.');
    const QStringView decimalsPart = point < 0 ? QStringView() : QStringView(format).mid(point + 1);
    const int shown = int(decimalsPart.count(u'0'));
    // RoundToDigits leaves a value unrounded beyond MaxRoundDigits, so the number of decimals is
    // capped there.
    const int decimals = std::min(shown + int(decimalsPart.count(u'#')), MaxRoundDigits);
    QLocale locale;
    locale.setNumberOptions(format.contains(u',') ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    // Rounding first makes the text follow the decimal rules of RoundToEx: 1.005 with two decimals
    // shows 1.01, while its binary value lies slightly below the half.
    const double rounded = RoundToDigits(-decimals, value);
    // A negative zero comes back from the rounding unchanged; replacing it keeps a minus sign off
    // a zero.
    QString text = locale.toString(rounded == 0 ? 0.0 : rounded, 'f', decimals);
    // Optional digits are dropped while they are trailing zeros.
    const QString zero = locale.zeroDigit();
    // The counter covers only the # places, so zeros demanded by the format stay.
    for (int optional = decimals - shown; optional > 0 && text.endsWith(zero); --optional)
        text.chop(zero.size());
    // With "0.##", 5 is cut from 5.00 down to a bare point, which goes as well.
    if (text.endsWith(locale.decimalPoint()))
        text.chop(locale.decimalPoint().size());
    return text;
}

// The server's figure is returned unrounded, unlike in GetDefPriceOut.
double GetMatExtra(TdnSocketConnection &connection, int matID, int ptypeID, const QDate &date, double price)
{
    const std::unique_ptr<TdnClientDataSet> extra = OpenProvider(connection, QStringLiteral("pWaybill_Get_Mat_Extra"),
                                                                 {{QStringLiteral("matid"), matID},
                                                                  {QStringLiteral("ptypeid"), ptypeID},
                                                                  {QStringLiteral("ondate"), date},
                                                                  {QStringLiteral("price"), price}});
    refusePriceCycle(*extra, matID, ptypeID);
    return extra->isEmpty() ? 0 : floatOf(*extra, u"extra");
}

double GetDefPriceOut(TdnSocketConnection &connection, int matID, int ptypeID, double price, const QDate &date,
                      double rate, bool &withVAT, int currID)
{
    try {
        const std::unique_ptr<TdnClientDataSet> defPrice =
            OpenProvider(connection, QStringLiteral("pWayBill_GetDefPrice"),
                         {{QStringLiteral("MatId"), matID},
                          {QStringLiteral("PTypeId"), ptypeID},
                          {QStringLiteral("ondate"), date},
                          {QStringLiteral("price"), price},
                          {QStringLiteral("onvalue"), rate},
                          {QStringLiteral("currid"), currID}});
        // Thrown inside the try block, so a cycle is logged and answered with 0 here, whereas
        // GetMatExtra passes it on.
        refusePriceCycle(*defPrice, matID, ptypeID);
        if (defPrice->isEmpty())
            return 0;
        withVAT = defPrice->fieldByName(u"withnds")->asInteger() == 1;
        return RoundToDigits(PriceDecimals, floatOf(*defPrice, u"extra"));
    } catch (const std::exception &e) {
        return noPriceAfter(QStringLiteral("GetDefPriceOut"), e);
    }
}

double GetDefPriceIn(TdnSocketConnection &connection, int matID, int currID, const QDate &date, double nds,
                     double basePrice, double rate)
{
    const ProfileValues &profile = Profile();
    // With automatic prices off, the server is not asked at all.
    if (!profile.WBInAutoPrice)
        return 0;
    // Only the price type branch uses nds, basePrice and rate; the last incoming price is
    // converted by the currencies' own rates on the date.
    const double proposal = profile.WBInAutoPriceType != 0
                                ? priceTypeProposal(connection, matID, currID, date, nds, basePrice, rate)
                                : lastIncomingProposal(connection, matID, currID, date);
    return RoundToDigits(PriceDecimals, proposal);
}

double GetLastOutPrice(TdnSocketConnection &connection, int matID, int kaID, double rate, const QDate &date)
{
    try {
        const std::unique_ptr<TdnClientDataSet> last = OpenProvider(
            connection, QStringLiteral("pWaybill_GetLastOutPrice"),
            {{QStringLiteral("matid"), matID}, {QStringLiteral("kaid"), kaID}, {QStringLiteral("ondate"), date}});
        if (last->isEmpty() || rate <= 0)
            return 0;
        const double saleRate = GetCurrencyRateEx(connection, last->fieldByName(u"currid")->asInteger(), date);
        if (saleRate <= 0)
            return 0;
        // Goes through the base currency: a sale at 10 with rate 40 is 400, which at a document
        // rate of 50 gives 8. Both rates were checked to be positive above.
        return RoundToDigits(PriceDecimals, saleRate * floatOf(*last, u"price") / rate);
    } catch (const std::exception &e) {
        return noPriceAfter(QStringLiteral("GetLastOutPrice"), e);
    }
}

std::optional<double> GoodsVATRate(TdnSocketConnection &connection, int matID)
{
    constexpr double NotSubjectToVAT = -1;
    const auto rule = OpenProvider(connection, QStringLiteral("pMaterials_GetNDS"), {{QStringLiteral("matid"), matID}});
    const TField *nds = rule->fieldByName(u"nds");
    // An absent rule and a null rate both mean that no rule applies, which the caller can tell
    // from a rate of 0.
    if (rule->isEmpty() || nds->isNull())
        return std::nullopt;
    return nds->asFloat() == NotSubjectToVAT ? 0 : nds->asFloat();
}

double GetDiscount(TdnSocketConnection &connection, int matID, int kaID)
{
    if (matID == 0)
        return 0;
    try {
        const std::unique_ptr<TdnClientDataSet> discount =
            OpenProvider(connection, QStringLiteral("pWayBill_GetDiscount"),
                         {{QStringLiteral("MatId"), matID}, {QStringLiteral("kaId"), kaID}});
        // Read by position, so the discount must stay the first column of the provider's answer.
        return discount->isEmpty() ? 0 : discount->field(0)->asFloat();
    } catch (const std::exception &e) {
        return noPriceAfter(QStringLiteral("GetDiscount"), e);
    }
}

int GetDefPriceType(TdnSocketConnection &connection)
{
    const std::unique_ptr<TdnClientDataSet> priceType = OpenProvider(connection, QStringLiteral("pPriceTypes_GetDef"));
    return priceType->isEmpty() ? 0 : priceType->fieldByName(u"ptypeid")->asInteger();
}

void GetMatPrices(TdnSocketConnection &connection, int matID, MatPrices &prices)
{
    if (matID == 0)
        return;
    // LastInPrice is left out on purpose of this reset and keeps its old value when no row comes
    // back. The rest is zeroed before the call, so figures of another item do not survive a
    // failure.
    prices.MinPrice = prices.MaxPrice = prices.AvgPrice = prices.Remain = prices.Reserved = 0;
    const std::unique_ptr<TdnClientDataSet> incoming =
        OpenProvider(connection, QStringLiteral("pWayBill_PriceIn"),
                     {{QStringLiteral("MatId"), matID}, {QStringLiteral("ondate"), MaxDate()}});
    if (!incoming->isEmpty()) {
        // Used directly as the power of ten for RoundToDigits, so -3 keeps three decimals.
        const int quantityDigits = Profile().MatPrecision;
        prices.MinPrice = floatOf(*incoming, u"minprice");
        prices.MaxPrice = floatOf(*incoming, u"maxprice");
        prices.AvgPrice = floatOf(*incoming, u"avgprice");
        // The last price is multiplied by the rate in the same row to bring it to the base
        // currency, like the other prices.
        prices.LastInPrice = floatOf(*incoming, u"lastinprice") * floatOf(*incoming, u"onvalue");
        prices.Remain = RoundToDigits(quantityDigits, floatOf(*incoming, u"remain"));
        prices.Reserved = RoundToDigits(quantityDigits, floatOf(*incoming, u"rsv"));
    }
}

double CalcPercentPrice(TDataSet &priceTypes, int extraType, int parentPTypeID, double percent, double basePrice)
{
    try {
        // The dataset is opened on first use and stays open for later calls. Only a failure to
        // open is turned into NoPrice; an exception from the lookups further down reaches the
        // caller.
        if (!priceTypes.isActive())
            priceTypes.open();
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! CalcPercentPrice: %1").arg(QString::fromUtf8(e.what())));
        return NoPrice;
    }
    const PriceRule rule{methodOf(extraType, parentPTypeID), parentPTypeID, percent};
    return percentPrice(priceTypes, rule, basePrice).value_or(NoPrice);
}

bool CalcPriceFields(TDataSet &dataSet, TDataSet &priceTypes)
{
    // Declared outside the try block so that the handler can log the text.
    QString prices;
    bool editStarted = false;
    try {
        prices = dataSet.fieldByName(u"prices")->asString();
        QStringList parts = prices.split(u';');
        if (parts.size() < 3) {
            WriteToLog(QStringLiteral("! CalcPriceFields: invalid priceType string: \"%1\"").arg(prices));
            return false;
        }
        // The id becomes part of a field name and the third part is compared by its beginning, so
        // stray spaces would break both.
        for (QString &part : parts)
            part = part.trimmed();
        const double avgPrice = floatOf(dataSet, u"avgprice");
        // Only a row found in Browse is put into edit and posted here. If the caller is already
        // editing or inserting, the changes stay pending for the caller to post or cancel.
        editStarted = dataSet.state() == TDataSetState::Browse;
        if (editStarted)
            dataSet.edit();
        const bool filled = fillPriceFields(dataSet, priceTypes, parts, prices, avgPrice);
        // Posted even when some triples failed, so that the good ones are kept.
        if (editStarted)
            dataSet.post();
        return filled;
    } catch (const std::exception &e) {
        // Cancels only an edit begun here, and only if it is still open: edit() itself may have
        // failed, or the row may already have left the Edit state.
        if (editStarted && dataSet.state() == TDataSetState::Edit)
            dataSet.cancel();
        WriteToLog(QStringLiteral("! CalcPriceFields: %1 at \"%2\"").arg(QString::fromUtf8(e.what()), prices));
        return false;
    }
}
