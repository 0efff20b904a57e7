#pragma once

#include "core/rules/DocKinds.h"

#include <QDateTime>
#include <QString>
#include <optional>

class TdnSocketConnection;

// The row of waybilllist a document writes: every column any document kind
// fills, and the kind. A column left empty is stored as null.
struct WaybillHeader
{
    int wbillid = 0;             // 0: a new document, until its save takes the key
    DocKind kind = DocKind::WaybillIn;   // each document's values name their own
    QString num{};
    int defnum = 0;
    QDateTime ondate{};
    std::optional<int> kaid{};
    std::optional<int> entid{};
    std::optional<int> currid{};
    std::optional<double> onvalue{};      // the rate of the document currency
    std::optional<QString> attnum{};
    QDateTime attdate{};                  // none while invalid
    std::optional<QString> reason{};
    std::optional<QString> notes{};
    std::optional<int> personid{};
    std::optional<QString> received{};
    bool checked = false;                 // posted
    double summall = 0;                   // stored in whole cents
    std::optional<double> summincurr{};
    std::optional<double> nds{};
    std::optional<int> shipdocid{};       // the invoice or order an outgoing waybill ships
    QDateTime todate{};                   // a sales document's term; none while invalid

    bool operator==(const WaybillHeader &) const = default;
};

// A key shown, none unless positive.
inline std::optional<int> positiveOrNone(std::optional<int> key)
{
    return key && *key > 0 ? key : std::nullopt;
}

// Text typed, trimmed; none when it is blank.
inline std::optional<QString> textOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

// The one writer of waybilllist rows, inside the caller's client transaction
// and without waiting for the answer: `header` inserted as a new document of
// its kind (`isNew`) or stored over the document of its id, whose kind stays.
void SendWaybillHeader(TdnSocketConnection &connection, const WaybillHeader &header, bool isNew);
