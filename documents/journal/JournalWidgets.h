#pragma once

#include <initializer_list>

class QAction;
class QFrame;
class QLabel;
class QWidget;

// The pieces the journals build their panels and commands from.

// A command of the frame `owner` named `name`, its shortcuts working inside it.
QAction *frameAction(QWidget *owner, const char *name);
QLabel *namedLabel(QWidget *parent, const char *name);
// A framed box that shows a total, right-aligned.
QLabel *totalBox(QWidget *parent, const char *name);
// Lays `widgets` out in one row on `panel`, from its right edge.
void alignRight(QFrame *panel, std::initializer_list<QWidget *> widgets);
