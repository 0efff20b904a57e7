#pragma once

#include "kit/style/TColor.h"

#include <QObject>
#include <QString>

class QFont;
class QPoint;
class QWidget;

// The hints of the whole application: a light background, the program's main
// font, and text that wraps at 250 pixels even where the caller would allow a
// wider hint. Ampersands are drawn as they are.
//
// Install() puts it in place of every widget's own hint. Views that show hints
// of their own (cells, headers) call ShowHint instead of QToolTip::showText.
class TvtHintWindow : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxWidth = 250;
    static constexpr TColor Color = 0xFFFFE7;

    // Installs the hint style for the application, with `mainFontName` (the
    // MainFont setting of the client ini file) as its face.
    static void Install(const QString &mainFontName);
    static void ShowHint(const QPoint &globalPos, const QString &text, QWidget *widget);
    // The text broken into lines no wider than `maxWidth` pixels in `font`:
    // at blanks where it can, inside a word where a word alone is wider.
    static QString Wrapped(const QString &text, const QFont &font, int maxWidth = MaxWidth);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
