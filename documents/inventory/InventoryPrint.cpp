/*
 * Prints the count sheet of an inventory. The stored route reads the header, the positions, the
 * warehouse and the commission through providers and hands them to the same sheet printer that
 * takes a dialog's unsaved data. That printer copies the positions, prepares the header values
 * once, and lets the report ask for the other values by name, working them out from the row the
 * copy stands on.
 */
#include "documents/inventory/InventoryPrint.h"

#include "documents/inventory/InventoryFigures.h"
#include "documents/print/EntVariables.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/DocKinds.h"
#include "core/rules/StockRests.h"
#include "core/session/ReportFiles.h"
#include "core/session/SessionProfile.h"
#include "platform/data/TMemoryDataSet.h"
#include "platform/report/Report.h"

#include <QColor>
#include <QLocale>

namespace {

// The row colours of shortages (a light red) and surpluses (a light blue).
const QColor ShortageColour(0xFF, 0xE8, 0xE8);
const QColor SurplusColour(0xE7, 0xE8, 0xFE);

double number(const TDataSet &rows, QStringView field)
{
    return rows.fieldByName(field)->asFloat();
}

QString warehouseName(TdnSocketConnection &connection, int wbillid)
{
    const auto move = OpenProvider(connection, QStringLiteral("pWayBillMove_Get"), {{QStringLiteral("wbillid"), wbillid}});
    return move->isEmpty() ? QString() : WHName(connection, move->fieldByName(u"sourcewid")->asInteger());
}

} // namespace

QStringList StoredCommission(TdnSocketConnection &connection, int wbillid)
{
    // Four empty places, so a role nobody holds still has its entry and the indexes match the
    // report's variables, chairman first.
    QStringList names(4);
    const auto commission = OpenProvider(connection, QStringLiteral("pWOCom_Get"), {{QStringLiteral("wbillid"), wbillid}});
    for (commission->first(); !commission->eof(); commission->next()) {
        const int role = commission->fieldByName(u"num")->asInteger();
        // A num outside 0 to 3 is skipped, as it has no place in the list.
        if (role >= 0 && role < names.size())
            names[role] = commission->fieldByName(u"name")->asString();
    }
    return names;
}

bool PrintStoredInventory(TdnSocketConnection &connection, int wbillid)
{
    const auto header = OpenProvider(connection, QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), wbillid}});
    // An id without a row, or of a document of another kind, ends here before any positions are
    // read.
    if (header->isEmpty() || header->fieldByName(u"wtype")->asInteger() != wtypeOf(DocKind::Inventory))
        return false;
    const auto positions = OpenProvider(connection, QStringLiteral("pWaybillDet_GetInv"), {{QStringLiteral("wbillid"), wbillid}});
    return PrintInventorySheet({.num = header->fieldByName(u"num")->asString(),
                                .date = QLocale().toString(header->fieldByName(u"ondate")->asDateTime().date(),
                                                           QLocale::ShortFormat),
                                .reason = header->fieldByName(u"reason")->asString(),
                                .warehouse = warehouseName(connection, wbillid),
                                .commission = StoredCommission(connection, wbillid)},
                               *positions);
}

bool PrintInventorySheet(const InventorySheet &sheet, const TDataSet &positions)
{
    TMemoryDataSet mdReport;
    mdReport.setObjectName(QStringLiteral("mdReport"));
    mdReport.copyFrom(positions);
    if (mdReport.isEmpty())
        return false;
    QHash<QString, QVariant> header = EntReportValues(Profile().CurrentEntInfo);
    header.insert({{QStringLiteral("docnum"), sheet.num},
                   {QStringLiteral("docdate"), sheet.date},
                   {QStringLiteral("reason"), sheet.reason},
                   {QStringLiteral("whname"), sheet.warehouse},
                   {QStringLiteral("propis"), QString()},
                   {QStringLiteral("color1"), ShortageColour},
                   {QStringLiteral("color2"), SurplusColour},
                   {QStringLiteral("basecurrname"), Profile().BaseCurrRepShortName}});
    const char *roles[]{"chairman", "person1", "person2", "person3"};
    // value() gives an empty string for a place the list lacks, so a shorter commission prints
    // too.
    for (int role = 0; role < 4; ++role)
        header.insert(QLatin1StringView(roles[role]), sheet.commission.value(role));
    report::Report report;
    report.setMainDataSet(&mdReport);
    // The callback holds the header and the copied rows by reference, so both must live until
    // ShowRep returns.
    report.setValueCallback([&](const QString &name) -> std::optional<QVariant> {
        const QString lower = name.toLower();
        if (header.contains(lower))
            return header.value(lower);
        // The position's fields are reused: discount holds the counted amount and nds the real
        // price.
        const InvPosition pos{.book = number(mdReport, u"amount"),
                              .bookPrice = number(mdReport, u"price"),
                              .counted = number(mdReport, u"discount"),
                              .realPrice = number(mdReport, u"nds")};
        // No zero price is replaced here, unlike in a grid row: 2 booked at 0 and 3 counted at 4
        // give 12.
        const double diffsum = InvRealSum(pos) - InvBookSum(pos);
        if (lower == u"realsum")
            return InvRealSum(pos);
        if (lower == u"calcsum")
            return InvBookSum(pos);
        if (lower == u"diffsum")
            return diffsum;
        // The difference is split by its sign: -2.19 goes to diffsum1 as it is, and diffsum2 is
        // then 0.
        if (lower == u"diffsum1")
            return std::min(diffsum, 0.0);
        if (lower == u"diffsum2")
            return std::max(diffsum, 0.0);
        if (lower == u"diff")
            return InvDiff(pos);
        return std::nullopt;
    });
    return ShowRep(report, QStringLiteral("Inv.frf"), true, true);
}
