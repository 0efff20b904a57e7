#pragma once

#include "kit/forms/frmBaseIntfDlg.h"

#include <QStringList>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class TdnSocketConnection;

// Backups are kept in the server's backup folder, and the client names a file
// there only by its bare name: the server turns it into its own path and
// refuses anything else. A bare name has no folder in it, is not hidden and
// holds no control characters.
bool IsServerFileName(const QString &name);
// `name` ending in "." + `extension` when it has no extension of its own.
QString WithDefaultExtension(const QString &name, const QString &extension);
// The names of the backup files ("*.fbk") in the server's backup folder.
QStringList ServerBackupFiles(TdnSocketConnection &connection);

// Asks for the name of a backup file in the server's backup folder, showing
// the backups there: a new or existing one to back up into, or an existing
// one to restore from.
class ServerFileDialog : public TfrmBaseIntfDlg
{
    Q_OBJECT
public:
    enum Mode { SaveBackup, OpenBackup };

    ServerFileDialog(Mode mode, const QStringList &serverFiles, QWidget *parent = nullptr);

    // The name confirmed, with the default extension.
    QString FileName() const;

    QLabel *lFiles;
    QListWidget *lvFiles;
    QLabel *lFileName;
    QLineEdit *edFileName;

    void SetCaptions() override;

protected:
    bool FormCloseQuery(int &modalResult) override;

private:
    Mode m_mode;
};

// Runs the dialog over the server's backups; nothing when cancelled.
std::optional<QString> AskServerBackupFile(TdnSocketConnection &connection, ServerFileDialog::Mode mode);
