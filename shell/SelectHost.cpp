/*
 * Fills a list with host names from three sources and hands the picked text back through
 * SelectedHost. The constructor does all the filling, including a network search that holds it up,
 * so the list is complete when the dialog appears. Selection changes request an action update,
 * which switches OK.
 */
#include "shell/SelectHost.h"

#include "common/LangText.h"
#include "core/data/BusyCursor.h"
#include "shell/ServerDiscovery.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmSelectHost::TfrmSelectHost(const QStringList &rememberedHosts, QWidget *parent)
    : TfrmBaseIntfDlg(parent), lvMain(new QListWidget(this))
{
    setObjectName(QStringLiteral("frmSelectHost"));
    btnApply->hide();
    lvMain->setObjectName(QStringLiteral("lvMain"));
    lvMain->setSelectionMode(QAbstractItemView::SingleSelection);
    lvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvMain->setMinimumSize(260, 220);
    auto *body = new QWidget(this);
    auto *margins = new QVBoxLayout(body);
    margins->setContentsMargins(6, 6, 6, 2);
    margins->addWidget(lvMain);
    addBodyWidget(body, 1);
    connect(lvMain, &QListWidget::itemDoubleClicked, this, [this] {
        // trigger() does nothing on a disabled action, so aOK is first brought in line with the
        // selection.
        ActionListUpdate();
        aOK->trigger();
    });
    connect(lvMain, &QListWidget::itemSelectionChanged, this, &TfrmSelectHost::requestActionUpdate);

    // addHost drops duplicates, so the source added first decides an entry's place and tooltip.
    addHost(QStringLiteral("localhost"));
    for (const QString &host : rememberedHosts)
        addHost(host.trimmed());
    const BusyCursor busy;
    // Blocks for about DiscoveryWaitMs, one second, under the busy cursor.
    for (const DiscoveredServer &server : DiscoverServers(DiscoveryWaitMs))
        addHost(server.hostText, server.name);
    // Nothing is preselected: SelectedHost stays empty and OK off until the user picks a host.
    lvMain->setCurrentItem(nullptr);
    lvMain->clearSelection();
}

void TfrmSelectHost::addHost(const QString &hostText, const QString &hint)
{
    // MatchFixedString ignores case, so "SRV1" and "srv1" make one entry. A discovered server that
    // was remembered already keeps its first entry, without the name as tooltip.
    if (hostText.isEmpty() || !lvMain->findItems(hostText, Qt::MatchFixedString).isEmpty())
        return;
    auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_ComputerIcon), hostText, lvMain);
    item->setToolTip(hint);
}

QString TfrmSelectHost::SelectedHost() const
{
    const QList<QListWidgetItem *> selected = lvMain->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TfrmSelectHost::SetCaptions()
{
    TfrmBaseIntfDlg::SetCaptions();
    setWindowTitle(GetLangText(QStringLiteral("frmLogin"), QStringLiteral("SelectHost")));
}

void TfrmSelectHost::ActionListUpdate()
{
    TfrmBaseIntfDlg::ActionListUpdate();
    aOK->setEnabled(!lvMain->selectedItems().isEmpty());
}
