/*
 * Works out and edits the right codes of one account over the function tree. load copies the
 * nodes, link joins them by id into parents and children, and walk goes down from the top rows and
 * gives each node it reaches its codes. click and setChecked then change only rows that were
 * reached and belong to an existing function, and rowsToWrite turns those same rows into numbers
 * for saving. Parents and children are kept as indexes into m_rows, so its order must not change
 * after link.
 */
#include "admin/RightsTree.h"

#include <algorithm>

namespace {

constexpr int PostingFlag = 1;

bool isHiddenNode(int id)
{
    return std::ranges::find(RightsTree::HiddenNodes, id) != std::end(RightsTree::HiddenNodes);
}

// The number is taken as it is, so a stored value other than 0 or 1 gives a code that isCheckable
// refuses.
QString codeOfValue(int value)
{
    return QString::number(value);
}

} // namespace

bool isCheckable(const QString &code)
{
    return code == RightsCode::Allowed || code == RightsCode::Denied;
}

void RightsTree::load(const QList<FunctionNode> &nodes, const QHash<int, FunctionRights> &functions,
                      const QHash<int, FunctionRights> &stored, RightsHolder holder)
{
    m_rows.clear();
    for (const FunctionNode &node : nodes)
        m_rows.append(Row{node, {}, false, false, -1, {}});
    // Must come before topRows, which tells a top row by its missing parent.
    link();
    for (const int row : topRows())
        walk(row, functions, stored, holder);
}

void RightsTree::link()
{
    QHash<int, int> rowOfId;
    // When an id occurs twice, the later row becomes the parent of the nodes that name it.
    for (int row = 0; row < m_rows.size(); ++row)
        rowOfId.insert(m_rows.at(row).node.id, row);
    for (int row = 0; row < m_rows.size(); ++row) {
        const int parent = rowOfId.value(m_rows.at(row).node.pid, -1);
        // A node whose pid is unknown or its own id keeps parentRow -1 and so is a top row.
        if (parent < 0 || parent == row)
            continue;
        m_rows[row].parentRow = parent;
        m_rows[parent].children.append(row);
    }
    // Parents that run in a loop: the walk would never reach those rows, so
    // the first of each loop becomes a top row.
    for (int row = 0; row < m_rows.size(); ++row) {
        // Climbs from each row and remembers the rows passed. If rows 0 and 1 name each other as
        // parent, the climb from 0 goes to 1 and back to 0; row 0 is then taken out of the
        // children of 1 and becomes a top row with 1 below it.
        QList<int> seen{row};
        for (int up = m_rows.at(row).parentRow; up >= 0; up = m_rows.at(up).parentRow) {
            if (seen.contains(up)) {
                const int parent = m_rows.at(up).parentRow;
                m_rows[parent].children.removeOne(up);
                m_rows[up].parentRow = -1;
                break;
            }
            seen.append(up);
        }
    }
}

QList<int> RightsTree::topRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).parentRow < 0)
            rows.append(row);
    }
    return rows;
}

// Returns the first match when an id occurs twice.
int RightsTree::rowOfNode(int id) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).node.id == id)
            return row;
    }
    return -1;
}

// The recursion ends because link has broken every loop of parents.
QList<int> RightsTree::descendants(int row) const
{
    QList<int> rows;
    for (const int child : m_rows.at(row).children) {
        rows.append(child);
        rows.append(descendants(child));
    }
    return rows;
}

// Group rows and the row of the walked function are descended into; other
// function rows end the walk.
void RightsTree::walk(int row, const QHash<int, FunctionRights> &functions, const QHash<int, FunctionRights> &stored,
                      RightsHolder holder)
{
    // The reference stays valid through the recursion because nothing adds or removes rows during
    // the walk.
    Row &r = m_rows[row];
    r.reached = true;
    const auto function = functions.constFind(r.node.funid);
    // The test for a positive funid keeps grouping nodes out even if the functions hold an entry
    // under 0.
    const bool located = r.node.funid > 0 && function != functions.cend();
    r.located = located;
    const auto own = stored.constFind(r.node.funid);
    r.codes = codesOf(r.node, located ? &*function : nullptr, own != stored.cend() ? &*own : nullptr, holder);
    // The rows below stay unreached with empty codes, so clicks, check commands and saving pass
    // over them.
    if (located && r.node.funid != WalkedFunction)
        return;
    for (const int child : r.children)
        walk(child, functions, stored, holder);
}

// A node without an existing function gets "-1" in all five cells. Otherwise a hidden node gets
// "-1" in the first four, and the post cell depends on the posting flag alone. For a user with
// stored values 1, 0, 0, 0, 0 and a function with flags 0, the codes are "1", "0", "0", "0", "2".
RightsTree::Codes RightsTree::codesOf(const FunctionNode &node, const FunctionRights *function,
                                      const FunctionRights *stored, RightsHolder holder)
{
    Codes codes;
    if (!function) {
        codes.fill(RightsCode::NotApplicable);
        return codes;
    }
    const auto codeOf = [&](RightColumn column) {
        switch (holder) {
        case RightsHolder::Administrator:
            return RightsCode::Allowed;
        case RightsHolder::NewAccount:
            return RightsCode::Denied;
        case RightsHolder::User:
            break;
        }
        return stored ? codeOfValue(stored->values.at(int(column))) : RightsCode::Denied;
    };
    for (const RightColumn column : {RightColumn::View, RightColumn::Insert, RightColumn::Modify, RightColumn::Delete})
        codes[int(column)] = isHiddenNode(node.id) ? RightsCode::NotApplicable : codeOf(column);
    codes[int(RightColumn::Post)] = (function->flags & PostingFlag) ? codeOf(RightColumn::Post) : RightsCode::NoPosting;
    return codes;
}

void RightsTree::setCell(Row &row, RightColumn column, const QString &code)
{
    row.codes[int(column)] = code;
}

// Keeps the rule that a right needs view. From "0", "0", "0", "0", "2", a click on insert gives
// "1", "1", "0", "0", "2", and a click on view then brings back the first state; the "2" has no
// check box and stays.
bool RightsTree::click(int row, RightColumn column)
{
    Row &r = m_rows[row];
    const QString code = r.codes.at(int(column));
    if (!r.located || !r.reached || !isCheckable(code))
        return false;
    if (code == RightsCode::Allowed) {
        setCell(r, column, RightsCode::Denied);
        if (column == RightColumn::View) {
            for (const RightColumn other :
                 {RightColumn::Insert, RightColumn::Modify, RightColumn::Delete, RightColumn::Post}) {
                if (isCheckable(r.codes.at(int(other))))
                    setCell(r, other, RightsCode::Denied);
            }
        }
        return true;
    }
    setCell(r, column, RightsCode::Allowed);
    if (r.codes.at(int(RightColumn::View)) == RightsCode::Denied)
        setCell(r, RightColumn::View, RightsCode::Allowed);
    return true;
}

void RightsTree::setChecked(bool checked, std::optional<RightColumn> column, const QList<int> &rows)
{
    const QString value = checked ? RightsCode::Allowed : RightsCode::Denied;
    // A row can be listed twice if the caller names both a node and one of its ancestors. This
    // does no harm, as each pass sets the same value.
    QList<int> targets;
    for (const int row : rows) {
        targets.append(row);
        targets.append(descendants(row));
    }
    for (const int target : targets) {
        Row &r = m_rows[target];
        if (!r.located || !r.reached)
            continue;
        // Read before any cell is set: a function without posting keeps its "2" whatever the
        // command.
        const bool postCheckable = isCheckable(r.codes.at(int(RightColumn::Post)));
        // From the name or view column the command covers the whole row, otherwise only the
        // focused right.
        if (!column || *column == RightColumn::View) {
            for (const RightColumn c : {RightColumn::View, RightColumn::Insert, RightColumn::Modify, RightColumn::Delete})
                setCell(r, c, value);
            if (postCheckable)
                setCell(r, RightColumn::Post, value);
        } else if (*column == RightColumn::Post) {
            if (postCheckable)
                setCell(r, RightColumn::Post, value);
        } else {
            setCell(r, *column, value);
        }
    }
}

// The rows come out depth first under each top row. Codes are converted as they stand, so "1",
// "0", "0", "0", "2" becomes 1, 0, 0, 0, 2.
QList<RightsTree::Written> RightsTree::rowsToWrite() const
{
    QList<Written> written;
    for (const int top : topRows()) {
        for (const int row : QList<int>{top} + descendants(top)) {
            const Row &r = m_rows.at(row);
            if (!r.reached || !r.located)
                continue;
            Written w{r.node.funid, {}};
            for (int c = 0; c < RightColumnCount; ++c)
                w.values[c] = r.codes.at(c).toInt();
            written.append(w);
        }
    }
    return written;
}
