#include "kit/grid/GridBandHeader.h"

#include "kit/grid/GridHeader.h"
#include "kit/grid/GridView.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionHeader>
#include <cmath>

GridBandHeader::GridBandHeader(GridView &grid, std::function<int(const QString &)> bandOf, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_bandOf(std::move(bandOf))
{
    setObjectName(QStringLiteral("hdrBands"));
    setFixedHeight(m_grid.header()->sizeHint().height());
    // Whatever moves the columns (a resize, a move, a column shown or hidden,
    // a scroll sideways) repaints the grid's header.
    m_grid.header()->installEventFilter(this);
    // A column shown, hidden, narrowed or moved, or a layout applied (declared
    // or stored), may leave a band too narrow.
    connect(m_grid.header(), &QHeaderView::sectionResized, this, [this] { widenNarrowBands(); });
    connect(m_grid.header(), &QHeaderView::sectionMoved, this, [this] { widenNarrowBands(); });
    connect(&m_grid, &GridView::layoutApplied, this, [this] { widenNarrowBands(); });
}

void GridBandHeader::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    widenNarrowBands();
    update();
}

bool GridBandHeader::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        setFixedHeight(m_grid.header()->height());
    if (event->type() == QEvent::Paint || event->type() == QEvent::Resize)
        update();
    return false;
}

// Another font or style measures the captions anew.
void GridBandHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        widenNarrowBands();
}

int GridBandHeader::captionMargins() const
{
    return 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
}

int GridBandHeader::captionWidth(int band) const
{
    // The exact width rounded up: one rounded down is a pixel short, and elided.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_captions.value(band)))) + captionMargins();
}

void GridBandHeader::widenNarrowBands()
{
    // The widening resizes columns itself.
    if (m_widening)
        return;
    const QScopedValueRollback widening(m_widening, true);
    QHeaderView &header = *m_grid.header();
    for (const Span &span : Spans()) {
        const int missing = span.band >= 0 ? captionWidth(span.band) - span.width : 0;
        if (missing <= 0)
            continue;
        const int last = header.logicalIndexAt(span.left + span.width - 1);
        if (last >= 0)
            header.resizeSection(last, header.sectionSize(last) + missing);
    }
}

QList<GridBandHeader::Span> GridBandHeader::Spans() const
{
    const QHeaderView &header = *m_grid.header();
    QList<Span> spans;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int section = header.logicalIndex(visual);
        if (header.isSectionHidden(section))
            continue;
        const int band = m_bandOf(m_grid.columnName(section));
        const int left = header.sectionViewportPosition(section);
        const int width = header.sectionSize(section);
        if (!spans.isEmpty() && spans.last().band == band && spans.last().left + spans.last().width == left)
            spans.last().width += width;
        else
            spans.append({band, left, width});
    }
    return spans;
}

void GridBandHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QHeaderView &header = *m_grid.header();
    // Where the grid's header starts, in this widget's coordinates.
    const int origin = header.mapTo(&m_grid, QPoint()).x() + m_grid.mapTo(window(), QPoint()).x() -
                       mapTo(window(), QPoint()).x();
    // A band scrolled partly out of sight has its caption over the part in sight.
    const QRect inSight(origin, 0, header.viewport()->width(), height());
    QStyleOptionHeader option;
    option.initFrom(this);
    option.textAlignment = Qt::AlignCenter;
    int end = 0;
    for (const Span &span : Spans()) {
        option.rect = QRect(origin + span.left, 0, span.width, height());
        style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
        QStyleOptionHeader label = option;
        label.rect = option.rect.intersected(inSight);
        label.text = fontMetrics().elidedText(m_captions.value(span.band), Qt::ElideRight,
                                              label.rect.width() - captionMargins());
        style()->drawControl(QStyle::CE_HeaderLabel, &label, &painter, this);
        end = option.rect.right() + 1;
    }
    if (end < width()) {
        option.rect = QRect(end, 0, width() - end, height());
        style()->drawControl(QStyle::CE_HeaderEmptyArea, &option, &painter, this);
    }
}
