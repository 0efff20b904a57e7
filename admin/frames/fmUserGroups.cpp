/*
 * Lists the user groups in a single-selection grid sorted by name and lets one be edited or
 * deleted. The constructor ties the grid to its provider and key field, and DoOpen supplies the
 * edit dialog before the base frame opens. A delete asks first, runs in a transaction and then
 * reads the list again. UpdateActionList runs after that and on data changes, to keep the actions
 * in step with the rows.
 */
#include "admin/frames/fmUserGroups.h"

#include "admin/dialogs/UserGroupsEdit.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDataSource.h"

#include <QAction>
#include <stdexcept>

namespace {

const QString UserGroupsSection = QStringLiteral("fmUserGroups");

} // namespace

TfmUserGroups::TfmUserGroups(QWidget *parent) : TfmBaseRef(parent)
{
    setObjectName(QStringLiteral("fmUserGroups"));
    setWindowTitle(QStringLiteral("User groups"));
    KeyField = QStringLiteral("grpid");
    cdsMain->setProviderName(QStringLiteral("pUserGroups_List"));
    cdsMain->setIndexFieldNames(QStringLiteral("name"));
    grdMain->setColumns({{.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name")}});
    grdMain->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMain->setKeyFieldName(KeyField);
    connect(srcMain, &TdnDataSource::OnDelayedDataChange, this, [this] { UpdateActionList(); });
}

void TfmUserGroups::DoOpen(const QVariant &param)
{
    // A factory, not a dialog: each call builds a new TfrmUserGroupsEdit that the caller owns. It
    // is set before the base call so that it is in place during opening.
    DlgClass = [] { return std::make_unique<TfrmUserGroupsEdit>(); };
    TfmBaseRef::DoOpen(param);
}

void TfmUserGroups::DoDelete()
{
    if (ShowMessageDlg(GetLangText(UserGroupsSection, QStringLiteral("DelConfirm")), mdkWarning, mdbYes | mdbNo) == mrYes) {
        try {
            const int id = GetIDForUpdate();
            const std::optional<TableKey> table = RecordTable();
            RunInTransaction(Connection(), [&] {
                // A record without a table key and a delete that returns false both become an
                // exception. It passes to the catch below, so the list is neither repositioned nor
                // refreshed.
                if (!table || !DeleteData(Connection(), table->table, id))
                    throw std::runtime_error(GetLangText(UserGroupsSection, QStringLiteral("DeleteError")).toStdString());
            });
            LocateAfterDel();
            DoRefresh(0, 0);
            UpdateActionList();
        } catch (const std::exception &e) {
            ShowMessageDlg(GetLangText(UserGroupsSection, QStringLiteral("NoDelete")) + u'\n' + QString::fromUtf8(e.what()),
                           mdkError, mdbOk);
        }
    }
    TfmBaseRef::DoDelete();
}

void TfmUserGroups::SetCaptions()
{
    setWindowTitle(GetLangText(UserGroupsSection, QStringLiteral("Title")));
    grdMain->setColumnCaption(QStringLiteral("colName"), GetLangText(UserGroupsSection, QStringLiteral("Name")));
    TfmBaseRef::SetCaptions();
}

void TfmUserGroups::UpdateActionList()
{
    // A data set that is not open counts as having no rows.
    const bool hasRows = cdsMain->isActive() && !cdsMain->isEmpty();
    aProperties->setEnabled(hasRows);
    aDel->setEnabled(hasRows);
    aDynamic->setEnabled(false);
    TfmBaseRef::UpdateActionList();
}
