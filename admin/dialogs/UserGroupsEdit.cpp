/*
 * Edits the name of a user group in a dialog based on TBaseDlg. The constructor gives the base the
 * table, key and provider names, setid loads the name and settles whether the record is new, and
 * RecordParams supplies the values to save.
 */
#include "admin/dialogs/UserGroupsEdit.h"

#include "common/LangText.h"
#include "core/data/dnClientDataSet.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The dialog's texts are its own, whoever opens it.
const QString Section = QStringLiteral("frmUserGroupsEdit");

} // namespace

TfrmUserGroupsEdit::TfrmUserGroupsEdit(QWidget *parent)
    : TBaseDlg(parent), lName(new QLabel(panMain)), edName(new QLineEdit(panMain))
{
    setObjectName(QStringLiteral("frmUserGroupsEdit"));
    AsksToSaveChanges = true;
    KeyTable = QStringLiteral("usergroups");
    KeyField = QStringLiteral("grpid");
    InsertProvider = QStringLiteral("pUserGroups_Ins");
    UpdateProvider = QStringLiteral("pUserGroups_Upd");
    RefreshClassName = QStringLiteral("TfmUserGroups");
    lName->setObjectName(QStringLiteral("lName"));
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(64);
    auto *form = new QFormLayout(panMain);
    form->addRow(lName, edName);
    // textEdited is sent for the user's typing but not for setText, so loading a name in setid
    // does not mark the record as changed.
    connect(edName, &QLineEdit::textEdited, this, [this] {
        Modified = true;
        requestActionUpdate();
    });
    resize(380, 140);
}

void TfrmUserGroupsEdit::setid(int id)
{
    if (id != 0) {
        const auto row = OpenProvider(Connection(), QStringLiteral("pUserGroups_Get"), {{QStringLiteral("grpid"), id}});
        // If the group is not found the name stays as it was.
        if (!row->isEmpty())
            edName->setText(row->fieldByName(u"name")->asString());
    }
    // A copy takes its name from the source group but gets ID 0, so it counts as new. SetCaptions
    // picks the title by ID and therefore has to follow.
    ID = CopyMode ? 0 : id;
    SetCaptions();
    requestActionUpdate();
}

void TfrmUserGroupsEdit::SetCaptions()
{
    TBaseDlg::SetCaptions();
    setWindowTitle(GetLangText(Section, ID == 0 ? QStringLiteral("TitleAdd") : QStringLiteral("TitleEdit")));
    lName->setText(GetLangText(Section, QStringLiteral("Name")) + u':');
}

void TfrmUserGroupsEdit::ActionListUpdate()
{
    // A name made of spaces alone counts as empty.
    aOK->setEnabled(!edName->text().trimmed().isEmpty());
    aApply->setEnabled(aOK->isEnabled() && Modified);
}

ProviderParams TfrmUserGroupsEdit::RecordParams(int id) const
{
    return {{QStringLiteral("grpid"), id}, {QStringLiteral("name"), edName->text()}};
}

void TfrmUserGroupsEdit::ClearInputs()
{
    edName->clear();
    edName->setFocus();
}

void TfrmUserGroupsEdit::showEvent(QShowEvent *event)
{
    TBaseDlg::showEvent(event);
    edName->setFocus();
}
