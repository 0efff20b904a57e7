/*
 * Reads a whole blob into a byte array and writes one from it, in pieces of at most
 * maxSegmentLength bytes.
 */
#include "platform/fb/FbBlob.h"

#include "platform/fb/FbInterfacePtr.h"

#include <algorithm>
#include <array>

namespace fb {

namespace {

// Segments of a segmented blob are at most this long.
constexpr qsizetype maxSegmentLength = 65535;

qsizetype totalLength(Firebird::IBlob *blob, Status &status)
{
    const std::array<unsigned char, 1> items{isc_info_blob_total_length};
    std::array<unsigned char, 16> answer{};
    blob->getInfo(&status, items.size(), items.data(), answer.size(), answer.data());
    if (answer[0] != isc_info_blob_total_length)
        throw Error(QStringLiteral("The blob did not report its length"));
    // The answer is the item code, a two-byte size and then the number in that many bytes, so the
    // number starts at offset 3.
    const auto size = short(isc_portable_integer(answer.data() + 1, 2));
    return qsizetype(isc_portable_integer(answer.data() + 3, size));
}

} // namespace

QByteArray readBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, ISC_QUAD id,
                    Status &status)
{
    InterfacePtr<Firebird::IBlob> blob(attachment->openBlob(&status, transaction, &id, 0, nullptr));
    QByteArray data(totalLength(blob.get(), status), Qt::Uninitialized);
    qsizetype received = 0;
    while (received < data.size()) {
        unsigned segmentLength = 0;
        const auto wanted = unsigned(std::min(data.size() - received, maxSegmentLength));
        const int result = blob->getSegment(&status, wanted, data.data() + received, &segmentLength);
        if (result == Firebird::IStatus::RESULT_NO_DATA)
            break;
        // A call may deliver less than was wanted, as it stops at the end of a stored segment, so
        // the loop advances by what came.
        received += segmentLength;
    }
    // The buffer was not initialized; the part that was never filled is cut off.
    data.truncate(received);
    blob->close(&status);
    // Reached only when close succeeded and released the blob; after a throw the pointer's
    // destructor releases it.
    blob.forgetReleased();
    return data;
}

ISC_QUAD writeBlob(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction, const QByteArray &data,
                   Status &status)
{
    ISC_QUAD id{};
    InterfacePtr<Firebird::IBlob> blob(attachment->createBlob(&status, transaction, &id, 0, nullptr));
    // 70000 bytes go out as 65535 and 4465. Empty data writes no segment but still yields a blob
    // and its id.
    for (qsizetype written = 0; written < data.size(); written += maxSegmentLength) {
        const auto length = unsigned(std::min(data.size() - written, maxSegmentLength));
        blob->putSegment(&status, length, data.constData() + written);
    }
    blob->close(&status);
    blob.forgetReleased();
    return id;
}

} // namespace fb
