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
#include <QMetaMethod>

namespace {

// Connects the frame's signal of `signature` to the window's slot of the same
// signature, when the frame has that signal.
void connectWhenPresent(TdnBaseFrame &frame, const char *signature, TfrmCCMain &window)
{
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    const int signal = frame.metaObject()->indexOfSignal(normalized.constData());
    if (signal < 0)
        return;
    const int slot = window.metaObject()->indexOfSlot(normalized.constData());
    QObject::connect(&frame, frame.metaObject()->method(signal), &window, window.metaObject()->method(slot));
}

} // namespace

TdnBaseFrame *TfrmCCMain::CurrentFrame() const
{
    IListFrame *current = FrameList->Current();
    return current ? static_cast<TdnBaseFrame *>(current->widget()) : nullptr;
}

TdnBaseFrame *TfrmCCMain::LoadFrame(const QString &className, int tag)
{
    const BusyCursor busy;
    if (!IsFrameClassName(className))
        return nullptr;
    const QString frameClass = FrameClassFor(className);
    if (!Forms().find(frameClass)) {
        showMissingFramePage(frameClass);
        return nullptr;
    }
    std::unique_ptr<TdnBaseFrame> frame = Forms().create<TdnBaseFrame>(frameClass);
    QTreeWidgetItem *node = tlMain->currentItem();
    const TTreeItemInfo *info = NavigationTree::ItemInfo(node);
    connectFrame(*frame);
    frame->FunID = info ? info->FunID : 0;
    frame->SetViewType(m_viewType);
    frame->PickMode = IsPicker();
    frame->SetOnDate(OnDate);
    if (PickMode == pmEmployees)
        tag = 100;
    else if (PickMode == pmOwnEnterprises)
        tag = 101;
    frame->setTag(tag);
    frame->DrillDown = aDrillDown->isChecked();
    if (IsPicker())
        frame->DoSomething();
    frame->DoOpen(OpenParamOf(frameClass));
    return frame.release();
}

void TfrmCCMain::connectFrame(TdnBaseFrame &frame)
{
    connect(&frame, &TdnBaseFrame::WMChangeBState, this, [this, frame = &frame](quint16 state) {
        // Only the current frame is enabled: the others' words are old news.
        if (frame->isEnabled())
            WMChangeBState(state);
    });
    connect(&frame, &TdnBaseFrame::WMSetFindParams, this, &TfrmCCMain::WMSetFindParams);
    connect(&frame, &TdnBaseFrame::WMRefreshBin, this, &TfrmCCMain::WMRefreshBin);
    for (const char *signature : {"WMSelectItem()", "WMSearchFailed()", "WMSetParentCaption(QString)",
                                  "WMSetNewCaption(QString,QString)", "WMSetTreeItem(int,int)",
                                  "WMAddTreeItem(TTreeItemRec)", "WMDelete(int)"})
        connectWhenPresent(frame, signature, *this);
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

void TfrmCCMain::showMissingFramePage(const QString &className)
{
    m_missingClass = className;
    WriteToLog(QStringLiteral("! TfrmCCMain: no frame class %1 in this build").arg(className));
    // The frame shown so far steps back as another frame's would.
    if (TdnBaseFrame *shown = CurrentFrame())
        shown->setEnabled(false);
    FrameList->ShowFrame(QString(), 0);
    txtNoFrame->setText(GetLangText(QStringLiteral("TfrmCCMain"), QStringLiteral("NoFrameClass")).arg(className));
    txtNoFrame->show();
    ButtonState = 0;
}

void TfrmCCMain::showFramePage()
{
    m_missingClass.clear();
    txtNoFrame->hide();
}

bool TfrmCCMain::isCached(const QString &className, int tag) const
{
    if (FrameList->FrameExists(className, tag))
        return true;
    if (!IsTaglessFrameClass(className))
        return false;
    for (int index = 0; index < FrameList->GetCount(); ++index) {
        if (FrameList->GetFrame(index)->ClassName() == className)
            return true;
    }
    return false;
}

TdnBaseFrame *TfrmCCMain::showCachedFrame(const QString &className, int tag)
{
    if (!isCached(className, tag))
        return nullptr;
    FrameList->ShowFrame(className, tag);
    showFramePage();
    return CurrentFrame();
}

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

void TfrmCCMain::UpdActions()
{
    const bool frameShown = !panData->isHidden();
    const bool hasFrame = frameShown && CurrentFrame();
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
    aDrillDown->setEnabled(bit(bsDrillDown)
                           || (btnShowGrp->Checked() && info && info->Kind == nkStockGoodsGroup));
    aPatternNew->setEnabled(bit(bsPatternInsert));
    sepPrint->setVisible(aPrint->isVisible() || aExcel->isVisible());
    sepDyn->setVisible(aDynamic->isVisible());
    const TdnBaseFrame *frame = CurrentFrame();
    btnShowGrp->setEnabled(aByWHouse->isChecked() && frameShown && frame && frame->ClassName() == u"TfmWMat");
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
    if (param > 0) {
        aByWHouse->setChecked(true);
        tlMain->setStockMode(StockTreeMode::ByWarehouse, btnShowGrp->Checked());
    }
    if (TdnBaseFrame *frame = CurrentFrame())
        frame->SetParam(param);
}

void TfrmCCMain::WMRefreshBin()
{
    for (int index = 0; index < FrameList->GetCount(); ++index) {
        auto *frame = static_cast<TdnBaseFrame *>(FrameList->GetFrame(index)->widget());
        if (frame->ClassName() == u"TfmRecycleBin")
            frame->NeedRefresh = true;
    }
}

void TfrmCCMain::WMCallBack(int sourceSessionId, int code)
{
    const QString frameClass = FrameClassOfChange(code);
    if (frameClass.isEmpty())
        return;
    const TdmData *data = dmData();
    if (data && sourceSessionId == data->ClientID())
        return;
    const QByteArray className = frameClass.toLatin1();
    for (int index = 0; index < FrameList->GetCount(); ++index) {
        auto *frame = static_cast<TdnBaseFrame *>(FrameList->GetFrame(index)->widget());
        if (frame->inherits(className.constData()))
            frame->DoRefresh(0, 0);
    }
}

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
    // The frame's answer to a row dropped onto the tree, where it has one.
    if (frame->metaObject()->indexOfSlot("WMLocateID(int)") >= 0)
        QMetaObject::invokeMethod(frame, "WMLocateID", Q_ARG(int, id));
}

void TfrmCCMain::runNewGroup(const QString &frameClass)
{
    TdnBaseFrame *frame = CurrentFrame();
    if (!frame || frame->ClassName() != frameClass)
        return;
    if (auto *newGroup = frame->findChild<QAction *>(QStringLiteral("aNewGrp")))
        newGroup->trigger();
    else
        frame->DoGrpInsert();
}
