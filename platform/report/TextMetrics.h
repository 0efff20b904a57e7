#pragma once

#include "platform/report/Template.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <memory>

namespace report {

// Text is measured on a device of this resolution, and painted on any device
// with fonts scaled to match, so that lines break the same everywhere.
constexpr double ReferenceDpi = 1200;
constexpr double MillimetresPerInch = 25.4;
// Space between a text object's frame and its text.
constexpr double TextPaddingX = 0.6;
constexpr double TextPaddingY = 0.3;

inline double dotsFromMm(double mm)
{
    return mm * ReferenceDpi / MillimetresPerInch;
}

inline double mmFromDots(double dots)
{
    return dots * MillimetresPerInch / ReferenceDpi;
}

QFont qtFont(const FontSpec &spec);

// Line breaking and line heights on the reference device, fonts kept once made.
class TextMetrics
{
public:
    TextMetrics();

    double lineHeight(const FontSpec &font);
    // The text's lines within `width` millimetres; without wrapping only its own
    // line breaks count.
    QStringList breakLines(const QString &text, const FontSpec &font, double width, bool wrap);

private:
    struct Entry
    {
        QFont font;
        QFontMetricsF metrics;
        double lineHeight;
    };
    Entry &entry(const FontSpec &spec);

    QImage m_device;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
    FontSpec m_lastSpec;
    Entry *m_lastEntry = nullptr;
};

} // namespace report
