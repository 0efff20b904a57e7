#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class TvtContract;

// Whether a document fits the contract it is linked to: its date, currency,
// goods, prices and quantities, and its totals against what the contract has
// left. Each mismatch is told by its own message.

// One line of a contract: a goods item with, when the contract fixes them,
// its price and its quantity, and what is left of that quantity to ship.
struct ContractLine
{
    int matid = 0;
    std::optional<double> price;
    std::optional<double> amount;
    double remain = 0;
};

struct ContractTerms
{
    QString num;
    QDateTime ondate;  // the start of validity
    QDateTime todate;  // the end of validity; null for an open contract
    int currid = 0;
    double remainingSumm = 0;   // the sum less what was shipped
    double remainingAmount = 0; // the total quantity less what was shipped
    QList<ContractLine> lines;
};

// A position of the document, as the contract sees it.
struct ContractedPosition
{
    int matid = 0;
    QString matname;
    double price = 0;
    double amount = 0;
};

struct ContractedDocument
{
    int currid = 0;
    QDateTime date; // the document's date with its time
    double summCurr = 0; // the document total in its currency, computed afresh
    QList<ContractedPosition> positions;
};

enum class ContractMismatch {
    None,
    OutOfPeriod,
    OtherCurrency,
    GoodsNotInContract,
    OtherPrice,
    AmountOverRemain, // all positions of one goods item together
    SummOverRemain,
    TotalAmountOverRemain,
    NoPositions, // refused without a message
};

struct ContractCheck
{
    ContractMismatch mismatch = ContractMismatch::None;
    int row = 0; // the position at fault, from 1, for the position mismatches

    bool fits() const { return mismatch == ContractMismatch::None; }
};

// The first mismatch of the document with the contract, in the order: period,
// currency, each position in turn (goods, price, quantity), the document
// total, the total quantity.
ContractCheck CheckByContr(const ContractTerms &contract, const ContractedDocument &document);

// The message of a mismatch in the user's language; empty where none is told.
QString ContractCheckText(const ContractCheck &check, const ContractTerms &contract,
                          const ContractedDocument &document);

// Whether the document fits the contract; when not, the user has been told
// why in an error box (an empty document is refused without one).
bool FitsContract(const ContractTerms &contract, const ContractedDocument &document);

// The terms of a loaded contract with its lines.
ContractTerms ContractTermsOf(const TvtContract &contract);
