#pragma once

#include "documents/save/ProviderRows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class DocModel;
struct DocPos;
class TdnSocketConnection;

// The origin papers, warranty period and discount card of a goods position.
struct PositionProperties
{
    QString producer{};
    QString certnum{};
    QString gtd{};
    QDateTime certdate{};
    std::optional<int> warrantyperiod{};
    std::optional<int> warrantyperiodtype{};
    std::optional<int> cardid{};

    static PositionProperties of(const DocPos &pos);
    bool isEmpty() const;
    // The rows of pWaybillDetAP_Ins, and these properties of position `posid`
    // added to them when there are any.
    static ProviderRows rows();
    void addTo(ProviderRows &rows, int posid) const;
    bool operator==(const PositionProperties &) const = default;
};

// One goods position as its document stores it, with what hangs on it.
struct GoodsRow
{
    std::optional<int> storedId{};        // the id it keeps; none: a new position
    int matid = 0;
    int wid = 0;
    double amount = 0;
    std::optional<double> onvalue{};
    std::optional<double> price{};
    std::optional<double> baseprice{};    // an incoming position's price before spread services
    std::optional<double> discount{};
    std::optional<double> nds{};
    std::optional<int> currid{};
    QDateTime ondate{};                   // none while invalid
    std::optional<int> ptypeid{};
    int num = 0;
    std::optional<double> total{};
    int checked = 0;                      // an inventory position's mark
    QString sn{};                         // its serial numbers, in one text
    PositionProperties properties{};
    QList<std::pair<int, double>> taxes{};  // further taxes: tax id and rate

    // Goods position `pos` as it stands, numbered `num`, its amount rounded
    // to `amountDigits`; a document changes what it stores otherwise.
    static GoodsRow of(const DocPos &pos, int num, int amountDigits);
    // The current goods line of `model` the same way, numbered by its row,
    // with the rates of its further taxes.
    static GoodsRow ofLine(const DocModel &model, int amountDigits);
};

// One service position as its document stores it.
struct ServiceRow
{
    std::optional<int> storedId{};        // the id it keeps; none: a new position
    int svcid = 0;
    double amount = 0;
    double price = 0;
    double norm = 0;
    double discount = 0;
    double nds = 0;
    int currid = 0;
    int num = 0;
    std::optional<int> personid{};
    bool spreadsOverGoods = false;        // an incoming waybill's service added to the goods prices

    // Service position `pos`, numbered `num`, in the document currency
    // `currid`, its amount rounded to `amountDigits`.
    static ServiceRow of(const DocPos &pos, int num, int currid, int amountDigits);
};

// The one writer of a document's positions: the goods, their serial numbers,
// properties and further taxes, and the services, each as one list of rows
// per provider (one packet, not a call per row), inside the caller's client
// transaction. The keys of new positions and of serial numbers are taken
// before it, and the rows written go in the order they were added.
class PositionRows
{
public:
    // The providers the positions go through: of most documents, of an
    // incoming waybill (with the price before spread services; a position
    // that keeps its id is stored over, its properties replaced), of an
    // inventory, of a sales document (a goods or service position that keeps
    // its id is stored over, what it carries written again).
    enum class Kind { Plain, Incoming, Inventory, Sales };

    explicit PositionRows(Kind kind = Kind::Plain);

    void addGoods(GoodsRow row);
    void addService(ServiceRow row);
    qsizetype goodsCount() const { return m_goods.size(); }
    qsizetype serviceCount() const { return m_services.size(); }

    // Before the transaction: the keys of new positions and of serial
    // numbers; rows that keep their ids take none.
    void takeKeys(TdnSocketConnection &connection);
    // The stored id of the goods or service added as number `index` (from 0), once the keys are taken.
    int goodsId(qsizetype index) const { return m_goodsIds.at(index); }
    int serviceId(qsizetype index) const { return m_serviceIds.at(index); }
    // The stored id of every position, goods and services, in the order they were added.
    QList<int> storedIds() const;

    // Every position of document `wbillid`, positions before what refers to them.
    void send(TdnSocketConnection &connection, int wbillid) const;

private:
    void sendGoods(TdnSocketConnection &connection, int wbillid) const;
    void sendServices(TdnSocketConnection &connection, int wbillid) const;
    void sendAttached(TdnSocketConnection &connection) const;

    Kind m_kind;
    QList<GoodsRow> m_goods;
    QList<ServiceRow> m_services;
    QList<bool> m_addedServices;    // whether each position added was a service, in order
    QList<int> m_goodsIds;
    QList<int> m_serviceIds;
    QList<int> m_serialIds;
};
