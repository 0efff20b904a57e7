// The navigation window's frames: making them by class name, the cache, the
// commands forwarded to the current one and the refreshes that reach them.

#include "shell/navigation/frmCCMain.h"

#include "common/LangText.h"
#include "common/Trace.h"
#include "core/data/BusyCursor.h"
#include "core/session/ClientData.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/dnSpeedButton.h"
#include "shell/navigation/NavigationRules.h"
#include "shell/navtree/NavigationTree.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

// The cast relies on the list holding nothing but TdnBaseFrame widgets, which is what addFrame
// puts in. Gives null when the list has no current frame.
TdnBaseFrame *TfrmCCMain::CurrentFrame() const
{
    IListFrame *current = FrameList->Current();
    return current ? static_cast<TdnBaseFrame *>(current->widget()) : nullptr;
}

// Makes, sets up and opens a frame, but neither caches nor shows it. The caller receives ownership
// and passes it on through addFrame, as showNewFrame does. An empty class name gives null
// silently; an unknown one also puts up the missing frame page.
TdnBaseFrame *TfrmCCMain::LoadFrame(const QString &className, int tag)
{
    const BusyCursor busy;
    if (className.isEmpty())
        return nullptr;
    QTreeWidgetItem *node = tlMain->currentItem();
    const FrameTraits *traits = Forms().frameTraits(className);
    if (!traits) {
        showMissingFramePage(className, node ? node->text(0) : QString());
        return nullptr;
    }
    // The unique_ptr frees the frame if a later step throws; release at the end hands it over once
    // it is open.
    std::unique_ptr<TdnBaseFrame> frame = Forms().create<TdnBaseFrame>(className);
    const TTreeItemInfo *info = NavigationTree::ItemInfo(node);
    // Connected before the setup and DoOpen, so that signals sent while the frame opens already
    // reach the window.
    connectFrame(*frame);
    frame->setHost(this);
    frame->FunID = info ? info->FunID : 0;
    frame->SetViewType(m_viewType);
    frame->PickMode = IsPicker();
    frame->SetOnDate(OnDate);
    // In these two pick modes the frame gets tag 100 or 101 whatever tag was passed in.
    if (PickMode == fkEmployees)
        tag = 100;
    else if (PickMode == fkOwnEnterprises)
        tag = 101;
    frame->setTag(tag);
    frame->DrillDown = aDrillDown->isChecked();
    if (IsPicker())
        frame->DoSomething();
    // Opening comes last, so the host, view type, date, tag and drill-down state are already there
    // for it.
    frame->DoOpen(traits->openParam);
    return frame.release();
}

TkxTreeNode *TfrmCCMain::WebCatalogGroup(int nodeId) const
{
    for (QTreeWidgetItem *node : tlMain->NodesInIndexOrder()) {
        const TTreeItemInfo *info = NavigationTree::ItemInfo(node);
        // The kind is compared along with the ID, so a node of another kind with the same number
        // is not taken.
        if (info && info->Kind == nkWebCatalogGroup && info->ID == nodeId)
            return info->WebNode;
    }
    return nullptr;
}

// The window is the context of each connection, so a connection ends when either the frame or the
// window is destroyed. That also keeps the frame pointer captured below from outliving its frame.
void TfrmCCMain::connectFrame(TdnBaseFrame &frame)
{
    connect(&frame, &TdnBaseFrame::WMChangeBState, this, [this, frame = &frame](quint16 state) {
        // Only the current frame is enabled: the others' words are old news.
        if (frame->isEnabled())
            WMChangeBState(state);
    });
    connect(&frame, &TdnBaseFrame::WMSetFindParams, this, &TfrmCCMain::WMSetFindParams);
    connect(&frame, &TdnBaseFrame::WMRefreshBin, this, &TfrmCCMain::WMRefreshBin);
    connect(&frame, &TdnBaseFrame::WMSelectItem, this, &TfrmCCMain::WMSelectItem);
    connect(&frame, &TdnBaseFrame::WMSearchFailed, this, &TfrmCCMain::WMSearchFailed);
    connect(&frame, &TdnBaseFrame::WMSetParentCaption, this, &TfrmCCMain::WMSetParentCaption);
    connect(&frame, &TdnBaseFrame::WMSetNewCaption, this, &TfrmCCMain::WMSetNewCaption);
    connect(&frame, &TdnBaseFrame::WMSetTreeItem, this, &TfrmCCMain::WMSetTreeItem);
    connect(&frame, &TdnBaseFrame::WMAddTreeItem, this, &TfrmCCMain::WMAddTreeItem);
    // WMDelete is overloaded in the frame, so the signal taking an int has to be picked
    // explicitly.
    connect(&frame, qOverload<int>(&TdnBaseFrame::WMDelete), this, &TfrmCCMain::WMDelete);
}

void TfrmCCMain::addFrame(TdnBaseFrame *frame)
{
    // Parented before the list shows it: a frame without a parent would show
    // as a window of its own.
    frame->setParent(panData);
    panData->layout()->addWidget(frame);
    FrameList->AddFrame(frame, true);
    showFramePage();
}

void TfrmCCMain::showMissingFramePage(const QString &className, const QString &caption)
{
    WriteToLog(QStringLiteral("! TfrmCCMain: no frame class %1 in this build").arg(className));
    // Kept in a member because showMissingCaption builds the text from it anew on each call.
    m_missingCaption = caption;
    // The frame shown so far steps back as another frame's would.
    if (TdnBaseFrame *shown = CurrentFrame())
        shown->setEnabled(false);
    FrameList->ShowFrame(QString(), 0);
    showMissingCaption();
    txtNoFrame->show();
    // Drops the bits of the frame shown before, so the next UpdActions does not enable actions by
    // them. The actions are not updated here.
    ButtonState = 0;
}

void TfrmCCMain::showMissingCaption()
{
    txtNoFrame->setText(GetLangText(QStringLiteral("TfrmCCMain"), QStringLiteral("NoFrameClass")).arg(m_missingCaption));
}

void TfrmCCMain::showFramePage()
{
    txtNoFrame->hide();
}

// A tagless class counts as cached under whatever tag its frame has. With a frame cached under tag
// 5 and 7 asked for, a tagless class gives true and another class false.
bool TfrmCCMain::isCached(const QString &className, int tag) const
{
    if (FrameList->FrameExists(className, tag))
        return true;
    const FrameTraits *traits = Forms().frameTraits(className);
    if (!traits || !traits->tagless)
        return false;
    for (int index = 0; index < FrameList->GetCount(); ++index) {
        if (FrameList->GetFrame(index)->ClassName() == className)
            return true;
    }
    return false;
}

// Null means that nothing is cached for the request and leaves the display untouched, so the
// caller can go on to showNewFrame.
TdnBaseFrame *TfrmCCMain::showCachedFrame(const QString &className, int tag)
{
    if (!isCached(className, tag))
        return nullptr;
    FrameList->ShowFrame(className, tag);
    showFramePage();
    return CurrentFrame();
}

// The order is fixed: the frame is opened, placed in the panel and the list, refreshed by the
// callback, then told it is shown. If LoadFrame fails, the callback is not run.
TdnBaseFrame *TfrmCCMain::showNewFrame(const QString &className, int tag,
                                       const std::function<void(TdnBaseFrame &)> &refresh)
{
    TdnBaseFrame *frame = LoadFrame(className, tag);
    if (!frame)
        return nullptr;
    addFrame(frame);
    refresh(*frame);
    frame->DoShow();
    return frame;
}

// ---- the commands

void TfrmCCMain::WMChangeBState(quint16 state)
{
    ButtonState = state;
    UpdActions();
}

// Derives the state of the actions and find panels from ButtonState, the shown frame and the
// selected tree node. Call it after changing one of these; WMChangeBState does so for the bits.
void TfrmCCMain::UpdActions()
{
    // isHidden tells whether the panel itself was hidden, so it still counts as shown while its
    // window is not visible.
    const bool frameShown = !panData->isHidden();
    const bool hasFrame = frameShown && CurrentFrame();
    // Without a shown frame each bit reads as off, so leftover bits in ButtonState cannot enable
    // anything through it.
    const auto bit = [&](quint16 mask) { return hasFrame && (ButtonState & mask) != 0; };
    aNew->setEnabled(bit(bsAdd));
    aNewMain->setEnabled(aNew->isEnabled());
    aProps->setEnabled(bit(bsProperties));
    aRefresh->setEnabled(bit(bsRefresh));
    aDel->setEnabled(bit(bsDelete));
    aDynamic->setEnabled(bit(bsDynamicEnabled));
    aDynamic->setChecked((ButtonState & bsDynamicChecked) != 0);
    btnDyn->setChecked(aDynamic->isChecked());
    aFind->setEnabled(bit(bsFind));
    aPrint->setEnabled(bit(bsPrint));
    aExcel->setEnabled(bit(bsExcel));
    aCheck->setEnabled(bit(bsPost));
    const TTreeItemInfo *info = NavigationTree::ItemInfo(tlMain->currentItem());
    // Drill-down has a second way in: on a stock goods group with btnShowGrp down it is enabled
    // even if the frame does not report the bit.
    aDrillDown->setEnabled(bit(bsDrillDown)
                           || (btnShowGrp->Checked() && info && info->Kind == nkStockGoodsGroup));
    aPatternNew->setEnabled(bit(bsPatternInsert));
    // A separator depends on the visibility of its neighbours, not on their enabled state: a
    // disabled but visible aPrint keeps it.
    sepPrint->setVisible(aPrint->isVisible() || aExcel->isVisible());
    sepDyn->setVisible(aDynamic->isVisible());
    const TdnBaseFrame *frame = CurrentFrame();
    btnShowGrp->setEnabled(aByWHouse->isChecked() && frameShown && frame
                           && Forms().treeLevelOf(frame->ClassName()) == TreeLevel::Stock);
    // handleFindKey reads the resulting hidden state of the panel to decide whether Ctrl+F and
    // Ctrl+Down are handled.
    const bool bottomFind = aFind->isEnabled() && ShowsBottomFindPanel(m_viewType, IsPicker());
    panFindBottom->setVisible(bottomFind);
    sepFindBottom->setVisible(bottomFind);
    panFindTop->setEnabled(aFind->isEnabled());
    aFindProps->setEnabled(aFind->isEnabled());
}

// ---- services

void TfrmCCMain::SetOnDate(const QDateTime &date)
{
    NavigationWindow::SetOnDate(date);
    tlMain->setOnDate(date);
    // Passes the date to the frames already in the list; those made later take OnDate in
    // LoadFrame.
    FrameList->SetOnDate(date);
}

void TfrmCCMain::SetID(int id)
{
    SelectID = id;
    if (TdnBaseFrame *frame = CurrentFrame())
        frame->SetCurrentID(id);
}

void TfrmCCMain::SetParam(int param)
{
    Param = param;
    tlMain->setWindowParam(param);
    // A positive value also forces the tree into warehouse mode, keeping the group setting of
    // btnShowGrp. Zero or less leaves the mode as it is.
    if (param > 0) {
        aByWHouse->setChecked(true);
        tlMain->setStockMode(StockTreeMode::ByWarehouse, btnShowGrp->Checked());
    }
    if (TdnBaseFrame *frame = CurrentFrame())
        frame->SetParam(param);
}

// Covers the frames in the background as well as the current one, so refreshes sent through it
// reach them too.
QList<TdnBaseFrame *> TfrmCCMain::cachedFrames() const
{
    QList<TdnBaseFrame *> frames;
    for (int index = 0; index < FrameList->GetCount(); ++index)
        frames.append(static_cast<TdnBaseFrame *>(FrameList->GetFrame(index)->widget()));
    return frames;
}

void TfrmCCMain::WMRefreshBin()
{
    for (TdnBaseFrame *frame : cachedFrames())
        frame->DoRecordBinned();
}

void TfrmCCMain::WMCallBack(int sourceSessionId, int code)
{
    const TdmData *data = dmData();
    // A change made by this same session is skipped. Without a data module there is no ID to
    // compare, and the notice is handled.
    if (data && sourceSessionId == data->ClientID())
        return;
    for (TdnBaseFrame *frame : cachedFrames()) {
        const FrameTraits *traits = Forms().frameTraits(frame->ClassName());
        // A frame is refreshed just for the change codes its class lists in its traits; a class
        // without traits is passed over.
        if (traits && traits->changeCodes.contains(ChangeNotifyCode(code)))
            frame->DoRefresh(0, 0);
    }
}

// Tag 0 matches any tag. For a current frame with tag 5, asking for 0 or 5 refreshes it and 7
// gives false. A matching frame in the background is not refreshed.
bool TfrmCCMain::RefreshCurrentFrameOf(const QString &className, int tag)
{
    TdnBaseFrame *frame = CurrentFrame();
    if (!frame || frame->ClassName() != className || (tag != 0 && frame->Tag() != tag))
        return false;
    frame->DoRefresh(0, 0);
    return true;
}

void TfrmCCMain::WMSetParentCaption(const QString &caption)
{
    if (IsPicker())
        setWindowTitle(caption);
}

void TfrmCCMain::WMSetNewCaption(const QString &newCaption, const QString &newGroupCaption)
{
    aNewMain->setText(newCaption);
    aNewGrp->setText(newGroupCaption);
}

void TfrmCCMain::locateRowInFrame(int id)
{
    TdnBaseFrame *frame = CurrentFrame();
    if (!frame || id == 0)
        return;
    frame->WMLocateID(id);
}

void TfrmCCMain::runNewGroup(const QString &frameClass)
{
    TdnBaseFrame *frame = CurrentFrame();
    if (!frame || frame->ClassName() != frameClass)
        return;
    // The frame's own action takes precedence over DoGrpInsert. If that action is disabled,
    // trigger does nothing and the fallback is not used either.
    if (auto *newGroup = frame->findChild<QAction *>(QStringLiteral("aNewGrp")))
        newGroup->trigger();
    else
        frame->DoGrpInsert();
}
