#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class DocModel;
class DocPrompts;
class TdnSocketConnection;
struct DocPos;

// Runs of the document dialogs' stock actions over their positions.

// Visits the positions `posIds` in turn, with the progress window under
// `caption` over several, until `visit` answers false; the current row is kept.
void WalkPositions(DocModel &doc, DocPrompts &prompts, const QString &caption, const QList<int> &posIds,
                   const std::function<bool(const DocPos &pos, bool several)> &visit);

// Whether no batch the positions take (mdWMatTurn) arrived after `docDate`;
// otherwise asks, naming each position's late arrivals, whether to move the
// document to the latest of them, and moves `docDate` there when the user agrees.
bool CheckBatchDates(TdnSocketConnection &connection, DocModel &doc, DocPrompts &prompts, QDateTime &docDate);
