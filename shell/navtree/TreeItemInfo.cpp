/*
 * Chooses a node's picture and grey caption from its record, and looks up a view type's root group
 * type. Nothing here keeps state, so a changed record counts at the next call.
 */
#include "shell/navtree/TreeItemInfo.h"

#include <array>

namespace {

constexpr int FolderClosedImage = 48;
constexpr int FolderOpenImage = 49;

// Root group types by view type; -1: every top-level row is a root.
constexpr std::array<int, 34> RootGroupTypes{
    -1, 1,   2,   5,   3,   4,  101, 102, 103, 104, 105, 106, 110, 208, 209, 370, 400,
    111, 118, 115, 125, -1, -1, 20,  -20, 207, 206, 119, 16,  -16, 520, 600, 601, 602,
};

bool isGroupFolder(const TTreeItemInfo &info)
{
    switch (info.Kind) {
    case nkCardGroup:
    case nkServiceGroup:
    case nkStockGoodsGroup:
    case nkGoodsGroup:
        return info.ID > 0;
    default:
        return false;
    }
}

// Server nodes drawn as folders whatever their own picture.
bool isFolderNode(const TTreeItemInfo &info)
{
    // Otherwise a warehouse with ID 31 would match the node ids below and become a folder.
    if (info.Kind == nkWarehouse)
        return false;
    switch (info.ID) {
    case 31:
    case 32:
    case 45:
    case 55:
    case 106:
        return true;
    default:
        return false;
    }
}

} // namespace

int RootGroupType(int viewType)
{
    if (viewType < 0 || viewType >= int(RootGroupTypes.size()))
        return -1;
    // View type 5 gives 4, gtStockRoot.
    return RootGroupTypes[std::size_t(viewType)];
}

int NodeImageIndex(const TTreeItemInfo &info, bool expanded)
{
    // Tested first, so a group without view right gets DisabledIndex, never a folder picture.
    if (!info.CanView)
        return info.DisabledIndex;
    if (isGroupFolder(info) || isFolderNode(info))
        return expanded ? FolderOpenImage : FolderClosedImage;
    return info.ImageIndex;
}

bool IsGreyNode(const TTreeItemInfo &info)
{
    // Groups and frameless nodes stay ungreyed even when CanView is false.
    return !info.ClassName.isEmpty() && !info.CanView && info.Kind != nkGroup;
}
