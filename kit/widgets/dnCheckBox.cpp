/*
 * A QCheckBox under its own type, with no behaviour added.
 */
#include "kit/widgets/dnCheckBox.h"

TdnCheckBox::TdnCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}
