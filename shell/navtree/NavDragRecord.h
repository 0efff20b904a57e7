#pragma once

#include "core/session/FrameKinds.h"

#include <QList>
#include <QString>
#include <optional>

class QMimeData;
class QWidget;

// What a list frame hands over when rows of its grid are dragged onto the
// navigation tree: the focused row, the group the frame shows, and every
// selected row with its id and caption, so that the tree never reads the
// frame's grid. Travels as a typed value in the drag's mime data.
struct GoodsDragRecord
{
    // The goods grid is told by its component name.
    static inline const QString GoodsGridName = QStringLiteral("dbgMaterials");

    struct Row
    {
        int id = 0;
        QString caption;
        bool operator==(const Row &) const = default;
    };

    int ID = 0;
    int SourceGroupID = 0;
    // At most 64 characters are kept.
    QString Caption;
    bool IsGroup = false;
    int Position = 0;
    // The object name of the grid the rows come from.
    QString SourceGrid;
    int FrameKind = fkNone;  // FrameKindCode
    QList<Row> Rows;

    bool isGoods() const { return SourceGrid == GoodsGridName; }

    // Mime data holding the record; owned by the caller (or the drag).
    QMimeData *toMimeData() const;
    // Drags the record from `source`, with its caption as the text, until it is
    // dropped or given up.
    void exec(QWidget *source) const;
    // Nothing when the data hold no record, or a damaged one.
    static std::optional<GoodsDragRecord> fromMimeData(const QMimeData *data);
    static QString mimeType();

    bool operator==(const GoodsDragRecord &) const = default;
};
