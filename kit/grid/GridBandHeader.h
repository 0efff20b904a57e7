#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class GridView;

// The band captions above the columns of a grid (the stock view's main list,
// the partner turnover): each band's caption stands over the shown columns that belong to it, so a band
// with no column shown has no caption. Columns may still be moved anywhere:
// a band parted by a column of another one is captioned over each part. It
// is as high as the grid's header. A band narrower than its caption has its
// last column widened until the caption shows whole.
class GridBandHeader : public QWidget
{
public:
    // `bandOf` answers the band of a column by its name, -1 for none.
    GridBandHeader(GridView &grid, std::function<int(const QString &column)> bandOf, QWidget *parent = nullptr);

    void setCaptions(const QStringList &captions);
    const QStringList &Captions() const { return m_captions; }

    // One shown stretch of a band's columns, in the header's coordinates.
    struct Span
    {
        int band = -1;
        int left = 0;
        int width = 0;
        bool operator==(const Span &) const = default;
    };
    QList<Span> Spans() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The header's own margins on both sides of a caption.
    int captionMargins() const;
    // The width a band needs to show its caption whole.
    int captionWidth(int band) const;
    void widenNarrowBands();

    GridView &m_grid;
    std::function<int(const QString &)> m_bandOf;
    QStringList m_captions;
    bool m_widening = false;
};
