// The temporary reservations that sessions keep in the server-wide table.

#include "server/tables/ReservationTable.h"

#include <gtest/gtest.h>

namespace {

class Reservations : public ::testing::Test
{
protected:
    QList<int> reservationIds() const
    {
        QList<int> ids;
        const DataPacket &table = m_table.packet();
        for (const DataRow &row : table.rows)
            ids.append(row[table.fieldIndex(u"id")].toInt());
        return ids;
    }

    int reserve(int session)
    {
        int id = -1;
        EXPECT_EQ(m_table.AddReservation(session, 100, 200, 1, 1, -2.5, id), TableResult::Done);
        return id;
    }

    ReservationTable m_table;
};

TEST_F(Reservations, IdsCountUpForEverySessionAndAreNeverReused)
{
    EXPECT_EQ(reserve(1), 1);
    EXPECT_EQ(reserve(2), 2);
    EXPECT_EQ(m_table.DeleteReservation(2, 2), TableResult::Done);
    EXPECT_EQ(reserve(1), 3);
    const DataPacket &table = m_table.packet();
    const DataRow &row = table.rows.first();
    EXPECT_EQ(row[table.fieldIndex(u"addr")].toInt(), 1);
    EXPECT_EQ(row[table.fieldIndex(u"amount")].toDouble(), -2.5);
    EXPECT_TRUE(row[table.fieldIndex(u"at_time")].toDateTime().isValid());
}

TEST_F(Reservations, ASessionDeletesOnlyItsOwn)
{
    const int first = reserve(1);
    const int others = reserve(2);
    const int second = reserve(1);
    EXPECT_EQ(m_table.DeleteReservation(others, 1), TableResult::Done);
    EXPECT_EQ(reservationIds(), QList<int>({first, others, second}));
    EXPECT_EQ(m_table.DeleteReservation(-1, 1), TableResult::Done);
    EXPECT_EQ(reservationIds(), QList<int>({others}));
}

} // namespace
