/*
 * Creates named actions, labels and total boxes, and lays widgets out in a row at a panel's right
 * edge.
 */
#include "documents/journal/JournalWidgets.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

QAction *frameAction(QWidget *owner, const char *name)
{
    auto *action = new QAction(owner);
    action->setObjectName(QLatin1StringView(name));
    // With this context the shortcut works while the owner or a child has focus, but only because
    // the action is also added to the owner below.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    return label;
}

QLabel *totalBox(QWidget *parent, const char *name)
{
    QLabel *box = namedLabel(parent, name);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMinimumWidth(110);
    return box;
}

void alignRight(QFrame *panel, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 8, 2);
    // The stretch comes first and takes the spare width, pushing the widgets to the right.
    row->addStretch(1);
    for (QWidget *widget : widgets)
        row->addWidget(widget);
}
