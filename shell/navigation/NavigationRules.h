#pragma once

#include <QSize>
#include <QString>
#include <optional>

// The fixed rules of the navigation window that depend on nothing but their
// arguments: which frame class a node's class name makes, which lists a change
// notice touches, how a picker is sized, which panels a view shows.

// The pick modes that keep the tree on one partner kind.
enum NavigationPickMode : quint8 { pmEmployees = 8, pmOwnEnterprises = 41 };

// The view types the window itself tells apart.
enum NavigationViewType : quint8 {
    nvStock = 5,
    nvGoodsPicker = 6,
    nvFinances = 18,
};

// What the tree-item refresh of a change asks for (the low byte counts).
enum TreeItemRefreshCode : quint8 { trCashDesks = 29, trEntAccounts = 30, trWebShop = 48 };

// The class names of the window's frame table, in no particular order; the
// report pseudo names are in it as well.
bool IsFrameClassName(const QString &className);
// The frame class that shows `className`: the report centre for the report
// pseudo names, the name itself otherwise.
QString FrameClassFor(const QString &className);
// The frames a window holds once, whatever the group type of their node.
bool IsTaglessFrameClass(const QString &className);
// The parameter of a new frame's DoOpen.
int OpenParamOf(const QString &frameClass);

// The frame class whose cached frames a change notice of `code` refreshes;
// empty for a code that names none.
QString FrameClassOfChange(int code);

// The size a picker of `viewType` takes on a screen `screenWidth` pixels wide;
// nothing when it keeps its size.
std::optional<QSize> PickerSize(quint8 viewType, int screenWidth);
// The tree panel shows in views 0-6, 8, 16 and 31-35, and in an MDI window of
// the finances view.
bool ShowsTreePanel(quint8 viewType, bool isPicker);
// The bottom find panel, once the frame offers a find.
bool ShowsBottomFindPanel(quint8 viewType, bool isPicker);

// The find criteria of the bottom panel, in the order of the criterion combo.
enum FindCriterion { fcFromBeginning = 0, fcWholeValue = 1, fcSubstring = 2 };
// The frame's match mode (TdnLocateType) of a criterion, and back.
quint8 LocateTypeOfCriterion(int criterion);
int CriterionOfLocateType(quint8 locateType);

// The help topic of a node's group type; empty for the frame's own help.
QString HelpTopicOfGType(int gtype);
