#pragma once

class QKeyEvent;

// Enter or Return, also from the keypad, without Ctrl, Shift or Alt.
bool IsPlainEnter(const QKeyEvent &event);
