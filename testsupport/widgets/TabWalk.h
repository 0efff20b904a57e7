#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The controls Tab reaches from `first` until `last`, by the names of
// `controls` (a compound control counts once, whichever part of it has the
// focus), as a user walks them; a walk that goes round without reaching
// `last` stops after twice as many steps as there are controls.
inline QStringList TabWalk(QWidget *first, const QList<QWidget *> &controls, QWidget *last)
{
    const auto nameOf = [&controls](QWidget *focused) {
        for (QWidget *control : controls) {
            if (control == focused || control->isAncestorOf(focused))
                return control->objectName();
        }
        return focused ? focused->objectName() : QString();
    };
    first->setFocus();
    QStringList walked{nameOf(QApplication::focusWidget())};
    while (walked.last() != last->objectName() && walked.size() < 2 * controls.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (const QString name = nameOf(QApplication::focusWidget()); name != walked.last())
            walked.append(name);
    }
    return walked;
}

// The names of those of `controls` that are shown, in their order.
inline QStringList ShownNames(const QList<QWidget *> &controls)
{
    QStringList names;
    for (QWidget *control : controls) {
        if (control->isVisible())
            names.append(control->objectName());
    }
    return names;
}
