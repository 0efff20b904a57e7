#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <limits>
#include <optional>

namespace rpc {

// Reads CBOR items one by one straight from the bytes of a message, and refuses
// whatever is malformed: truncated items, reserved or misplaced length forms, a break
// outside an indefinite container, string chunks of another kind, invalid UTF-8.
// Every refusal throws RemoteError(Protocol); what the items mean is the caller's.
// The calls made for every item are inline: a data packet has a hundred thousand.
class CborReader
{
public:
    // The first seven are the major types of RFC 8949.
    enum Type : quint8 {
        UnsignedInteger,
        NegativeInteger,
        ByteString,
        TextString,
        Array,
        Map,
        Tag,
        SimpleValue,
        Float,
        None,  // the container being read has ended
    };

    explicit CborReader(const QByteArray &bytes);
    // Reads `items` items of a container of definite length whose first item
    // starts at byte `offset` of `bytes`, as a reader of the whole input would.
    CborReader(const QByteArray &bytes, qsizetype offset, quint64 items);

    // Refuses the input once more than `count` items have been read from it.
    void setMaxItems(quint64 count) { m_itemsAllowed = count; }

    // The type of the current item.
    Type type()
    {
        if (!m_isHeadRead)
            readHead();
        return m_type;
    }
    // The value n of an unsigned integer, -1 - n of a negative one, the number of a
    // tag or of a simple value; items of an array, pairs of a map.
    quint64 argument()
    {
        type();
        return m_argument;
    }
    double toDouble();
    bool isLengthKnown();
    // True while the container being read has items left.
    bool hasNext() { return type() != None; }

    // Steps over an integer, float, simple value or tag; after a tag comes its content,
    // and the two are one item of their container.
    void next()
    {
        if (type() != Tag)
            countItem();
        stepOver(m_headSize);
    }
    void enterContainer();
    // Only once no items are left.
    void leaveContainer();
    // Steps over the current item, whatever it holds, without reading what it
    // means: texts are not checked, only the structure. Nesting deeper than
    // `maxDepth` more levels is refused.
    void skip(int maxDepth);
    // Takes `items` items of the container being read as read, continuing at byte
    // `offset`: another reader has read them.
    void skipTo(qsizetype offset, quint64 items);
    // The items left in the container being read; that of a container of
    // indefinite length is not known.
    std::optional<quint64> itemsLeft() const;
    QString readText();
    // The bytes of the current text when it comes whole, in one chunk within the
    // input, not yet checked; the reader stays on the text. None otherwise.
    std::optional<QByteArrayView> wholeTextBytes();
    QByteArray readBytes();

    const QByteArray &bytes() const { return m_bytes; }
    qsizetype offset() const { return m_pos - m_begin; }
    bool atEnd() const { return m_pos == m_end; }

private:
    static constexpr quint8 BreakByte = 0xff;

    struct Container
    {
        quint64 itemsLeft = 0;  // counts nothing in an indefinite container
        bool isIndefinite = false;
    };

    [[noreturn]] void failMalformed(const QString &reason) const;
    void readHead();
    void parseHead();
    [[noreturn]] void failTooManyItems() const;
    bool atContainerEnd() const
    {
        if (m_container.isIndefinite)
            return !atEnd() && quint8(*m_pos) == BreakByte;
        return m_container.itemsLeft == 0;
    }
    bool isIndefinite() const;
    void stepOver(qsizetype size)
    {
        m_pos += size;
        m_isHeadRead = false;
    }
    void countItem() { --m_container.itemsLeft; }
    const char *takeBytes(quint64 size);
    template <typename Append>
    void readString(Type chunkType, Append append);
    void appendUtf8(QString &text, const char *utf8, qsizetype size);

    QByteArray m_bytes;
    const char *m_begin;
    const char *m_pos;
    const char *m_end;
    // The head of the current item, once read.
    bool m_isHeadRead = false;
    Type m_type = None;
    quint8 m_info = 0;  // the low five bits of its first byte
    quint64 m_argument = 0;
    qsizetype m_headSize = 0;
    // The whole input is read as a container of one item.
    Container m_container{1, false};
    QVarLengthArray<Container, 32> m_outerContainers;
    quint64 m_itemsAllowed = std::numeric_limits<quint64>::max();
    QStringDecoder m_utf8{QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace rpc
