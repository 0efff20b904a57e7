// The partner helpers' decisions that need no server: address lines, dates of
// documents, and the dialogs they open.

#include "common/MessageDlg.h"
#include "core/rules/Partners.h"
#include "core/session/ClientShell.h"
#include "core/session/ModalOpeners.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// Checks the partner helpers' decisions and the way they set up windows, without any connection.
// The functions addressLine, isFutureDocDate and mergeDocDates are run through tables, with the
// current day or moment passed in as an argument. Where a helper would open a window, a recorder
// is registered globally first, be it a message handler, an orders dialog factory or a client
// shell; the helper is called and the recorded calls are compared. Each registration is taken back
// afterwards, because the recorders point into objects that live no longer than the test.
struct AddressCase
{
    QString postIndex;
    QString country;
    QString district;
    QString city;
    QString address;
    // The expected result, which also serves as the name of the case in a failure message.
    QString line;
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << '"' << c.line.toStdString() << '"';
}

class AddressLines : public ::testing::TestWithParam<AddressCase>
{};

TEST_P(AddressLines, JoinTheGivenPartsWithCommas)
{
    const AddressCase &c = GetParam();
    EXPECT_EQ(addressLine(c.postIndex, c.country, c.district, c.city, c.address), c.line);
}

// An empty part drops out together with its separator, a comma and two spaces. The last part is
// the exception: without a street address the comma after the city stays, as in "Ukraine,  Lviv,".
// A street address alone gets no comma, and five empty parts give an empty line.
INSTANTIATE_TEST_SUITE_P(
    Table, AddressLines,
    ::testing::Values(AddressCase{{}, {}, {}, QStringLiteral("Kyiv"), QStringLiteral("Main st 1"),
                                  QStringLiteral("Kyiv,  Main st 1")},
                      AddressCase{QStringLiteral("01001"), QStringLiteral("Ukraine"), QStringLiteral("Kyiv region"),
                                  QStringLiteral("Kyiv"), QStringLiteral("Main st 1"),
                                  QStringLiteral("01001,  Ukraine,  Kyiv region,  Kyiv,  Main st 1")},
                      AddressCase{QStringLiteral("01001"), {}, {}, {}, QStringLiteral("Main st 1"),
                                  QStringLiteral("01001,  Main st 1")},
                      AddressCase{{}, QStringLiteral("Ukraine"), {}, QStringLiteral("Lviv"), {},
                                  QStringLiteral("Ukraine,  Lviv,")},
                      AddressCase{{}, {}, {}, {}, QStringLiteral("Main st 1"), QStringLiteral("Main st 1")},
                      AddressCase{{}, {}, {}, {}, {}, QString()}));

struct DocDateCase
{
    QDateTime date;
    bool future;
};

// Printed with milliseconds, since one case differs from midnight by a single one.
void PrintTo(const DocDateCase &c, std::ostream *os)
{
    *os << c.date.toString(Qt::ISODateWithMs).toStdString();
}

// Passed to isFutureDocDate as the current day, so the results do not depend on when the tests are
// run.
const QDate today(2024, 6, 15);

class FutureDocDates : public ::testing::TestWithParam<DocDateCase>
{};

TEST_P(FutureDocDates, StartOnADayAfterToday)
{
    EXPECT_EQ(isFutureDocDate(GetParam().date, today), GetParam().future);
}

// Days are compared, not moments: 23:59:59.999 on June 15 still belongs to today, and the first
// future moment is June 16, 00:00.
INSTANTIATE_TEST_SUITE_P(Table, FutureDocDates,
                         ::testing::Values(DocDateCase{QDateTime(today, QTime(0, 0)), false},
                                           DocDateCase{QDateTime(today.addDays(-1), QTime(23, 59, 59, 999)), false},
                                           DocDateCase{QDateTime(QDate(2020, 1, 1), QTime(12, 0)), false},
                                           DocDateCase{QDateTime(today, QTime(0, 0, 0, 1)), false},
                                           DocDateCase{QDateTime(today, QTime(23, 59, 59, 999)), false},
                                           DocDateCase{QDateTime(today.addDays(1), QTime(0, 0)), true},
                                           DocDateCase{QDateTime(today.addYears(1), QTime(10, 30)), true}));

// Every question is recorded and answered as the test says.
class Questions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures this, so TearDown has to remove it; a question asked later would
        // otherwise write into a destroyed list.
        SetMessageDlgHandler([this](const MessageDlgRequest &request) {
            asked.append(request);
            return answer;
        });
    }
    void TearDown() override { SetMessageDlgHandler(nullptr); }

    QList<MessageDlgRequest> asked;
    // Yes is the preset here, so a test that expects a refusal changes it first.
    int answer = mrYes;
};

TEST_F(Questions, ADocumentDatedTodayIsAcceptedWithoutAsking)
{
    // CheckDocDate goes by the real current day, so the dates are built from it. Any time today
    // and a day in the past pass without a question.
    EXPECT_TRUE(CheckDocDate(QDateTime(QDate::currentDate(), QTime(0, 0))));
    EXPECT_TRUE(CheckDocDate(QDateTime(QDate::currentDate(), QTime(23, 59))));
    EXPECT_TRUE(CheckDocDate(QDateTime(QDate::currentDate().addDays(-3), QTime(17, 0))));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(Questions, AFutureDocumentNeedsAYes)
{
    const QDateTime tomorrow(QDate::currentDate().addDays(1), QTime(0, 0));
    // The same date with three answers: Yes keeps it, while No and Cancel both refuse it. The
    // question is put anew on each call, hence the three recorded requests.
    EXPECT_TRUE(CheckDocDate(tomorrow));
    answer = mrNo;
    EXPECT_FALSE(CheckDocDate(tomorrow));
    answer = mrCancel;
    EXPECT_FALSE(CheckDocDate(tomorrow));
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.first().kind, mdkConfirmation);
    EXPECT_EQ(asked.first().buttons, mdbYes | mdbNo);
}

struct DocDatesCase
{
    // Empty when there is no document of this kind.
    std::optional<QDateTime> waybills;
    std::optional<QDateTime> payments;
    // True asks for the later of the two dates, false for the earlier one.
    bool latest;
    QDateTime result;
};

// The fallback for the case without documents. It is later than both dates below, so it would show
// up in the results if it were wrongly compared with them.
const QDateTime now(QDate(2024, 6, 15), QTime(0, 0));
const QDateTime early(QDate(2020, 1, 10), QTime(9, 0));
const QDateTime late(QDate(2023, 5, 2), QTime(18, 0));

class DocDateMerging : public ::testing::TestWithParam<DocDatesCase>
{};

TEST_P(DocDateMerging, TakesTheExtremeOfWhatExists)
{
    const DocDatesCase &c = GetParam();
    EXPECT_EQ(mergeDocDates(c.waybills, c.payments, c.latest, now), c.result);
}

// With neither date the fallback comes back in both directions. A single date wins whichever
// extreme is asked for. With two dates, each direction is tried with the arguments in both orders,
// so the result cannot depend on which kind of document is the earlier one.
INSTANTIATE_TEST_SUITE_P(Table, DocDateMerging,
                         ::testing::Values(DocDatesCase{{}, {}, true, now}, DocDatesCase{{}, {}, false, now},
                                           DocDatesCase{early, {}, false, early}, DocDatesCase{early, {}, true, early},
                                           DocDatesCase{{}, late, true, late}, DocDatesCase{{}, late, false, late},
                                           DocDatesCase{early, late, true, late}, DocDatesCase{late, early, true, late},
                                           DocDatesCase{early, late, false, early},
                                           DocDatesCase{late, early, false, early}));

// An orders dialog that records what it was told.
class RecordingOrdersDialog : public IOrdersInfoDialog
{
public:
    // Keeps a reference to the test's list, because the dialog is handed over to the helper that
    // shows it and may be gone by the time the calls are compared.
    explicit RecordingOrdersDialog(QStringList &calls) : m_calls(calls) {}
    void SetParentName(const QString &parentName) override { m_calls.append(QStringLiteral("parent ") + parentName); }
    void SetKAID(int kaID) override { m_calls.append(QStringLiteral("kaid %1").arg(kaID)); }
    void SetDocType(int docType) override { m_calls.append(QStringLiteral("doctype %1").arg(docType)); }
    void SetOnDate(const QDateTime &date) override
    {
        m_calls.append(QStringLiteral("date ") + date.toString(Qt::ISODate));
    }
    // Returns at once, without a window. Its entry marks the moment of showing, so a setting made
    // too late would appear behind it.
    int showModal() override
    {
        m_calls.append(QStringLiteral("shown"));
        return mrOk;
    }

private:
    QStringList &m_calls;
};

class OrdersInfo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetOrdersInfoDialogClass([this] { return std::make_unique<RecordingOrdersDialog>(calls); });
    }
    // The factory captures this and must not outlive the fixture. The test of the missing dialog
    // also relies on none being registered.
    void TearDown() override { SetOrdersInfoDialogClass(nullptr); }

    QStringList calls;
    const QDateTime onDate{QDate(2024, 4, 2), QTime(9, 0)};
};

TEST_F(OrdersInfo, ShowsTheContractorsOrdersOfOneKind)
{
    ShowOrdersInfo(12, -16, onDate);
    // The whole list is compared, so the order counts too: the settings have to be made before the
    // dialog is shown.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("parent fmOrders"), QStringLiteral("kaid 12"),
                                  QStringLiteral("doctype -16"), QStringLiteral("date 2024-04-02T09:00:00"),
                                  QStringLiteral("shown")}));
}

TEST_F(OrdersInfo, KindZeroLeavesTheKindOpen)
{
    ShowOrdersInfo(12, 0, onDate);
    // A kind of 0 must not reach the dialog as a document type; the dialog is shown all the same.
    EXPECT_FALSE(calls.contains(QStringLiteral("doctype 0")));
    EXPECT_EQ(calls.last(), QStringLiteral("shown"));
}

TEST(OrdersInfoWithoutDialog, IsRefused)
{
    // With no factory registered there is nothing to show, and the caller is told so by an
    // exception.
    EXPECT_THROW(ShowOrdersInfo(12, 16, QDateTime::currentDateTime()), std::logic_error);
}

// A shell whose picker records what it was set up with.
class RecordingHost : public ClientShell
{
public:
    // Writes into the list of the host and not into one of its own, since the picker is handed
    // over to the helper and the entries are read afterwards.
    struct Picker : IPickWindow
    {
        explicit Picker(QStringList &calls) : calls(calls) {}
        // Leaves no entry; the test passes a null caller.
        void setCaller(IPickCaller *) override {}
        void SetOnDate(const QDateTime &date) override
        {
            calls.append(QStringLiteral("date ") + date.toString(Qt::ISODate));
        }
        void SetParam(int param) override { calls.append(QStringLiteral("param %1").arg(param)); }
        void SetViewType(int viewType) override { calls.append(QStringLiteral("view %1").arg(viewType)); }
        void SetID(int id) override { calls.append(QStringLiteral("id %1").arg(id)); }
        IStockPickFrame *stockFrame() override { return nullptr; }
        int showModal() override
        {
            calls.append(QStringLiteral("shown"));
            return 1;
        }
        QStringList &calls;
    };
    // Adds its entry before the picker exists, so the request comes ahead of the settings made on
    // it.
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        calls.append(QStringLiteral("picker %1 %2").arg(frameKind).arg(section));
        return std::make_unique<Picker>(calls);
    }
    QStringList calls;
};

TEST(Finance, OpensTheFinancesPickerOnTheRecord)
{
    RecordingHost host;
    // The shell is a global pointer to a local object. It is taken back right after the call and
    // before the checks, because a failing ASSERT_FALSE leaves the test early.
    SetClientShell(&host);
    ShowFinance(nullptr, 51, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    SetClientShell(nullptr);
    ASSERT_FALSE(host.calls.isEmpty());
    EXPECT_EQ(host.calls.first(), QStringLiteral("picker 32 fmFinance"));
    // The order of the settings among themselves is left open; what is fixed is that the request
    // comes first and the showing last.
    EXPECT_TRUE(host.calls.contains(QStringLiteral("view 18")));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("id 51")));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("param 0")));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("date 2024-03-05T00:00:00")));
    EXPECT_EQ(host.calls.last(), QStringLiteral("shown"));
}

} // namespace
