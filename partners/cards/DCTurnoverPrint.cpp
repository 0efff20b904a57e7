/*
 * Prints the turnover of one discount card for a period. The card is read first, then its rows
 * between the two bounds; their summary and the header values go with the rows into a report
 * template. One overload takes the connection and returns a result, the other runs it on the
 * session's connection and shows exceptions as messages.
 */
#include "partners/cards/DCTurnoverPrint.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Rounding.h"
#include "core/session/ClientSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "partners/cards/DiscCardRules.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"
#include "platform/report/Report.h"

#include <QLocale>

namespace {

const QString RowsDataSet = QStringLiteral("mdTurnover");

QString dateText(const QDateTime &moment)
{
    return moment.isValid() ? QLocale().toString(moment.date(), QLocale::ShortFormat) : QString();
}

// Walks the rows from the first and rewinds them afterwards, so that they are not left at their
// end for the report. A null pid becomes an empty optional, which SummariseCardTurnover counts as
// a top-level row.
CardTurnoverSummary summaryOf(TDataSet &rows)
{
    QList<CardTurnoverRow> list;
    for (rows.first(); !rows.eof(); rows.next()) {
        const TField *pid = rows.fieldByName(u"pid");
        list.append({rows.fieldByName(u"posid")->asInteger(),
                     pid->isNull() ? std::nullopt : std::optional<int>(pid->asInteger()),
                     rows.fieldByName(u"wtype")->asInteger(), rows.fieldByName(u"total")->asFloat()});
    }
    rows.first();
    return SummariseCardTurnover(list);
}

} // namespace

bool PrintCardTurnover(TdnSocketConnection &connection, const DocumentPrintRequest &request, bool showIt)
{
    const auto card = OpenProvider(connection, QStringLiteral("pDiscCards_GetEx"), {{QStringLiteral("cardid"), request.id}});
    if (card->isEmpty())
        return false;
    const QDateTime from = MomentOfPrinted(request.p1);
    const QDateTime to = MomentOfPrinted(request.p2);
    // The provider gets two dates in each case: an open start becomes 1 January 1900 and an open
    // end MaxDate(). The printed header uses from and to themselves, so an open bound shows there
    // as empty text.
    const auto rows = OpenProvider(connection, QStringLiteral("pDC_Turnover"),
                                   {{QStringLiteral("cardid"), request.id},
                                    {QStringLiteral("fromdate"), from.isValid() ? from : QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
                                    {QStringLiteral("todate"), to.isValid() ? to : MaxDate()}});
    TMemoryDataSet turnover;
    turnover.setObjectName(RowsDataSet);
    turnover.copyFrom(*rows);
    const CardTurnoverSummary summary = summaryOf(turnover);
    const QHash<QString, QVariant> values{
        {QStringLiteral("reptitle"), GetLangText(QStringLiteral("fmDiscCards"), QStringLiteral("DCTurnover"))},
        {QStringLiteral("cardnum"), card->fieldByName(u"num")->asString()},
        {QStringLiteral("holder"), card->fieldByName(u"name")->asString()},
        {QStringLiteral("fromdate"), dateText(from)},
        {QStringLiteral("todate"), dateText(to)},
        {QStringLiteral("poscount"), summary.purchases},
        {QStringLiteral("total"), summary.total},
        {QStringLiteral("currname"), Profile().BaseCurrShortName},
    };
    report::Report report;
    report.bindDataSet(RowsDataSet, &turnover);
    report.setMainDataSet(&turnover);
    // Names are lowered before the lookup, so the keys of values must be lower case: "CardNum"
    // finds "cardnum". The callback holds values by reference, so values must live until ShowRep
    // returns.
    report.setValueCallback([&values](const QString &name) -> std::optional<QVariant> {
        const auto found = values.constFind(name.toLower());
        return found == values.constEnd() ? std::nullopt : std::optional<QVariant>(*found);
    });
    return ShowRep(report, QStringLiteral("DCTurnover.frf"), showIt, true);
}

void PrintCardTurnover(const DocumentPrintRequest &request)
{
    try {
        PrintCardTurnover(ClientSession::current().connection(), request);
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mdkError, mdbOk);
    }
}
