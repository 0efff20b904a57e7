#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class DocModel;
class TdnSocketConnection;

// What the save of an opening balance reads from its dialog and writes back.
struct WBRestValues
{
    int ID = 0;                  // 0: a new opening balance
    QString num{};
    int defnum = 0;              // the default number loaded with it; below 1 the next is taken
    QDateTime ondate{};
    int currid = 0;
    double rate = 1;
    std::optional<int> wid{};    // the receiving warehouse shown (none: no warehouse)
    QString reason{};
    QString notes{};
    std::optional<int> personid{};
    bool isPosted = false;
    double SummAll = 0;
    double SummInCurr = 0;
    double DocNDS = 0;           // the document's VAT rate, per cent
    int InvID = 0;               // the inventory whose surplus it takes (0 none)
    bool Modified = false;
    bool PosModified = false;

    bool operator==(const WBRestValues &) const = default;
};

// The save of an opening balance in one client transaction: the header, the
// positions with their serial numbers and properties when they changed, the
// stock turns built anew from the stored positions when it is posted (gone
// when it is not), and the link to the inventory it was taken from. The
// database checks the rights and refuses a second document from one
// inventory. A save that fails leaves the values and the positions exactly
// as before it, so that the next one stores everything once.
class WBRestSave
{
public:
    // amountDigits: the amounts' rounding digits (negative: decimals).
    WBRestSave(TdnSocketConnection &connection, WBRestValues &values, DocModel &model, int amountDigits);

    // Writes and commits; throws the first failure after rolling back and
    // restoring. Then the change flags are clear, the positions carry their
    // stored ids, the inventory is forgotten (it is linked) and the values
    // hold the saved document's id.
    void save();

private:
    struct NewIds;

    bool isNew() const { return m_values.ID == 0; }
    bool writesPositions() const { return m_values.PosModified || isNew(); }
    NewIds takeIds();
    void write(const NewIds &ids, bool isNewDocument);
    void writeHeader(const NewIds &ids, bool isNewDocument);
    void writePositions(const NewIds &ids);
    void afterCommit(const NewIds &ids);

    TdnSocketConnection &m_connection;
    WBRestValues &m_values;
    DocModel &m_model;
    int m_amountDigits;
};
