#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class IPickCaller;
class TdnSocketConnection;

// Business partners and the money they owe, and the dates of documents.
// Provider calls run on temporary datasets of the connection given. Server
// errors reach the caller unchanged.

// Whether the operation log is on: open log lists are refreshed after a
// recalculation. On at start; the settings dialog switches it.
bool OperLogEnabled();
void SetOperLogEnabled(bool enabled);

// Which name KAName answers.
enum KANameMode { knmShort = 0, knmFull = 1 };
// The short name (knmShort) or the full name, else the short one (knmFull), of
// partner `kaID`, and its price type in priceTypeID. An unknown partner gives
// an empty name and leaves priceTypeID; another mode leaves both.
void KAName(TdnSocketConnection &connection, int kaID, int &priceTypeID, int mode, QString &name);

// One line of an address: "<postindex>, " when there is one, then " <part>, "
// for each of country, district and city that is given, then " <address>",
// without the blanks at either end.
QString addressLine(const QString &postIndex, const QString &country, const QString &district, const QString &city,
                    const QString &address);
// The address of kind `addrType` (0 legal, 1 actual) of partner `kaID` as one
// line; empty when the partner has none of that kind.
QString GetKAAddrEx(TdnSocketConnection &connection, int kaID, int addrType);

// The names of the partner's contact persons, in the order they were entered,
// for a combo box of the document editors.
QStringList GetKAPersons(TdnSocketConnection &connection, int kaID);

// Rebuilds partner `kaID`'s balance from `fromDate` on, inside the caller's
// transaction when there is one. With showProgress the shell's progress
// window shows `caption` meanwhile, and open partner lists (and the operation
// log's, when on) are refreshed afterwards. A failure rolls the transaction
// back and reaches the caller.
void DoRecalcKASaldo(TdnSocketConnection &connection, int kaID, const QString &caption, bool showProgress,
                     const QDateTime &fromDate);
// Contract and discount-card figures follow their documents in the database;
// these ask the server to bring them up to date all the same.
void DoRecalcContract(TdnSocketConnection &connection, int docID);
void DoRecalcDC(TdnSocketConnection &connection, int cardID);
void DoRecalcDCByWB(TdnSocketConnection &connection, int wbillID);

// Whether a payment of `sum` in currency `currID` on `date` may go ahead: when
// the money check is on and the own bank account `accountID` (cashless) or the
// cash desk `cashDeskID` holds less, the user is asked.
bool CheckMoneyDlg(TdnSocketConnection &connection, bool cashless, int accountID, double sum, int currID,
                   int cashDeskID, const QDateTime &date);

// Whether a document dated `date` needs the user's confirmation: when its day
// comes after `today` (the hour a document of today carries does not count).
bool isFutureDocDate(const QDateTime &date, const QDate &today);
// True unless the document is dated in the future and the user does not confirm it.
bool CheckDocDate(const QDateTime &date);

// The first and last dates of posted documents; today when there are none.
QDateTime GetMaxDocDate(TdnSocketConnection &connection);
QDateTime GetMinDocDate(TdnSocketConnection &connection);
// The later (latest) or earlier of the waybills' and the payments' extreme
// date, whichever exists; `today` when neither does.
QDateTime mergeDocDates(const std::optional<QDateTime> &waybills, const std::optional<QDateTime> &payments,
                        bool latest, const QDateTime &today);

// The orders-information dialog of a contractor, which the sales documents provide.
class IOrdersInfoDialog
{
public:
    virtual ~IOrdersInfoDialog() = default;
    virtual void SetParentName(const QString &parentName) = 0;
    virtual void SetKAID(int kaID) = 0;
    // 16 supplier orders, -16 customer orders.
    virtual void SetDocType(int docType) = 0;
    virtual void SetOnDate(const QDateTime &date) = 0;
    virtual int showModal() = 0;
};
// Makes the dialog, without an owner.
using OrdersInfoDialogClass = std::function<std::unique_ptr<IOrdersInfoDialog>()>;
void SetOrdersInfoDialogClass(OrdersInfoDialogClass dialogClass);
// Whether a dialog class is set, i.e. the orders information is in this build.
bool OrdersInfoAvailable();

// Shows the orders of partner `kaID` on `onDate`, of kind `docType` (0: both
// kinds). Throws std::logic_error when no dialog class is set.
void ShowOrdersInfo(int kaID, int docType, const QDateTime &onDate);
// Opens the finances as a picker standing on record `id`.
void ShowFinance(IPickCaller *owner, int id, const QDateTime &date);
// The list frame class ShowFinance opens; its commands are off while the
// build has no such list.
QString FinancesListClass();
