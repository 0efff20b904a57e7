#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The rights of one account on the functions of the navigation tree, as the
// users list and the user dialog show and edit them: one row per node of the
// function tree, five cells per row (view, add, properties, delete, post),
// each holding a text code.
namespace RightsCode {
inline const QString Allowed = QStringLiteral("1");
inline const QString Denied = QStringLiteral("0");
// No check box: the cell cannot be clicked.
inline const QString NotApplicable = QStringLiteral("-1");
// Post column only: the function has no posting.
inline const QString NoPosting = QStringLiteral("2");
} // namespace RightsCode

enum class RightColumn { View = 0, Insert = 1, Modify = 2, Delete = 3, Post = 4 };
constexpr int RightColumnCount = 5;

// A node of the function tree (pUserTreeView_Get).
struct FunctionNode
{
    int id = 0;
    int pid = 0;  // a top node is its own parent
    QString name;
    int gtype = 0;
    int imageIndex = -1;
    int funid = 0;  // not positive on grouping nodes
};

// A function's row of rights: the five values as stored (1 allowed) and the
// function's flags (bit 0: it has posting).
struct FunctionRights
{
    std::array<int, RightColumnCount> values{};
    int flags = 0;
};

// Whose rights the cells show.
enum class RightsHolder {
    Administrator,  // every right, whatever is stored
    NewAccount,     // nothing until it is ticked
    User,           // what is stored; a function without a row is denied
};

class RightsTree
{
public:
    // Nodes whose rights the tree never shows, and the function whose node is
    // walked into although it is a function.
    static constexpr int HiddenNodes[] = {62, 112};
    static constexpr int WalkedFunction = 58;

    using Codes = std::array<QString, RightColumnCount>;

    // `functions` are the functions that exist (with their flags), `stored`
    // the account's rows; both by funid.
    void load(const QList<FunctionNode> &nodes, const QHash<int, FunctionRights> &functions,
              const QHash<int, FunctionRights> &stored, RightsHolder holder);

    int count() const { return int(m_rows.size()); }
    const FunctionNode &node(int row) const { return m_rows.at(row).node; }
    // Empty codes on a row the walk does not reach; "-1" everywhere on the row
    // of a function that does not exist.
    const Codes &codes(int row) const { return m_rows.at(row).codes; }
    bool isReached(int row) const { return m_rows.at(row).reached; }
    // The row of node `id`; -1 when it is not in the tree.
    int rowOfNode(int id) const;
    // The rows under `row`, depth first, in tree order.
    QList<int> descendants(int row) const;
    QList<int> topRows() const;

    // A click on a cell: 1 and 0 swap; clearing view clears the rest, and any
    // right set sets view. False when the cell does not change.
    bool click(int row, RightColumn column);
    // A check command on `rows` (each with every row under it) from the column
    // focused: std::nullopt stands for the name column.
    void setChecked(bool checked, std::optional<RightColumn> column, const QList<int> &rows);

    // What a save writes: one entry per function row the walk reaches.
    struct Written
    {
        int funid = 0;
        std::array<int, RightColumnCount> values{};
    };
    QList<Written> rowsToWrite() const;

private:
    struct Row
    {
        FunctionNode node;
        Codes codes;
        bool reached = false;
        bool located = false;  // a function that exists
        int parentRow = -1;
        QList<int> children;
    };

    void link();
    void walk(int row, const QHash<int, FunctionRights> &functions, const QHash<int, FunctionRights> &stored,
              RightsHolder holder);
    void setCell(Row &row, RightColumn column, const QString &code);
    static Codes codesOf(const FunctionNode &node, const FunctionRights *function, const FunctionRights *stored,
                         RightsHolder holder);

    QList<Row> m_rows;
};

// Whether a cell of that code has a check box to click.
bool isCheckable(const QString &code);
