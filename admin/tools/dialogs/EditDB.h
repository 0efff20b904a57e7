#pragma once

#include "kit/forms/BaseDlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// A registered database: a new one gets a new file in the server's database
// folder, named by its bare file name; an existing one keeps its file and
// changes its name and its default flag. The server refuses files elsewhere.
class TfrmEditDB : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmEditDB(QWidget *parent = nullptr);

    QLabel *lName;
    QLineEdit *edName;
    QLabel *lDBPath;
    QLineEdit *edDBPath;
    QCheckBox *chbDefault;
    QLabel *lServer;
    QLabel *txtServer;
    QLabel *lDBText;
    QAction *aTestConnect;
    QToolButton *btnTestConnect;

    void setid(int id) override;
    void SetCaptions() override;

    void aTestConnectExecute();
    // The path on the server of the file the dialog names.
    QString ServerPath() const;

protected:
    bool FormCloseQuery(int &modalResult) override;

private:
    QString section() const;
    QString text(const char *key) const;
    void updateActions();
    // True when saved; errors are told to the user.
    bool saveDatabase();
    bool updateDatabase();
    bool createDatabase();
    void prepareNextNew();

    QString m_loadedName;
    QString m_userDbFolder;
};
