/*
 * Converts stored colour integers to QColor and back. A value whose top byte is 0xFF is looked up
 * in a table of palette roles, and other values are split into red, green and blue from the low
 * byte upwards. The way back yields literal values only: a system colour that went through QColor
 * returns as the plain number of the shade it had in that palette.
 */
#include "kit/style/TColor.h"

#include <QGuiApplication>

namespace {

// Pairs a system colour with the palette role that supplies it. Several colours may share a role,
// as three do with Highlight, so a role does not lead back to one colour.
struct SystemRole
{
    TColor color;
    QPalette::ColorRole role;
};

// The desktop's palette holds no caption colours; the selection colours stand
// for the active caption, the muted ones for the inactive caption.
constexpr SystemRole systemRoles[] = {
    {TColors::clActiveCaption, QPalette::Highlight},
    {TColors::clInactiveCaption, QPalette::Mid},
    {TColors::clMenu, QPalette::Window},
    {TColors::clWindow, QPalette::Base},
    {TColors::clMenuText, QPalette::WindowText},
    {TColors::clWindowText, QPalette::Text},
    {TColors::clCaptionText, QPalette::HighlightedText},
    {TColors::clAppWorkSpace, QPalette::Dark},
    {TColors::clHighlight, QPalette::Highlight},
    {TColors::clHighlightText, QPalette::HighlightedText},
    {TColors::clBtnFace, QPalette::Button},
    {TColors::clBtnShadow, QPalette::Mid},
    {TColors::clGrayText, QPalette::PlaceholderText},
    {TColors::clBtnText, QPalette::ButtonText},
    {TColors::clInactiveCaptionText, QPalette::WindowText},
    {TColors::clBtnHighlight, QPalette::Light},
    {TColors::cl3DDkShadow, QPalette::Shadow},
    {TColors::cl3DLight, QPalette::Midlight},
    {TColors::clInfoText, QPalette::ToolTipText},
    {TColors::clInfoBk, QPalette::ToolTipBase},
    {TColors::clHotLight, QPalette::Link},
    {TColors::clGradientActiveCaption, QPalette::Highlight},
    {TColors::clGradientInactiveCaption, QPalette::Midlight},
};

QColor systemColor(TColor color, const QPalette &palette)
{
    for (const SystemRole &entry : systemRoles) {
        if (entry.color == color) {
            // The gradient end of a caption is a lighter shade of its start.
            if (color == TColors::clGradientActiveCaption)
                return palette.color(entry.role).lighter(150);
            return palette.color(entry.role);
        }
    }
    // A system value without a row, such as system(6), gets the button colour.
    return palette.color(QPalette::Button);
}

} // namespace

bool isSystemColor(TColor color)
{
    // The whole top byte must be set, so a test for non-zero would not do: 543892488 has 0x20
    // there and is a literal colour.
    return (color & TColors::SystemColorFlag) == TColors::SystemColorFlag;
}

QColor fromTColor(TColor color, const QPalette &palette)
{
    if (isSystemColor(color))
        return systemColor(color, palette);
    // For example 15786495 is 0xF0E1FF, which gives red 255, green 225 and blue 240.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QColor fromTColor(TColor color)
{
    return fromTColor(color, QGuiApplication::palette());
}

TColor toTColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
