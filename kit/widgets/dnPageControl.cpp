/*
 * A tab widget that takes focus by the Tab key, not by a click.
 */
#include "kit/widgets/dnPageControl.h"

TdnPageControl::TdnPageControl(QWidget *parent)
    : QTabWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
}
