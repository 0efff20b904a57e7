#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QDialog;
class QWidget;

// A dialog of another subsystem, opened by its registered class name so that
// the stock view links to none of them: made without an owner (or as a window
// of `parent`), prepared by calls in the order given, run modally and freed.

struct DialogCall
{
    enum Kind { Method, Property };
    QByteArray name;
    QVariant value;  // invalid: a call without an argument
    Kind kind = Method;

    static DialogCall method(const char *name, const QVariant &value = {}) { return {name, value, Method}; }
    static DialogCall property(const char *name, const QVariant &value) { return {name, value, Property}; }
};

// What the dialog's run answered, and the dialog while `inspect` looks at it.
// A class that is not registered, or a call the dialog does not take, throws
// std::exception with a message that names it; nothing is shown then.
int OpenClassDialog(const QString &className, const QList<DialogCall> &calls, QWidget *parent = nullptr,
                    const std::function<void(QDialog &dialog, int result)> &inspect = {});
