/*
 * Turns dragged rows into mime data and back. Both directions use one fixed sequence of fields,
 * with integers written as qint32, so a change to the layout must be made in both and needs a new
 * RecordVersion.
 */
#include "shell/navtree/NavDragRecord.h"

#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QMimeData>

namespace {

constexpr int CaptionLength = 64;
constexpr quint32 RecordVersion = 1;

} // namespace

QString GoodsDragRecord::mimeType()
{
    return QStringLiteral("application/x-velto-drag-record");
}

QMimeData *GoodsDragRecord::toMimeData() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << RecordVersion << qint32(ID) << qint32(SourceGroupID) << Caption.left(CaptionLength) << IsGroup
        << qint32(Position) << SourceGrid << qint32(FrameKind) << qint32(Rows.size());
    for (const Row &row : Rows)
        out << qint32(row.id) << row.caption;
    auto *data = new QMimeData;
    data->setData(mimeType(), bytes);
    return data;
}

void GoodsDragRecord::exec(QWidget *source) const
{
    // Created on the heap because Qt deletes a QDrag itself once the drag is over; the mime data
    // then belong to the drag.
    auto *drag = new QDrag(source);
    drag->setMimeData(toMimeData());
    drag->mimeData()->setText(Caption);
    drag->exec(Qt::MoveAction);
}

std::optional<GoodsDragRecord> GoodsDragRecord::fromMimeData(const QMimeData *data)
{
    if (!data || !data->hasFormat(mimeType()))
        return std::nullopt;
    QDataStream in(data->data(mimeType()));
    quint32 version = 0;
    qint32 id = 0, sourceGroup = 0, position = 0, frameKind = 0, rowCount = 0;
    GoodsDragRecord record;
    in >> version >> id >> sourceGroup >> record.Caption >> record.IsGroup >> position >> record.SourceGrid
        >> frameKind >> rowCount;
    // Checked before any row is read, so a short header, another version or a negative count
    // yields no record.
    if (in.status() != QDataStream::Ok || version != RecordVersion || rowCount < 0)
        return std::nullopt;
    record.ID = id;
    record.SourceGroupID = sourceGroup;
    record.Position = position;
    record.FrameKind = frameKind;
    record.Caption = record.Caption.left(CaptionLength);
    for (qint32 i = 0; i < rowCount; ++i) {
        qint32 rowId = 0;
        QString caption;
        in >> rowId >> caption;
        // Ends the loop as soon as the data run out: a count of 3 with only two rows stored
        // returns nothing instead of a partial record.
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        record.Rows.append({rowId, caption});
    }
    return record;
}
