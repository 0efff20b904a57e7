/*
 * Creates edit dialogs, gives them their opener's context, loads a record and runs them modally.
 * The context goes in before setid, because loading may depend on it, and the sub-record or
 * read-only state follows. OpenEditDialog is the general path, with locking and callbacks, and
 * ShowModalByClass fills a request for it. The goods view and read-only openers run a shorter
 * sequence of their own. Standard exceptions are shown to the user here and do not reach the
 * caller.
 */
#include "kit/forms/DialogOpener.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/session/ClientSession.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DocumentLock.h"
#include "kit/forms/GoodsViewDialog.h"
#include "kit/widgets/ModalRunner.h"

#include <QPointer>
#include <stdexcept>

namespace {

bool openerTrace = false;
const int OpenerUnit =
    RegisterUnit(QStringLiteral("DialogOpener"), openerTrace, QStringLiteral("the edit dialog opener"));

void tellError(const QString &text)
{
    ShowMessageDlg(text, mdkError, mdbOk);
}

// An empty dialogClass and one that returns null end in the same exception, so the callers can use
// the result without a null test.
std::unique_ptr<TBaseDlg> createDialog(const DialogClass &dialogClass)
{
    std::unique_ptr<TBaseDlg> dialog = dialogClass ? dialogClass() : nullptr;
    if (!dialog)
        throw std::logic_error("the dialog opener was given no dialog class");
    return dialog;
}

void setUp(TBaseDlg &dialog, const DialogRequest &request, TdnSocketConnection &connection)
{
    dialog.SetGrpID(request.grpId);
    if (request.onSaved) {
        // The lambda holds its own copy of the callback, and the connection ends with the dialog.
        // An exception from the callback is told here, so it does not travel back through the
        // signal and cut short the dialog's own refresh of the open lists.
        QObject::connect(&dialog, &TBaseDlg::RecordSaved, &dialog, [onSaved = request.onSaved](int id, int code) {
            try {
                onSaved(id, code);
            } catch (const std::exception &e) {
                tellError(QString::fromStdString(e.what()));
            }
        });
    }
    dialog.SetParentName(request.parentName);
    dialog.SetOnDate(request.onDate);
    dialog.RefreshCode = request.refreshCode;
    dialog.setConnection(&connection);
}

void load(TBaseDlg &dialog, const DialogRequest &request)
{
    // Runs with the context already set but no record loaded, so it can prepare what setid reads.
    if (request.beforeLoad)
        request.beforeLoad(dialog);
    switch (request.action) {
    case faNew:
        dialog.setid(0);
        break;
    case faProperties:
        dialog.setid(request.id);
        break;
    case faPatternInsert:
        // Must be set before setid, which reads it to leave ID at 0. Otherwise a save would update
        // the pattern instead of inserting a copy.
        dialog.CopyMode = true;
        dialog.setid(request.id);
        break;
    }
    if (request.afterLoad)
        request.afterLoad(dialog);
    // SetSubID is called even when the request has no subId function, then with 0, and it comes
    // after afterLoad.
    dialog.SetSubID(request.subId ? request.subId(dialog, request.action) : 0);
}

// Takes the lock the request asks for, if any, into `lock`; false, with the
// holder told to the user, when the record is held elsewhere.
bool takeLock(const DialogRequest &request, TdnSocketConnection &connection, std::optional<DocumentLock> &lock)
{
    // Only an existing record opened for editing is locked. A new one has no id yet, and a pattern
    // is merely read.
    if (!request.docLockKind || request.action != faProperties)
        return true;
    auto answer = DocumentLock::acquire(connection, request.id, *request.docLockKind);
    if (auto *holder = std::get_if<QString>(&answer)) {
        tellError(GetLangText(QStringLiteral("Common"), QStringLiteral("DocLocked")) + QStringLiteral(": ") + *holder);
        return false;
    }
    lock.emplace(std::move(std::get<DocumentLock>(answer)));
    return true;
}

} // namespace

// The name is copied, but the registry is held by reference and must outlive the returned
// function.
DialogClass dialogClassOf(const QString &className, const FormRegistry &forms)
{
    return [&forms, className] { return forms.create<TBaseDlg>(className); };
}

std::optional<int> OpenEditDialog(const DialogRequest &request)
{
    TDEBUG_SCOPE(openerTrace, OpenerUnit, "OpenEditDialog");
    try {
        TdnSocketConnection &connection =
            request.connection ? *request.connection : ClientSession::current().connection();
        const std::unique_ptr<TBaseDlg> dialog = createDialog(request.dialogClass);
        setUp(*dialog, request, connection);
        // Lives until the modal run is over, so the lock covers the whole edit. It is taken before
        // load, so the values shown are read while the record is already held.
        std::optional<DocumentLock> lock;
        if (!takeLock(request, connection, lock))
            return std::nullopt;
        load(*dialog, request);
        // Any modal result is returned, a cancel included. An empty result means that the lock was
        // held elsewhere or that something threw.
        return RunModal(*dialog);
    } catch (const std::exception &e) {
        tellError(QString::fromStdString(e.what()));
        return std::nullopt;
    }
}

void ShowModalByClass(TBaseDlg &owner, const DialogClass &dialogClass, const QString &parentName, int id, int mode,
                      int groupId)
{
    TDEBUG_SCOPE(openerTrace, OpenerUnit, "ShowModalByClass");
    DialogRequest request;
    request.dialogClass = dialogClass;
    // Id 0 asks for a new record, while 42, for example, opens record 42.
    request.action = id == 0 ? faNew : faProperties;
    request.id = id;
    request.grpId = groupId;
    request.parentName = parentName;
    request.onDate = owner.OnDate;
    request.refreshCode = mode;
    request.connection = &owner.Connection();
    // The QPointer turns null if the owner is destroyed while the dialog is open, and the notice
    // is then dropped.
    request.onSaved = [owner = QPointer<TBaseDlg>(&owner)](int savedId, int code) {
        if (owner)
            owner->WMRefresh(savedId, code);
    };
    OpenEditDialog(request);
}

void ShowGoodsViewByClass(const QString &className, int matId, int filterWid, const QDateTime &onDate,
                          TdnSocketConnection *connection)
{
    TDEBUG_SCOPE(openerTrace, OpenerUnit, "ShowGoodsViewByClass");
    try {
        const std::unique_ptr<TBaseDlg> dialog = Forms().create<TBaseDlg>(className);
        dialog->setConnection(connection ? connection : &ClientSession::current().connection());
        dialog->SetParentName(QStringLiteral("fmWMat"));
        dialog->SetOnDate(onDate);
        // The filter goes in ahead of setid, so that it is known when the goods are loaded.
        FormInterface<IGoodsViewDialog>(*dialog).SetFilterWID(filterWid);
        dialog->setid(matId);
        RunModal(*dialog);
    } catch (const std::exception &e) {
        tellError(QString::fromStdString(e.what()));
    }
}

void ShowReadOnlyByClass(const QString &className, const QString &parentName, int id, const QDateTime &onDate,
                         TdnSocketConnection *connection)
{
    TDEBUG_SCOPE(openerTrace, OpenerUnit, "ShowReadOnlyByClass");
    try {
        const std::unique_ptr<TBaseDlg> dialog = Forms().create<TBaseDlg>(className);
        dialog->setConnection(connection ? connection : &ClientSession::current().connection());
        dialog->SetParentName(parentName);
        dialog->SetOnDate(onDate);
        dialog->setid(id);
        // TBaseDlg's own version throws on false. A dialog that does not override it therefore
        // never gets to RunModal, and the user sees the error instead.
        dialog->SetCanModify(false);
        RunModal(*dialog);
    } catch (const std::exception &e) {
        tellError(QString::fromStdString(e.what()));
    }
}
