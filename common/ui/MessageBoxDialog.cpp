/*
 * Translates the program's own message request into a QMessageBox, runs it modally and translates
 * the button back into an mr code, so that callers need no Qt types for the answer.
 */
#include "common/ui/MessageBoxDialog.h"

#include <QMessageBox>

namespace {

QMessageBox::StandardButtons standardButtons(int buttons)
{
    QMessageBox::StandardButtons result;
    if (buttons & mdbOk)
        result |= QMessageBox::Ok;
    if (buttons & mdbCancel)
        result |= QMessageBox::Cancel;
    if (buttons & mdbYes)
        result |= QMessageBox::Yes;
    if (buttons & mdbNo)
        result |= QMessageBox::No;
    // A request without a known button still gets Ok, so the user has a way to close the box.
    return result ? result : QMessageBox::Ok;
}

QMessageBox::Icon iconOf(MsgDlgKind kind)
{
    switch (kind) {
    case mdkError:
        return QMessageBox::Critical;
    case mdkWarning:
        return QMessageBox::Warning;
    case mdkConfirmation:
        return QMessageBox::Question;
    case mdkInformation:
        // Shares the return below, which also serves a value outside the enumeration.
        break;
    }
    return QMessageBox::Information;
}

} // namespace

int execMessageBox(const MessageDlgRequest &request, const QString &caption)
{
    QMessageBox box(iconOf(request.kind), caption, request.text, standardButtons(request.buttons));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Cancel:
        return mrCancel;
    // Ok ends here, as does any result without a case of its own.
    default:
        return mrOk;
    }
}
