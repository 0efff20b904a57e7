#pragma once

#include "kit/grid/GridExport.h"

#include <QObject>
#include <memory>

class GridExportWriter;
class ProgressScope;
class QAbstractItemModel;
class QAbstractItemView;

// An export of a grid to a workbook under the progress window, which names
// the file and whose Cancel stops it. The rows are written RowsPerTurn at a
// time, one turn of the event loop after another: between turns the windows
// paint and the progress window takes the click; a short list is written
// before start returns. A run belongs to its grid and ends by itself: when
// the file is written (and opened when asked), when the user stops it, when
// writing fails or when the grid's rows change under it (both told to the
// user). Only a written run leaves a file.
class GridExportRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int RowsPerTurn = 256;

    // Throws sheet::SheetError when the export cannot begin (GridExportWriter).
    static GridExportRun *start(QAbstractItemView *grid, const ExportColumnList &columns, const QString &path,
                                bool openAfter);
    ~GridExportRun() override;

signals:
    void finished(bool written);

private:
    GridExportRun(QAbstractItemView *grid, const ExportColumnList &columns, const QString &path, bool openAfter);
    void watchRowsOf(const QAbstractItemModel *model);
    void turn();
    void end(bool written);
    void fail(const QString &message);

    const QString m_path;
    const bool m_openAfter;
    std::unique_ptr<GridExportWriter> m_writer;
    std::unique_ptr<ProgressScope> m_progress;
    bool m_rowsChanged = false;
};
