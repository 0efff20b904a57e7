/*
 * Measures report text and breaks it into lines, taking widths and giving heights in millimetres
 * while measuring in dots. Both queries go through one cache, which builds a font and its metrics
 * on first use. Metrics and line layout share one in-memory image as their device, so a width
 * tested against the metrics agrees with the layout that then breaks the text.
 */
#include "platform/report/TextMetrics.h"

#include <QTextLayout>

namespace report {

QFont qtFont(const FontSpec &spec)
{
    QFont font(spec.family);
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Unhinted outlines scale exactly, so widths agree between devices; no
    // ligatures, so that a PDF's text reads back as it was printed.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

TextMetrics::TextMetrics() : m_device(8, 8, QImage::Format_RGB32)
{
    // QImage takes its resolution as whole dots per metre, hence the rounding.
    const int dotsPerMetre = qRound(ReferenceDpi / MillimetresPerInch * 1000);
    m_device.setDotsPerMeterX(dotsPerMetre);
    m_device.setDotsPerMeterY(dotsPerMetre);
}

TextMetrics::Entry &TextMetrics::entry(const FontSpec &spec)
{
    // Most texts of a report share a few fonts: the last one answers most calls.
    if (m_lastEntry && spec == m_lastSpec)
        return *m_lastEntry;
    // The flags print as 1 or 0: bold 10 point Serif gives "Serif|10|100".
    const QString key = QStringLiteral("%1|%2|%3%4%5").arg(spec.family).arg(spec.size).arg(spec.bold).arg(spec.italic).arg(spec.underline);
    auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        const QFont font = qtFont(spec);
        QFontMetricsF metrics(font, &m_device);
        const double height = mmFromDots(metrics.lineSpacing());
        // Held by pointer, an entry keeps its address when the container grows, so m_lastEntry
        // stays valid.
        found = m_entries.insert(key, std::make_shared<Entry>(Entry{font, metrics, height}));
    }
    m_lastSpec = spec;
    m_lastEntry = found.value().get();
    return *m_lastEntry;
}

double TextMetrics::lineHeight(const FontSpec &font)
{
    return entry(font).lineHeight;
}

QStringList TextMetrics::breakLines(const QString &text, const FontSpec &spec, double width, bool wrap)
{
    Entry &measured = entry(spec);
    const double widthInDots = dotsFromMm(width);
    QStringList lines;
    QString plain = text;
    plain.remove(u'\r');
    for (const QString &paragraph : plain.split(u'\n')) {
        // Empty paragraphs stay as lines: "a\n\nb" gives three, and empty text gives one.
        if (!wrap || paragraph.isEmpty() || measured.metrics.horizontalAdvance(paragraph) <= widthInDots) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, measured.font, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set first, as it decides how much text the line takes.
            line.setLineWidth(widthInDots);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Only wrapped paragraphs lose trailing spaces; those passed through whole keep them.
            while (part.endsWith(u' '))
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace report
