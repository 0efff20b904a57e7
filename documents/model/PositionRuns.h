#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DocModel;
struct BatchTurn;
struct FreeBatch;
class DocPrompts;
class TdnSocketConnection;
struct DocPos;

// Runs of the document dialogs' stock actions over their positions.

// Visits the positions `posIds` in turn, with the progress window under
// `caption` over several naming each, until `visit` answers false; the
// current row is kept.
void WalkPositions(DocModel &doc, const QString &caption, const QList<int> &posIds,
                   const std::function<bool(const DocPos &pos, bool several)> &visit);

// Whether no batch the positions take (mdWMatTurn) arrived after `docDate`;
// otherwise asks, naming each position's late arrivals, whether to move the
// document to the latest of them, and moves `docDate` there when the user agrees.
bool CheckBatchDates(TdnSocketConnection &connection, DocModel &doc, DocPrompts &prompts, QDateTime &docDate);

// A goods position split over the batches it takes: the batch rows of
// position `oldPosId` become `turns`, and the position of each turn
// (sourceid) is written as `pos` with the turn's amount and the batch's
// price, currency, rate, VAT, date and papers, status 1; a position already
// in the table is edited, the others appended. Each takes its batch's serial
// number, or `serials` when given.
void WriteSplitPositions(DocModel &doc, int oldPosId, const DocPos &pos, const QList<BatchTurn> &turns,
                         const QList<FreeBatch> &batches, const std::optional<QString> &serials = std::nullopt);

// Writes goods position `goods` without any batch data: its goods, names,
// warehouse and amount stay, its price, currency, rate, VAT, dates, serial
// number, papers and status are empty. A position already in the table is
// edited, another appended.
void WriteUnbatchedPosition(DocModel &doc, const DocPos &goods);
