/*
 * Masks out the keypad flag before it requires that no modifier is held.
 */
#include "kit/forms/PlainEnter.h"

#include <QKeyEvent>

bool IsPlainEnter(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
           && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
