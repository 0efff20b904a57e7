#pragma once

class QWidget;

// Moves the keyboard focus from `control` (and whatever it holds) to the
// next (or the previous) control of its window that takes the focus by Tab.
void focusNextControl(QWidget *control, bool forward = true);
