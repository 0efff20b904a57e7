#pragma once

#include <QColor>

class QWidget;

// The error look of a required input: its ground in the error colour while
// `missing`, its parent's look again once it is given.
void ShowInputMissing(QWidget *input, bool missing);
// The colour of that ground.
QColor InputMissingColor();
