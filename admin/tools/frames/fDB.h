#pragma once

#include "admin/tools/frames/FittedListFrame.h"

#include <memory>
#include <optional>

class TdnClientDataSet;

// The databases registered on the application server, with the file of each
// in the server's database folder: a new database file is made and
// registered, an entry edited, and an entry dropped together with its file.
// The database the client works on, and the default one while the client is
// connected to the default, cannot be dropped. Reconnect moves the client to
// the database of the current row.
class TfmDB : public FittedListFrame
{
    Q_OBJECT
public:
    explicit TfmDB(QWidget *parent = nullptr);
    ~TfmDB() override;

    std::unique_ptr<TdnClientDataSet> cdsParams;
    QAction *aReconnect;

    void DoOpen(const QVariant &param) override;
    void DoDelete() override;
    void DoRefresh(int id, int param) override;
    void SetCaptions() override;
    void UpdateActionList() override;

    // Logs the session user in to the database of the current row, with the
    // password asked again; the main window then reloads the session.
    void aReconnectExecute();

    // The file of database `dbid` on the server ("Data Source").
    QString PathOf(int dbid) const;
    // The database the client works on now.
    bool IsConnectedDatabase(int dbid, bool isDefault) const;

private:
    std::optional<int> currentDbId() const;
    bool currentIsDefault() const;
    void readParams();
};
