/*
 * Prints a warranty card from a copy of the sale's positions and a header kept by value. The
 * constructor fills mdReport, bind hands it to the report with a callback, and value answers each
 * variable the template asks for. The warranty period follows the cursor of mdReport; the other
 * variables stay the same for the whole print.
 */
#include "documents/print/WarrantyDocPrint.h"

#include "common/LangText.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ReportFiles.h"
#include "documents/print/PrintedPositions.h"
#include "documents/rules/WarrantyWords.h"
#include "platform/report/Report.h"

WarrantyDocPrint::WarrantyDocPrint(const TDataSet &positions, const WarrantyDocPrintHeader &header)
    : m_header(header), m_priceFormat(CurrentDisplayFormats().PriceTrimFormat)
{
    mdReport.setObjectName(QStringLiteral("mdReport"));
    CopyPositions(positions, mdReport, {});
    mdReport.first();
}

std::optional<QVariant> WarrantyDocPrint::value(const QString &name) const
{
    const QString lower = name.toLower();
    if (lower == u"warrantyperiod") {
        // With no rows there is no current record to read; the name is still known, so it prints
        // blank instead of counting as unknown.
        if (mdReport.isEmpty())
            return QString();
        return WarrantyPeriodText(mdReport.fieldByName(u"warrantyperiod")->value(),
                                  mdReport.fieldByName(u"warrantyperiodtype")->value());
    }
    // Without a number the label is dropped too, so the card does not show the word for phone
    // alone.
    if (lower == u"entphone")
        return m_header.entphone.isEmpty()
                   ? QString()
                   : GetLangText(QStringLiteral("Common"), QStringLiteral("phone")) + u' ' + m_header.entphone;
    const QHash<QString, QVariant> values{
        {QStringLiteral("pricedisplayformatex"), m_priceFormat},
        {QStringLiteral("docnum"), m_header.docnum},
        {QStringLiteral("docdate"), m_header.docdate},
        {QStringLiteral("entname"), m_header.entname},
        {QStringLiteral("entaddr"), m_header.entaddr},
        {QStringLiteral("kafullname"), m_header.kafullname},
    };
    const auto found = values.constFind(lower);
    return found == values.constEnd() ? std::nullopt : std::optional<QVariant>(*found);
}

void WarrantyDocPrint::bind(report::Report &report)
{
    report.setMainDataSet(&mdReport);
    // The report holds a pointer to mdReport and the callback holds this, so the object must stay
    // in place and outlive the report.
    report.setValueCallback([this](const QString &name) { return value(name); });
}

bool WarrantyDocPrint::Print(bool showIt)
{
    report::Report report;
    bind(report);
    return ShowRep(report, QStringLiteral("WarrantyDoc.frf"), showIt, true);
}
