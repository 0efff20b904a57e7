/*
 * Builds buttons, actions and small layouts for forms, and finds the caption that names a field.
 * Buttons are tied to a QAction, so a change to the action's text or enabled state reaches them by
 * its signal. FieldCaption works the other way, from an input up through its parents to a label.
 */
#include "kit/widgets/FormTools.h"

#include "kit/widgets/ProgramImages.h"

#include <QAbstractButton>
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {

constexpr int GlyphSize = 16;

} // namespace

QIcon PaintedGlyph(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(GlyphSize, GlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return QIcon(pixmap);
}

QIcon LockGlyph()
{
    return ProgramIcon(piLock);
}

QIcon SendErrMessageGlyph()
{
    return ProgramIcon(piSendErrMessage);
}

QIcon HelpGlyph()
{
    return ProgramIcon(piHelp);
}

QToolButton *NewToolButton(QWidget *parent, const QString &objectName, const QIcon &glyph, int size)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(glyph);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(size, size);
    // A click leaves the keyboard focus in the input the user was editing.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QToolButton *NewActionToolButton(QWidget *parent, const QString &objectName, QAction &action)
{
    QToolButton *button = NewToolButton(parent, objectName, action.icon(), ToolButtonSize);
    // From here the button follows the action by itself, its icon included, so LinkButtonToAction
    // is not needed.
    button->setDefaultAction(&action);
    return button;
}

void LinkButtonToAction(QAbstractButton &button, QAction &action)
{
    const auto follow = [&button, &action] {
        button.setText(action.text());
        button.setToolTip(action.toolTip());
        button.setEnabled(action.isEnabled());
    };
    // The signal reports later changes only, so the present state is copied once here.
    follow();
    // The button as context ends the connection when it is destroyed, so the captured reference is
    // not used after that.
    QObject::connect(&action, &QAction::changed, &button, follow);
    QObject::connect(&button, &QAbstractButton::clicked, &action, [&action] { action.trigger(); });
}

QAction *NewFormAction(QWidget *form, const QString &objectName, const QString &caption, const QIcon &glyph)
{
    auto *action = new QAction(glyph, caption, form);
    action->setObjectName(objectName);
    form->addAction(action);
    return action;
}

QPushButton *NewActionButton(QWidget *parent, const QString &objectName, QAction &action, const QSize &minimumSize)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setMinimumSize(minimumSize);
    LinkButtonToAction(*button, action);
    return button;
}

QFormLayout *NewGrowingForm(QWidget *owner)
{
    auto *form = new QFormLayout(owner);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

QWidget *NewRow(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    for (QWidget *widget : widgets) {
        // Adding a widget to the layout also makes the holder its parent.
        layout->addWidget(widget, first ? 1 : 0);
        first = false;
    }
    return holder;
}

void showMissing(QWidget *input, bool missing)
{
    // The empty sheet removes the colour, along with any style sheet the input had of its own.
    input->setStyleSheet(missing ? QStringLiteral("background-color: #ffdcdc;") : QString());
}

namespace {

QString captionOf(const QLabel &label)
{
    QString text = label.text().trimmed();
    // Drops an ampersand unless another follows: "&Name:" becomes "Name:", and "R&&D" becomes
    // "R&D".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    while (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

const QLabel *labelNaming(const QWidget &control)
{
    // A buddy anywhere in the window takes precedence over the form row.
    for (const QLabel *label : control.window()->findChildren<QLabel *>()) {
        if (label->buddy() == &control)
            return label;
    }
    const QWidget *holder = control.parentWidget();
    // Null when the parent has no form layout, or when the row's label is not a QLabel.
    if (const auto *form = holder ? qobject_cast<const QFormLayout *>(holder->layout()) : nullptr)
        return qobject_cast<const QLabel *>(form->labelForField(const_cast<QWidget *>(&control)));
    return nullptr;
}

} // namespace

QString FieldCaption(const QWidget *field)
{
    // Starts at the field itself, so the nearest named ancestor wins: an input inside a NewRow
    // holder gets the label of the holder's form row. The window is not tried, and a null field
    // gives an empty caption.
    for (const QWidget *control = field; control && !control->isWindow(); control = control->parentWidget()) {
        if (const QLabel *label = labelNaming(*control))
            return captionOf(*label);
    }
    return QString();
}
