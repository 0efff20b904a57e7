#pragma once

#include <QString>

class TkxTree;
class TkxTreeNode;

// What the goods card does with the values of the server-stored web trees:
// the web properties of goods, the language list and the shops' catalogues.
namespace WebTreeValues {

// The column of a catalogue membership.
constexpr int MembershipColumn = -1;

// A language's name in the product tree: its first child's; the node's own
// when it has none.
QString languageName(const TkxTreeNode &language);
// A catalogue node that is a group's text in one language, not a group.
bool isLanguageNode(TkxTreeNode &node);

// Gives owner `to` a new value like each of owner `from`'s. The originals
// stay: moving them would move the stored rows of the item copied as well.
void copyValues(TkxTree &tree, int from, int to);
// Frees the values of `owner` (also of a negative one) in memory, writing nothing.
void dropValuesOf(TkxTree &tree, int owner);
// Marks deleted every membership of `owner` that is not set, so that it is
// not stored (or is removed when it was).
void dropFalseMemberships(TkxTree &tree, int owner);

bool hasNewNodes(TkxTree &tree);
// Whether a save of `owner`'s values would write anything.
bool holdsChangesOf(TkxTree &tree, int owner);

} // namespace WebTreeValues
