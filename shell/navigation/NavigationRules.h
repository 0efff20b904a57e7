#pragma once

#include <QSize>
#include <QString>
#include <optional>

// The fixed rules of the navigation window that depend on nothing but their
// arguments: how a picker is sized, which panels a view shows, how the find
// criteria map to the frames' match modes. What the window does with a frame
// class comes from the form registry.

// The view types the window itself tells apart.
enum NavigationViewType : quint8 {
    nvStock = 5,
    nvGoodsPicker = 6,
    nvFinances = 18,
};

// What the tree-item refresh of a change asks for (the low byte counts).
enum TreeItemRefreshCode : quint8 { trCashDesks = 29, trEntAccounts = 30, trWebShop = 48 };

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
