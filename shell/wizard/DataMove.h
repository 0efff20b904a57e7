#pragma once

#include "platform/data/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class TdnSocketConnection;

// Moving data from a registered database into a newly created one: whole
// tables copied by the server, and the source's stock and money remains
// turned into opening documents of the new database.

// What the user chose to move, as the data-move page's boxes hold it.
struct MoveChoices
{
    bool warehouses = false;
    bool countries = false;
    bool measures = false;
    bool priceTypes = false;
    bool currencies = false;
    bool taxes = false;
    bool goods = false;
    bool banks = false;
    bool accountTypes = false;
    bool partners = false;
    bool partnerBalances = false;
    QDate partnerBalanceDate;
    bool chargeTypes = false;
    bool services = false;
    bool cashDesks = false;
    bool moneyRemains = false;
    QDate moneyDate;
    bool stockRemains = false;
    QDate remainsDate;
    // Stock remains become incoming waybills from their partners, else
    // opening balances.
    bool asIncomingWaybills = true;
    bool webShops = false;
};

// One server copy of whole tables from the source into the new database.
struct CopyStep
{
    QString caption;   // the language key of the box it belongs to
    QString tables;    // the server's table list, in copy order
    int copyType = 0;  // 0 all rows, 1 partners with balances on onDate, 2 own enterprises only
    QDate onDate;
    bool counts = true;  // advances the progress bar
};

// The copies that run before the remains are moved, and those after, in
// order. The own enterprises of a move without partners are copied before
// the remains, whose money rows refer to the enterprises' accounts.
QList<CopyStep> CopyStepsBeforeRemains(const MoveChoices &choices);
QList<CopyStep> CopyStepsAfterRemains(const MoveChoices &choices);
// The length of the progress bar.
int MoveStepCount(const MoveChoices &choices);

// One batch of goods on hand in the source database.
struct RemainRow
{
    QVariant kaid;  // null: no partner
    int currid = 0;
    Decimal onvalue;
    int matid = 0;
    int wid = 0;
    double remain = 0;
    QVariant price;
    double nds = 0;
    QString sn;
    QVariant producer;
    QVariant certnum;
    QVariant gtd;
    QVariant certdate;
};

// A document the stock remains become: its partner (incoming waybills
// only), currency, exact rate and positions.
struct RemainDocument
{
    QVariant kaid;
    int currid = 0;
    Decimal onvalue;
    QList<RemainRow> rows;
};

// The rows grouped into documents: one per partner (for incoming waybills),
// currency and exact rate, whatever order the rows came in; the rows of one
// document keep their order.
QList<RemainDocument> GroupRemains(const QList<RemainRow> &rows, bool byPartner);

// The total of one position: the gross sum of `remain` at `price` with tax
// rate `nds`, rounded to cents.
double RemainTotal(double remain, double price, double nds);

// Runs the move. db_Copy runs on the connection of the new database, which
// must be logged in there as the administrator, and proves the source's
// administrator by `sourceAdminPassword`; the remains are read through
// `source`, logged in on the source database (needed only when remains are
// moved). Every document is written in a transaction of its own.
class DataMove
{
public:
    // `step` is told the caption key of each step as it starts and whether
    // it counts on the progress bar.
    using StepReport = std::function<void(const QString &captionKey, bool counts)>;

    DataMove(TdnSocketConnection *source, TdnSocketConnection &target, int sourceDBID, int targetDBID,
             const QString &sourceAdminPassword);

    void setNoteText(const QString &note) { m_note = note; }
    void setTaxRate(double nds) { m_nds = nds; }

    // Empty when everything was moved, else what failed: the steps after a
    // failed one do not run, what ran before stays.
    QString run(const MoveChoices &choices, const StepReport &step);

private:
    // The parts of run, each throwing on failure.
    void copyTables(const CopyStep &step);
    void moveMoneyRemains(const QDate &onDate);
    void moveStockRemains(const QDate &onDate, bool asIncomingWaybills);
    QList<RemainRow> readRemains(const QDate &onDate);
    void writeMoneyRemain(const QDate &onDate, int saldotype, const QVariant &cashid, const QVariant &accid,
                          const QVariant &currid, const QVariant &onvalue, const QVariant &saldo);
    void writeRemainDocument(const QDate &onDate, const RemainDocument &document, bool asIncomingWaybills);
    void writePosition(const QDate &onDate, int wbillid, const RemainDocument &document, const RemainRow &row,
                       double &summAll, double &summInCurr);
    TdnSocketConnection &sourceConnection();

    TdnSocketConnection *m_source;
    TdnSocketConnection &m_target;
    int m_sourceDBID;
    int m_targetDBID;
    QString m_sourceAdminPassword;
    QString m_note;
    double m_nds = 20;
};
