#pragma once

// What the tests of the goods position editors that reserve stock share.

#include "testsupport/client/AdminSessionFixture.h"

#include "common/ServerMethods.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "kit/widgets/ModalRunner.h"

#include <functional>
#include <memory>
#include <ostream>
#include <utility>

// The server's reservations, with a hook run right after each read of the
// free batches: what another session does between that read and the claim.
class RacedPort : public ServerReservationPort
{
public:
    using ServerReservationPort::ServerReservationPort;
    std::function<void()> afterRead;

    QList<FreeBatch> freeBatches(int matId, int wid) override
    {
        QList<FreeBatch> batches = ServerReservationPort::freeBatches(matId, wid);
        if (afterRead)
            std::exchange(afterRead, nullptr)();
        return batches;
    }
};

// A reservation the editor's ledger holds.
struct LedgerRow
{
    int sourceid;
    int posid;
    double amount;
    bool visible;
    bool operator==(const LedgerRow &) const = default;
};

inline void PrintTo(const LedgerRow &r, std::ostream *os)
{
    *os << r.amount << (r.visible ? " visible" : " unseen") << " on " << r.posid << " for " << r.sourceid;
}

// Editor `Editor` on the administrator's session, writing into `doc` and
// reserving through `ledger` over the raced port; `other` is a second
// session that may reserve behind the editor's back. Whatever they reserved
// is dropped when the test ends.
template <class Editor>
class ReservingEditorTest : public AdminSessionTest
{
protected:
    static constexpr int AmountDigits = -4;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        Profile().MatPrecision = AmountDigits;
        Profile().ChargeType = 0;
        // A new position starts without a pick; the pick it may start with has its own test.
        Profile().WBOutAutoWH = false;
        port = std::make_unique<RacedPort>(own());
        ledger = std::make_unique<ReservationLedger>(*port, AmountDigits);
    }

    void TearDown() override
    {
        SetModalAnswerer(nullptr);
        editor.reset();
        if (ledger)
            ledger->dropAll();
        if (other)
            other->callServer(ServerMethods::Rsv_Delete, {-1});
        other.reset();
        ledger.reset();
        port.reset();
        AdminSessionTest::TearDown();
    }

    QList<LedgerRow> ledgerRows() const
    {
        QList<LedgerRow> rows;
        for (const TmpRsv &row : ledger->rows())
            rows.append({row.sourceid, row.posid, row.amount, row.forall});
        return rows;
    }

    QList<BatchTurn> batchRows() { return BatchTurnTable::readAll(doc.mdWMatTurn); }

    std::unique_ptr<RacedPort> port;
    std::unique_ptr<ReservationLedger> ledger;
    std::unique_ptr<TdnSocketConnection> other;
    DocModel doc;
    std::unique_ptr<Editor> editor;
};
