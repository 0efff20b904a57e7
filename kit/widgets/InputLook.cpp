/*
 * Swaps an input's palette and remembers the state in a property, so repeated calls change
 * nothing.
 */
#include "kit/widgets/InputLook.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

QColor InputMissingColor()
{
    return QColor(255, 228, 225);
}

void ShowInputMissing(QWidget *input, bool missing)
{
    if (input->property("inputMissing").toBool() == missing)
        return;
    input->setProperty("inputMissing", missing);
    // Starting from the parent's palette drops the error colour; the input needs a parent.
    QPalette palette = input->parentWidget()->palette();
    if (missing)
        palette.setColor(QPalette::Base, InputMissingColor());
    input->setPalette(palette);
}
