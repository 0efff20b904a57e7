// How urgent an invoice to a customer is, by its shipping, its validity on
// the working date and what is left to pay.

#include "sales/frames/AccOutStatus.h"

#include <gtest/gtest.h>

namespace {

TEST(AccOutStatus, ShippingTellsItFirstThenTheValidityAndWhatIsUnpaid)
{
    const QDateTime onDate(QDate(2024, 3, 15), QTime(9, 0));
    const QDateTime passed(QDate(2024, 3, 10), QTime(0, 0));
    const QDateTime coming(QDate(2024, 3, 20), QTime(0, 0));
    struct Case
    {
        int checked;
        QDateTime toDate;
        double unpaid;
        std::optional<AccOutStatus> status;
    };
    const Case cases[]{
        {1, passed, 10, AccOutStatus::PartialyExecuted},
        {2, passed, 10, AccOutStatus::Executed},
        {2, {}, 0, AccOutStatus::Executed},
        {0, {}, 10, AccOutStatus::Urgent},
        {0, coming, 10, AccOutStatus::Urgent},
        {0, onDate, 10, AccOutStatus::NotUrgent},
        {0, passed, 10, AccOutStatus::NotUrgent},
        {0, passed, 0, std::nullopt},
        {0, passed, -5, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AccOutStatusOf(c.checked, c.toDate, onDate, c.unpaid), c.status)
            << c.checked << " " << c.toDate.toString().toStdString() << " " << c.unpaid;
    }
}

} // namespace
