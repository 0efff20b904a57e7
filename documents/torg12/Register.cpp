/*
 * Adds the form to the registry under its class name and ties printing of rkTorg12 documents to
 * the current session's connection.
 */
#include "documents/torg12/Register.h"

#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"
#include "core/session/DocumentPrint.h"
#include "documents/torg12/Torg12.h"
#include "kit/forms/FormRegistry.h"

namespace {


void printTorg12(const DocumentPrintRequest &request)
{
    // A standard exception ends here as an error message, not in the caller.
    try {
        ShowWBTorg12(ClientSession::current().connection(), request.id);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

} // namespace

void RegisterTorg12Forms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmTorg12>(QStringLiteral("TfrmTorg12")));
    SetKindPrinter(rkTorg12, printTorg12);
}
