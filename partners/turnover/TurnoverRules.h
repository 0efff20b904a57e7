#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The rules of the partner turnover that need no window: what each kind of
// row does to the balance, which filter the document-type box sends, and
// when the start balance gets a row of its own.

// The wtype of a turnover row.
enum TurnoverDocType : int {
    tdWaybillIn = 1,
    tdWaybillOut = -1,
    tdPaymentIn = 2,
    tdPaymentOut = -2,
    tdReturnIn = 6,
    tdReturnOut = -6,
    tdStartBalance = -100,    // made by the dialog, id StartBalanceRowID
    tdOpeningBalance = -200,  // made by the dialog, id OpeningBalanceRowID
};
constexpr int StartBalanceRowID = -1;
constexpr int OpeningBalanceRowID = -100;

// The items of the document-type box, in its order.
enum TurnoverFilterItem : int {
    tfAll = 0,
    tfWaybillsIn = 1,
    tfWaybillsOut = 2,
    tfPaymentsIn = 3,
    tfPaymentsOut = 4,
    tfReturnsIn = 5,
};

// The conditions the turnover provider adds to its waybill part (m, alias wbl)
// and its payment part (p, alias pd); a part the item shuts off gets a kind
// that no document has.
struct TurnoverMacros
{
    QString m;
    QString p;
    bool operator==(const TurnoverMacros &) const = default;
};
TurnoverMacros turnoverMacros(int filterItem);

// The document's sum in the base currency: its sum at its rate, to cents.
double nationalAmount(double summall, double onvalue);

// What a row adds to the balance: a document its base-currency sum, with the
// sign of its kind (incoming documents raise what the user owes the partner);
// the start and opening balance rows their amount, since the opening balance
// never holds a start balance that has a row of its own.
double balanceShare(int wtype, double summall, double onvalue);

// Whether the start balance gets a row: not 0, dated after the period's
// from-bound (one dated at it or before is part of the opening balance) and
// at or before its to-bound (the end of the period's last day).
bool showsStartBalance(double startSaldo, const QDateTime &startDate, const QDateTime &fromBound,
                       const QDateTime &toBound);

// The moment whose balance (pKA_GetSaldo, at or before a moment) opens a
// period beginning at `fromBound`: just before it, so that a document dated
// at the very beginning counts in the period and not twice.
QDateTime openingBalanceMoment(const QDateTime &fromBound);
// The period's opening balance from the balance at that moment: a start
// balance dated at the beginning itself opens it too, having no row of its own.
double openingBalance(double balanceBefore, double startSaldo, const QDateTime &startDate,
                      const QDateTime &fromBound);

// The key of the row's type text in section "Common"; empty for the balance rows.
QString turnoverTypeKey(int wtype);
// The row's picture in the program's list; none for the balance rows.
std::optional<int> turnoverImage(int wtype);
// The printed form of the row's document; none for payments and the balance rows.
std::optional<int> turnoverReportKind(int wtype);
