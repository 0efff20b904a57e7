#pragma once

#include "kit/forms/BaseDlg.h"

#include <QList>
#include <QPointer>

#include <functional>

class QCheckBox;

// A panel of an editor window that the user may show or hide.
struct PanelEntry
{
    QString caption;
    QPointer<QWidget> panel;
};

// The visibility the user chose for a panel.
struct PanelChoice
{
    QPointer<QWidget> panel;
    bool visible = false;
};

// Lets the user choose which panels of an editor window are shown: one check
// box per panel, ticked for a shown one, disabled for one that cannot be
// hidden (its "Tag" property is not 0). Confirm and Apply tell the opener the
// wanted visibilities of all panels (WMRealignPanels); the opener shows or
// hides its panels itself.
//
// The opener fills PanelList in the order to offer, calls SetPanels, connects
// WMRealignPanels and runs the dialog.
class TfrmSetPanels : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmSetPanels(QWidget *parent = nullptr);

    void setid(int id) override { ID = id; }
    void SetCaptions() override;
    // One check box per entry of PanelList.
    void SetPanels();

    QList<PanelEntry> PanelList;
    QFrame *bvlMain;
    // A check box changed since the last answer.
    bool PanelsModified = false;

signals:
    // In the order of PanelList.
    void WMRealignPanels(const QList<PanelChoice> &choices);

protected:
    void LoadSkin() override;
    void ActionListUpdate() override;
    bool FormCloseQuery(int &modalResult) override;

private:
    QList<QCheckBox *> m_boxes;
};

// Runs the chooser over `owner` on the `offered` panels in their order,
// leaving out those the opener forced (their "Tag" is -1); each answer of
// the user goes to `realign`.
void choosePanels(QWidget *owner, const QList<PanelEntry> &offered,
                  const std::function<void(const QList<PanelChoice> &)> &realign);
// Shows or hides each panel as the user chose.
void applyPanelChoices(const QList<PanelChoice> &choices);

// `dialog` as high as the shown panels of `main` need, after the user chose
// them: a hidden panel takes its height away, a shown one adds it.
void fitHeightToPanels(QWidget &dialog, QWidget &main);
