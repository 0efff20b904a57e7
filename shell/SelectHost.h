#pragma once

#include "kit/forms/frmBaseIntfDlg.h"

class QListWidget;

// The host selection of the login dialog: this computer ("localhost") first,
// then the hosts the user connected to before, then the application servers
// that answered the discovery on the local network. Picking only chooses the
// host text; the login dialog connects as usual. OK is enabled while a host is
// selected; a double click on one confirms it.
class TfrmSelectHost : public TfrmBaseIntfDlg
{
    Q_OBJECT
public:
    static constexpr int DiscoveryWaitMs = 1000;

    explicit TfrmSelectHost(const QStringList &rememberedHosts, QWidget *parent = nullptr);

    QListWidget *lvMain;

    // The host text of the selected item; empty when none is selected.
    QString SelectedHost() const;

    void SetCaptions() override;

protected:
    void ActionListUpdate() override;

private:
    void addHost(const QString &hostText, const QString &hint = QString());
};
