#pragma once

#include "core/rules/DocKinds.h"
#include "documents/print/DocsList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

class TdnSocketConnection;

// What posting asks the user and tells them. A journal shows it in its
// message boxes and the dependents list (JournalPostingPrompts); a test
// answers it.
class PostingPrompts
{
public:
    virtual ~PostingPrompts() = default;
    // A question with Yes and No: true on Yes.
    virtual bool confirm(const QString &question) = 0;
    // An error box offering Yes and, besides, No or (orCancel) Cancel: true on Yes.
    virtual bool offer(const QString &message, bool orCancel) = 0;
    // An error box with one button.
    virtual void tell(const QString &message) = 0;
    // The documents that depend on the one the user tried to unpost.
    virtual void showDependents(const QString &caption, const QList<DocsListRow> &rows) = 0;
};

// A waybill as its journal's current row gives it.
struct PostedWaybill
{
    int wbillid = 0;
    DocKind kind = DocKind::WaybillIn;
    // The posted mark as the row holds it: anything but 0 is posted.
    QVariant checked{};
    int kaid = 0;
    QDateTime ondate{};
    QString num{};
    // An outgoing waybill that ships an invoice (its shipdocid is set).
    bool shipsInvoice = false;

    bool isPosted() const { return checked.toInt() != 0; }
};

// The waybill of kind `kind` in a journal's current row, each field read by `value`.
PostedWaybill PostedWaybillOfRow(DocKind kind, const std::function<QVariant(QStringView field)> &value);

// Posting and unposting a saved incoming or outgoing waybill, an opening
// balance (which posts as an incoming waybill without a partner), a movement
// (whose goods leave its source and arrive at its destination), a write-off,
// a return to a supplier (which posts as an outgoing waybill does) or a return
// from a customer: one operation that toggles. The client asks and chooses
// the calls; the database switches
// the stock in one transaction, checks the post right, and makes the journal's
// refusals again inside it (a document whose goods were taken or returned
// stays posted, goods that have not arrived are not shipped), so that another
// session's work between the question and the commit counts. After the commit
// the partner's balance, a contract and (outgoing) the discount cards are
// brought up to date, and the open stock, order, invoice and card lists told.
class WaybillPosting
{
public:
    enum class Outcome {
        Unchanged,
        Posted,
        Unposted,
        // An outgoing waybill not covered by reservations, whose editor the user wants.
        OpenEditor
    };

    WaybillPosting(TdnSocketConnection &connection, PostingPrompts &prompts);

    // Posts an unposted waybill, unposts a posted one. editing: the user wants
    // to edit a posted waybill, which the unposting question says. Failures
    // are told through the prompts, never thrown.
    Outcome DoCheck(const PostedWaybill &waybill, bool editing = false);

    // What the user reads for a failure: the database's refusal in words;
    // anything else says only that the server failed, its detail being in the
    // server's log.
    static QString FailureText(const std::exception &error);

private:
    Outcome toggle(bool editing);
    Outcome postIncoming();
    Outcome unpostIncoming(bool editing);
    Outcome postOutgoing();
    Outcome unpostOutgoing(bool editing);
    Outcome postMovement();
    Outcome unpostMovement(bool editing);
    // False, with the user offered the editor, when reservations do not cover every position.
    bool isFullyReserved(Outcome &refusal);
    Outcome unpostIssues(bool editing);
    Outcome postReturn();
    Outcome unpostReturn(bool editing);
    Outcome unpostArrived(bool editing, const std::function<void()> &stockCalls);
    Outcome switchState(bool posting, const std::function<void()> &stockCalls);
    void switchArrivals(bool posting);
    void switchIssues(bool posting);
    // False, with the user told, when the waybill's dependents keep it posted.
    bool hasNoDependents(const QString &countProvider, const QString &listProvider);
    bool confirmUnposting(bool editing);
    // Runs `calls` in one client transaction; false, rolled back and told, on failure.
    bool runInTransaction(const std::function<void()> &calls);
    void execute(const QString &provider, int value);
    void setOrderStatus(int status);
    void afterSwitch();
    bool isOpeningBalance() const { return m_waybill.kind == DocKind::OpeningBalance; }
    int linkedOrder() const;
    int linkedContract() const;
    // The first field of the provider's first row for the waybill; 0 without rows.
    int firstInteger(const QString &provider) const;
    QString dependentsCaption() const;

    TdnSocketConnection &m_connection;
    PostingPrompts &m_prompts;
    PostedWaybill m_waybill;
    int m_order = 0;
};
