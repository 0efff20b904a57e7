#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <optional>

// What the journals know of a linked document by its kind (DocKind): its
// name, its picture, the journal that shows it and the printed form it has.

// The journal a linked document opens in: the main window's section, the
// journal's class and the group type that tells its nodes apart.
struct LinkedDocJournal
{
    quint8 viewType = 0;
    QString className;
    int param = 0;

    bool operator==(const LinkedDocJournal &) const = default;
};

// The key of the kind's name in section fmWaybill; empty for a kind no journal shows.
QString LinkedDocNameKey(int docKind);
// The kind's name in the interface language; empty for an unknown kind.
QString LinkedDocName(int docKind);
QIcon LinkedDocIcon(int docKind);
// Nothing for a kind no journal shows.
std::optional<LinkedDocJournal> JournalOfLinkedDoc(int docKind);
// The printed form (TxRepKind); nothing for a kind that has none.
std::optional<int> PrintKindOfLinkedDoc(int docKind);
// The kinds of linked documents the journal of frame kind `frameKind` shows;
// empty: every kind.
QList<int> LinkKindsShownIn(int frameKind);
