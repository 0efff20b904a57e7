#pragma once

#include "kit/forms/dnFormStorage.h"
#include "kit/forms/frmBaseIntfDlg.h"
#include "shell/settings/OptionsState.h"

#include <QHash>
#include <QList>

class OptionsSection;
class QGroupBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdnSocketConnection;

// The program's settings dialog: a tree of pages on the left, the page of
// the selected node on the right. It shows the settings in force in the
// session, read once when it opens; confirm and Apply save every edit in one
// pass in one client transaction and only after the commit make them the
// session's settings, so a save that fails changes nothing but what the
// server could not roll back.
class TfrmOptions : public TfrmBaseIntfDlg
{
    Q_OBJECT
public:
    // The page that lists the children of a group node.
    static constexpr int GroupPage = 31;

    // Reads the settings from the session and the server; a failure there
    // reaches the caller.
    explicit TfrmOptions(QWidget *parent = nullptr);
    ~TfrmOptions() override;

    QTreeWidget *tvMain;
    QStackedWidget *pcMain;
    QGroupBox *gbGrp;
    QTreeWidget *tlGrp;
    QToolButton *btnHelp;
    QToolButton *btnLock;
    QToolButton *btnSendErrMessage;

    // Where the fonts are stored: vt_client.ini of the program folder.
    QString ClientIniFile;

    bool IsModified() const { return m_modified; }
    // The page index of the page shown.
    int ActivePage() const;

    void SetCaptions() override;

protected:
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildPages();
    void addPage(int index, const QString &name, const QList<OptionsSection *> &sections);
    void buildButtons();
    void LoadOptions();
    void buildTree();
    void fitWidestPage();
    void tvMainChange();
    void ReloadGroup(QTreeWidgetItem *node);
    void tlGrpClick(QTreeWidgetItem *row, int column);
    void DataModified();
    void aHelpExecute();
    // The save pass; true when it committed.
    bool save();

    TdnSocketConnection &m_connection;
    TdnFormStorage FormStorage;
    OptionsState m_shown;
    QList<OptionsSection *> m_sections;
    QHash<int, QWidget *> m_pages;
    bool m_modified = false;
    bool m_loading = false;
};
