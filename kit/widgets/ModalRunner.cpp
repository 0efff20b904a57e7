/*
 * Runs a dialog through one static std::function: while it is empty the dialog runs exec(),
 * otherwise the answerer drives the shown dialog.
 */
#include "kit/widgets/ModalRunner.h"

#include <QDialog>
#include <QPointer>

namespace {

ModalAnswerer &installedAnswerer()
{
    static ModalAnswerer answerer;
    return answerer;
}

int answerAsTheUser(QDialog &dialog, const ModalAnswerer &answerer)
{
    // The answerer may delete the dialog; the guarded pointer then reads null, so the dialog is
    // not touched again and the run answers 0.
    QPointer<QDialog> running(&dialog);
    dialog.setResult(0);
    dialog.show();
    dialog.activateWindow();
    answerer(dialog);
    if (running && dialog.isVisible())
        dialog.reject();
    return running ? dialog.result() : 0;
}

} // namespace

int RunModal(QDialog &dialog)
{
    // A copy: the answerer may install another for the dialogs it opens.
    const ModalAnswerer answerer = installedAnswerer();
    return answerer ? answerAsTheUser(dialog, answerer) : dialog.exec();
}

ModalAnswerer SetModalAnswerer(ModalAnswerer answerer)
{
    ModalAnswerer previous = std::move(installedAnswerer());
    installedAnswerer() = std::move(answerer);
    return previous;
}
