/*
 * Offers panels as tick boxes and reports which should be visible. choosePanels fills PanelList,
 * SetPanels builds the boxes from it, and FormCloseQuery emits the choices to the callback, which
 * has to carry them out. Box i stands for entry i of PanelList, so the list must not change after
 * SetPanels without calling it again.
 */
#include "documents/dialogs/SetPanels.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "kit/forms/FormColors.h"
#include "kit/widgets/ModalRunner.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int BoxLeft = 12;
constexpr int BoxTop = 5;
constexpr int BoxStep = 24;
// The dialog with one panel to offer.
constexpr QSize DesignedSize(300, 100);

// A panel without the property reads as 0 too and can be hidden. Any other value disables its box,
// and choosePanels leaves out -1 altogether.
bool canBeHidden(const QWidget &panel)
{
    return panel.property("Tag").toInt() == 0;
}

} // namespace

TfrmSetPanels::TfrmSetPanels(QWidget *parent)
    : TBaseDlg(parent), bvlMain(new QFrame(panMain))
{
    setObjectName(QStringLiteral("frmSetPanels"));
    bvlMain->setObjectName(QStringLiteral("bvlMain"));
    bvlMain->setFrameShape(QFrame::StyledPanel);
    bvlMain->setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bvlMain);
    resize(DesignedSize);
    SetCaptions();
}

void TfrmSetPanels::SetCaptions()
{
    TBaseDlg::SetCaptions();
    setWindowTitle(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("SetPanels")));
}

void TfrmSetPanels::LoadSkin()
{
    TBaseDlg::LoadSkin();
    ApplySkinColor(*bvlMain);
}

void TfrmSetPanels::SetPanels()
{
    qDeleteAll(m_boxes);
    m_boxes.clear();
    for (qsizetype i = 0; i < PanelList.size(); ++i) {
        const PanelEntry &entry = PanelList.at(i);
        auto *box = new QCheckBox(entry.caption, bvlMain);
        box->setObjectName(QStringLiteral("chbPanel%1").arg(i));
        box->setGeometry(BoxLeft, BoxTop + BoxStep * int(i), width() - 2 * BoxLeft, BoxStep - 2);
        // isHidden() tells only whether the panel itself was hidden; isVisible() would also be
        // false when a parent is not shown.
        box->setChecked(entry.panel && !entry.panel->isHidden());
        box->setEnabled(entry.panel && canBeHidden(*entry.panel));
        // Connected after setChecked, so the initial tick does not count as a change.
        connect(box, &QCheckBox::toggled, this, [this] {
            PanelsModified = true;
            requestActionUpdate();
        });
        m_boxes.append(box);
    }
    bvlMain->setMinimumHeight(BoxTop + BoxStep * int(PanelList.size()));
    // DesignedSize already has room for one box: 3 panels give 100 + 24 * 2 = 148, and an empty
    // list stays at 100.
    resize(DesignedSize.width(), DesignedSize.height() + BoxStep * int(std::max<qsizetype>(0, PanelList.size() - 1)));
    PanelsModified = false;
    requestActionUpdate();
}

void TfrmSetPanels::ActionListUpdate()
{
    // A box ticked and then unticked again still counts as modified.
    aOK->setEnabled(PanelsModified);
    aApply->setEnabled(aOK->isEnabled());
}

bool TfrmSetPanels::FormCloseQuery(int &modalResult)
{
    if (modalResult != mrOk && modalResult != mrYes)
        return true;
    QList<PanelChoice> choices;
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        choices.append({PanelList.at(i).panel, m_boxes.at(i)->isChecked()});
    emit WMRealignPanels(choices);
    // mrYes applies without closing: the choices are already emitted, so the flag is reset, which
    // turns both buttons off until the next toggle, and false keeps the dialog open.
    if (modalResult == mrYes) {
        PanelsModified = false;
        requestActionUpdate();
        return false;
    }
    return true;
}

void fitHeightToPanels(QWidget &dialog, QWidget &main)
{
    // Works from the inside out: the inner layout must take in the panels shown or hidden before
    // the dialog's size hint is read. The width is kept.
    main.layout()->activate();
    main.updateGeometry();
    dialog.layout()->activate();
    dialog.resize(dialog.width(), dialog.sizeHint().height());
}

void choosePanels(QWidget *owner, const QList<PanelEntry> &offered,
                  const std::function<void(const QList<PanelChoice> &)> &realign)
{
    TfrmSetPanels chooser(owner);
    for (const PanelEntry &entry : offered) {
        if (entry.panel && entry.panel->property("Tag").toInt() != -1)
            chooser.PanelList.append(entry);
    }
    chooser.SetPanels();
    // The connection ends with chooser, which lives only for this call.
    QObject::connect(&chooser, &TfrmSetPanels::WMRealignPanels, owner, realign);
    RunModal(chooser);
}

void applyPanelChoices(const QList<PanelChoice> &choices)
{
    for (const PanelChoice &choice : choices) {
        if (choice.panel)
            choice.panel->setVisible(choice.visible);
    }
}
