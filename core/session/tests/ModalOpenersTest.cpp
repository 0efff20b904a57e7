// The pickers drive their windows in a fixed order; a host that records every
// call shows it.

#include "core/session/ClientShell.h"
#include "core/session/ModalOpeners.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

using Calls = QStringList;

// ISO text keeps the log comparable as plain strings: the fixture's date becomes
// "2024-05-17T10:30:00".
QString dateText(const QDateTime &date)
{
    return date.toString(Qt::ISODate);
}

// Appends to the same list as the picker that holds it, so the order between window calls and
// frame calls is kept. The "frame." prefix is what the mode tests filter on, so a new override
// needs it too.
class RecordingStockFrame : public IStockPickFrame
{
public:
    explicit RecordingStockFrame(Calls &calls) : m_calls(calls) {}
    void setAddMatMode(int mode) override { m_calls << QStringLiteral("frame.setAddMatMode %1").arg(mode); }
    void setDocContext(const DocContextRecord &context) override
    {
        m_calls << QStringLiteral("frame.setDocContext %1 %2 %3")
                       .arg(context.kaid)
                       .arg(context.currencyShortName)
                       .arg(context.rate);
    }
    void lockSupplierFilter(int supplierId) override
    {
        m_calls << QStringLiteral("frame.lockSupplierFilter %1").arg(supplierId);
    }
    void DoShow() override { m_calls << QStringLiteral("frame.DoShow"); }

private:
    Calls &m_calls;
};

// The window that opens the pickers.
class Owner : public IPickCaller
{
public:
    const QString name = QStringLiteral("frmOwner");
};

class RecordingPicker : public IPickWindow
{
public:
    RecordingPicker(Calls &calls, bool showsStock, bool failsToShow)
        : m_calls(calls), m_frame(calls), m_showsStock(showsStock), m_failsToShow(failsToShow)
    {
    }
    // Ends the log of a picker with "free", which makes the moment of destruction visible to the
    // tests; the host and its list must still exist then.
    ~RecordingPicker() override { m_calls << QStringLiteral("free"); }
    void setCaller(IPickCaller *caller) override
    {
        // The cast is unchecked, so the tests may pass only an Owner as the caller.
        m_calls << QStringLiteral("setCaller %1").arg(static_cast<Owner *>(caller)->name);
    }
    void SetOnDate(const QDateTime &date) override { m_calls << QStringLiteral("SetOnDate ") + dateText(date); }
    void SetParam(int param) override { m_calls << QStringLiteral("SetParam %1").arg(param); }
    void SetViewType(int viewType) override { m_calls << QStringLiteral("SetViewType %1").arg(viewType); }
    void SetID(int id) override { m_calls << QStringLiteral("SetID %1").arg(id); }
    IStockPickFrame *stockFrame() override { return m_showsStock ? &m_frame : nullptr; }
    int showModal() override
    {
        // Logged before the throw, so a failed show still leaves an entry and "free" must follow
        // it.
        m_calls << QStringLiteral("showModal");
        if (m_failsToShow)
            throw std::runtime_error("the window broke");
        return 1;
    }

private:
    Calls &m_calls;
    RecordingStockFrame m_frame;
    bool m_showsStock;
    bool m_failsToShow;
};

class RecordingHost : public ClientShell
{
public:
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        calls << QStringLiteral("create %1 %2").arg(frameKind).arg(section);
        // Kind 7 is what ShowModalWH asks for, so just that one gets a frame. failsToShow is
        // copied into the picker here; setting it after the picker is created has no effect on
        // that window.
        return std::make_unique<RecordingPicker>(calls, frameKind == 7, failsToShow);
    }

    Calls calls;
    bool failsToShow = false;
};

class ModalOpeners : public ::testing::Test
{
protected:
    // The body runs after the members are built, and the destructor's body before they are
    // destroyed, so the shell pointer is set and cleared while the host exists.
    ModalOpeners() { SetClientShell(&host); }
    ~ModalOpeners() override { SetClientShell(nullptr); }

    const QDateTime date{QDate(2024, 5, 17), QTime(10, 30)};
    Owner owner;
    RecordingHost host;
};

TEST_F(ModalOpeners, ShowModalRefSetsUpThePickerInOrderAndFreesIt)
{
    EXPECT_EQ(ShowModalRef(&owner, 5, 8, QStringLiteral("TfmKAgent"), date, 42, 3), 1);
    // SetParam is expected on both sides of SetViewType with the same value 3. The id goes in last
    // before the window shows, and "free" at the end proves that the opener releases the picker
    // itself.
    EXPECT_EQ(host.calls, (Calls{QStringLiteral("create 5 TfmKAgent"), QStringLiteral("setCaller frmOwner"),
                                 QStringLiteral("SetOnDate 2024-05-17T10:30:00"), QStringLiteral("SetParam 3"),
                                 QStringLiteral("SetViewType 8"), QStringLiteral("SetParam 3"),
                                 QStringLiteral("SetID 42"), QStringLiteral("showModal"), QStringLiteral("free")}));
}

TEST_F(ModalOpeners, ShowModalRefWithoutAnIdSelectsNothing)
{
    ShowModalRef(&owner, 6, 11, QStringLiteral("TfmBank"), date, 0, 0);
    // An id of 0 means there is no row to select. The list is searched for whole entries, so this
    // rules out exactly that call.
    EXPECT_FALSE(host.calls.contains(QStringLiteral("SetID 0")));
    EXPECT_EQ(host.calls.last(), QStringLiteral("free"));
}

TEST_F(ModalOpeners, APickerThatFailsIsFreedAndTheErrorReachesTheCaller)
{
    host.failsToShow = true;
    // Both openers write to one log, which is not cleared between them. A picker that was not
    // freed would leave "showModal" as the last entry.
    EXPECT_THROW(ShowModalRef(&owner, 5, 8, QStringLiteral("TfmKAgent"), date, 0, 0), std::runtime_error);
    EXPECT_EQ(host.calls.last(), QStringLiteral("free"));
    EXPECT_THROW(ShowModalWH(&owner, 0, 1, date, 0), std::runtime_error);
    EXPECT_EQ(host.calls.last(), QStringLiteral("free"));
}

TEST_F(ModalOpeners, WithoutAShellNothingOpens)
{
    SetClientShell(nullptr);
    EXPECT_THROW(ShowModalRef(&owner, 5, 8, QStringLiteral("TfmKAgent"), date, 0, 0), std::runtime_error);
}

TEST_F(ModalOpeners, ShowModalWHOpensTheStockViewAndShowsTheFrameLast)
{
    DocContextRecord context;
    context.kaid = 12;
    context.currencyShortName = QStringLiteral("EUR");
    context.rate = 1.5;
    EXPECT_EQ(ShowModalWH(&owner, 33, spmReturnToSupplier, date, 4, context), 1);
    // The mode spmReturnToSupplier is passed on as 6, the context gives kaid 12, and that same 12
    // becomes the locked supplier. The frame is set up after the second SetParam and before SetID;
    // DoShow comes straight before showModal.
    EXPECT_EQ(host.calls,
              (Calls{QStringLiteral("create 7 TfmWMat"), QStringLiteral("setCaller frmOwner"),
                     QStringLiteral("SetOnDate 2024-05-17T10:30:00"), QStringLiteral("SetParam 4"),
                     QStringLiteral("SetViewType 5"), QStringLiteral("SetParam 4"),
                     QStringLiteral("frame.setAddMatMode 6"), QStringLiteral("frame.setDocContext 12 EUR 1.5"),
                     QStringLiteral("frame.lockSupplierFilter 12"), QStringLiteral("SetID 33"),
                     QStringLiteral("frame.DoShow"), QStringLiteral("showModal"), QStringLiteral("free")}));
}

struct StockPick
{
    const char *name;
    int mode;
    // Takes three forms in the cases below: empty, a bare supplier id, or a whole
    // DocContextRecord.
    StockPickFilter filter;
    QStringList frameCalls;
};

class ShowModalWHModes : public ModalOpeners, public ::testing::WithParamInterface<StockPick>
{
};

TEST_P(ShowModalWHModes, TheFilterDecidesTheContextAndTheLockedSupplier)
{
    ShowModalWH(&owner, 0, GetParam().mode, date, 0, GetParam().filter);
    QStringList frameCalls;
    for (const QString &call : host.calls) {
        // DoShow is left out as it carries no filter, and window calls have no prefix, so what
        // remains is the mode, the context and the lock in call order.
        if (call.startsWith(QStringLiteral("frame.")) && call != QStringLiteral("frame.DoShow"))
            frameCalls << call;
    }
    EXPECT_EQ(frameCalls, GetParam().frameCalls);
}

// Currency and rate stay fixed, so the cases differ by kaid alone.
DocContextRecord contextOfPartner(int kaid)
{
    DocContextRecord context;
    context.kaid = kaid;
    context.currencyShortName = QStringLiteral("UAH");
    context.rate = 1;
    return context;
}

// The position mode turns a bare id into a lock and a context into a lock of 0, without passing
// the context on. The other modes pass a context on and lock 0, except the return, which locks the
// context's kaid: 8 gives 8. An empty filter leaves just the mode call. GoogleTest makes the case
// name part of the test name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, ShowModalWHModes,
    ::testing::Values(
        StockPick{"PositionWithoutFilter", spmMovementPosition, {}, {QStringLiteral("frame.setAddMatMode 1")}},
        StockPick{"PositionOfOneSupplier", spmMovementPosition, 25,
                  {QStringLiteral("frame.setAddMatMode 1"), QStringLiteral("frame.lockSupplierFilter 25")}},
        StockPick{"PositionIgnoresAContext", spmMovementPosition, contextOfPartner(8),
                  {QStringLiteral("frame.setAddMatMode 1"), QStringLiteral("frame.lockSupplierFilter 0")}},
        StockPick{"OutgoingWaybillOffersEverySupplier", spmOutgoingWaybill, contextOfPartner(8),
                  {QStringLiteral("frame.setAddMatMode 2"), QStringLiteral("frame.setDocContext 8 UAH 1"),
                   QStringLiteral("frame.lockSupplierFilter 0")}},
        StockPick{"CustomerInvoice", spmCustomerInvoice, contextOfPartner(8),
                  {QStringLiteral("frame.setAddMatMode 3"), QStringLiteral("frame.setDocContext 8 UAH 1"),
                   QStringLiteral("frame.lockSupplierFilter 0")}},
        StockPick{"WriteOff", spmWriteOff, contextOfPartner(0),
                  {QStringLiteral("frame.setAddMatMode 4"), QStringLiteral("frame.setDocContext 0 UAH 1"),
                   QStringLiteral("frame.lockSupplierFilter 0")}},
        StockPick{"Movement", spmMovement, contextOfPartner(0),
                  {QStringLiteral("frame.setAddMatMode 5"), QStringLiteral("frame.setDocContext 0 UAH 1"),
                   QStringLiteral("frame.lockSupplierFilter 0")}},
        StockPick{"ReturnToTheDocumentsSupplier", spmReturnToSupplier, contextOfPartner(8),
                  {QStringLiteral("frame.setAddMatMode 6"), QStringLiteral("frame.setDocContext 8 UAH 1"),
                   QStringLiteral("frame.lockSupplierFilter 8")}},
        StockPick{"CustomerOrder", spmCustomerOrder, contextOfPartner(8),
                  {QStringLiteral("frame.setAddMatMode 7"), QStringLiteral("frame.setDocContext 8 UAH 1"),
                   QStringLiteral("frame.lockSupplierFilter 0")}},
        StockPick{"ListModeWithoutContext", spmOutgoingWaybill, {}, {QStringLiteral("frame.setAddMatMode 2")}}),
    [](const ::testing::TestParamInfo<StockPick> &info) { return std::string(info.param.name); });

} // namespace
