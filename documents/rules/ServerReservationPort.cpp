/*
 * Carries a dialog's reservation calls to the server and turns its answers into ids, batches or
 * exceptions. Each port draws a scope number when it is built and sends it with each reservation
 * it adds, which lets dropAll name them together later. Adding signals refusal through the shape
 * of the answer, and the reason is then fetched by a second call. Stock is read through an
 * in-memory table that is built, filled and copied out within one call, so no rows are kept
 * between reads.
 */
#include "documents/rules/ServerReservationPort.h"

#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/rules/Rounding.h"
#include "core/rules/StockRests.h"
#include "platform/data/TMemoryDataSet.h"

#include <atomic>
#include <memory>

namespace {

// Scopes are told apart within the client's sessions; 0 is the session's own.
int nextScope()
{
    // Incrementing before returning makes the first scope 1, so the session's own 0 is not handed
    // out first. The atomic keeps two ports built on different threads from drawing the same
    // number.
    static std::atomic<int> lastScope{0};
    return ++lastScope;
}

// The table GetMatRestsByKAorWID fills: the batch fields it copies.
std::unique_ptr<TMemoryDataSet> batchTable()
{
    // The names here must cover each field that freeBatches reads by name below; a field added
    // there needs its column here too.
    auto table = std::make_unique<TMemoryDataSet>();
    for (const char *name : {"docnum", "whname", "gtd", "certnum", "producer", "sn", "currname"})
        table->addField(QString::fromLatin1(name), TFieldType::String, 1000);
    for (const char *name : {"matid", "wid", "posid", "currid", "postype", "wtype", "wbillid"})
        table->addField(QString::fromLatin1(name), TFieldType::Integer);
    for (const char *name : {"amount", "price", "onvalue", "NDS", "Discount", "rsv"})
        table->addField(QString::fromLatin1(name), TFieldType::Float);
    for (const char *name : {"docdate", "ondate", "certdate"})
        table->addField(QString::fromLatin1(name), TFieldType::DateTime);
    table->createDataSet();
    return table;
}

} // namespace

ServerReservationPort::ServerReservationPort(TdnSocketConnection &connection)
    : m_connection(connection), m_scope(nextScope())
{
}

int ServerReservationPort::Rsv_Add(int posId, int matId, int wid, bool visible, double amount)
{
    const int id = m_connection
                       .callServer(ServerMethods::Rsv_AddScoped,
                                   {m_scope, posId, matId, wid, visible ? 1 : 0, amount})
                       .toInt();
    // An id of 0 or less is no reservation, so it is raised here and callers never store it as a
    // row to drop later.
    if (id <= 0)
        throw ReservationRefused(m_connection.callServer(ServerMethods::stat_lastError).toString().toStdString());
    return id;
}

QList<int> ServerReservationPort::Rsv_AddList(const QList<ReservationRequest> &reservations)
{
    // An empty list succeeds without a server call.
    if (reservations.isEmpty())
        return {};
    QVariantList out;
    const QVariantList answer =
        m_connection.callServer(ServerMethods::Rsv_AddScopedList, {m_scope, packReservations(reservations)}, &out)
            .toList();
    // Ids match requests by position, so an answer of another length counts as a refusal of the
    // whole list: three requests answered by no ids throw, and no partial list is returned.
    if (answer.size() != reservations.size()) {
        const std::string reason =
            m_connection.callServer(ServerMethods::stat_lastError).toString().toStdString();
        // The out value carries the place of the refused request, from 0. When it is missing or
        // negative the exception is thrown without a place, so refused() is empty and callers must
        // allow for that.
        const qsizetype refused = out.isEmpty() ? -1 : out.first().toLongLong();
        if (refused < 0)
            throw ReservationRefused(reason);
        throw ReservationRefused(reason, refused);
    }
    QList<int> ids;
    ids.reserve(answer.size());
    for (const QVariant &id : answer)
        ids.append(id.toInt());
    return ids;
}

void ServerReservationPort::Rsv_Delete(int tmpId)
{
    m_connection.callServer(ServerMethods::Rsv_Delete, {tmpId});
}

void ServerReservationPort::dropAll()
{
    // The scope number stays the same afterwards, so reservations made later through this port go
    // under it again.
    m_connection.callServer(ServerMethods::Rsv_DeleteScope, {m_scope});
}

std::optional<BatchPlace> ServerReservationPort::batchPlace(int posId)
{
    const std::unique_ptr<TdnClientDataSet> batch =
        OpenProvider(m_connection, QStringLiteral("pWayBill_GetMatID_WID"), {{QStringLiteral("posId"), posId}});
    if (batch->isEmpty())
        return std::nullopt;
    // The fields are read by position: the provider must give the goods first and the warehouse
    // second.
    return BatchPlace{batch->field(0)->asInteger(), batch->field(1)->asInteger()};
}

QList<FreeBatch> ServerReservationPort::freeBatches(int matId, int wid)
{
    const std::unique_ptr<TMemoryDataSet> table = batchTable();
    // PartnerID is read at each call, so a change to it takes effect with the next read.
    GetMatRestsByKAorWID(m_connection, matId, PartnerID, wid, MaxDate(), *table, bsmArrival);
    QList<FreeBatch> batches;
    for (table->first(); !table->eof(); table->next()) {
        // These readers take the table's current row, so each batch has to be built before the
        // loop moves on.
        const auto text = [&table](const char16_t *name) { return table->fieldByName(name)->asString(); };
        const auto number = [&table](const char16_t *name) { return table->fieldByName(name)->asFloat(); };
        const auto id = [&table](const char16_t *name) { return table->fieldByName(name)->asInteger(); };
        const auto moment = [&table](const char16_t *name) { return table->fieldByName(name)->asDateTime(); };
        batches.append({.posid = id(u"posid"), .amount = number(u"amount"), .price = number(u"price"),
                        .sn = text(u"sn"), .postype = id(u"postype"), .ondate = moment(u"ondate"),
                        .matid = id(u"matid"), .wid = id(u"wid"), .currid = id(u"currid"),
                        .onvalue = number(u"onvalue"), .nds = number(u"NDS"), .discount = number(u"Discount"),
                        .currname = text(u"currname"), .producer = text(u"producer"), .gtd = text(u"gtd"),
                        .certnum = text(u"certnum"), .certdate = moment(u"certdate"), .docnum = text(u"docnum"),
                        .docdate = moment(u"docdate"), .whname = text(u"whname"), .wtype = id(u"wtype"),
                        .wbillid = id(u"wbillid"), .rsv = number(u"rsv")});
    }
    return batches;
}
