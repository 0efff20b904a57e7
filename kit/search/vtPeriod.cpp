/*
 * Fills the period picker with texts of the current language, at construction and whenever
 * ApplyLang is called again. While the texts are replaced, two flags mark the change handling as
 * off, and scope guards reset them on every way out.
 */
#include "kit/search/vtPeriod.h"

#include "common/LangText.h"

#include <QComboBox>
#include <QScopeGuard>

namespace {

const QString PeriodSection = QStringLiteral("Period");

QString periodText(const QString &key)
{
    return GetLangText(PeriodSection, key);
}

void replaceItems(QComboBox *combo, const QStringList &texts)
{
    combo->clear();
    combo->addItems(texts);
    // addItems on an empty combo makes the first entry current, so the choice is taken away again.
    combo->setCurrentIndex(-1);
}

} // namespace

TvtPeriod::TvtPeriod(QWidget *parent) : TdnPeriod(parent)
{
    // Called here and not left to the base constructor, where the override of FillPeriodTypes
    // would not be reached yet.
    ApplyLang();
}

void TvtPeriod::FillPeriodTypes()
{
    if (!LangManager())
        return;
    m_kindHandlerAttached = false;
    const auto attach = qScopeGuard([this] { m_kindHandlerAttached = true; });
    fillKinds({periodText(QStringLiteral("ByMonth")), periodText(QStringLiteral("ByQuarter")),
               periodText(QStringLiteral("ByYear")), periodText(QStringLiteral("ByCustom"))});
    // Still runs with the handler marked as detached, because the guard acts only at the end of
    // the method.
    selectKindItem();
}

void TvtPeriod::ApplyLang()
{
    if (!LangManager())
        return;
    m_suppressChange = true;
    const auto done = qScopeGuard([this] { m_suppressChange = false; });
    const auto withColon = [](const QString &key) { return periodText(key) + u':'; };
    setCapType(withColon(QStringLiteral("Period")));
    setCapFrom(withColon(QStringLiteral("From")));
    setCapTo(withColon(QStringLiteral("To")));
    setCapMonth(withColon(QStringLiteral("Month")));
    setCapYear(withColon(QStringLiteral("Year")));
    setCapQuarter(withColon(QStringLiteral("Quarter")));
    FillPeriodTypes();
    QStringList months;
    for (int month = 1; month <= 12; ++month)
        months << GetLangText(QStringLiteral("dnPeriod"), QStringLiteral("Month%1").arg(month));
    replaceItems(m_monthCombo, months);
    QStringList quarters;
    for (int quarter = 1; quarter <= 4; ++quarter)
        quarters << periodText(QStringLiteral("quarter%1").arg(quarter));
    replaceItems(m_quarterCombo, quarters);
    setCapSelPeriod(periodText(QStringLiteral("SelPeriod")));
    AlignEditors();
}
