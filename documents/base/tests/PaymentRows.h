#pragma once

#include "core/data/dnClientDataSet.h"
#include "documents/base/PaymentGroup.h"
#include "kit/forms/frmBaseIntfDlg.h"
#include "platform/data/TDataSource.h"
#include "testsupport/seed/SeedBuilder.h"

// Currencies, cash desks, own and other accounts and two incoming payments
// for the payment group of a document dialog, and a dialog that shows the
// group as a document dialog would.

constexpr int Hryvnia = 1;
constexpr int Dollar = 2;
constexpr int Euro = 3;
constexpr int Pound = 4; // no rate

// Rates on the working day: the dollar is stored at 2.5, the document shows it at 2.
inline SeedBuilder paymentRows()
{
    SeedBuilder seed;
    seed.baseCurrency(Hryvnia, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(Dollar, QStringLiteral("Dollar"), QStringLiteral("USD"));
    seed.currency(Euro, QStringLiteral("Euro"), QStringLiteral("EUR"));
    seed.currency(Pound, QStringLiteral("Pound"), QStringLiteral("GBP"));
    seed.rate(Hryvnia, QStringLiteral("2024-01-01"), 1);
    seed.rate(Dollar, QStringLiteral("2024-01-01"), 2.5);
    seed.rate(Euro, QStringLiteral("2024-01-01"), 4);
    seed.cashDesk(1, QStringLiteral("Front till"));
    seed.cashDesk(2, QStringLiteral("Main cash desk")).with("def", 1);
    seed.ownEnterprise(101, QStringLiteral("Own Firm"));
    seed.customer(21, QStringLiteral("Mill Lane Workshop"));
    seed.bank(1, QStringLiteral("First Bank"), QStringLiteral("300001"));
    seed.account(31, 101, 1, QStringLiteral("26001"));
    seed.account(32, 21, 1, QStringLiteral("26099"));
    seed.payment(51, 1, QStringLiteral("2024-03-05 12:30:00"), 21, 75.5)
        .with({{"docnum", QStringLiteral("P-51")}, {"ptypeid", 2}, {"accid", 31}, {"currid", Dollar}});
    seed.payment(52, 1, QStringLiteral("2024-03-06 09:00:00"), 21, 12)
        .with({{"docnum", QStringLiteral("P-52")}, {"ptypeid", 1}});
    return seed;
}

// The group in a dialog of its own, its lists open, on the working day
// 10 March 2024.
class PaymentHost : public TfrmBaseIntfDlg
{
public:
    explicit PaymentHost(TdnSocketConnection &connection)
    {
        setObjectName(QStringLiteral("frmPaymentLook"));
        m_currencies.setConnection(&connection);
        m_currencies.setProviderName(QStringLiteral("pCurrency_List"));
        m_currencies.open();
        m_source.setDataSet(&m_currencies);
        group = new PaymentGroup(this);
        group->OpenLists(connection);
        group->OpenPayTypes();
        group->setCurrencies(&m_source);
        group->SetOnDate(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        addBodyWidget(group, 1);
        resize(460, 0);
    }

    PaymentGroup *group;

private:
    TdnClientDataSet m_currencies;
    TDataSource m_source;
};
