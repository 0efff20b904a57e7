/*
 * Reads and changes the values that owners, such as goods items, hold in the nodes of a tree, each
 * value being found by its owner and column. Functions that concern a whole tree walk it with
 * NextNode. Copying, dropping and clearing memberships change the tree's values, while hasNewNodes
 * and holdsChangesOf only look at the flags for new, modified and deleted to tell whether there is
 * something to save.
 */
#include "catalog/card/pages/WebTreeValues.h"

#include "core/trees/kxTree.h"
#include "core/trees/kxTreeNodeData.h"

#include <limits>
#include <stdexcept>
#include <vector>

namespace WebTreeValues {

namespace {

// A value of the same type and content as `original`.
void copyValue(TkxTreeNodeData &copy, const TkxTreeNodeData &original)
{
    switch (original.dataType()) {
    case ctInt:
        copy.setInt(original.value().toInt());
        break;
    case ctNumeric:
        copy.setNumeric(original.value().toDouble());
        break;
    case ctDouble:
        copy.setDouble(original.value().toDouble());
        break;
    case ctText:
        copy.setTxt(original.value().toString());
        break;
    // For a value of another type the copy stays as AddData made it.
    default:
        break;
    }
}

} // namespace

QString languageName(const TkxTreeNode &language)
{
    const TkxTreeNode *name = language.getItems(0);
    return name ? name->Name() : language.Name();
}

bool isLanguageNode(TkxTreeNode &node)
{
    // The mark is the value of owner 0 in column 0. A node where it is absent, zero or can't be
    // read as a number counts as a group.
    const TkxTreeNodeData *own = node.FindData(0, 0, false);
    try {
        return own && own->getInt() != 0;
    } catch (const std::exception &) {
        return false;
    }
}

void copyValues(TkxTree &tree, int from, int to)
{
    for (TkxTreeNode *node = &tree; node; node = node->NextNode()) {
        // The originals are collected before the first AddData, because the loop goes by index
        // over the same list of values that AddData extends.
        std::vector<const TkxTreeNodeData *> originals;
        for (int index = 0; index < node->getDataCount(); ++index) {
            const TkxTreeNodeData *value = node->getData(index);
            if (value->OwnerID() == from && !value->isDeleted())
                originals.push_back(value);
        }
        for (const TkxTreeNodeData *original : originals)
            copyValue(*node->AddData(to, original->CID()), *original);
    }
}

void dropValuesOf(TkxTree &tree, int owner)
{
    // ClearData frees every owner's values for a negative owner: such an
    // owner's (the new item's -1) are first given one that no goods item has.
    if (owner >= 0) {
        tree.ClearData(owner, true);
        return;
    }
    constexpr int DroppedOwner = std::numeric_limits<int>::max();
    // Owner -1 becomes 2147483647 here, which is not negative, so ClearData frees the values of
    // that one owner only.
    tree.ChangeOID(owner, DroppedOwner);
    tree.ClearData(DroppedOwner, true);
}

bool hasNewNodes(TkxTree &tree)
{
    for (TkxTreeNode *node = &tree; node; node = node->NextNode()) {
        // A node that was added and deleted again leaves nothing to save.
        if (node->isNew() && !node->isDeleted())
            return true;
    }
    return false;
}

bool holdsChangesOf(TkxTree &tree, int owner)
{
    for (TkxTreeNode *node = &tree; node; node = node->NextNode()) {
        for (int index = 0; index < node->getDataCount(); ++index) {
            const TkxTreeNodeData *value = node->getData(index);
            // A deleted value counts only if it is not new, as there is then a stored row to
            // remove. A remaining one counts if it was modified and has a type, since ctNone holds
            // nothing to write.
            const bool written = value->isDeleted() ? !value->isNew()
                                                    : value->isModified() && value->dataType() != ctNone;
            if (value->OwnerID() == owner && written)
                return true;
        }
    }
    return false;
}

void dropFalseMemberships(TkxTree &tree, int owner)
{
    for (TkxTreeNode *node = tree.FirstNode(); node; node = node->NextNode()) {
        TkxTreeNodeData *membership = node->FindData(owner, MembershipColumn, false);
        try {
            if (membership && !membership->getBool())
                membership->Delete();
        } catch (const std::exception &) {
            // An exception can only come after the null check has passed, so the pointer is valid.
            // A membership that can't be read as a boolean is dropped like a false one.
            membership->Delete();
        }
    }
}

} // namespace WebTreeValues
