/*
 * Compares a document with the contract it is linked to and reports the first thing that does not
 * fit. ContractTermsOf turns a loaded contract into plain ContractTerms, CheckByContr tests the
 * document against them, and ContractCheckText words the result. FitsContract joins the last two
 * and shows the message. The checks change neither the terms nor the document, so the remainders
 * must be current when the terms are read.
 */
#include "documents/rules/ContractCheck.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "core/objects/vtContract.h"
#include "core/rules/Rounding.h"
#include "platform/data/TField.h"

#include <QHash>
#include <QLocale>

namespace {

constexpr int MoneyDigits = -2;
// Finer than any quantity precision of the profile.
constexpr int AmountDigits = -6;

// Both sides are rounded before they are compared, so a binary remainder does not count as an
// excess. With two decimals, 100.004 against 100 is not above, while 100.01 is.
bool isAbove(double value, double limit, int digits)
{
    return RoundToDigits(digits, value) > RoundToDigits(digits, limit);
}

// Both ends of the period belong to it, and the time of day takes part in the comparison. Without
// a valid todate only the start is tested.
bool isOutOfPeriod(const ContractTerms &contract, const QDateTime &date)
{
    return contract.ondate > date || (contract.todate.isValid() && date > contract.todate);
}

const ContractLine *lineOf(const ContractTerms &contract, int matid)
{
    for (const ContractLine &line : contract.lines) {
        if (line.matid == matid)
            return &line;
    }
    return nullptr;
}

// The first position that does not fit its contract line. The quantities of
// one goods item add up over the positions before the remainder is compared,
// so that splitting a quantity over several rows cannot pass it.
ContractCheck checkPositions(const ContractTerms &contract, const ContractedDocument &document)
{
    QHash<int, double> amountOfGoods;
    for (int index = 0; index < document.positions.size(); ++index) {
        const ContractedPosition &position = document.positions.at(index);
        const int row = index + 1;
        const ContractLine *line = lineOf(contract, position.matid);
        if (!line)
            return {ContractMismatch::GoodsNotInContract, row};
        // An empty price means the contract leaves it open, so any price passes. A fixed one must
        // match after both are rounded to PriceDecimals.
        if (line->price && RoundToDigits(PriceDecimals, position.price) != RoundToDigits(PriceDecimals, *line->price))
            return {ContractMismatch::OtherPrice, row};
        // The first access to a matid creates its entry at 0, and the reference then updates the
        // running sum in the hash itself.
        double &amount = amountOfGoods[position.matid];
        amount += position.amount;
        // The row reported is the one where the running sum passes the remainder: with 10 left,
        // rows of 6 and 5 reach 11 at row 2. Goods without a fixed amount are limited only by the
        // contract totals.
        if (line->amount && isAbove(amount, line->remain, AmountDigits))
            return {ContractMismatch::AmountOverRemain, row};
    }
    return {};
}

double totalAmount(const ContractedDocument &document)
{
    double total = 0;
    for (const ContractedPosition &position : document.positions)
        total += position.amount;
    return total;
}

QString dateText(const QDateTime &date)
{
    return date.isValid() ? QLocale().toString(date.date(), QLocale::ShortFormat) : QStringLiteral("…");
}

QString text(const char *key)
{
    return GetLangText(QStringLiteral("fmContr"), QString::fromLatin1(key));
}

// A contract value of 0 fixes nothing, as a missing one.
std::optional<double> fixedValue(const TField &field)
{
    if (field.isNull() || field.asFloat() == 0)
        return std::nullopt;
    return field.asFloat();
}

} // namespace

ContractCheck CheckByContr(const ContractTerms &contract, const ContractedDocument &document)
{
    if (isOutOfPeriod(contract, document.date))
        return {ContractMismatch::OutOfPeriod};
    if (document.currid != contract.currid)
        return {ContractMismatch::OtherCurrency};
    if (const ContractCheck positions = checkPositions(contract, document); !positions.fits())
        return positions;
    // An empty document passes checkPositions, so it has to be caught here. Coming after period
    // and currency, it still lets those two mismatches be told with their message.
    if (document.positions.isEmpty())
        return {ContractMismatch::NoPositions};
    if (isAbove(document.summCurr, contract.remainingSumm, MoneyDigits))
        return {ContractMismatch::SummOverRemain};
    if (isAbove(totalAmount(document), contract.remainingAmount, AmountDigits))
        return {ContractMismatch::TotalAmountOverRemain};
    return {};
}

QString ContractCheckText(const ContractCheck &check, const ContractTerms &contract,
                          const ContractedDocument &document)
{
    // Kept as a lambda so that the position is looked up only for mismatches that carry a row; for
    // the others row is 0 and the index would be -1. The document must be the one the check was
    // made on.
    const auto rowText = [&] {
        const ContractedPosition &position = document.positions.at(check.row - 1);
        // Passing both values to one arg call fills the places in a single pass, so a percent sign
        // with a digit inside matname is not taken for a place to fill.
        return QStringLiteral("%1. %2").arg(QString::number(check.row), position.matname);
    };
    switch (check.mismatch) {
    case ContractMismatch::OutOfPeriod:
        return text("CheckErr7").arg(contract.num, dateText(contract.ondate), dateText(contract.todate));
    case ContractMismatch::OtherCurrency:
        return text("CheckErrCurr").arg(contract.num);
    case ContractMismatch::GoodsNotInContract:
        return text("CheckErr1").arg(contract.num, rowText());
    case ContractMismatch::OtherPrice:
        return text("CheckErr2").arg(rowText(), contract.num);
    case ContractMismatch::AmountOverRemain:
        return text("CheckErr3").arg(rowText(), contract.num);
    case ContractMismatch::SummOverRemain:
        return text("CheckErr4").arg(contract.num);
    case ContractMismatch::TotalAmountOverRemain:
        return text("CheckErr5").arg(contract.num);
    case ContractMismatch::None:
    case ContractMismatch::NoPositions:
        // Both cases end in the empty text, which FitsContract takes as the sign to show no box.
        break;
    }
    return {};
}

bool FitsContract(const ContractTerms &contract, const ContractedDocument &document)
{
    const ContractCheck check = CheckByContr(contract, document);
    if (const QString text = ContractCheckText(check, contract, document); !text.isEmpty())
        ShowMessageDlg(text, mdkError, mdbOk);
    // The answer comes from the check and not from the text, so a document without positions is
    // refused although nothing was shown.
    return check.fits();
}

ContractTerms ContractTermsOf(const TvtContract &contract)
{
    const TvtContract::Values &values = contract.values();
    ContractTerms terms{.num = values.num,
                        .ondate = values.ondate,
                        .todate = values.todate,
                        .currid = values.currid,
                        .remainingSumm = values.remainingSumm.toDouble(),
                        .remainingAmount = values.remainingAmount,
                        .lines = {}};
    const TdnClientDataSet &lines = *contract.Details();
    for (int row = 0; row < lines.recordCount(); ++row) {
        // A new reader is made for each row and has to be in place before the fields below are
        // read.
        const TDataSet::RowReader reader(lines, row);
        terms.lines.append({.matid = lines.fieldByName(u"matid")->asInteger(),
                            .price = fixedValue(*lines.fieldByName(u"price")),
                            .amount = fixedValue(*lines.fieldByName(u"amount")),
                            .remain = lines.fieldByName(u"remain")->asFloat()});
    }
    return terms;
}
