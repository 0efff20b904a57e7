#pragma once

#include <QString>

class TdnSocketConnection;
class TkxTree;
class TkxTreeNode;

// The web properties of goods: a tree "wwwProps" whose values belong to goods
// items, with one branch per language the web shops offer.
class TMetaProduct
{
public:
    // Adds what is missing of the skeleton to `tree`: "Post", "Marketing",
    // "CustomBuilds" and, for every language of `languages` (named by its short
    // name, its first child), the branches "Alias", "Main" and "Meta". Nodes
    // are found by name without regard to case; existing ones stay as they are.
    static void MakeProductTree(TkxTree &tree, const TkxTree &languages);
};

// The catalogue of a web shop ("WebShop_Groups_<shop id>"): group nodes and,
// under each, one node per language the shop offers, their values of owner 0.
namespace MetaProduct {

// Answers of FixGroupNode.
enum FixResult { frNothingToDo = 0, frTooCorrupted = 1, frRepaired = 4 };

// Position of a group node; a language node's is minus its language id.
constexpr int GroupNodePos = 1972;

// Repairs every node of a catalogue tree against the shop's languages (the
// values of that shop loaded) and deletes the nodes beyond repair. Sets the
// tree's repair mark when it counted any node; answers how many it counted.
int FixGroupNodes(TkxTree &tree, TkxTree &languages);

// One node of the catalogue: a group node, or a language node when its
// position is not a group's and a language has its name.
FixResult FixGroupNode(TkxTreeNode &node, const TkxTree &languages);
// Gives a language node its position and the values CID 0-8; answers whether
// anything was created, converted or removed.
bool FixLangNode(TkxTreeNode &node, int languageID);
// Marks deleted every value outside CIDs 0..maxCID and every second value of
// an owner and CID; answers whether it removed any.
bool ChopData(TkxTreeNode &node, int maxCID);
// Makes the owner-0 value `cid` an integer (text) holding `defaultValue` when it
// is missing or of another type; answers whether it had to.
bool FixIntData(TkxTreeNode &node, int cid, int defaultValue);
bool FixTxtData(TkxTreeNode &node, int cid, const QString &defaultValue);

// Deletes goods item `matID` with its web values and pictures in one client
// transaction; on failure rolls back, shows why and answers false.
bool DeleteProduct(TdnSocketConnection &connection, int matID);

} // namespace MetaProduct
