#include "documents/movement/Register.h"

#include "common/MessageDlg.h"
#include "core/session/ClientSession.h"
#include "core/session/DocumentPrint.h"
#include "core/session/FrameKinds.h"
#include "documents/movement/EditWaybillMov.h"
#include "documents/movement/MovementPrint.h"
#include "documents/movement/WBMovSetPT.h"
#include "documents/movement/WaybillMov.h"
#include "kit/forms/FormRegistry.h"

namespace {

constexpr int MovementForm = 2;

// The movement on the layout of sub-mode p1; other sub-modes print nothing.
void printMovement(const DocumentPrintRequest &request)
{
    const int layout = int(request.p1);
    if (layout < int(MovementLayout::Movement) || layout > int(MovementLayout::Torg13))
        return;
    try {
        TdnSocketConnection &connection = ClientSession::current().connection();
        PrintStoredMovement(connection, request.id, MovementLayout(layout), [&connection] {
            return ChooseMovementPriceType(connection, QDateTime::currentDateTime());
        });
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
    forms.add(FormInfo::of<TfrmWBMovSetPT>(QStringLiteral("TfrmWBMovSetPT")));
    SetKindPrinter(MovementForm, printMovement);
}
