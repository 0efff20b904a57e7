#pragma once

#include <QList>
#include <functional>
#include <optional>

class TdnSocketConnection;

// The view types of the main window's sections: each section shows the
// navigation tree from the roots of its own view type.
enum SectionViewType : quint8 {
    vtRefs = 1,
    vtDocs = 2,
    vtReports = 3,
    vtService = 4,
    vtWarehouse = 5,
    vtFinances = 18,
    vtInternet = 31,
};
bool IsSectionView(int viewType);

// A node of the session user's navigation tree, as far as the sections'
// rights go. A grouping node has no function.
struct UserTreeNode
{
    int id = 0;
    int pid = 0;  // a root's is its own id
    std::optional<int> funid;
    int gtype = 0;
};
using UserTree = QList<UserTreeNode>;

// The session user's tree as the server keeps it for the user's profile.
UserTree ReadUserTree(TdnSocketConnection &connection);

using FunctionRight = std::function<bool(int funid)>;
// Whether any root of group type `gtype` holds, anywhere below it or in
// itself, a function that `canView` grants.
bool IsFunEnabled(const UserTree &tree, int gtype, const FunctionRight &canView);

// The section to show for `viewType`: itself while enabled; for a disabled
// section the first enabled of stock, finances, reports, reference books,
// service and internet; documents when none is, or for a view type that is no
// section.
quint8 EnabledView(quint8 viewType, const std::function<bool(quint8 section)> &isEnabled);
