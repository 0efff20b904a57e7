/*
 * Packs reservation requests into records of fixed size and unpacks them again, refusing the whole
 * list when one record is bad. No count is stored: the length alone tells how many there are, and
 * no bytes mean an empty list.
 */
#include "common/ReservationList.h"

#include <QDataStream>

#include <cmath>

namespace {

// Writer and reader must set the same version, since it governs how the stream encodes values.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
// posid, matid, wid (32 bits each), visible (8 bits), amount (a double).
constexpr qsizetype PackedSize = 3 * 4 + 1 + 8;

} // namespace

QByteArray packReservations(const QList<ReservationRequest> &requests)
{
    QByteArray bytes;
    bytes.reserve(requests.size() * PackedSize);
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(StreamVersion);
    // Any `visible` other than 1 is written as 0, so the reader can refuse values above 1.
    for (const ReservationRequest &r : requests)
        stream << qint32(r.posId) << qint32(r.matId) << qint32(r.wid) << quint8(r.visible == 1) << r.amount;
    return bytes;
}

std::optional<QList<ReservationRequest>> unpackReservations(const QByteArray &bytes)
{
    // A record takes 21 bytes: 42 bytes hold two, 43 are refused before anything is read.
    if (bytes.size() % PackedSize != 0)
        return std::nullopt;
    QList<ReservationRequest> requests;
    requests.reserve(bytes.size() / PackedSize);
    QDataStream stream(bytes);
    stream.setVersion(StreamVersion);
    while (!stream.atEnd()) {
        qint32 posId = 0;
        qint32 matId = 0;
        qint32 wid = 0;
        quint8 visible = 0;
        double amount = 0;
        stream >> posId >> matId >> wid >> visible >> amount;
        if (stream.status() != QDataStream::Ok || visible > 1 || !std::isfinite(amount))
            return std::nullopt;
        requests.append({posId, matId, wid, visible, amount});
    }
    return requests;
}
