#pragma once

#include <QList>
#include <QString>
#include <optional>

class TdnSocketConnection;

// The clipboard texts of cut goods and services: the prefix, then the ids
// joined by ";".
inline const QString GoodsClipboardPrefix = QStringLiteral("Tamvero:mat:");
inline const QString ServicesClipboardPrefix = QStringLiteral("Tamvero:svc:");

// The ids of a clipboard text that begins with `prefix`: every id a positive
// decimal number, one ";" between them (one after the last is allowed).
// Nothing when the text is anything else: a single bad id refuses it all.
std::optional<QList<int>> ParseClipboardIds(const QString &text, const QString &prefix);

// Results of the parent changes of groups and items.
enum ParentChangeResult { pcDone = 0, pcFailed = -1, pcCycle = -2 };

// Group `grpId` under group `pid` (its own id: at the top), refused when it
// would lie under itself; items into group `grpId` (0: out of every group).
// Given `refusal`, a change the server refuses leaves its words there.
int SetNewMatGroupParent(TdnSocketConnection &connection, int grpId, int pid);
int SetNewMatParent(TdnSocketConnection &connection, int matId, int grpId, QString *refusal = nullptr);
int SetNewSvcGroupParent(TdnSocketConnection &connection, int svcId, int pid, QString *refusal = nullptr);
int SetNewDCGParent(TdnSocketConnection &connection, int grpId, int pid);
int SetNewDCParent(TdnSocketConnection &connection, int cardId, int grpId);

enum class PastedRows { Goods, Services };

// Moves the goods or services `ids` into group `grpId` in turn, with the
// progress window over them; stops at the first the server refuses and
// answers its words then (empty when it had none).
std::optional<QString> MoveRowsIntoGroup(TdnSocketConnection &connection, PastedRows rows, int grpId,
                                         const QList<int> &ids);
