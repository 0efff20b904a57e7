// The navigation tree and the functions a new database starts with: every
// section finds its roots, every list frame a node that opens it, every node
// its captions, and rights decide what a user sees.

#include "TemplateDatabase.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

// One row of usertree together with the class of its function. A root carries its own id as its
// parent, so climbing by pid has to stop at isRoot() and not wait for a missing parent.
struct Node
{
    int id = 0;
    int pid = 0;
    // Empty when the column is null. The rights walk treats such a node as a group and goes on
    // into its children.
    std::optional<int> funid;
    int gtype = 0;
    int isgroup = 0;
    int showintree = 0;
    // Trimmed on loading so that it compares equal to plain literals; empty when the left join
    // matches no function.
    QString classname;

    bool isRoot() const { return id == pid; }
};

class NavigationData : public TemplateDatabase
{
protected:
    // GoogleTest builds a new fixture for each test, so both hashes start empty and hold the tree
    // as it stands before the test's own inserts.
    void SetUp() override
    {
        TemplateDatabase::SetUp();
        // Rows are read by column position below, so the select list and the indexes must change
        // together. The left join keeps the nodes that have no function.
        const DataPacket rows = run(QStringLiteral(
            "select t.id, t.pid, t.funid, t.gtype, t.isgroup, t.showintree, f.classname "
            "from usertree t left join functions f on f.funid = t.funid where t.treeid = 1 order by t.id"));
        for (const DataRow &row : rows.rows) {
            Node node{row[0].toInt(), row[1].toInt(), std::nullopt, row[3].toInt(), row[4].toInt(), row[5].toInt(),
                      row[6].toString().trimmed()};
            // A null would convert to 0 and pass for a function id, so it is tested before the
            // conversion.
            if (!row[2].isNull())
                node.funid = row[2].toInt();
            m_nodes.insert(node.id, node);
            // A root names itself as parent; leaving it out keeps it from being listed as its own
            // child.
            if (!node.isRoot())
                m_children.insert(node.pid, node.id);
        }
    }

    // Returns copies in the hash's arbitrary order, so callers should depend on the count, on a
    // set, or on the single element of a list whose size they have checked.
    QList<Node> nodesWhere(const std::function<bool(const Node &)> &test) const
    {
        QList<Node> found;
        for (const Node &node : m_nodes) {
            if (test(node))
                found.append(node);
        }
        return found;
    }

    QList<Node> nodesOfClass(const QString &className) const
    {
        return nodesWhere([&](const Node &node) { return node.classname == className; });
    }

    // Whether the subtree of `id` holds a function of `viewable`, the way the
    // main window weighs its sections.
    bool holdsViewable(int id, const QSet<int> &viewable, QSet<int> &seen) const
    {
        if (seen.contains(id))
            return false;
        seen.insert(id);
        // On a const hash the operator inserts nothing: an unknown id yields a default Node
        // without a function, and the reference keeps that temporary alive.
        const Node &node = m_nodes[id];
        if (node.funid && viewable.contains(*node.funid))
            return true;
        const QList<int> children = m_children.values(id);
        return std::any_of(children.begin(), children.end(),
                           [&](int child) { return holdsViewable(child, viewable, seen); });
    }

    // A node counts by its group type alone, whether or not it is top-level: the finances types
    // 206 and 207 belong to payment journals below node 31. One matching node with a viewable
    // function is enough.
    bool isSectionEnabled(const QList<int> &gtypes, const QSet<int> &viewable) const
    {
        return !nodesWhere([&](const Node &node) {
                    // Started afresh for each candidate, since a node visited under one candidate
                    // must still count under the next.
                    QSet<int> seen;
                    return gtypes.contains(node.gtype) && holdsViewable(node.id, viewable, seen);
                }).isEmpty();
    }

    // Reads the first column only; duplicates collapse and a null would come out as 0.
    QSet<int> valuesOf(const QString &sql)
    {
        QSet<int> values;
        for (const DataRow &row : run(sql).rows)
            values.insert(row[0].toInt());
        return values;
    }

    // The top-level node above `id`; none when the way up meets a missing node
    // or comes round again.
    std::optional<Node> rootOf(int id) const
    {
        QSet<int> path;
        // The root test comes before the parent step. A root's parent is itself, so without that
        // test the climb would take it for a loop and return nothing.
        for (int node = id; m_nodes.contains(node) && !path.contains(node); node = m_nodes[node].pid) {
            if (m_nodes[node].isRoot())
                return m_nodes[node];
            path.insert(node);
        }
        return std::nullopt;
    }

    // Keyed by node id. In the test bodies this hash is not const, so indexing it with an unknown
    // id inserts a default Node; check contains() first where that matters.
    QHash<int, Node> m_nodes;
    // Maps a parent's id to the ids of its direct children, one entry per child.
    QMultiHash<int, int> m_children;
};

struct Section
{
    const char *name;
    // Alternatives, not requirements: any one of these types can enable the section.
    QList<int> rootGtypes;
};

// The group types of each section's roots; the finances view lists its roots
// by id, and its button follows the payment journals.
const Section sections[] = {
    {"documents", {2}}, {"stock", {4, 150, 250, 251}}, {"finances", {206, 207}}, {"reports", {5}},
    {"reference books", {1}}, {"service", {3}}, {"internet", {600}},
};

TEST_F(NavigationData, EverySectionHasARootThatTheAdministratorSees)
{
    // The administrator's rights list every function.
    const QSet<int> everyFunction = valuesOf(QStringLiteral("select funid from functions"));
    for (const Section &section : sections) {
        SCOPED_TRACE(section.name);
        EXPECT_TRUE(isSectionEnabled(section.rootGtypes, everyFunction));
    }
    // These types must sit on top-level nodes and nowhere else. The other section types are left
    // out because they may lie deeper, as 206 and 207 do.
    for (const int gtype : {1, 2, 3, 4, 5, 118, 600}) {
        EXPECT_FALSE(nodesWhere([&](const Node &node) { return node.gtype == gtype && node.isRoot(); }).isEmpty())
            << "no top-level root of group type " << gtype;
        EXPECT_TRUE(nodesWhere([&](const Node &node) { return node.gtype == gtype && !node.isRoot(); }).isEmpty())
            << "a child node of group type " << gtype << " would show as a root of its section";
    }
}

TEST_F(NavigationData, ANewUserSeesNoSectionUntilARightIsTicked)
{
    run(QStringLiteral("insert into users (userid, name) values (7, 'newcomer')"));
    // The test inserts only the user, so the profile has to come from the database itself. Tree 1
    // is the one SetUp loads, which makes the checks below valid for this user.
    EXPECT_EQ(value(QStringLiteral("select treeid from profiles where userid = 7")).toInt(), 1);
    // Kept as text and run again at each check, so the second loop sees the right added between
    // the two.
    const QString rightsOfNewcomer = QStringLiteral("select funid from useraccess where userid = 7 and canview = 1");
    for (const Section &section : sections) {
        SCOPED_TRACE(section.name);
        EXPECT_FALSE(isSectionEnabled(section.rootGtypes, valuesOf(rightsOfNewcomer)));
    }

    // Gives one right for each function of the class, taking the ids from the functions table so
    // that none is fixed here.
    run(QStringLiteral("insert into useraccess (userid, funid, canview) "
                       "select 7, funid, 1 from functions where classname = 'TfmMeasures'"));
    for (const Section &section : sections) {
        SCOPED_TRACE(section.name);
        // Checks both directions: the reference books must open and the other six sections must
        // stay shut. QByteArray makes the comparison go by text and not by pointer.
        EXPECT_EQ(isSectionEnabled(section.rootGtypes, valuesOf(rightsOfNewcomer)),
                  QByteArray(section.name) == "reference books");
    }
}

TEST_F(NavigationData, FinancesViewFindsItsRootsAndMoneyPlaces)
{
    for (const int id : {31, 62, 67})
        EXPECT_TRUE(m_nodes.contains(id)) << "root " << id << " of the finances view";
    EXPECT_EQ(m_nodes[62].classname, QStringLiteral("TfmFinance"));
    for (const int id : {61, 63}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(m_nodes[id].pid, 62);
        EXPECT_EQ(m_nodes[id].classname, QStringLiteral("TfmFinance"));
        EXPECT_EQ(m_nodes[id].showintree, 1) << "its cash desks or accounts hang below it";
    }
    // Comparing whole sets fails on a missing tag as well as on an unexpected one.
    QSet<int> paymentTags;
    for (const Node &node : nodesOfClass(QStringLiteral("TfmPayDoc"))) {
        EXPECT_EQ(node.pid, 31) << "payment journal " << node.id;
        paymentTags.insert(node.gtype);
    }
    EXPECT_EQ(paymentTags, (QSet<int>{206, 207, 210}));

    // The finance picker stops after its first root when that root is node 118.
    const QList<Node> pickerRoots = nodesWhere([](const Node &node) { return node.gtype == 118; });
    // Must stop the test on failure, because first() needs a non-empty list.
    ASSERT_EQ(pickerRoots.size(), 1);
    EXPECT_EQ(pickerRoots.first().id, 118);
    EXPECT_EQ(pickerRoots.first().classname, QStringLiteral("TfmFinance"));
}

// Every frame class the navigation window loads by name, and the settings
// dialog that a node opens.
const char *const frameClasses[] = {
    "TfmMeasures",    "TfmCurrency",    "TfmTaxWB",       "TfmOrders",      "TfmInvoices",    "TfmDiscCards",
    "TfmTaxes",       "TfmWBReestr",    "TfmMoneyMove",   "TfmContr",       "TfmServices",    "TfmMatGroup",
    "TfmFinance",     "TfmCashDesks",   "TfmSvcGroup",    "TfmEqType",      "TfmBank",        "TfmCountries",
    "TfmPriceList",   "TfmChargeType",  "TfmWriteOff",    "TfmWaybillMov",  "TfmMaterials",   "TfmKAgent",
    "TfmWaybill",     "TfmInventory",   "TfmWBRest",      "TfmAccOut",      "TfmWaybillOut",  "TfmPayDoc",
    "TfmAccountType", "TfmPriceTypes",  "TfmWMat",        "TfmWhouse",      "TfmOperLog",     "TfmUsers",
    "TfmSQLEditor",   "TfmUserGroups",  "TfmRecycleBin",  "TfmUserMonitor", "TfmDB",          "TfmDCG",
    "TfmWBReturnOut", "TfmWBReturnIn",  "TfmWebShops",    "TfmBundles",     "TfrmOptions",
};

// A node of the class implies the class's function: the node names it.
TEST_F(NavigationData, EveryFrameClassHasAFunctionAndANodeThatOpensIt)
{
    for (const char *className : frameClasses) {
        SCOPED_TRACE(className);
        const QList<Node> nodes = nodesOfClass(QString::fromLatin1(className));
        // Ends the whole test, so classes after the first one without a node are not examined in
        // that run.
        ASSERT_FALSE(nodes.isEmpty());
        for (const Node &node : nodes)
            EXPECT_EQ(node.isgroup, 0) << "node " << node.id << " must open its frame";
    }
}

TEST_F(NavigationData, EveryReportNodeOpensAGroupOfTheReportCentre)
{
    const QStringList reportNames{"f_RepKA", "f_RepWH", "f_RepFin", "f_RepDocs", "f_RepSvc", "f_RepContr"};
    QSet<int> groups;
    for (const QString &name : reportNames) {
        SCOPED_TRACE(name.toStdString());
        const QList<Node> nodes = nodesOfClass(name);
        ASSERT_EQ(nodes.size(), 1);
        EXPECT_EQ(nodes.first().isgroup, -5) << "the centre is shown once, refreshed with the node's id";
        const QString reportsOfGroup = QStringLiteral("select count(*) from reports where grpid = %1");
        EXPECT_GT(value(reportsOfGroup.arg(nodes.first().id)).toInt(), 0)
            << "the node's id names a report group that has reports";
        groups.insert(nodes.first().id);
    }
    // The loop shows that each node's group has reports; this shows the reverse, that no report
    // belongs to a group outside these six nodes.
    EXPECT_EQ(groups, valuesOf(QStringLiteral("select distinct grpid from reports")))
        << "every report group is reached";
}

struct Picker
{
    // Used only to label a failure; the lookup goes by group type.
    int viewType;
    // The sign matters: 20 and -20 both lead to TfmContr, as 16 and -16 both lead to TfmOrders, so
    // the class alone could not tell the two nodes apart.
    int gtype;
    const char *className;
};

// The pickers the program opens: each view shows the nodes of its group type.
const Picker pickers[] = {
    {5, 4, "TfmWMat"},           {6, 101, "TfmMaterials"},    {7, 102, "TfmWhouse"},      {8, 103, "TfmKAgent"},
    {9, 104, "TfmMeasures"},     {10, 105, "TfmAccountType"}, {11, 106, "TfmBank"},       {12, 110, "TfmMatGroup"},
    {13, 208, "TfmPriceTypes"},  {14, 209, "TfmCountries"},   {15, 370, "TfmChargeType"}, {16, 400, "TfmServices"},
    {17, 111, "TfmSvcGroup"},    {18, 118, "TfmFinance"},     {19, 115, "TfmCashDesks"},  {20, 125, "TfmWBReestr"},
    {23, 20, "TfmContr"},        {24, -20, "TfmContr"},       {25, 207, "TfmPayDoc"},     {26, 206, "TfmPayDoc"},
    {27, 119, "TfmDiscCards"},   {28, 16, "TfmOrders"},       {29, -16, "TfmOrders"},     {30, 520, "TfmDCG"},
};

TEST_F(NavigationData, EveryPickerFindsOneNodeOfItsList)
{
    for (const Picker &picker : pickers) {
        SCOPED_TRACE(picker.viewType);
        // Searches the whole tree, roots included. View 5 asks for type 4, which is also a stock
        // root type, so that root is itself the TfmWMat node.
        const QList<Node> nodes = nodesWhere([&](const Node &node) { return node.gtype == picker.gtype; });
        ASSERT_EQ(nodes.size(), 1) << "group type " << picker.gtype;
        EXPECT_EQ(nodes.first().classname, QString::fromLatin1(picker.className));
    }
}

struct FixedFunction
{
    int funid;
    const char *className;
};

// Function ids the client gives its generated nodes, and those it names itself.
const FixedFunction fixedFunctions[] = {
    {3, "TfmCurrency"},  {6, "TfmMaterials"},  {10, "TfmKAgent"},       {38, "TfmServices"},  {66, "TfmDiscCards"},
    {34, "TfmContr"},    {35, "TfmContr"},     {37, "TfmPriceList"},    {45, "f_ShowPrices"}, {46, "f_ShowBallance"},
    {58, "TfmFinance"},  {64, "TfmOrders"},    {65, "TfmOrders"},
};

TEST_F(NavigationData, FunctionsTheClientNamesByIdAreTheRightOnes)
{
    for (const FixedFunction &function : fixedFunctions) {
        SCOPED_TRACE(function.funid);
        EXPECT_EQ(value(QStringLiteral("select classname from functions where funid = %1").arg(function.funid)),
                  QVariant(QString::fromLatin1(function.className)));
    }
    // Functions 34 and 35 share a class, as do 64 and 65, so swapped ids would pass the check
    // above. The group type tells them apart; note that 64 takes the negative tag while 34 takes
    // the positive one.
    const QHash<int, int> tagOfFunction{{34, 20}, {35, -20}, {64, -16}, {65, 16}};
    for (const Node &node : nodesWhere([](const Node &node) { return node.funid.has_value(); })) {
        if (tagOfFunction.contains(*node.funid)) {
            EXPECT_EQ(node.gtype, tagOfFunction[*node.funid]) << "function " << *node.funid;
        }
    }
}

// The rights editor walks down from the roots through group nodes and the node
// of function 58, and gives rights on each function node it reaches.
TEST_F(NavigationData, TheRightsEditorReachesEveryFunctionNode)
{
    // Guards against visiting a node twice, which also ends the walk if the data holds a cycle.
    QSet<int> reached;
    QList<int> pending;
    for (const Node &node : nodesWhere([](const Node &node) { return node.isRoot(); }))
        pending.append(node.id);
    while (!pending.isEmpty()) {
        const Node node = m_nodes[pending.takeFirst()];
        if (reached.contains(node.id))
            continue;
        reached.insert(node.id);
        // Other function nodes are leaves to this walk: a function node placed below one of them
        // is never queued and fails the check that follows. An empty funid never equals 58, so the
        // two conditions are distinct cases.
        if (!node.funid || node.funid == 58)
            pending.append(m_children.values(node.id));
    }
    for (const Node &node : nodesWhere([](const Node &node) { return node.funid.has_value(); }))
        EXPECT_TRUE(reached.contains(node.id)) << "node " << node.id << " of function " << *node.funid;
    EXPECT_EQ(m_nodes[62].funid, 58) << "the finance node holds the cash and cashless nodes";
}

TEST_F(NavigationData, NodesWithLevelsOfTheirOwnCanBeExpanded)
{
    // A class without nodes would pass here unnoticed, but all six also stand in frameClasses,
    // whose test demands a node for each.
    for (const char *className :
         {"TfmCurrency", "TfmKAgent", "TfmMaterials", "TfmServices", "TfmDiscCards", "TfmWMat"}) {
        SCOPED_TRACE(className);
        for (const Node &node : nodesOfClass(QString::fromLatin1(className)))
            EXPECT_EQ(node.showintree, 1) << "node " << node.id;
    }
}

TEST_F(NavigationData, HiddenFunctionsHaveNoNode)
{
    // An optional without a value equals no number, so nodes without a function never match.
    for (const int funid : {18, 31, 33})
        EXPECT_TRUE(nodesWhere([&](const Node &node) { return node.funid == funid; }).isEmpty()) << funid;
}

TEST_F(NavigationData, RecycleBinFindsTheFunctionsOfEachSection)
{
    // Ids of the direct parents allowed under roots of type 1, and below under type 2. A function
    // node nested one level deeper fails even if an allowed group is further up.
    const QSet<int> referenceGroups{8, 50};
    const QSet<int> documentGroups{45, 31, 21, 32, 55, 106};
    QSet<int> stockFunctions;
    for (const Node &node : nodesWhere([](const Node &node) { return node.funid.has_value(); })) {
        SCOPED_TRACE(node.id);
        const std::optional<Node> root = rootOf(node.id);
        // Has to hold before `root` is dereferenced below.
        ASSERT_TRUE(root);
        if (root->gtype == 1) {
            EXPECT_TRUE(referenceGroups.contains(node.pid));
        }
        if (root->gtype == 2) {
            EXPECT_TRUE(documentGroups.contains(node.pid));
        }
        // A root counts as its own root, so the function of the type 4 node itself is collected
        // too.
        if (root->gtype == 4 || root->gtype == 150)
            stockFunctions.insert(*node.funid);
    }
    EXPECT_EQ(stockFunctions, (QSet<int>{53, 44, 41, 36}));
}

TEST_F(NavigationData, EveryNodeAndFunctionIsNamedInEveryLanguage)
{
    const int languages = value(QStringLiteral("select count(*) from languages")).toInt();
    // Fixed first, so that an empty languages table cannot make the name counts below agree at
    // zero.
    ASSERT_EQ(languages, 4);
    const struct
    {
        const char *what;
        // Yields the ids to check; each one then replaces %1 in `names`.
        QString keys;
        QString names;
    } tables[] = {
        {"node", QStringLiteral("select id from usertree where treeid = 1"),
         QStringLiteral("select l.shortname, n.name from usertreenames n join languages l on l.langid = n.langid "
                        "where n.treeid = 1 and n.id = %1")},
        {"function", QStringLiteral("select funid from functions"),
         QStringLiteral("select l.shortname, n.name from functionnames n join languages l on l.langid = n.langid "
                        "where n.funid = %1")},
    };
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    for (const auto &table : tables) {
        for (const DataRow &key : run(table.keys).rows) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(table.what)).arg(key[0].toInt()).toStdString());
            const DataPacket names = run(table.names.arg(key[0].toInt()));
            EXPECT_EQ(names.rows.size(), languages);
            for (const DataRow &name : names.rows) {
                const QString language = name[0].toString().trimmed();
                const QString text = name[1].toString();
                EXPECT_FALSE(text.trimmed().isEmpty()) << language.toStdString();
                // One Cyrillic letter is enough, so names that mix scripts pass while a name left
                // wholly in Latin letters fails.
                if (language == QStringLiteral("RUS") || language == QStringLiteral("UKR")) {
                    EXPECT_TRUE(text.contains(cyrillic)) << language.toStdString() << ": " << text.toStdString();
                }
            }
        }
    }
}

TEST_F(NavigationData, NoNodeIsItsOwnAncestor)
{
    // An empty tree would let the loop below pass without checking anything.
    ASSERT_FALSE(m_nodes.isEmpty());
    // Reports the broken parent links and cycles that holdsViewable() and rootOf() merely
    // tolerate.
    for (const Node &start : m_nodes) {
        QSet<int> path{start.id};
        for (int node = start.id; !m_nodes[node].isRoot();) {
            node = m_nodes[node].pid;
            // Must come before the loop condition indexes the new id: a missing key would be
            // inserted into m_nodes while the outer loop is iterating over it.
            ASSERT_TRUE(m_nodes.contains(node)) << "node " << start.id << " hangs under a missing node";
            ASSERT_FALSE(path.contains(node)) << "node " << start.id << " is its own ancestor";
            path.insert(node);
        }
    }
}

} // namespace
