#pragma once

#include <QColor>
#include <QPalette>

// Colours as the settings and the forms store them: the integer of a literal
// colour, $00BBGGRR with red in the low byte (the top byte is ignored, as the
// drawing calls ignore it), or a system colour, $FF0000nn, which names a role of
// the desktop's palette. Every colour of the client goes through here.
using TColor = int;

namespace TColors {
constexpr TColor SystemColorFlag = int(0xFF000000);

constexpr TColor system(int index)
{
    return SystemColorFlag | index;
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;

// The kit's hot-tracking colours: a dark blue frame and a light grey-blue fill
// (forms store them also without the top byte, as 7021576 and 14073525).
constexpr TColor clHotBorder = 543892488;
constexpr TColor clHotFill = 550944437;

constexpr TColor clActiveCaption = system(2);
constexpr TColor clInactiveCaption = system(3);
constexpr TColor clMenu = system(4);
constexpr TColor clWindow = system(5);
constexpr TColor clMenuText = system(7);
constexpr TColor clWindowText = system(8);
constexpr TColor clCaptionText = system(9);
constexpr TColor clAppWorkSpace = system(12);
constexpr TColor clHighlight = system(13);
constexpr TColor clHighlightText = system(14);
constexpr TColor clBtnFace = system(15);
constexpr TColor clBtnShadow = system(16);
constexpr TColor clGrayText = system(17);
constexpr TColor clBtnText = system(18);
constexpr TColor clInactiveCaptionText = system(19);
constexpr TColor clBtnHighlight = system(20);
constexpr TColor cl3DDkShadow = system(21);
constexpr TColor cl3DLight = system(22);
constexpr TColor clInfoText = system(23);
constexpr TColor clInfoBk = system(24);
constexpr TColor clHotLight = system(26);
constexpr TColor clGradientActiveCaption = system(27);
constexpr TColor clGradientInactiveCaption = system(28);
} // namespace TColors

bool isSystemColor(TColor color);

// The colour a stored value stands for; system colours are read from `palette`.
QColor fromTColor(TColor color, const QPalette &palette);
// The same with the application's palette.
QColor fromTColor(TColor color);

// The stored value of a literal colour (its alpha is dropped).
TColor toTColor(const QColor &color);
