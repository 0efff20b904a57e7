// The application's hints wrap at 250 pixels whatever width the caller allows,
// show every character as typed, and take the hint colour.

#include "kit/forms/vtHintWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

struct HintText
{
    const char *name;
    QString text;
    int lines;  // 0: more than one
};

void PrintTo(const HintText &hint, std::ostream *os)
{
    *os << hint.name;
}

class Wrapping : public ::testing::TestWithParam<HintText>
{
};

TEST_P(Wrapping, KeepsEveryLineWithin250PixelsAndEveryCharacter)
{
    // Measures in the same font that the text was wrapped in; in another font the widths would not
    // be comparable.
    const QFont font = QApplication::font();
    const QString wrapped = TvtHintWindow::Wrapped(GetParam().text, font);
    const QStringList lines = wrapped.split(u'\n');
    for (const QString &line : lines)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), TvtHintWindow::MaxWidth) << line.toStdString();
    if (GetParam().lines > 0)
        EXPECT_EQ(lines.size(), GetParam().lines);
    else
        EXPECT_GT(lines.size(), 1);
    QString joined = wrapped;
    // Wrapping puts in line breaks and may drop the blanks beside them. Both are taken out of both
    // texts, so every other character must match, in order.
    joined.remove(u'\n').remove(u' ');
    QString original = GetParam().text;
    original.remove(u'\n').remove(u' ');
    EXPECT_EQ(joined, original);
}

// The 120 letters without a blank force breaks inside the word, while OwnLines must keep the
// caller's one break and get no more.
INSTANTIATE_TEST_SUITE_P(
    Texts, Wrapping,
    ::testing::Values(HintText{"Short", QStringLiteral("Save & close"), 1},
                      HintText{"Long", QString(QStringLiteral("several words of a rather long hint ")).repeated(6), 0},
                      HintText{"OneLongWord", QString(120, u'W'), 0},
                      HintText{"OwnLines", QStringLiteral("first line\nsecond line"), 2}),
    [](const ::testing::TestParamInfo<HintText> &info) { return std::string(info.param.name); });

TEST(HintWindow, ReplacesTheHintsOfWidgetsWithItsOwn)
{
    TvtHintWindow::Install(QStringLiteral("DejaVu Sans"));
    // The hint colour 0xFFFFE7 holds red in its lowest byte, so it comes out as red E7, green FF,
    // blue FF.
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xE7, 0xFF, 0xFF));
    EXPECT_EQ(QToolTip::font().family(), u"DejaVu Sans");

    QLabel label(QStringLiteral("with a hint"));
    // The text has an ampersand and something that looks like a tag, yet it must be taken as plain
    // text and shown with both.
    label.setToolTip(QString(QStringLiteral("Tom & Jerry <wait> ")).repeated(8));
    label.show();
    // Sent by hand, so that no mouse has to rest on the label; sendEvent still passes through the
    // application's event filters, where the hint is taken over.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&label, &help);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
    const QString shown = QToolTip::text();
    EXPECT_TRUE(shown.contains(QStringLiteral("&amp;")) && shown.contains(QStringLiteral("&lt;wait&gt;")))
        << "drawn as typed: " << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("<br>"))) << "wrapped into lines";
    // Tool tips are shared by the whole application, so this one is taken down before other tests
    // run.
    QToolTip::hideText();
}

} // namespace
