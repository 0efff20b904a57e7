#pragma once

#include <QIcon>

class QAbstractButton;
class QAction;
class QString;
class QToolButton;
class QWidget;

// What the dialogs and wizards share beyond their bases: the glyphs of their
// three tool buttons (lock the screen, send an error report, help) and buttons
// that stand for an action.

QIcon LockGlyph();
QIcon SendErrMessageGlyph();
QIcon HelpGlyph();

// The side of the dialogs' tool buttons, in pixels.
constexpr int ToolButtonSize = 23;

// A flat tool button showing only `glyph`, `size` pixels square.
QToolButton *NewToolButton(QWidget *parent, const QString &objectName, const QIcon &glyph, int size);
// A tool button of the dialogs' size that shows and triggers `action`.
QToolButton *NewActionToolButton(QWidget *parent, const QString &objectName, QAction &action);

// The button shows the action's text, hint and enabled state, and a click
// triggers the action.
void LinkButtonToAction(QAbstractButton &button, QAction &action);
