/*
 * Opens a dialog by its registered class name and prepares it from calls given as data.
 * OpenClassDialog creates the form, hands each DialogCall to apply and then runs the dialog
 * modally. apply tries the TBaseDlg setters first, then Qt properties or methods found by name; a
 * call that neither way takes ends in an exception before the modal run.
 */
#include "catalog/stock/actions/ClassDialog.h"

#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/ModalRunner.h"

#include <QDialog>
#include <QMetaMethod>
#include <stdexcept>

namespace {

std::runtime_error refusedCall(const QString &className, const QByteArray &name)
{
    return std::runtime_error(
        QStringLiteral("the dialog %1 takes no %2").arg(className, QString::fromLatin1(name)).toStdString());
}

// The edit dialogs' own steps go to the dialog base, whatever the class shows
// to the meta-object system.
bool callDialogBase(QWidget &form, const DialogCall &call)
{
    // A dialog not built on TBaseDlg gives null here and goes on to the lookup by name, as do
    // property calls and names outside this chain.
    auto *dialog = qobject_cast<TBaseDlg *>(&form);
    if (!dialog || call.kind != DialogCall::Method)
        return false;
    if (call.name == "SetParentName")
        dialog->SetParentName(call.value.toString());
    else if (call.name == "SetOnDate")
        dialog->SetOnDate(call.value.toDateTime());
    else if (call.name == "setid")
        dialog->setid(call.value.toInt());
    else if (call.name == "SetCanModify")
        dialog->SetCanModify(call.value.toBool());
    else
        return false;
    return true;
}

QMetaMethod methodNamed(const QMetaObject &meta, const QByteArray &name, int parameterCount)
{
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.name() == name && method.parameterCount() == parameterCount)
            return method;
    }
    return {};
}

bool invokeByName(QWidget &form, const DialogCall &call)
{
    const bool withArgument = call.value.isValid();
    const QMetaMethod method = methodNamed(*form.metaObject(), call.name, withArgument ? 1 : 0);
    if (!method.isValid())
        return false;
    if (!withArgument)
        return method.invoke(&form, Qt::DirectConnection);
    // The conversion works on a copy, since the call is const: a slot taking int accepts the
    // string "12" as 12, while a value that does not convert refuses the call.
    QVariant argument = call.value;
    if (!argument.convert(method.parameterMetaType(0)))
        return false;
    return method.invoke(&form, Qt::DirectConnection,
                         QGenericArgument(method.parameterMetaType(0).name(), argument.constData()));
}

void apply(QWidget &form, const QString &className, const DialogCall &call)
{
    if (callDialogBase(form, call))
        return;
    // setProperty also answers false for a name the class does not declare, so a misspelt property
    // is refused like an unknown method.
    const bool done = call.kind == DialogCall::Property ? form.setProperty(call.name.constData(), call.value)
                                                        : invokeByName(form, call);
    if (!done)
        throw refusedCall(className, call.name);
}

} // namespace

int OpenClassDialog(const QString &className, const QList<DialogCall> &calls, QWidget *parent,
                    const std::function<void(QDialog &dialog, int result)> &inspect)
{
    std::unique_ptr<QWidget> form = Forms().info(className).create();
    auto *dialog = qobject_cast<QDialog *>(form.get());
    if (!dialog)
        throw std::runtime_error(QStringLiteral("the form class %1 is no dialog").arg(className).toStdString());
    // The flags go along because setParent with a parent alone clears them, which would embed the
    // dialog as a child widget.
    if (parent)
        dialog->setParent(parent, dialog->windowFlags() | Qt::Dialog);
    for (const DialogCall &call : calls)
        apply(*dialog, className, call);
    const int result = RunModal(*dialog);
    // The dialog is still alive here; form deletes it when this function returns.
    if (inspect)
        inspect(*dialog, result);
    return result;
}
