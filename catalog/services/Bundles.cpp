/*
 * Shows bundle documents as a read-only list on top of TfmBaseWBDoc. The base does the reading and
 * supplies the columns and actions; the overrides here narrow the columns, add a picture column
 * and show the row count in the footer after a refresh. Editing is shut off twice, by empty
 * commands and by disabled actions.
 */
#include "catalog/services/Bundles.h"

#include "common/LangText.h"
#include "documents/journal/JournalFormats.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/ProgramImages.h"


#include <QAction>

TfmBundles::TfmBundles(QWidget *parent) : TfmBaseWBDoc(parent)
{
    setObjectName(QStringLiteral("fmBundles"));
    KeyField = QStringLiteral("wbillid");
}

TfmBundles::~TfmBundles() = default;

// No bundle documents are kept yet.
const DocKindInfo *TfmBundles::Kind() const
{
    return nullptr;
}

QList<GridColumn> TfmBundles::ListColumns() const
{
    // The picture ignores the field's value, so every row gets the same icon.
    QList<GridColumn> columns{{.name = QStringLiteral("colImg"), .fieldName = QStringLiteral("wtype"), .tag = 0,
                               .caption = QStringLiteral(" "), .width = JournalImageColumnWidth,
                               .icon = [](const QVariant &) { return ProgramIcon(piBundles); }}};
    // Kept columns stay in the base's order after the picture; a name the base does not supply is
    // simply left out.
    for (const GridColumn &column : TfmBaseWBDoc::ListColumns()) {
        if (column.name == u"colChecked" || column.name == u"colNum" || column.name == u"colOnDate"
            || column.name == u"colNotes" || column.name == u"colID")
            columns.append(column);
    }
    for (GridColumn &column : columns) {
        if (column.name == u"colNotes") {
            column.visible = true;
            column.width = 300;
        }
    }
    return columns;
}

void TfmBundles::DoRefresh(int id, int param)
{
    TfmBaseWBDoc::DoRefresh(id, param);
    // Counted after the base has refreshed; a grid without a model counts as 0.
    panFooter->ShowCount(grdMain->model() ? grdMain->model()->rowCount() : 0);
}

// No dialog edits a bundle document: these commands do nothing.
void TfmBundles::DoInsert() {}

void TfmBundles::DoProperties() {}

void TfmBundles::DoPatternInsert() {}

void TfmBundles::DoDelete() {}

void TfmBundles::DoCopy() {}

void TfmBundles::DoExcel(QAbstractItemView *) {}

void TfmBundles::SetCaptions()
{
    TfmBaseWBDoc::SetCaptions();
    setWindowTitle(GetLangText(QStringLiteral("fmBundles"), QStringLiteral("Title")));
    emit WMSetParentCaption(windowTitle());
}

void TfmBundles::UpdateActionList()
{
    TfmBaseWBDoc::UpdateActionList();
    // Comes after the base's update, so that nothing it enabled stays on.
    for (QAction *editing : {aNew, aProperties, aPatternInsert, aDel, aCheck, aCopy, aPaste, aExcel})
        editing->setEnabled(false);
    TfmBaseRef::UpdateActionList();
}
