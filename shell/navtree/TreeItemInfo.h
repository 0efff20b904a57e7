#pragma once

#include <QString>
#include <QtGlobal>

class TkxTreeNode;

// What a node of the navigation tree is, by the code its record carries. Server
// rows take theirs from their `isgroup` column (0, 1 or -5); the generated
// levels give the others.
enum NodeKind : int {
    nkFunction = 0,
    nkGroup = 1,
    nkFunctionOnce = -5,
    nkCurrency = -1,
    nkGoodsGroup = -2,
    nkStockGoodsGroup = -3,
    nkWarehouse = -4,
    nkPartnerKind = -6,
    nkServiceGroup = -50,
    nkCardGroup = -60,
    nkWebShop = -70,
    nkWebCatalogGroup = -71,
    nkCashDesk = 118,
    nkEntAccount = 119,
};

// Group types the tree treats apart.
enum TreeGroupType : int {
    gtStockRoot = 4,
    gtFinanceRoot = 118,
    gtIncomingPayments = 206,
    gtOutgoingPayments = 207,
    gtExtraMainRoot = -10,
};

// Server node ids the tree builds levels under.
enum TreeNodeId : int { tnCashDesks = 61, tnEntAccounts = 63 };

// How the stock node shows its children: goods groups, or warehouses (which
// may carry goods groups under them).
enum class StockTreeMode { ByGroup, ByWarehouse };

// The record every node of the navigation tree carries, except the placeholder
// child of a level not built yet.
struct TTreeItemInfo
{
    int ID = 0;
    QString Name;
    // The frame class that shows the node; empty for a node without a frame.
    QString ClassName;
    // The class name as the user's rights name it, before report pseudo names
    // became the report centre.
    QString OrigClassName;
    int FunID = 0;
    int Kind = nkFunction;
    int ShowInTree = 0;
    int GType = 0;
    // The catalogue node behind a web-shop or web-catalogue node; not owned.
    TkxTreeNode *WebNode = nullptr;
    // Extra text of a generated node: a currency's full name, a partner kind's caption.
    QString Param;
    bool CanView = true;
    int ImageIndex = -1;
    int DisabledIndex = -1;
};

// The root group type of a view type; -1 where every top-level row is a root
// (0, 21, 22) or the view type is unknown.
int RootGroupType(int viewType);

// The image a node shows, normal and selected alike.
int NodeImageIndex(const TTreeItemInfo &info, bool expanded);
// Whether the node's caption is drawn grey: a function the user may not view.
bool IsGreyNode(const TTreeItemInfo &info);
