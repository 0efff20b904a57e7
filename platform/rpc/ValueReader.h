#pragma once

#include "platform/rpc/CborReader.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

struct DataPacket;
struct FieldDef;
class Decimal;
class TParam;
class TParams;

namespace rpc {

// Reads our CBOR forms strictly: any malformed, unknown or misshapen item and any
// nesting deeper than the limit throws RemoteError(Protocol) naming what was wrong.
class ValueReader
{
public:
    explicit ValueReader(const QByteArray &cbor) : m_reader(cbor) {}

    void setMaxItems(quint64 count)
    {
        m_reader.setMaxItems(count);
        m_itemsLimited = true;
    }
    // Refuses, with RemoteError(BadArguments), values whose memory would pass
    // `bytes`, and more than `items` values outside data packets.
    void setMemoryLimit(qint64 bytes, quint64 items)
    {
        m_memoryLeft = bytes;
        m_itemsOutsidePacketsLeft = items;
    }

    QVariant readValue();
    // Steps over a value without building it.
    void skipValue();
    // The items left in the array being read, when its head says.
    std::optional<quint64> arrayLength();
    QString readText(const char *what);
    quint64 readUnsigned(const char *what);
    QVariantList readList(const char *what);
    // The rows of a data packet, an array of lists.
    QList<QVariantList> readRows();
    // Reads a map of text keys. `readEntry(key)` reads the value of a key it knows and
    // returns false for any other key. Gives the keys in the order they came.
    template <typename ReadEntry>
    QStringList readMap(const char *what, ReadEntry readEntry);
    void requireKeys(const QStringList &keys, std::initializer_list<const char *> required, const char *what) const;
    // Fails unless the item just read took all of the input.
    void finish() const;

    [[noreturn]] void fail(const QString &message) const;

private:
    // Reads the `items` items of a run of a container, from byte `offset` at
    // nesting `depth`.
    ValueReader(const QByteArray &cbor, qsizetype offset, quint64 items, int depth)
        : m_reader(cbor, offset, items), m_depth(depth)
    {
    }

    qsizetype enterArray(const char *what);
    void enterMap(const char *what);
    void enterContainer();
    void leaveContainer(const char *what);
    [[noreturn]] void failExpected(const char *expected, const char *what);
    QString readMapKey(const QStringList &keysSoFar, const char *what);
    [[noreturn]] void failUnexpectedKey(const QString &key, const char *what) const;

    class ColumnRepeats;

    qint64 readInteger(const char *what);
    int readInt(const char *what, int min, int max);
    void appendValue(QVariantList &list);
    void countValue();
    void charge(qint64 bytes);
    template <typename Content, typename Read>
    Content readCharged(qint64 bytesPerUnit, Read read);
    void appendSimple(QVariantList &list);
    void appendTagged(QVariantList &list);
    Decimal readDecimal();
    QDate readDate();
    QTime readTime();
    QDateTime readDateTime();
    DataPacket readDataPacket();
    FieldDef readFieldDef();
    bool readRowsInParallel(QList<QVariantList> &rows);
    QList<QVariantList> readRowRun(qsizetype offset, quint64 count) const;
    QVariantList readRow(std::vector<ColumnRepeats> &columns);
    QString readRowText();
    TParams readParams();
    TParam readParam();

    CborReader m_reader;
    int m_depth = 0;
    bool m_itemsLimited = false;
    qint64 m_memoryLeft = std::numeric_limits<qint64>::max();
    quint64 m_itemsOutsidePacketsLeft = std::numeric_limits<quint64>::max();
    int m_packetDepth = 0;
    // Those of the column of a packet's row being read; none elsewhere.
    ColumnRepeats *m_repeats = nullptr;
};

template <typename ReadEntry>
QStringList ValueReader::readMap(const char *what, ReadEntry readEntry)
{
    enterMap(what);
    QStringList keys;
    while (m_reader.hasNext()) {
        const QString key = readMapKey(keys, what);
        if (!readEntry(key))
            failUnexpectedKey(key, what);
        keys.append(key);
    }
    leaveContainer(what);
    return keys;
}

} // namespace rpc
