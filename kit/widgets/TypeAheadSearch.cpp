/*
 * Filters the combo box's key presses, gathers printable ones into a prefix and selects the first
 * item that starts with it.
 */
#include "kit/widgets/TypeAheadSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

TypeAheadSearch::TypeAheadSearch(QComboBox *combo) : QObject(combo), m_combo(combo)
{
    combo->installEventFilter(this);
}

bool TypeAheadSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_combo || event->type() != QEvent::KeyPress || m_combo->isEditable())
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    const QString text = key->text();
    // Control and Alt combinations stay with the combo box as shortcuts.
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    return typed(text);
}

// Answers whether the key was taken into the search.
bool TypeAheadSearch::typed(const QString &text)
{
    if (!m_lastKey.isValid() || m_lastKey.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    if (m_typed.isEmpty() && text.trimmed().isEmpty())
        return false;
    // The clock restarts at each key, so the limit applies to the pause between two keys, not to
    // the whole text.
    m_lastKey.start();
    m_typed += text;
    for (int index = 0; index < m_combo->count(); ++index) {
        if (m_combo->itemText(index).startsWith(m_typed, Qt::CaseInsensitive)) {
            if (index != m_combo->currentIndex()) {
                m_combo->setCurrentIndex(index);
                // setCurrentIndex() does not emit activated(), which listeners expect from a
                // user's choice.
                emit m_combo->activated(index);
            }
            break;
        }
    }
    // The key is consumed even when nothing matches, which keeps the combo box's own key search
    // from acting on it.
    return true;
}
