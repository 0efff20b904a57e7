#pragma once

#include "core/session/ModalOpeners.h"
#include "kit/forms/MDIChild.h"

#include <QString>
#include <functional>
#include <memory>

// A navigation window: the MDI child of the main window that shows one
// section of the user's navigation tree and the list frame of its selected
// node. The navigation window class derives from this one, is set at start
// with SetCCMainClass, and the main window talks to it through nothing else:
//
//   opening a section   the main window makes one window per section:
//                       created by CreateCCMain (without a parent), given the
//                       working date (SetOnDate), then SetViewType with the
//                       section's view type, from which the window finds the
//                       section's roots in the tree; then it is shown inside
//                       the MDI area. A window that throws on the way is freed
//                       and the error reported.
//   working date        SetOnDate, whenever the main window's date changes.
//   language            SetCaptions, after a change of language or database.
//   refresh by class    ExecRefresh(className, wParam, lParam): the cached
//                       frames of the class refresh when shown next (see
//                       RefreshFun); RefreshWH for "WH" in stock windows.
//   change notices      WMCallBack(source session, change code), queued.
//   locating a record   ExecLocate(className, id, param), after the main
//                       window made this window's section the active one
//                       (history replay and jumps between sections).
//   database changed    Reload(viewType), after a restore or a new database.
//
// What the window asks of the main window it asks of frmMain() (frmMain.h):
// AddToBuffer and the history (the frames' NotifyChanged reaches it through
// clientShell().historyBuffer()), AllDisabled, GetEnabledView, SetBtnStates,
// ReloadRes, RefreshStatusBar and the working date. The keys F2 to F8 open the
// sections wherever the focus is: a navigation window gives none of its own
// actions these keys.
class NavigationWindow : public TMDIChild
{
    Q_OBJECT
public:
    explicit NavigationWindow(QWidget *parent = nullptr);

    // The view type the window shows (a section's, or a picker's).
    virtual quint8 ViewType() const = 0;
    // Shows the tree of `viewType` and selects its node as the user left it.
    virtual void SetViewType(quint8 viewType) = 0;
    // The cached frames of `className` refresh; lParam > 0 names a tree
    // level to rebuild (cash desks, own accounts, a web shop).
    virtual void ExecRefresh(const QString &className, int wParam, int lParam) = 0;
    // Rebuilds the warehouse level of a stock window.
    virtual void RefreshWH() = 0;
    // Selects the node of `className` (of group type `param` where that
    // tells nodes apart) and stands its frame on record `id`.
    virtual void ExecLocate(const QString &className, int id, int param) = 0;
    // A change made by the session `sourceSessionId`: the cached frames that
    // show what change `code` (ChangeNotifyCode) touched re-read their lists,
    // unless this client made the change.
    virtual void WMCallBack(int sourceSessionId, int code) = 0;
    // When the frame shown now is of `className` (and of tag `tag`, unless it
    // is 0), it refreshes at once and the answer is true.
    virtual bool RefreshCurrentFrameOf(const QString &className, int tag) = 0;
    // The database changed: frees every frame, shows the tree of `viewType`
    // (this window's view, or the one the main window offers instead),
    // shows the no-access notice when the main window has no section
    // enabled, and selects the first node.
    virtual void Reload(quint8 viewType) = 0;
};

// The navigation window class of the program (CCMainClass): makes a window
// without a parent.
using NavigationWindowClass = std::function<std::unique_ptr<NavigationWindow>()>;
void SetCCMainClass(NavigationWindowClass windowClass);
bool HasCCMainClass();
// A new navigation window; nullptr while no class is set.
std::unique_ptr<NavigationWindow> CreateCCMain();

// The pickers of the program: a navigation window made as a modal picker on
// the lists of `frameKind` (its pick mode), keeping its placement under
// `section`. The shell's createPicker makes them (ShowModalRef, ShowModalWH).
using PickWindowClass = std::function<std::unique_ptr<IPickWindow>(int frameKind, const QString &section)>;
void SetCCPickerClass(PickWindowClass pickerClass);
// A new picker; nullptr while no picker class is set.
std::unique_ptr<IPickWindow> CreateCCPicker(int frameKind, const QString &section);
