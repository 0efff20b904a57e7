#pragma once

#include <QIcon>
#include <QLatin1StringView>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QPainter;
class QAction;
class QFormLayout;
class QPushButton;
class QSize;
class QString;
class QToolButton;
class QWidget;

// What the dialogs and wizards share beyond their bases: the glyphs of their
// three tool buttons (lock the screen, send an error report, help) and buttons
// that stand for an action.

QIcon LockGlyph();
QIcon SendErrMessageGlyph();
QIcon HelpGlyph();

// A 16-pixel glyph drawn by `paint` on a transparent, antialiased canvas.
QIcon PaintedGlyph(const std::function<void(QPainter &)> &paint);

// The side of the dialogs' tool buttons, in pixels.
constexpr int ToolButtonSize = 23;

// A flat tool button showing only `glyph`, `size` pixels square.
QToolButton *NewToolButton(QWidget *parent, const QString &objectName, const QIcon &glyph, int size);
// A tool button of the dialogs' size that shows and triggers `action`.
QToolButton *NewActionToolButton(QWidget *parent, const QString &objectName, QAction &action);

// The button shows the action's text, hint and enabled state, and a click
// triggers the action.
void LinkButtonToAction(QAbstractButton &button, QAction &action);

// An action of `form` (so that its shortcut works anywhere in it).
QAction *NewFormAction(QWidget *form, const QString &objectName, const QString &caption, const QIcon &glyph = {});
// A push button linked to `action`, at least `minimumSize`.
QPushButton *NewActionButton(QWidget *parent, const QString &objectName, QAction &action, const QSize &minimumSize);

// A form on `owner` whose fields take the width left by the labels.
QFormLayout *NewGrowingForm(QWidget *owner);
// `widgets` side by side in a holder of their own, the first taking the room left.
QWidget *NewRow(QWidget *parent, std::initializer_list<QWidget *> widgets);

// Marks an input the form cannot be saved without while it is empty, the same
// way on every form.
void showMissing(QWidget *input, bool missing);
// The caption of the label that names `field` (its buddy, or its row of a form
// layout; for a control inside a composite one, the composite's), without the
// shortcut mark and the closing colon; empty when no label names it.
QString FieldCaption(const QWidget *field);

// `widget`, given the object name tests and settings find it by.
template<typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}
