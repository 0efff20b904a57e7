#pragma once

#include <QColor>

class QAbstractItemView;

// The colour of the unselected odd rows of `view` (the user's setting, where
// a form follows it).
void SetStripeColor(QAbstractItemView &view, const QColor &color);
