/*
 * Replaces the tool tips of all widgets with wrapped ones in the program's colour and font.
 * Install sets the shared tool tip style and puts one event filter on the application; the filter
 * catches each tool tip event and passes the widget's text to ShowHint. Plain text is wrapped
 * paragraph by paragraph there, then turned into HTML.
 */
#include "kit/forms/vtHintWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStringList>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

namespace {

QString wrappedParagraph(const QString &paragraph, const QFont &font, int maxWidth)
{
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's start and length are read, since it decides how
        // much text the line takes.
        line.setLineWidth(maxWidth);
        // Trimmed, because a line broken at a blank still carries that blank.
        lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(u'\n');
}

} // namespace

void TvtHintWindow::Install(const QString &mainFontName)
{
    // One filter serves the application, which owns it as its parent. A second Install only sets
    // the colour and font again; a second filter is not added.
    static TvtHintWindow *installed = nullptr;
    if (!installed) {
        installed = new TvtHintWindow(qApp);
        qApp->installEventFilter(installed);
    }
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, fromTColor(Color));
    QToolTip::setPalette(palette);
    QFont font = QToolTip::font();
    font.setFamily(mainFontName);
    QToolTip::setFont(font);
}

void TvtHintWindow::ShowHint(const QPoint &globalPos, const QString &text, QWidget *widget)
{
    // Rich text is the caller's own layout; plain text goes as lines of its own,
    // every character shown as it is.
    const QString hint = Qt::mightBeRichText(text)
                             ? text
                             : Qt::convertFromPlainText(Wrapped(text, QToolTip::font()), Qt::WhiteSpacePre);
    QToolTip::showText(globalPos, hint, widget);
}

QString TvtHintWindow::Wrapped(const QString &text, const QFont &font, int maxWidth)
{
    // The caller's own line breaks are kept: each paragraph is wrapped by itself, and an empty one
    // stays an empty line.
    QStringList paragraphs = text.split(u'\n');
    for (QString &paragraph : paragraphs)
        paragraph = wrappedParagraph(paragraph, font, maxWidth);
    return paragraphs.join(u'\n');
}

bool TvtHintWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->toolTip().isEmpty())
        return false;
    ShowHint(static_cast<QHelpEvent *>(event)->globalPos(), widget->toolTip(), widget);
    // Stops the event here, so that the widget does not show its own hint as well.
    return true;
}
