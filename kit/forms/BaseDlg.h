#pragma once

#include "core/data/ProviderCalls.h"
#include "core/session/PickCaller.h"
#include "kit/forms/dnFormStorage.h"
#include "kit/forms/frmBaseIntfDlg.h"

#include <QDateTime>
#include <QVariantList>
#include <optional>

class QToolButton;
class TdnSocketConnection;

// The base of every edit dialog: a dialog that an opener (a list frame or
// another dialog, through the dialog opener of DialogOpener.h) opens for one
// record, and that saves it and tells the opener.
//
// The opener creates the dialog without an owner, calls SetGrpID,
// SetParentName, SetOnDate (and sets RefreshCode), then setid, then SetSubID,
// runs it modally and frees it. The dialog loads the record in setid.
//
// Saving is the base's: confirm (mrOk) and Apply (mrYes) save, Cancel does
// not. A dialog that keeps a record (AsksToSaveChanges) asks on Cancel, Esc
// or the close button whether to save what changed since the load or the last
// save: Yes saves and closes once the input is right, No closes without
// saving, Cancel stays. What changed is what EditedContent holds now against
// what it held then, not whether an input was touched. A save checks the input (CheckInput), then in one client transaction
// takes a new id for a new record (TakeNewID) and writes the record through
// the insert or the update provider the dialog declares (WriteRecord). The new
// id becomes the dialog's ID only when the commit succeeded: after a failure
// the dialog stays open with its input, its ID unchanged and the error shown,
// and the next confirm inserts again. After the commit the dialog tells its
// opener (RecordSaved) and the open lists of RefreshClassName. Confirm then
// closes; Apply keeps the dialog open, and after a new record clears its
// input (ClearInputs) for the next one.
//
// The tool bar offers the screen lock, the error report and help (F1, the
// page named by the class name). The placement is kept between runs when the
// dialog activates FormStorage. It takes the answers of the pickers it opens
// (IPickCaller).
class TBaseDlg : public TfrmBaseIntfDlg, public IPickCaller
{
    Q_OBJECT
public:
    explicit TBaseDlg(QWidget *parent = nullptr);

    TdnFormStorage FormStorage;
    QFrame *panMain;
    QAction *aLock;
    QAction *aHelp;
    QAction *aSendErrMessage;
    QFrame *panToolBar;
    QToolButton *btnLock;
    QToolButton *btnSendErrMessage;
    QToolButton *btnHelp;

    QDateTime OnDate;        // the opener's working date
    QString IDs;             // the records of a dialog that edits several at once
    QString ParentName;      // the object name of the opener
    int ID = 0;              // the record; 0 while it is a new one
    int SubID = 0;
    int GrpID = 0;           // the group of a new record
    bool Modified = false;   // input changed since the load or the last save
    int RefreshCode = 0;     // sent back with RecordSaved
    bool CopyMode = false;   // setid loads a record as the values of a new one

    // The connection the dialog loads and saves through: the session's,
    // unless the opener gave another.
    TdnSocketConnection &Connection() const;
    void setConnection(TdnSocketConnection *connection) { m_connection = connection; }

    // Loads record `id` (0: a new record). Descendants keep it in ID, unless
    // CopyMode is set: then ID stays 0 and the values loaded become a new record.
    virtual void setid(int id) = 0;
    virtual void SetIDs(const QString &ids);
    // Stores the name, then sets the captions, which may depend on the opener.
    virtual void SetParentName(const QString &name);
    virtual void SetOnDate(const QDateTime &date);
    virtual void SetSubID(int subId);
    virtual void SetGrpID(int groupId);
    // Whether the user may change what the dialog shows; a dialog opened to
    // show a record only is told false after setid. Here a dialog that cannot
    // show a record without letting the user change it refuses false
    // (std::logic_error).
    virtual void SetCanModify(bool value);
    // Whether what the dialog shows differs from what was loaded or last saved.
    bool HasChanges() const;
    void SetCaptions() override;
    virtual void DoHelp();
    virtual void DoCustom();

    // The height of the tool and button bars, for dialogs that size their
    // content to the rest.
    int GetPanelsHeight() const;

    // A dialog this one opened saved record `id` (ShowModalByClass), or a
    // picker it opened picked it; nothing here.
    void WMRefresh(int id, int refreshCode) override;

signals:
    // The record is saved and committed.
    void RecordSaved(int id, int refreshCode);

protected:
    // What a save writes, declared by the dialog: the table and key column a
    // new id is taken for (GetMaxID), the providers of a new and of an
    // existing record, and the class of the lists to refresh after a save.
    QString KeyTable;
    QString KeyField;
    QString InsertProvider;
    QString UpdateProvider;
    QString RefreshClassName;
    // The dialog keeps a record: closing it without saving asks first when
    // something changed. Dialogs that only show or pick leave it off.
    bool AsksToSaveChanges = false;
    // WriteRecord runs and commits a transaction of its own and takes the new
    // id itself, leaving it in ID only once committed: the save does not wrap
    // it in a second one.
    bool WritesOwnTransaction = false;

    // Checks the input before a save and tells the user what is wrong; false
    // keeps the dialog open without saving. Here all input is fine.
    virtual bool CheckInput();
    // The parameters of the insert and update providers for record `id`.
    virtual ProviderParams RecordParams(int id) const;
    // A new id for a new record. Throws when the server gives none.
    virtual int TakeNewID();
    // Writes the record inside the save's transaction; throws on failure.
    virtual void WriteRecord(int id, bool isNew);
    // Empties the input after Apply saved a new record.
    virtual void ClearInputs();
    // What the user edits in the dialog, compared with itself to tell a change:
    // here the values of its inputs; a dialog that keeps rows off the inputs
    // (positions, persons) adds them.
    virtual QVariantList EditedContent() const;
    // What EditedContent holds now is what was loaded or saved. The base takes
    // it when the dialog has shown and after each save.
    void TakeLoadedContent();
    // Tells the opener (RecordSaved) and the open lists of RefreshClassName
    // that the record is saved; a failure is told, and the dialog goes on.
    virtual void tellSaved();

    bool FormCloseQuery(int &modalResult) override;
    // Asks, when the dialog keeps a record that changed, whether to save it.
    bool MayCloseUnsaved(int &modalResult) override;
    void done(int modalResult) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    // True when saved; the dialog may close unless it was Apply.
    bool SaveRecord(int modalResult);
    // The id saved, or nothing after a failure told to the user.
    std::optional<int> commitRecord(bool isNew);

    TdnSocketConnection *m_connection = nullptr;
    bool m_placementRestored = false;
    std::optional<QVariantList> m_loadedContent;
};
