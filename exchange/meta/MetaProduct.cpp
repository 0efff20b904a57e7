/*
 * Builds the skeleton of web-property trees, repairs shop catalogue trees in place and deletes
 * goods items on the server. A repair goes from FixGroupNodes to FixGroupNode, which takes each
 * node as a group or a language node and either gives it up or hands it to fixGroup or
 * FixLangNode. Both of these call ChopData before the other value fixes, so that the later steps
 * meet at most one live value per owner and CID. The repair changes the tree in memory and leaves
 * saving to the caller, while DeleteProduct takes effect on the server at once.
 */
#include "exchange/meta/MetaProduct.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/trees/kxTree.h"
#include "core/trees/kxTreeNodeData.h"

#include <QStringList>

#include <exception>

namespace {

// Values of the catalogue nodes belong to owner 0.
constexpr int CatalogueOwner = 0;
// Values above this are chopped whoever owns them; fixGroup fills 0 (state), 1 (description) and 2
// (sort position).
constexpr int GroupMaxCID = 2;
// Must reach the last CID that FixLangNode fills. With a lower limit ChopData would delete on each
// run what the fixes after it create again, and no language node would ever count as sound.
constexpr int LanguageMaxCID = 8;

struct SkeletonBranch
{
    QString name;
    QStringList children;
};

const QList<SkeletonBranch> &commonBranches()
{
    static const QList<SkeletonBranch> branches = {
        {QStringLiteral("Post"), {}},
        {QStringLiteral("Marketing"),
         {QStringLiteral("PriceCategory"), QStringLiteral("isSpecial"), QStringLiteral("RetailPrice")}},
        {QStringLiteral("CustomBuilds"), {}},
    };
    return branches;
}

const QList<SkeletonBranch> &languageBranches()
{
    static const QList<SkeletonBranch> branches = {
        {QStringLiteral("Alias"), {QStringLiteral("Customalias")}},
        {QStringLiteral("Main"),
         {QStringLiteral("Name"), QStringLiteral("Sdescr"), QStringLiteral("Ldescr"), QStringLiteral("Details")}},
        {QStringLiteral("Meta"), {QStringLiteral("Mtitle"), QStringLiteral("Mkeyw"), QStringLiteral("Mdescr")}},
    };
    return branches;
}

// Only the children are searched: a node may share its name with one of them.
TkxTreeNode *childNamed(const TkxTreeNode &node, const QString &name)
{
    // Deleted children are passed over, so a name whose node was deleted counts as missing and
    // ensureChild adds a new node for it.
    for (int i = 0; i < node.getItemsCount(); ++i) {
        TkxTreeNode *child = node.getItems(i);
        if (!child->isDeleted() && child->Name().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

// An existing child is returned under its own spelling: where "POST" exists, asking for "Post"
// adds nothing and renames nothing.
TkxTreeNode &ensureChild(TkxTreeNode &node, const QString &name)
{
    TkxTreeNode *child = childNamed(node, name);
    return child ? *child : *node.AddChild(name);
}

void ensureBranches(TkxTreeNode &node, const QList<SkeletonBranch> &branches)
{
    for (const SkeletonBranch &branch : branches) {
        TkxTreeNode &branchNode = ensureChild(node, branch.name);
        for (const QString &child : branch.children)
            ensureChild(branchNode, child);
    }
}

// Takes the top nodes only, since the level below holds the short names. The pointers still belong
// to `languages`, which must outlive the list.
QList<TkxTreeNode *> languageNodes(const TkxTree &languages)
{
    QList<TkxTreeNode *> nodes;
    for (int i = 0; i < languages.getItemsCount(); ++i) {
        if (!languages.getItems(i)->isDeleted())
            nodes << languages.getItems(i);
    }
    return nodes;
}

// Empty for a language without children; MakeProductTree makes no branch for it.
QString shortName(const TkxTreeNode &language)
{
    return language.getItemsCount() > 0 ? language.getItems(0)->Name() : QString();
}

// The shop whose catalogue the tree is, from its name; -1 for another tree.
int shopOfCatalogue(const TkxTree *tree)
{
    static const QString prefix = QStringLiteral("WebShop_Groups_");
    bool ok = false;
    // "WebShop_Groups_7" leaves "7" and gives 7. With another prefix toInt never runs, and with a
    // suffix that is no number it fails; either way `ok` stays false and the answer is -1.
    const int shopID = tree && tree->Name().startsWith(prefix) ? tree->Name().mid(prefix.size()).toInt(&ok) : -1;
    return ok ? shopID : -1;
}

// Whether the shop offers the language: its value of the shop when the list
// holds the values of several shops, else the language's first value.
bool isOffered(TkxTreeNode &language, int shopID)
{
    // The search by shop has to come before the fallback: in a list with values of shops 3 and 7,
    // the first value may be shop 3's and say nothing about shop 7.
    const TkxTreeNodeData *value = language.FindData(shopID, 0, false);
    if (!value)
        value = language.getData(0);
    return value && value->getInt() != 0;
}

// The first value of the owner in that column that is not deleted already.
TkxTreeNodeData *liveValue(const TkxTreeNode &node, int cid, int ownerID = CatalogueOwner)
{
    // ChopData also relies on getting the first match in list order, since that is the one value
    // it keeps.
    for (int i = 0; i < node.getDataCount(); ++i) {
        TkxTreeNodeData *value = node.getData(i);
        if (!value->isDeleted() && value->OwnerID() == ownerID && value->CID() == cid)
            return value;
    }
    return nullptr;
}

bool hasType(const TkxTreeNodeData *value, CTDataType type)
{
    return value && value->dataType() == type;
}

// Missing or of another type: logs it under `prefix` and answers the value to
// set, created when missing.
TkxTreeNodeData *valueToFix(TkxTreeNode &node, int cid, CTDataType type, const QString &prefix)
{
    TkxTreeNodeData *value = liveValue(node, cid);
    // Null tells the caller that nothing is to be done. Only the type is compared, so a text that
    // differs from the default is kept.
    if (hasType(value, type))
        return nullptr;
    WriteToLog(prefix + (value ? QStringLiteral("bad data: ") + value->GetDescription()
                                   : QStringLiteral("missing data cid: ") + QString::number(cid)));
    // A value of the wrong type is handed back itself, so the caller's setter converts it in place
    // and no second value with the same CID appears.
    return value ? value : node.AddData(CatalogueOwner, cid);
}

// The state value CID 0 is set in every case; it counts when it had to change.
bool forceState(TkxTreeNode &node, int state)
{
    TkxTreeNodeData *value = liveValue(node, 0);
    // Has to be worked out before setInt below, after which any state would look right. A group's
    // state 5 becomes 0 and answers true.
    const bool sound = hasType(value, ctInt) && value->getInt() == state;
    if (!value)
        value = node.AddData(CatalogueOwner, 0);
    value->setInt(state);
    return !sound;
}

// Accepts 0 and 1 for both kinds of node, as it only tells whether the node is worth repairing. A
// group holding 1 passes here and is set to 0 by forceState.
bool isSoundState(const TkxTreeNode &node)
{
    const TkxTreeNodeData *state = liveValue(node, 0);
    return hasType(state, ctInt) && (state->getInt() == 0 || state->getInt() == 1);
}

// Both values must exist, but one of the right type is enough: texts "Kettles" and "3" pass, the
// integer 4 with the text "3" does not.
bool isRepairableGroup(const TkxTreeNode &node)
{
    const TkxTreeNodeData *description = liveValue(node, 1);
    const TkxTreeNodeData *sortPos = liveValue(node, 2);
    return description && sortPos && (hasType(description, ctText) || hasType(sortPos, ctInt));
}

bool isRepairableLanguage(const TkxTreeNode &node)
{
    return node.getDataCount() >= 4 && hasType(liveValue(node, 2), ctText);
}

// Null means the node is treated as a group. The position is tested first, so a group that happens
// to be called "English" is not taken for a language node.
TkxTreeNode *languageOf(const TkxTreeNode &node, const TkxTree &languages)
{
    if (node.Pos() == MetaProduct::GroupNodePos)
        return nullptr;
    for (TkxTreeNode *language : languageNodes(languages)) {
        if (language->Name().compare(node.Name(), Qt::CaseInsensitive) == 0)
            return language;
    }
    return nullptr;
}

// An offered language child is repaired along with its group, without the corruption test of
// FixGroupNode. Once repaired it is sound, so a later visit by FixGroupNodes does not count it a
// second time.
bool fixGroupLanguages(TkxTreeNode &node, const TkxTree &languages)
{
    const int shopID = shopOfCatalogue(node.Tree());
    bool repaired = false;
    for (TkxTreeNode *language : languageNodes(languages)) {
        TkxTreeNode *child = childNamed(node, language->Name());
        if (!isOffered(*language, shopID)) {
            if (child) {
                child->Delete();
                repaired = true;
            }
            continue;
        }
        if (!child) {
            child = node.AddChild(language->Name());
            repaired = true;
        }
        repaired = MetaProduct::FixLangNode(*child, language->NodeData()) || repaired;
    }
    return repaired;
}

bool fixGroup(TkxTreeNode &node, const TkxTree &languages)
{
    node.setPos(MetaProduct::GroupNodePos);
    bool repaired = MetaProduct::ChopData(node, GroupMaxCID);
    // In these lines the call stands to the left of ||, so it runs even when something was
    // repaired before. The other way round, the first repair would skip all later ones.
    repaired = forceState(node, 0) || repaired;
    repaired = MetaProduct::FixTxtData(node, 1, QString()) || repaired;
    repaired = MetaProduct::FixIntData(node, 2, -1) || repaired;
    return fixGroupLanguages(node, languages) || repaired;
}

} // namespace

void TMetaProduct::MakeProductTree(TkxTree &tree, const TkxTree &languages)
{
    ensureBranches(tree, commonBranches());
    for (const TkxTreeNode *language : languageNodes(languages)) {
        const QString name = shortName(*language);
        if (!name.trimmed().isEmpty())
            ensureBranches(ensureChild(tree, name), languageBranches());
    }
}

namespace MetaProduct {

int FixGroupNodes(TkxTree &tree, TkxTree &languages)
{
    int count = 0;
    for (TkxTreeNode *node = tree.FirstNode(); node; node = node->NextNode()) {
        const FixResult result = FixGroupNode(*node, languages);
        if (result == frNothingToDo)
            continue;
        ++count;
        // Delete marks the node, as the isDeleted checks show, so the loop can still step on from
        // it.
        if (result == frTooCorrupted)
            node->Delete();
    }
    if (count > 0)
        tree.setRepairMark(1);
    return count;
}

FixResult FixGroupNode(TkxTreeNode &node, const TkxTree &languages)
{
    if (node.isDeleted() || !node.Parent())
        return frNothingToDo;
    const TkxTreeNode *language = languageOf(node, languages);
    // A sound state is enough to keep a node, however little else it holds; the other values are
    // consulted only when the state is missing or odd. A group with nothing but state 0 is
    // therefore filled with defaults.
    if (!isSoundState(node) && !(language ? isRepairableLanguage(node) : isRepairableGroup(node))) {
        WriteToLog(QStringLiteral("FixGroupNode: node %1 (probably) data too corrupted: ")
                           .arg(language ? QStringLiteral("lang") : QStringLiteral("master"))
                       + node.GetDescription());
        return frTooCorrupted;
    }
    const bool repaired = language ? FixLangNode(node, language->NodeData()) : fixGroup(node, languages);
    return repaired ? frRepaired : frNothingToDo;
}

bool FixLangNode(TkxTreeNode &node, int languageID)
{
    bool repaired = ChopData(node, LanguageMaxCID);
    node.setPos(-languageID);
    repaired = forceState(node, 1) || repaired;
    repaired = FixTxtData(node, 1, QString()) || repaired;
    // The default is the name of the group above, so a new language node under "Kitchen" gets
    // "Kitchen". A text already there stays, even when it differs.
    repaired = FixTxtData(node, 2, node.Parent() ? node.Parent()->Name() : QString()) || repaired;
    for (int cid = 3; cid <= 6; ++cid)
        repaired = FixTxtData(node, cid, QString()) || repaired;
    repaired = FixIntData(node, 7, 0) || repaired;
    return FixTxtData(node, 8, QString()) || repaired;
}

bool ChopData(TkxTreeNode &node, int maxCID)
{
    node.Sweep(false, true, false);
    bool removed = false;
    for (int i = 0; i < node.getDataCount(); ++i) {
        TkxTreeNodeData *value = node.getData(i);
        if (value->isDeleted())
            continue;
        const bool inRange = value->CID() >= 0 && value->CID() <= maxCID;
        // Comparing pointers keeps the first value of each owner and CID: with "Kettles" and
        // "second" both at owner 0, CID 1, the search finds "Kettles", so "second" is deleted.
        if (inRange && liveValue(node, value->CID(), value->OwnerID()) == value)
            continue;
        WriteToLog(QStringLiteral("FixGroupNode/ChopData: removing: ") + value->GetDescription());
        value->Delete();
        removed = true;
    }
    return removed;
}

bool FixIntData(TkxTreeNode &node, int cid, int defaultValue)
{
    TkxTreeNodeData *value = valueToFix(node, cid, ctInt, QStringLiteral("FixGroupNode/FixIntData: fixing: "));
    if (value)
        value->setInt(defaultValue);
    return value != nullptr;
}

bool FixTxtData(TkxTreeNode &node, int cid, const QString &defaultValue)
{
    TkxTreeNodeData *value = valueToFix(node, cid, ctText, QStringLiteral("FixGroupNode/FixTxtata: fixing: "));
    if (value)
        value->setTxt(defaultValue);
    return value != nullptr;
}

bool DeleteProduct(TdnSocketConnection &connection, int matID)
{
    try {
        // The server's delete takes the web values and pictures with the item.
        RunInTransaction(connection, [&] {
            // A failure reaches the handler below as an exception, so `return true` is met only
            // when the transaction went through.
            ExecuteProvider(connection, QStringLiteral("pMat_Del"), {{QStringLiteral("matid"), matID}});
        });
        return true;
    } catch (const std::exception &error) {
        ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("NoDelete")) + QStringLiteral("\n")
                           + QString::fromStdString(error.what()),
                       mdkError, mdbOk);
        return false;
    }
}

} // namespace MetaProduct
