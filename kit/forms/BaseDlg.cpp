/*
 * Carries an edit dialog from its first show through change detection and saving to closing. A
 * snapshot of the edited content, taken after the first show and after each save, is what
 * HasChanges compares with. A confirming result passes through FormCloseQuery into SaveRecord,
 * which checks the input, commits, moves ID on and only then tells the listeners. Descendants
 * replace single steps through the virtual methods, while the order of the steps stays here.
 */
#include "kit/forms/BaseDlg.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/dnSocketConnection.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ClientSession.h"
#include "core/session/ListRefresh.h"
#include "core/session/ReportFiles.h"
#include "kit/forms/InputValues.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ScreenLock.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <optional>
#include <stdexcept>

namespace {

void reportError(const std::exception &e)
{
    ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
}

} // namespace

// Members are initialised in the order the header declares them. The actions and panToolBar have
// to stay ahead of the buttons there, because each button is built from both.
TBaseDlg::TBaseDlg(QWidget *parent)
    : TfrmBaseIntfDlg(parent),
      panMain(new QFrame(this)),
      aLock(NewFormAction(this, QStringLiteral("aLock"), QString(), LockGlyph())),
      aHelp(NewFormAction(this, QStringLiteral("aHelp"), QString(), HelpGlyph())),
      aSendErrMessage(NewFormAction(this, QStringLiteral("aSendErrMessage"), QString(), SendErrMessageGlyph())),
      panToolBar(new QFrame(this)),
      btnLock(NewActionToolButton(panToolBar, QStringLiteral("btnLock"), *aLock)),
      btnSendErrMessage(NewActionToolButton(panToolBar, QStringLiteral("btnSendErrMessage"), *aSendErrMessage)),
      btnHelp(NewActionToolButton(panToolBar, QStringLiteral("btnHelp"), *aHelp))
{
    panMain->setObjectName(QStringLiteral("panMain"));
    panToolBar->setObjectName(QStringLiteral("panToolBar"));
    panToolBar->setFixedHeight(26);
    auto *tools = new QHBoxLayout(panToolBar);
    tools->setContentsMargins(2, 1, 2, 1);
    tools->setSpacing(1);
    tools->addStretch();
    tools->addWidget(btnLock);
    tools->addWidget(btnSendErrMessage);
    tools->addWidget(btnHelp);
    addBodyWidget(panToolBar);
    addBodyWidget(panMain, 1);

    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    connect(aLock, &QAction::triggered, this, [this] { LockScreen(Connection()); });
    connect(aHelp, &QAction::triggered, this, [this] { DoHelp(); });
    connect(aSendErrMessage, &QAction::triggered, this, [] { ShowSendMsg(QString()); });
}

TdnSocketConnection &TBaseDlg::Connection() const
{
    return m_connection ? *m_connection : ClientSession::current().connection();
}

void TBaseDlg::SetIDs(const QString &ids)
{
    IDs = ids;
}

void TBaseDlg::SetParentName(const QString &name)
{
    ParentName = name;
    SetCaptions();
}

void TBaseDlg::SetOnDate(const QDateTime &date)
{
    OnDate = date;
}

void TBaseDlg::SetSubID(int subId)
{
    SubID = subId;
}

void TBaseDlg::SetGrpID(int groupId)
{
    GrpID = groupId;
}

void TBaseDlg::SetCanModify(bool value)
{
    if (!value)
        throw std::logic_error(QStringLiteral("the form class %1 cannot be opened read-only")
                                   .arg(QLatin1StringView(metaObject()->className()))
                                   .toStdString());
}

bool TBaseDlg::HasChanges() const
{
    // Before the first snapshot there is nothing to compare with, so the answer is false.
    return m_loadedContent && *m_loadedContent != EditedContent();
}

void TBaseDlg::SetCaptions()
{
    TfrmBaseIntfDlg::SetCaptions();
    const QString common = QStringLiteral("Common");
    aLock->setToolTip(GetLangText(common, QStringLiteral("Lock")));
    aHelp->setToolTip(GetLangText(common, QStringLiteral("Help")));
    aSendErrMessage->setToolTip(GetLangText(common, QStringLiteral("SendErrMessage")));
}

void TBaseDlg::DoHelp()
{
    ShowHelpTopic(ClassName());
}

void TBaseDlg::DoCustom() {}

int TBaseDlg::GetPanelsHeight() const
{
    return panToolBar->height() + panButtons->height();
}

void TBaseDlg::WMRefresh(int, int) {}

bool TBaseDlg::CheckInput()
{
    return true;
}

ProviderParams TBaseDlg::RecordParams(int) const
{
    return {};
}

int TBaseDlg::TakeNewID()
{
    return GetMaxID(Connection(), KeyTable, KeyField);
}

void TBaseDlg::WriteRecord(int id, bool isNew)
{
    // The choice rests on isNew and not on the id, since a new record already has its nonzero id
    // by now.
    ExecuteProvider(Connection(), isNew ? InsertProvider : UpdateProvider, RecordParams(id));
}

void TBaseDlg::ClearInputs() {}

QVariantList TBaseDlg::EditedContent() const
{
    return InputValues(*this);
}

void TBaseDlg::TakeLoadedContent()
{
    m_loadedContent = EditedContent();
}

bool TBaseDlg::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    // False keeps the dialog open: after a failed check or save, and also after a successful
    // Apply.
    return SaveRecord(modalResult);
}

bool TBaseDlg::MayCloseUnsaved(int &modalResult)
{
    // HasChanges stands last because it gathers the whole edited content, which is needed only for
    // a dialog that would ask.
    if (!AsksToSaveChanges || NotOwner || !HasChanges())
        return true;
    switch (ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("DataChangedSave")), mdkConfirmation,
                           mdbYes | mdbNo | mdbCancel)) {
    case mrYes:
        // Saving what cannot be confirmed keeps the dialog open.
        modalResult = mrOk;
        return aOK->isEnabled();
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TBaseDlg::done(int modalResult)
{
    FormStorage.SaveFormPlacement(*this);
    TfrmBaseIntfDlg::done(modalResult);
}

void TBaseDlg::showEvent(QShowEvent *event)
{
    // Show events can come more than once. Restoring on a later one would undo a move or resize
    // the user made since. The section is named here and not in the constructor, so that a
    // descendant's constructor can set the object name first.
    if (!m_placementRestored) {
        m_placementRestored = true;
        FormStorage.IniSection = objectName();
        FormStorage.RestoreFormPlacement(*this);
    }
    TfrmBaseIntfDlg::showEvent(event);
}

bool TBaseDlg::event(QEvent *event)
{
    const bool handled = TfrmBaseIntfDlg::event(event);
    // After every showEvent down the hierarchy: what they set counts as loaded.
    if (event->type() == QEvent::Show && !m_loadedContent)
        TakeLoadedContent();
    return handled;
}

// Apply on a new record, traced: ID is 0, the commit yields 57, ID becomes 57 and is told to the
// listeners, the inputs are cleared, ID returns to 0 and the result is false. The next Apply
// therefore inserts again. Confirm on the same record leaves ID at 57 and returns true.
bool TBaseDlg::SaveRecord(int modalResult)
{
    if (!CheckInput())
        return false;
    // Taken before ID is overwritten, because the test after the save still needs it.
    const bool isNew = ID == 0;
    const std::optional<int> savedId = commitRecord(isNew);
    if (!savedId)
        return false;
    ID = *savedId;
    // Has to run before ID is reset below, since it sends ID to the receivers.
    tellSaved();
    if (modalResult == mrYes && isNew) {
        ClearInputs();
        ID = 0;
    }
    Modified = false;
    // Follows ClearInputs, so that the emptied inputs become the new baseline and do not count as
    // a change.
    TakeLoadedContent();
    return modalResult != mrYes;
}

std::optional<int> TBaseDlg::commitRecord(bool isNew)
{
    // The new id stays apart from ID until the commit: a failed save must not
    // leave the dialog holding the id of a record that was never stored.
    int id = ID;
    try {
        if (WritesOwnTransaction) {
            WriteRecord(ID, isNew);
            // WriteRecord has put the new id into ID itself, so ID is read again after the call.
            return ID;
        }
        // The id is taken in the same transaction that writes the record. An exception from either
        // step ends in the catch below, with ID still untouched.
        RunInTransaction(Connection(), [&] {
            if (isNew)
                id = TakeNewID();
            WriteRecord(id, isNew);
        });
    } catch (const std::exception &e) {
        reportError(e);
        return std::nullopt;
    }
    return id;
}

void TBaseDlg::tellSaved()
{
    // The record is stored whatever the receivers do; a failing refresh is
    // told, and the dialog goes on.
    try {
        emit RecordSaved(ID, RefreshCode);
        if (!RefreshClassName.isEmpty())
            RefreshFun(RefreshClassName, ID);
    } catch (const std::exception &e) {
        reportError(e);
    }
}
