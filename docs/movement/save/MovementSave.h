#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class DocModel;
class ReservationLedger;
class TdnSocketConnection;

// What the save of a movement reads from its dialog and writes back: the
// header, the two warehouses, the three persons and the change flags.
struct MovementValues
{
    int ID = 0;                  // 0: a new movement (or a copy)
    QString num{};
    int defnum = 0;              // the sort number; 0 until the first save gives one
    QDateTime ondate{};
    std::optional<int> personOut{};     // hands the goods over (header kaid)
    std::optional<int> personIn{};      // receives them (header personid)
    std::optional<int> middlePerson{};  // the intermediary
    int sourceWid = 0;
    int destWid = 0;
    QString reason{};
    QString notes{};
    bool isPosted = false;
    double SummAll = 0;
    bool Modified = false;
    bool PosModified = false;

    bool operator==(const MovementValues &) const = default;
};

// The save of a movement in one client transaction: header, warehouses, the
// positions when they changed (with their properties and serial numbers), and
// every stock turn anew: each batch row a reservation at the source, or when
// posted an issue there and an arrival of each position at the destination.
// The writes are sent without waiting for each answer; the database checks
// the rights, both warehouses and the stock. A save that fails leaves the
// values, the positions and the batch rows exactly as before it, so that the
// next one stores everything once; the sort number stays as first given.
class MovementSave
{
public:
    MovementSave(TdnSocketConnection &connection, MovementValues &values, DocModel &model,
                 ReservationLedger &ledger, int amountDigits);

    // Writes the movement and commits; throws the first failure after rolling
    // back and restoring. Then the change flags are clear, the positions carry
    // their stored ids, the batch rows as loaded are those stored and the
    // ledger holds no reservation of its own.
    void save();

private:
    struct NewIds;

    NewIds takeIds(bool isNewMovement);
    void write(const NewIds &ids, bool isNewMovement);
    void writeHeader(bool isNewMovement);
    void writePositions(const NewIds &ids);
    void afterCommit();

    TdnSocketConnection &m_connection;
    MovementValues &m_values;
    DocModel &m_model;
    ReservationLedger &m_ledger;
    int m_amountDigits;
};
