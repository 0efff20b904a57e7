#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class TdnSocketConnection;

// The header of a movement as its save writes it: the document row, the two
// warehouses and the three persons.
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

    bool operator==(const MovementValues &) const = default;
};

// The movement's own steps of its save, inside the dialog's client
// transaction; the positions and stock turns are the outgoing base's steps.
// The database checks the rights and both warehouses.
namespace MovementSaveSteps {

// The id of a new movement and the sort number of one that has none yet; a
// stored movement keeps the sort number it was first given.
void takeIds(TdnSocketConnection &connection, MovementValues &values);
// The document row (inserted for a new movement) and its warehouses and
// intermediary, written anew.
void writeHeader(TdnSocketConnection &connection, const MovementValues &values, bool isNew);

} // namespace MovementSaveSteps
