#pragma once

#include "kit/forms/FormRegistry.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TBaseDlg;
class TdnSocketConnection;

// The one way the client opens an edit dialog (TBaseDlg): for a list frame's
// add, properties and add-by-pattern (DoAction) and for a dialog that opens
// another (ShowModalByClass).
//
// OpenEditDialog creates the dialog and sets it up in this order:
//   SetGrpID, the saved signal to the opener, SetParentName, SetOnDate,
//   RefreshCode, the connection;
//   for faProperties under a document lock: the lock, in one atomic server
//   call, before anything is loaded;
//   setid: 0 for faNew, the record for faProperties, the record with CopyMode
//   set for faPatternInsert;
//   SetSubID;
// then runs it modally (RunModal) and frees it. A lock held by someone else is
// told to the user as "<Common/DocLocked>: <holder>" and no dialog is loaded
// or shown. The lock is released when the run ends, however it ends. Errors
// (a failed load or lock call) are told to the user here and never reach the
// caller.
//
// A list frame's DoAction, for example:
//   DialogRequest request;
//   request.dialogClass = DlgClass;
//   request.action = action;
//   request.id = action == faNew ? 0 : GetIDForUpdate();
//   request.grpId = GrpID;
//   request.parentName = objectName();
//   request.onDate = OnDate;
//   if (DocLock)
//       request.docLockKind = FrameKind;
//   request.subId = [this](TBaseDlg &dialog, TdnFrameAction a) { return GetSubID(dialog, a); };
//   request.onSaved = [this](int id, int code) { DoRefresh(id, code); };
//   if (OpenEditDialog(request))
//       UpdateActionList();

// What the opener asks for (the list frames' TdnFrameAction).
enum TdnFrameAction { faNew = 0, faProperties = 1, faPatternInsert = 2 };

// Makes an edit dialog of one class, without an owner (the frames' DlgClass):
// dialogClassOf below, or [] { return std::make_unique<TfrmEditMeasure>(); }.
using DialogClass = std::function<std::unique_ptr<TBaseDlg>()>;

// The edit dialog class registered as `className` in `forms`; creating a
// dialog of it throws when none is, or when it is no edit dialog.
DialogClass dialogClassOf(const QString &className, const FormRegistry &forms = Forms());

struct DialogRequest
{
    DialogClass dialogClass;
    TdnFrameAction action = faNew;
    // The record of faProperties and faPatternInsert (the frame's GetIDForUpdate).
    int id = 0;
    int grpId = 0;
    // The object name of the opener.
    QString parentName;
    QDateTime onDate;
    int refreshCode = 0;
    // The kind of document (the frame's FrameKind) when the record is edited
    // under a document lock; a lock is taken for faProperties only.
    std::optional<int> docLockKind;
    // The sub-id the dialog gets (the frame's GetSubID); none: 0.
    std::function<int(TBaseDlg &dialog, TdnFrameAction action)> subId;
    // The opener's answer to a save: the record's id and the refresh code (in
    // place of the refresh message to the opener's window). Called while the
    // dialog is open, once per save; what it throws is told to the user.
    std::function<void(int id, int refreshCode)> onSaved;
    // The connection of the lock and of the dialog; none: the session's.
    TdnSocketConnection *connection = nullptr;
    // The opener's own settings of the dialog: before the record is loaded
    // (controls that the loading reads) and after it (before SetSubID).
    std::function<void(TBaseDlg &dialog)> beforeLoad;
    std::function<void(TBaseDlg &dialog)> afterLoad;
};

// The dialog's modal result, or nothing when no dialog was shown (the record
// is locked, or loading it failed).
std::optional<int> OpenEditDialog(const DialogRequest &request);

// Opens a dialog of `dialogClass` from the dialog `owner` on record `id` (0: a
// new one) in group `groupId`, with the owner's working date; after a save the
// owner's WMRefresh gets the id and `mode`.
void ShowModalByClass(TBaseDlg &owner, const DialogClass &dialogClass, const QString &parentName, int id, int mode,
                      int groupId);

// Opens a dialog that shows one goods item across documents (the movement
// history "TfrmMatMove", the reservations "TfrmMatRsv") as every opener does:
// SetParentName("fmWMat"), SetOnDate(onDate), SetFilterWID(`filterWid`, 0:
// every warehouse; IGoodsViewDialog), setid(matId), then runs it modally.
// What fails (a class not registered or without that interface, a failed
// load) is told to the user here.
void ShowGoodsViewByClass(const QString &className, int matId, int filterWid, const QDateTime &onDate,
                          TdnSocketConnection *connection = nullptr);

// Opens a dialog that only shows record `id` (the goods card "TfrmEditMaterials"
// from a list of goods): SetParentName(parentName), SetOnDate(onDate),
// setid(id), then its SetCanModify(false), and runs it modally. A class that
// refuses it is not shown, since it would let the user change the record;
// that and every other failure is told to the user here.
void ShowReadOnlyByClass(const QString &className, const QString &parentName, int id, const QDateTime &onDate,
                         TdnSocketConnection *connection = nullptr);
