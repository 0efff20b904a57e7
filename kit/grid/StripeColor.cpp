/*
 * Recolours a view's alternate rows by changing the AlternateBase role in a copy of its palette.
 */
#include "kit/grid/StripeColor.h"

#include <QAbstractItemView>
#include <QPalette>

void SetStripeColor(QAbstractItemView &view, const QColor &color)
{
    QPalette colours = view.palette();
    // Without a colour group, setColor covers the active, inactive and disabled states alike.
    colours.setColor(QPalette::AlternateBase, color);
    view.setPalette(colours);
}
