/*
 * Answers questions about partners, balances and document dates by calling named server providers,
 * and asks the user before a doubtful payment or date goes through. Most functions take the
 * connection, read a temporary dataset and return plain values, so nothing read is kept between
 * calls. The state that does last is the operation-log switch, the trace flag and the maker of the
 * orders dialog, which has to be set before ShowOrdersInfo is called. After a recalculation shown
 * with progress, the open lists are refreshed.
 */
#include "core/rules/Partners.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/Trace.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientData.h"
#include "core/session/ClientShell.h"
#include "core/session/ProgressScope.h"
#include "core/session/ListRefresh.h"
#include "core/session/ModalOpeners.h"
#include "core/session/ProfileValues.h"

#include <QLocale>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

bool partnerTrace = false;
const int PartnerUnit = RegisterUnit(QStringLiteral("PartnerFun"), partnerTrace,
                                     QStringLiteral("partners, own enterprises, balances and document dates"));

constexpr int FinancesViewType = 18;

bool operLogEnabled = true;
// Empty until SetOrdersInfoDialogClass fills it; OrdersInfoAvailable and ShowOrdersInfo both test
// for that.
OrdersInfoDialogClass ordersInfoDialogClass;

bool askYesNo(const QString &question)
{
    // Only an explicit Yes agrees; any other result of the box counts as a refusal.
    return ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

// The first and last dates of the posted waybills and payments.
struct DocDateBounds
{
    std::optional<QDateTime> firstWaybill;
    std::optional<QDateTime> lastWaybill;
    std::optional<QDateTime> firstPayment;
    std::optional<QDateTime> lastPayment;
};

std::optional<QDateTime> dateOf(const TDataSet &row, QStringView field)
{
    const TField *value = row.fieldByName(field);
    // A null field becomes "no date", so mergeDocDates can tell a missing date from a real one.
    return value->isNull() ? std::nullopt : std::optional<QDateTime>(value->asDateTime());
}

DocDateBounds readDocDateBounds(TdnSocketConnection &connection)
{
    // One call fetches all four bounds, though each caller uses just two. An empty result leaves
    // all four unset, the same as a row of nulls.
    const std::unique_ptr<TdnClientDataSet> bounds = OpenProvider(connection, QStringLiteral("pDocDates_Get"), {});
    if (bounds->isEmpty())
        return {};
    return {dateOf(*bounds, u"minwb"), dateOf(*bounds, u"maxwb"), dateOf(*bounds, u"minpd"), dateOf(*bounds, u"maxpd")};
}

QDateTime startOfToday()
{
    // Midnight, so the fallback date carries no time of day.
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

} // namespace

bool OperLogEnabled()
{
    return operLogEnabled;
}

void SetOperLogEnabled(bool enabled)
{
    operLogEnabled = enabled;
}

void KAName(TdnSocketConnection &connection, int kaID, int &priceTypeID, int mode, QString &name)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.KAName");
    const std::unique_ptr<TdnClientDataSet> partner =
        OpenProvider(connection, QStringLiteral("pKAgentName_Get"), {{QStringLiteral("KAID"), kaID}});
    if (partner->isEmpty()) {
        name.clear();
        return;
    }
    // Filled for every partner found, whatever the mode; the mode only picks the name.
    priceTypeID = partner->fieldByName(u"ptypeid")->asInteger();
    const QString shortName = partner->fieldByName(u"name")->asString();
    const QString fullName = partner->fieldByName(u"fullname")->asString();
    if (mode == knmShort)
        name = shortName;
    else if (mode == knmFull)
        name = fullName.isEmpty() ? shortName : fullName;
}

QString addressLine(const QString &postIndex, const QString &country, const QString &district, const QString &city,
                    const QString &address)
{
    QString line;
    if (!postIndex.isEmpty())
        line += postIndex + QStringLiteral(", ");
    // Each part brings a blank in front and a comma and blank behind, so two blanks stand between
    // parts: index "01001", city "Kyiv" and address "Main 5" give "01001,  Kyiv,  Main 5". With an
    // empty address the trim takes the blanks, but the last comma stays.
    for (const QString &part : {country, district, city}) {
        if (!part.isEmpty())
            line += u' ' + part + QStringLiteral(", ");
    }
    line += u' ' + address;
    return line.trimmed();
}

QString GetKAAddrEx(TdnSocketConnection &connection, int kaID, int addrType)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.GetKAAddrEx");
    const std::unique_ptr<TdnClientDataSet> addresses =
        OpenProvider(connection, QStringLiteral("pKAAddr_Get"), {{QStringLiteral("kaid"), kaID}});
    // A successful locate also makes the found row current, and the reads below take their fields
    // from that row.
    if (!addresses->locate(QStringLiteral("addrtype"), {addrType}))
        return {};
    const auto text = [&addresses](QStringView field) { return addresses->fieldByName(field)->asString(); };
    return addressLine(text(u"postindex"), text(u"country"), text(u"district"), text(u"city"), text(u"address"));
}

QStringList GetKAPersons(TdnSocketConnection &connection, int kaID)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.GetKAPersons");
    const std::unique_ptr<TdnClientDataSet> persons =
        OpenProvider(connection, QStringLiteral("pWayBillKAPersons_Get"), {{QStringLiteral("kaid"), kaID}});
    QStringList names;
    // Fetched once before the loop; the field gives the value of whichever row the dataset stands
    // on. Persons with an empty name are left out.
    const TField *name = persons->fieldByName(u"name");
    for (persons->first(); !persons->eof(); persons->next()) {
        if (!name->asString().isEmpty())
            names.append(name->asString());
    }
    return names;
}

void DoRecalcKASaldo(TdnSocketConnection &connection, int kaID, const QString &caption, bool showProgress,
                     const QDateTime &fromDate)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.DoRecalcKASaldo");
    // Read before the transaction starts, only to learn whether there is anything to rebuild. If
    // not, the transaction runs without a server call, but the lists are still refreshed when
    // progress is shown.
    const std::unique_ptr<TdnClientDataSet> documents =
        OpenProvider(connection, QStringLiteral("pKAgent_GetDocs"),
                     {{QStringLiteral("kaid"), kaID}, {QStringLiteral("ondate"), fromDate}});
    {
        // One call of the server: its steps cannot be counted.
        std::optional<ProgressScope> progress;
        // The optional makes the window conditional, while the enclosing block ends its life
        // before the lists are refreshed, or when a failure leaves the block.
        if (showProgress)
            progress.emplace(caption + QStringLiteral("..."), ProgressScope::Uncounted);
        // One rebuild from the date covers every document after it.
        RunInTransaction(connection, [&] {
            if (!documents->isEmpty())
                ExecuteProvider(connection, QStringLiteral("pKAgent_Recalc"),
                                {{QStringLiteral("kaid"), kaID}, {QStringLiteral("ondate"), fromDate}});
        });
    }
    // A silent call leaves the open lists as they are, so a caller that passes false has to
    // refresh them itself where that matters.
    if (!showProgress)
        return;
    if (OperLogEnabled())
        RefreshLog();
    RefreshFun(QStringLiteral("TfmKAgent"), 0);
}

void DoRecalcContract(TdnSocketConnection &connection, int docID)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.DoRecalcContract");
    ExecuteProvider(connection, QStringLiteral("pContr_Recalc"), {{QStringLiteral("docid"), docID}});
}

void DoRecalcDC(TdnSocketConnection &connection, int cardID)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.DoRecalcDC");
    // The cursor object lives until the function returns, also when the provider call throws.
    const BusyCursor cursor;
    ExecuteProvider(connection, QStringLiteral("pDiscCards_Recalc"), {{QStringLiteral("cardid"), cardID}});
}

void DoRecalcDCByWB(TdnSocketConnection &connection, int wbillID)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.DoRecalcDCByWB");
    const BusyCursor cursor;
    ExecuteProvider(connection, QStringLiteral("pDiscCards_RecalcByWB"), {{QStringLiteral("wbillid"), wbillID}});
}

bool CheckMoneyDlg(TdnSocketConnection &connection, bool cashless, int accountID, double sum, int currID,
                   int cashDeskID, const QDateTime &date)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.CheckMoneyDlg");
    // With the check off the payment passes without a call to the server.
    if (!Profile().CheckMoney)
        return true;
    // The dataset is opened further down, because the two parameters that name the place of the
    // money have to be added first.
    const std::unique_ptr<TdnClientDataSet> balance =
        ProviderDataSet(connection, QStringLiteral("pCheckSaldo"),
                        {{QStringLiteral("ondate"), date}, {QStringLiteral("currid"), currID}});
    // The place the money is taken from; the other one stays null.
    balance->params().createParam(TFieldType::Integer, QStringLiteral("accid"))
        .setValue(cashless ? QVariant(accountID) : QVariant());
    balance->params().createParam(TFieldType::Integer, QStringLiteral("cashid"))
        .setValue(cashless ? QVariant() : QVariant(cashDeskID));
    balance->open();
    // When the server returns no row, a default Decimal stands for the balance.
    const Decimal saldo = balance->isEmpty() ? Decimal() : balance->fieldByName(u"saldo")->asDecimal();
    // Compared as Decimal rather than double. A balance equal to the sum is enough: 100 against
    // 100 asks nothing, 99.99 against 100 does.
    if (!(saldo < Decimal::fromDouble(sum, 4)))
        return true;
    const QString key = cashless ? QStringLiteral("NotEnoughMoneyCashless") : QStringLiteral("NotEnoughMoneyCash");
    return askYesNo(GetLangText(QStringLiteral("fmFinance"), key));
}

bool isFutureDocDate(const QDateTime &date, const QDate &today)
{
    // Comparing days instead of moments lets a document dated today at 23:00 pass in the morning.
    return date.date() > today;
}

bool CheckDocDate(const QDateTime &date)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.CheckDocDate");
    bool accepted = true;
    // Today and past dates are accepted without a question; for a later day the user's reply is
    // the result.
    if (isFutureDocDate(date, QDate::currentDate())) {
        const QString dateText = QLocale().toString(date.date(), QLocale::ShortFormat);
        accepted = askYesNo(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("FutureDocDate")).arg(dateText));
    }
    return accepted;
}

QDateTime mergeDocDates(const std::optional<QDateTime> &waybills, const std::optional<QDateTime> &payments,
                        bool latest, const QDateTime &today)
{
    QDateTime result = waybills.value_or(today);
    if (payments && (!waybills || (latest ? *payments > result : *payments < result)))
        result = *payments;
    return result;
}

QDateTime GetMaxDocDate(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.GetMaxDocDate");
    const DocDateBounds bounds = readDocDateBounds(connection);
    return mergeDocDates(bounds.lastWaybill, bounds.lastPayment, true, startOfToday());
}

QDateTime GetMinDocDate(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.GetMinDocDate");
    const DocDateBounds bounds = readDocDateBounds(connection);
    return mergeDocDates(bounds.firstWaybill, bounds.firstPayment, false, startOfToday());
}

void SetOrdersInfoDialogClass(OrdersInfoDialogClass dialogClass)
{
    // Passing an empty function takes the dialog away again, and OrdersInfoAvailable then returns
    // false.
    ordersInfoDialogClass = std::move(dialogClass);
}

bool OrdersInfoAvailable()
{
    return bool(ordersInfoDialogClass);
}

void ShowOrdersInfo(int kaID, int docType, const QDateTime &onDate)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.ShowOrdersInfo");
    // Callers can test OrdersInfoAvailable first to avoid this exception.
    if (!ordersInfoDialogClass)
        throw std::logic_error("no orders information dialog to show");
    // A new dialog is made for each call and destroyed on return, so no setting carries over to
    // the next one. Everything is set before showModal, which runs the dialog.
    const std::unique_ptr<IOrdersInfoDialog> dialog = ordersInfoDialogClass();
    dialog->SetParentName(QStringLiteral("fmOrders"));
    dialog->SetKAID(kaID);
    // Zero is not passed on; the dialog then keeps its own default kind.
    if (docType != 0)
        dialog->SetDocType(docType);
    dialog->SetOnDate(onDate);
    dialog->showModal();
}

QString FinancesListClass()
{
    return QStringLiteral("TfmFinance");
}

void ShowFinance(IPickCaller *owner, int id, const QDateTime &date)
{
    TDEBUG_SCOPE(partnerTrace, PartnerUnit, "PartnerFun.ShowFinance");
    ShowModalRef(owner, fkFinances, FinancesViewType, QStringLiteral("fmFinance"), date, id, 0);
}
