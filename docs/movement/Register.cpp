/*
 * Puts the movement journal and its editor into the form registry under their class names, and
 * ties the movement kind to a print routine that turns a false result or a standard exception into
 * a message box.
 */
#include "docs/movement/Register.h"

#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"
#include "core/session/DocumentPrint.h"
#include "core/session/FrameKinds.h"
#include "docs/movement/EditWaybillMov.h"
#include "docs/movement/MovementPrint.h"
#include "docs/movement/WaybillMov.h"
#include "kit/forms/FormRegistry.h"

namespace {

constexpr int MovementForm = 2;

// Only the movement itself is shipped of the movement's printed forms.
void printMovement(const DocumentPrintRequest &request)
{
    try {
        // Any p1 other than 0 skips the database read, because the left side of the test decides
        // first, and ends in the same notice as a movement that could not be printed.
        if (request.p1 != 0 || !PrintStoredMovement(ClientSession::current().connection(), request.id))
            ShowMessageDlg(DocumentPrinterMissingText(), mdkInformation, mdbOk);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}

} // namespace

void RegisterMovementForms(FormRegistry &forms)
{
    FormInfo journal = FormInfo::list<TfmWaybillMov>(QStringLiteral("TfmWaybillMov"), {.kind = fkMovements});
    journal.captionSection = QStringLiteral("fmWaybill");
    journal.captionKey = QStringLiteral("TitleWaybillMov");
    forms.add(journal);
    forms.add(FormInfo::of<TfrmEditWaybillMov>(QStringLiteral("TfrmEditWaybillMov")));
    SetKindPrinter(MovementForm, printMovement);
}
