#pragma once

#include "platform/report/Template.h"

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

// A chart's points, computed while the report is prepared.
struct ChartData
{
    struct Slice
    {
        QString label;
        double value = 0;
    };
    struct Point
    {
        QDateTime date;
        double value = 0;
    };
    struct Series
    {
        QString name;
        std::vector<Point> points;
    };
    ChartKind kind = ChartKind::Pie;
    std::vector<Slice> slices;
    std::vector<Series> series;
    bool legend = true;
    QString dateFormat;
};

// One thing drawn on a prepared page, in millimetres from the paper's corner.
struct DrawItem
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;
    QColor fill;
    FrameSpec frame;
    QColor color = Qt::black;
    // Text: the lines as laid out, each lineHeight apart.
    QStringList lines;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    double lineHeight = 0;
    // Picture
    QImage picture;
    bool keepAspect = true;
    // Barcode: the 13 digits; check box
    QString code;
    bool showText = true;
    bool checked = false;
    // Line and shapes
    double lineWidth = 0.2;
    double radius = 0;
    ChartData chart;

    QString text() const { return lines.join(u'\n'); }
};

struct PreparedPage
{
    QSizeF paperSize; // millimetres
    std::vector<DrawItem> items;
};

// The pages of a report after layout: what the preview shows, the printer
// prints and the PDF holds.
struct PreparedReport
{
    QString title;
    std::vector<PreparedPage> pages;
};

// A prepared report kept in a file of our own. Loading throws ReportError for a
// file that is not one or is damaged.
void savePreparedReport(const PreparedReport &report, const QString &path);
PreparedReport loadPreparedReport(const QString &path);

} // namespace report
