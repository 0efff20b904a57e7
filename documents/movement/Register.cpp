/*
 * Connects movements to the rest of the program: their journal, editor and price type dialog go
 * into the form registry, and one printer serves their document kind. A print request carries the
 * layout as a number, which is checked here before it selects a form.
 */
#include "documents/movement/Register.h"

#include "core/session/DocumentPrint.h"
#include "documents/movement/EditWaybillMov.h"
#include "documents/movement/MovementPrint.h"
#include "documents/movement/WBMovSetPT.h"
#include "documents/movement/WaybillMov.h"
#include "documents/journal/KindForms.h"

namespace {

// The movement on the layout of sub-mode p1; other sub-modes print nothing.
void printMovement(TdnSocketConnection &connection, const DocumentPrintRequest &request)
{
    const int layout = int(request.p1);
    // The range is checked on the number, before the cast, so 0 to 3 pass and 4 is ignored.
    if (layout < int(MovementLayout::Movement) || layout > int(MovementLayout::Torg13))
        return;
    // The callback runs only for the ByPriceType layout; the other layouts print without a
    // question.
    PrintStoredMovement(connection, request.id, MovementLayout(layout), [&connection] {
        return ChooseMovementPriceType(connection, QDateTime::currentDateTime());
    });
}

} // namespace

void RegisterMovementForms(FormRegistry &forms)
{
    forms.add(KindJournalForm<TfmWaybillMov>(DocKind::Movement, QStringLiteral("fmWaybill"), QStringLiteral("TitleWaybillMov")));
    forms.add(KindEditorForm<TfrmEditWaybillMov>(DocKind::Movement));
    forms.add(FormInfo::of<TfrmWBMovSetPT>(QStringLiteral("TfrmWBMovSetPT")));
    SetKindPrinter(rkMovement, PrinterOnSession(printMovement));
}
