// The partner list's operations on the selected or listed partners: delete,
// archive and restore, balance recalculation, the default own enterprise.

#include "partners/list/fKAgent.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ListRefresh.h"
#include "core/session/OwnEnterprise.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "kit/grid/dnDBGrid.h"
#include "partners/list/KAgentTexts.h"
#include "platform/rpc/RpcError.h"

#include <QAction>
#include <optional>
#include <stdexcept>

namespace {

// Section of the texts specific to partners. Wording shared with other windows comes through
// common() from the CommonTexts section.
const QString KAgentBulkSection = QStringLiteral("fmKAgent");

QString bulkText(const QString &key)
{
    return GetLangText(KAgentBulkSection, key);
}

QString common(const QString &key)
{
    return GetLangText(CommonTexts, key);
}

// Only an explicit Yes counts. Any other result of the dialog is taken as a refusal, so the caller
// does nothing.
bool askedYes(const QString &question)
{
    return ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

QString money(double value)
{
    return formatNumber(value, CurrentDisplayFormats().PriceFormat);
}

// Why partner `name` stays out of the archive; the figure is left out for
// users who may not see balances.
QString archiveRefusal(const QString &name, double saldo)
{
    // Without ShowBalance, saldo is only the 1 or 0 that GetKASaldo answers, not an amount, so it
    // must not be printed as money.
    if (!Profile().ShowBalance)
        return bulkText(QStringLiteral("ArchiveErrorNonZero")).arg(name);
    // Both values go into one arg() call, so a percent sign with a digit inside a partner's name
    // is not taken for the place of the figure.
    return bulkText(QStringLiteral("ArchiveError")).arg(name, money(saldo));
}

// The lists that show partners' names or archive marks.
const std::pair<const char *, int> PartnerLists[]{
    {"TfmWaybill", 0},   {"TfmPayDoc", 206},     {"TfmPayDoc", 207},      {"TfmWaybillOut", 0}, {"TfmAccOut", 0},
    {"TfmWBReturnIn", 0}, {"TfmWBReturnOut", 0}, {"TfmOrders", 16},       {"TfmOrders", -16}};

} // namespace

void TfmKAgent::DoDelete()
{
    // A copy of the selected rows, so the loop below does not depend on what the grid does
    // meanwhile.
    const QList<Partner> partners = SelectedPartners();
    const int count = int(partners.size());
    if (count == 0)
        return;
    if (!askedYes(FinalDeleteQuestion(count == 1 ? common(QStringLiteral("DelConfirm"))
                                                 : common(QStringLiteral("DelConfirmEx")).arg(count))))
        return;
    ProgressScope progress(common(QStringLiteral("Deleting")), count);
    // These two flags gather over the whole loop, so the own-enterprise data is brought up to date
    // once at the end and not per partner.
    bool defaultDeleted = false;
    bool enterpriseDeleted = false;
    bool quiet = false;
    bool stopped = false;
    for (const Partner &partner : partners) {
        progress.step(partner.name);
        // A filled result means the partner was kept. Each partner has its own transaction, so
        // with three selected and a No at the second, the first stays deleted and the third is
        // never tried.
        if (const std::optional<DeleteFailure> failure = deletePartner(partner)) {
            // Once the user has chosen Yes to all, later failures are passed over silently and can
            // no longer stop the loop.
            if (!quiet) {
                const GoOn answer = reportDeleteFailure(partner, *failure, count);
                quiet = answer == GoOn::YesQuietly;
                stopped = answer == GoOn::No;
            }
        } else {
            defaultDeleted = defaultDeleted || partner.isDefaultEnterprise();
            enterpriseDeleted = enterpriseDeleted || partner.ktype == ktOwnEnterprise;
        }
        if (stopped)
            break;
    }
    // Whatever the user answered after it, a deleted default enterprise is
    // replaced: the program never stays without one.
    if (defaultDeleted)
        replaceDefaultEnterprise();
    else if (enterpriseDeleted)
        RefreshEnts();
    if (stopped)
        return;
    LocateAfterDel();
    aRefresh->trigger();
    UpdateActionList();
    TfmBaseRef::DoDelete();
}

// Deletes one partner in a transaction of its own; what kept it, if anything.
std::optional<TfmKAgent::DeleteFailure> TfmKAgent::deletePartner(const Partner &partner)
{
    try {
        RunInTransaction(Connection(), [&] {
            // Without the recycle bin the provider deletes the partner directly. The return below
            // leaves only the lambda, not deletePartner.
            if (!Profile().DelToBin) {
                ExecuteProvider(Connection(), QStringLiteral("pKA_Del"), {{QStringLiteral("kaid"), partner.kaid}});
                return;
            }
            if (!AddToRecycleBin(Connection(), ClassName(), partner.kaid, partner.name, false, FunctionID())) {
                ShowMessageDlg(common(QStringLiteral("ErrorInsToRecycleBin")), mdkError, mdbOk);
                // Leaving by an exception keeps the lambda from ending normally, and the handler
                // below turns it into a DeleteFailure. The text travels as UTF-8 and is read back
                // the same way there.
                throw std::runtime_error(common(QStringLiteral("ErrorInsToRecycleBin")).toStdString());
            }
        });
        return std::nullopt;
    } catch (const rpc::RemoteError &error) {
        // Only the remote error carries a category. A foreign key violation means that other
        // records still name the partner, which reportDeleteFailure words differently.
        return DeleteFailure{error.category() == rpc::ErrorCategory::ForeignKey, error.message()};
    } catch (const std::exception &error) {
        return DeleteFailure{false, QString::fromUtf8(error.what())};
    }
}

TfmKAgent::GoOn TfmKAgent::reportDeleteFailure(const Partner &partner, const DeleteFailure &failure, int count)
{
    // A partner in use is no reason to stop, so the user is told and the loop goes on without a
    // question, also among several.
    if (failure.referenced) {
        ShowMessageDlg(bulkText(QStringLiteral("CantDelRefdBP")), mdkError, mdbOk);
        return GoOn::Yes;
    }
    if (count == 1) {
        ShowMessageDlg(common(QStringLiteral("NoDelete")) + QStringLiteral("\n") + failure.reason, mdkError, mdbOk);
        return GoOn::No;
    }
    // The reason is appended after arg() has run, so percent signs in a server message are left as
    // they are.
    const QString question =
        common(QStringLiteral("NoDeleteEx")).arg(partner.name.trimmed()) + QStringLiteral("\n") + failure.reason;
    switch (ShowMessageDlg(question, mdkError, mdbYes | mdbNo | mdbYesToAll)) {
    case mrYes:
        return GoOn::Yes;
    case mrYesToAll:
        return GoOn::YesQuietly;
    // Closing the dialog in another way counts as No, the answer that deletes nothing further.
    default:
        return GoOn::No;
    }
}

void TfmKAgent::replaceDefaultEnterprise()
{
    // The first column of the first row is the id of the enterprise that takes over. With no row
    // there is no id to pass to MakeDefaultEnt, and GetCurrentEnt is called instead.
    const auto found = OpenProvider(Connection(), QStringLiteral("pKAgent_GetEnt"));
    if (found->isEmpty())
        GetCurrentEnt(Connection());
    else
        MakeDefaultEnt(Connection(), found->field(0)->asInteger());
    RefreshEnts();
}

void TfmKAgent::DoArchive()
{
    const QList<Partner> partners = SelectedPartners();
    const std::optional<Partner> focused = FocusedPartner();
    const int count = int(partners.size());
    if (count == 0 || !focused)
        return;
    // The focused partner's mark decides the direction for the whole selection. If it is archived
    // and two active ones are selected with it, all three are sent with archived = 0.
    const bool restoring = focused->isArchived;
    QString question;
    if (count == 1)
        question = bulkText(restoring ? QStringLiteral("UnArchiveConfirm") : QStringLiteral("ArchiveConfirm"));
    else if (restoring)
        question = GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("UnArchiveConfirmEx")).arg(count);
    else
        question = bulkText(QStringLiteral("ArchiveConfirmEx")).arg(count);
    if (!askedYes(question))
        return;
    try {
        archive(partners, restoring);
    } catch (...) {
        // Partners handled before the failure may already have changed, so the lists are refreshed
        // before the exception goes on to the caller.
        afterArchive();
        throw;
    }
    afterArchive();
}

// Archives (or restores) `partners` in turn. A partner with a balance stays
// active; among several the user may go on, go on without more questions, or
// stop.
void TfmKAgent::archive(const QList<Partner> &partners, bool restoring)
{
    // The balance is asked for at the last day of the calendar, not the working date, so that
    // later-dated amounts also keep a partner active.
    const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    std::optional<ProgressScope> progress;
    if (partners.size() > 1)
        progress.emplace(common(QStringLiteral("Processing")), int(partners.size()));
    bool quiet = false;
    for (const Partner &partner : partners) {
        if (progress)
            progress->step(partner.name);
        // Restoring needs no balance check, and the 0 leads straight to the provider call.
        const double saldo = restoring ? 0 : GetKASaldo(partner.kaid, latest);
        // Any other figure refuses, a negative one too. With balances 0, 50 and 0, the first is
        // archived, the second refused, and the third archived only if the user does not answer
        // No.
        if (saldo == 0) {
            ExecuteProvider(Connection(), QStringLiteral("pKAgent_Archive"),
                            {{QStringLiteral("kaid"), partner.kaid}, {QStringLiteral("archived"), restoring ? 0 : 1}});
        } else {
            const QString refusal = archiveRefusal(partner.name, saldo);
            if (partners.size() == 1) {
                ShowMessageDlg(refusal, mdkError, mdbOk);
            } else if (!quiet) {
                const int answer =
                    ShowMessageDlg(refusal + u' ' + bulkText(QStringLiteral("Cont")), mdkError, mdbYes | mdbNo | mdbSkip);
                // Skip silences later refusals but does not archive the refused partners. Yes goes
                // on and asks again at the next one.
                if (answer == mrSkip)
                    quiet = true;
                else if (answer != mrYes)
                    return;
            }
        }
    }
}

void TfmKAgent::afterArchive()
{
    aRefresh->trigger();
    // The tag tells apart windows of the same class, so TfmPayDoc and TfmOrders are each refreshed
    // once per tag.
    for (const auto &[className, tag] : PartnerLists)
        RefreshFun(QString::fromLatin1(className), tag);
    UpdateActionList();
}

double TfmKAgent::GetKASaldo(int kaid, const QDateTime &date)
{
    const bool seesFigure = Profile().ShowBalance;
    // The provider is chosen by the user's right, so the figure itself is never requested for
    // someone who may not see it.
    const QString provider = seesFigure ? QStringLiteral("pKA_GetSaldo") : QStringLiteral("pKA_HasSaldo");
    const auto balance =
        OpenProvider(Connection(), provider, {{QStringLiteral("kaid"), kaid}, {QStringLiteral("ondate"), date}});
    // No row means no balance, which archive() reads as leave to archive the partner.
    if (balance->isEmpty())
        return 0;
    return seesFigure ? balance->fieldByName(u"saldo")->asFloat() : balance->fieldByName(u"hassaldo")->asInteger();
}

void TfmKAgent::RecalcSaldo(int count)
{
    const std::optional<Partner> focused = FocusedPartner();
    if (!focused)
        return;
    // The ids are collected before the first call, so the work does not depend on the list
    // afterwards.
    QList<Partner> partners;
    if (count == 1) {
        partners.append(*focused);
    } else {
        for (int row = 0; row < cdsMain->recordCount(); ++row)
            partners.append(partnerAt(row));
    }
    ProgressScope progress(bulkText(QStringLiteral("RecalcBallance")) + QStringLiteral("..."), int(partners.size()));
    // The end of the working day, so that the whole of that day falls within the recalculation.
    const QDateTime ondate = DayEnd(OnDate.date());
    grdMain->setEnabled(false);
    // Runs on success and on failure alike, otherwise the grid would stay disabled. The id is
    // captured by value so the list can return to the partner that was current at the start.
    const auto restore = [this, kaid = focused->kaid] {
        grdMain->setEnabled(true);
        DoRefresh(kaid, rcLocate);
    };
    try {
        for (const Partner &partner : partners) {
            progress.step(partner.name);
            ExecuteProvider(Connection(), QStringLiteral("pKA_RecalcSaldo"),
                            {{QStringLiteral("kaid"), partner.kaid}, {QStringLiteral("ondate"), ondate}});
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TfmKAgent::makeDefaultEnterprise()
{
    const std::optional<Partner> partner = FocusedPartner();
    // Only an own enterprise can be the default one: the others would leave none.
    if (!partner || partner->ktype != ktOwnEnterprise)
        return;
    {
        // The inner block ends the hourglass before the list is refreshed.
        BusyCursor hourglass;
        MakeDefaultEnt(Connection(), partner->kaid);
    }
    aRefresh->trigger();
}
