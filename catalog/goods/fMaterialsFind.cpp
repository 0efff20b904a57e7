// The goods list's find: through the whole catalogue on the server while a
// group is shown, through the loaded list on all goods.

#include "catalog/goods/fMaterials.h"

#include "core/data/dnClientDataSet.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBGrid.h"

#include <QItemSelectionModel>

namespace {

// Finds goods by one of three fields and makes the match the current row. DoFind checks the field
// and picks a path by GrpID: non-zero steps through the cdsFind query result, zero walks the
// loaded rows. Both paths compare the text with FindStr to tell a new find from a repeat, then
// call findEnded, which handles empty text. FindStr, FindParams and m_findFiltered carry the state
// from one find to the next.
bool isFindField(const QString &fieldName)
{
    static const QStringList fields{QStringLiteral("name"), QStringLiteral("artikul"), QStringLiteral("barcode")};
    return fields.contains(fieldName.toLower());
}

} // namespace

void TfmMaterials::DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward)
{
    if (!isFindField(fieldName))
        throw std::invalid_argument("the goods list finds by name, article or barcode only");
    TdnBaseFrame::DoFind(fieldName, text, locateType, forward);
    if (GrpID != 0) {
        findOnServer(fieldName.toLower(), text, locateType);
    } else {
        LoadAllRows();
        findInList(fieldName, text, locateType, forward);
    }
    DoRefreshFindParams();
}

void TfmMaterials::findOnServer(const QString &fieldName, const QString &text, quint8 locateType)
{
    // This comparison must come before findEnded, which hands the new text to SetFindStr.
    // Repeating the same text keeps the query open, so the find goes on from where its cursor
    // stands.
    if (text != FindStr) {
        cdsFind->close();
        cdsFind->Macros().clear();
        cdsFind->Macros().createParam(TFieldType::String, QStringLiteral("field")).setAsString(fieldName);
        cdsFind->Macros().createParam(TFieldType::String, QStringLiteral("match")).setAsString(ServerMatchWord(locateType));
        cdsFind->params().clear();
        cdsFind->params().createParam(TFieldType::String, QStringLiteral("text")).setAsString(text);
        // Empty text leaves the query closed; findEnded then returns before eof is read.
        if (!text.isEmpty())
            cdsFind->open();
    }
    if (findEnded(text))
        return;
    FindParams.NotFound = cdsFind->eof();
    if (FindParams.NotFound) {
        showNotFound();
        return;
    }
    const int matId = cdsFind->fieldByName(u"matid")->asInteger();
    const TField *group = cdsFind->fieldByName(u"grpid");
    // A null group becomes -1, not 0, because 0 stands for all goods and would send the next find
    // down the list path.
    const int groupId = group->isNull() ? -1 : group->asInteger();
    if (groupId != GrpID || m_showsWebCatalog) {
        leaveWebCatalog();
        SetGrpID(groupId);
        emit WMSetTreeItem(GrpID, 0);
        // Within the same group the list is reloaded only when the row isn't already in it.
        ReloadList(matId);
    } else if (!LocateRow(matId)) {
        ReloadList(matId);
    }
    filterList(fieldName, text, locateType);
    showCount();
    // The row is located again because the filter has just been applied to the list.
    LocateRow(matId);
    SelectFocusedRow();
    // Moves past the match just shown, ready for a repeat. With two matches, the third find of the
    // same text meets eof and reports not found.
    cdsFind->next();
    FindParams.LastFound = FindStr.left(FrameFindParams::MaxTextLength);
}

void TfmMaterials::findInList(const QString &fieldName, const QString &text, quint8 locateType, bool forward)
{
    FindParams.NotFound = false;
    if (text != FindStr) {
        filterList(fieldName, text, locateType);
        // No row is found yet, so a new text doesn't continue from the previous match.
        FoundIndex = -1;
    }
    if (findEnded(text))
        return;
    const QModelIndex found = FindNode(dbgMaterials, fieldName, text, locateType, FoundIndex, forward);
    if (!found.isValid()) {
        FindParams.NotFound = true;
        showNotFound();
        return;
    }
    FoundIndex = found.row();
    dbgMaterials->clearSelection();
    dbgMaterials->scrollTo(found, QAbstractItemView::PositionAtTop);
    dbgMaterials->selectionModel()->setCurrentIndex(found,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FindParams.LastFound = FindStr.left(FrameFindParams::MaxTextLength);
}

bool TfmMaterials::findEnded(const QString &text)
{
    // Runs for empty text too, so typing the earlier text again counts as a new find.
    SetFindStr(text);
    if (!text.isEmpty())
        return false;
    setListFiltered(false);
    FindParams.LastFound.clear();
    showCount();
    return true;
}

void TfmMaterials::showNotFound()
{
    setListFiltered(false);
    emit WMSearchFailed();
}

void TfmMaterials::filterList(const QString &fieldName, const QString &text, quint8 locateType)
{
    if (!Profile().FilterOnSearch)
        return;
    if (text.isEmpty()) {
        setListFiltered(false);
        return;
    }
    const TField *field = cdsMaterials->findField(fieldName);
    if (!field)
        return;
    // The typed text is only compared with the field's text: quotes, wildcards
    // and operators in it stand for themselves.
    const int fieldIndex = field->index();
    const bool contains = locateType == ltContains;
    cdsMaterials->disableControls();
    // The captures are copies, since the filter outlives this call. For "oil", ltContains keeps
    // "Motor Oil" and "Oil filter"; other types keep only "Oil filter".
    cdsMaterials->setFilter([fieldIndex, text, contains](const TDataSet &rows) {
        const QString value = rows.field(fieldIndex)->asString();
        return contains ? value.contains(text, Qt::CaseInsensitive) : value.startsWith(text, Qt::CaseInsensitive);
    });
    cdsMaterials->setFiltered(true);
    cdsMaterials->enableControls();
    m_findFiltered = true;
    showCount();
}

void TfmMaterials::setListFiltered(bool filtered)
{
    // Only a filter set by filterList is lifted here; passing true changes nothing.
    if (!m_findFiltered || filtered)
        return;
    cdsMaterials->disableControls();
    cdsMaterials->setFiltered(false);
    cdsMaterials->setFilter({});
    cdsMaterials->enableControls();
    m_findFiltered = false;
    showCount();
}

void TfmMaterials::DoAfterFind()
{
    if (PickMode)
        dbgMaterialsDblClick();
    else
        dbgMaterials->setFocus();
}
