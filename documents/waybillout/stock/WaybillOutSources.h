#pragma once

#include "documents/model/LineReservations.h"
#include "documents/rules/BatchTurn.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class DocModel;
struct GoodsPickList;
class TDataSet;
class TMemoryDataSet;
class TdnSocketConnection;
class ProgressScope;
class WaybillOutReservations;

// An extra tax of a line of the source document.
struct SourceTax
{
    int posid = 0;
    int taxid = 0;
    double onvalue = 0;  // rate, per cent
};

// The account to a customer or customer order a waybill is made from, as its
// dialog read it: its header, its customer contract, its batch rows (the
// reservations of its lines) and the extra taxes of its lines.
struct SourceDocument
{
    int wbillid = 0;
    int kaid = 0;
    QString num;
    std::optional<int> entid;
    int currid = 0;
    double onvalue = 1;
    int contractId = 0;  // 0: none
    QList<BatchTurn> turns;
    QList<SourceTax> taxes;
};

// The header values a waybill made from a source takes. The partner and the
// contract are fixed by the source; an order also fixes currency and rate.
struct WaybillOutSourceHeader
{
    int accId = 0;    // the account shipped (FInAccOut)
    int orderId = 0;  // the customer order shipped (OrderID)
    int kaid = 0;
    int contractId = 0;
    std::optional<int> entid;
    QDateTime date;
    int currid = 0;
    double rate = 1;
    QString reason;
    bool currencyFixed = false;
    // The source's rate stays through later changes of the date.
    bool rateManual = true;
    // Lines with nothing left to ship were dropped: the dialog warns of it.
    bool shippedPosExist = false;
};

// Fills an outgoing waybill from elsewhere: the chosen lines of an account to
// a customer or of a customer order (their remaining amounts, their reserved
// batches taken over), or goods and services picked from the stock view or
// the services list. The source's lines go to mdAcc, so that the save links
// the positions to them.
class WaybillOutSources
{
public:
    WaybillOutSources(DocModel &doc, TMemoryDataSet &mdAcc, WaybillOutReservations &reservations,
                      TdnSocketConnection &connection);

    // The goods lines `matIds` and service lines `svcIds` (comma lists of
    // ids, either may be empty) of the account, on the dialog's working date
    // `onDate`. Goods without batches of the account are reserved anew.
    WaybillOutSourceHeader CreateByAccOut(const SourceDocument &account, const QString &matIds, const QString &svcIds,
                                          const QDateTime &onDate);
    // The same for a customer order, whose goods are not reserved anew.
    WaybillOutSourceHeader CreateByOrderOut(const SourceDocument &order, const QString &matIds,
                                            const QString &svcIds, const QDateTime &onDate);
    // Appends the rows picked in the stock view (goods) or the services list,
    // each goods position reserved on its batches without a question.
    void FillMatsFromWMat(TDataSet &source, bool services, const PickTarget &target);
    // The same for the lines of a pick list, services unless they are goods.
    void FillMatsFromWMat(const GoodsPickList &picked, const PickTarget &target);

    // What is left to ship of the source line of position `posId`; none when
    // the position ships no line.
    static std::optional<double> AccRestAmount(const TDataSet &mdAcc, int posId);

private:
    enum class SourceKind { Account, Order };
    WaybillOutSourceHeader create(SourceKind kind, const SourceDocument &source, const QString &matIds,
                                  const QString &svcIds, const QDateTime &onDate);
    void readLines(const SourceDocument &source, const QString &matIds, const QString &svcIds);
    void takeSourceTurns(const SourceDocument &source);
    bool shipRemains(SourceKind kind);
    void takeTaxes(const QList<SourceTax> &taxes);
    void takeFullPrices();
    void appendPicked(TDataSet &picked, bool services, const PickTarget &target, ProgressScope &progress);

    DocModel &m_doc;
    TMemoryDataSet &m_acc;
    WaybillOutReservations &m_reservations;
    TdnSocketConnection &m_connection;
};
