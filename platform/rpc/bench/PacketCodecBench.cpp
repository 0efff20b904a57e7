// Times the wire codec on a data packet of 10,000 rows of ten mixed columns, the
// shape of a large provider result: encoding as the server does, decoding as the
// client does (building every QVariant and QString). Also decodes a journal's
// 100,000 documents, whose partner columns repeat a thousand partners' texts.

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/rpc/ValueCodec.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 10000;

FieldDef field(const char *name, TFieldType type, int size = 0, int precision = 0, int scale = 0)
{
    return FieldDef{QString::fromLatin1(name), type, size, precision, scale, false, false};
}

DataRow row(int id)
{
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    return DataRow{id,
                   QStringLiteral("C%1").arg(id, 6, 10, QChar(u'0')),
                   QStringLiteral("Goods item number %1 of the list").arg(id),
                   QVariant::fromValue(Decimal(id * 125, 4)),
                   QVariant::fromValue(Decimal(99990 + id, 2)),
                   1.0 + id / 1000.0,
                   start.date().addDays(id % 365),
                   start.addSecs(id * 61),
                   id % 2,
                   id % 3 == 0 ? QVariant() : QVariant(QStringLiteral("note %1").arg(id))};
}

QVariant largePacket()
{
    DataPacket packet;
    packet.fields = {field("ID", TFieldType::Integer),      field("CODE", TFieldType::String, 20),
                     field("NAME", TFieldType::String, 80), field("AMOUNT", TFieldType::Decimal, 8, 18, 4),
                     field("PRICE", TFieldType::Decimal, 8, 18, 2), field("RATE", TFieldType::Float),
                     field("ONDATE", TFieldType::Date),     field("CREATED", TFieldType::DateTime),
                     field("FLAG", TFieldType::Integer),    field("NOTE", TFieldType::String, 200)};
    packet.rows.reserve(RowCount);
    for (int id = 1; id <= RowCount; ++id)
        packet.rows.append(row(id));
    return QVariant::fromValue(packet);
}

void encodePacket(benchmark::State &state)
{
    const QVariant packet = largePacket();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray cbor = rpc::encodeValue(packet);
        bytes = cbor.size();
        benchmark::DoNotOptimize(cbor.constData());
    }
    state.counters["bytes"] = double(bytes);
}

// Times decoding `packet` from its wire form.
void decodeEach(benchmark::State &state, const QVariant &packet)
{
    const QByteArray cbor = rpc::encodeValue(packet);
    for (auto _ : state) {
        QVariant packet = rpc::decodeValue(cbor);
        benchmark::DoNotOptimize(packet.constData());
        // Freeing the rows is the dataset's business later, not the decoder's.
        state.PauseTiming();
        packet.clear();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(cbor.size());
}

// A journal's rows: documents in date order, several to an hour, each of one of a
// thousand partners, with that partner's name, address, city and phone.
QVariant journalPacket()
{
    DataPacket packet;
    packet.fields = {field("WBILLID", TFieldType::Integer),     field("NUM", TFieldType::String, 20),
                     field("ONDATE", TFieldType::DateTime),     field("KANAME", TFieldType::String, 255),
                     field("ADDRESS", TFieldType::String, 255), field("CITY", TFieldType::String, 32),
                     field("PHONE", TFieldType::String, 64),    field("SUMMALL", TFieldType::Decimal, 8, 15, 2),
                     field("NOTES", TFieldType::String, 255)};
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    constexpr int DocumentCount = 100000;
    packet.rows.reserve(DocumentCount);
    for (int id = 1; id <= DocumentCount; ++id) {
        const int partner = id * 7919 % 1000;
        packet.rows.append(DataRow{id, QStringLiteral("WB-%1").arg(id), start.addSecs(3600 * (id / 11)),
                                   QStringLiteral("Customer %1").arg(partner, 4, 10, QChar(u'0')),
                                   QStringLiteral("Street %1, house %2").arg(partner % 90).arg(partner),
                                   QStringLiteral("City %1").arg(partner % 50),
                                   QStringLiteral("+1 555 %1").arg(partner, 7, 10, QChar(u'0')),
                                   QVariant::fromValue(Decimal(1000 + id % 997, 2)), QVariant()});
    }
    return QVariant::fromValue(packet);
}

void decodePacket(benchmark::State &state)
{
    decodeEach(state, largePacket());
}

void decodeJournalPacket(benchmark::State &state)
{
    decodeEach(state, journalPacket());
}

BENCHMARK(encodePacket)->Unit(benchmark::kMillisecond);
BENCHMARK(decodePacket)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeJournalPacket)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
