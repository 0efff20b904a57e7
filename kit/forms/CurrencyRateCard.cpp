/*
 * Runs the currency card modally on a single rate, after giving it the connection, opener name and
 * date that its loading may need.
 */
#include "kit/forms/CurrencyRateCard.h"

#include "common/MessageDlg.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/ModalRunner.h"

#include <memory>

bool EditCurrencyRate(TdnSocketConnection &connection, const QDateTime &onDate, int currid, int rateId)
{
    const std::unique_ptr<TBaseDlg> currencyCard = Forms().create<TBaseDlg>(QStringLiteral("TfrmCurrencyEdit"));
    ICurrencyRateCard &rateCard = FormInterface<ICurrencyRateCard>(*currencyCard);
    currencyCard->setConnection(&connection);
    currencyCard->SetParentName(QStringLiteral("fmCurrency"));
    currencyCard->SetOnDate(onDate);
    currencyCard->setid(currid);
    // Follows setid, which loads the currency the rate belongs to. With 0 no rate is selected, for
    // adding one.
    if (rateId != 0)
        currencyCard->SetSubID(rateId);
    rateCard.SetRateOnly();
    return RunModal(*currencyCard) == mrOk;
}
