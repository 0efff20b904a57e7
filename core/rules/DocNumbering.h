#pragma once

#include <QString>
#include <optional>

class TDataSet;
class TdnSocketConnection;

// Document numbers. Every kind of document that users create takes its
// running number from a number sequence in the database, which only the
// server's numbering procedures step, set and give back, under one lock: a
// number handed out is never handed out twice, and a give-back happens only
// while the number is still the last one. The client keeps no numbering state.
// Server errors reach the caller unchanged.

// The numbering kinds, one sequence each.
enum DocNumKind {
    dnkWaybillIn = 0,
    dnkWaybillOut = 1,
    dnkWaybillMove = 2,
    dnkPayDocIn = 3,
    dnkPayDocOut = 4,
    dnkTaxWaybill = 5,
    dnkAccountOut = 6,
    dnkWaybillRest = 7,
    dnkWriteOff = 8,
    dnkPayDocCharge = 9,
    dnkInventory = 10,
    dnkReturnOut = 11,
    dnkReturnIn = 12,
    dnkContractIn = 13,
    dnkContractOut = 14,
    dnkWarranty = 15,
    dnkInvoice = 16,
    dnkOrderIn = 17,
    dnkOrderOut = 18,
};

constexpr int DocNumKindCount = 19;

bool isDocNumKind(int kind);
// The settings may set every kind's counter but the contracts'.
bool isSettableDocNumKind(int kind);
// The document type (wtype) of an own enterprise's numbering row for the four
// kinds an enterprise may number itself; nothing for the others.
std::optional<int> entNumberingWType(int kind);

// Steps the kind's counter by `step` and answers its new value: 1 reserves the
// next number, 0 reads the last one handed out. A kind outside 0..18 throws
// std::invalid_argument without asking the server.
int GetDocNum(TdnSocketConnection &connection, int kind, int step);
// Sets the kind's counter, so that the next number reserved is value + 1.
// Kinds outside 0..18, and the contracts' (13, 14), throw std::invalid_argument
// without asking the server.
void SetDocNum(TdnSocketConnection &connection, int kind, int value);
// Steps the counter named `genName` and answers its new value. The server
// accepts only the kinds' counters and the own enterprises' (made on first
// use); a name that is not a plain identifier throws std::invalid_argument
// without asking it.
int Gen_ID(TdnSocketConnection &connection, const QString &genName, int step);

// The texts an own enterprise puts around the numbers of one document type,
// as the partner editor stored them.
struct EntNumbering
{
    QString prefix;
    QString suffix;
};
// The texts of the row of `rows` (wtype, autonum, preffix, suffix) by which
// the enterprise numbers `kind` itself; nothing when the kind is not numbered
// per enterprise, the row is missing or its autonum is not 1. The cursor moves.
std::optional<EntNumbering> findEntNumbering(TDataSet &rows, int kind);

// The number for a new document of own enterprise `entID`: from the
// enterprise's own counter when it numbers this kind itself (then genName
// becomes the counter's name, which the server chooses from the kind and the
// enterprise, and prefix and suffix the enterprise's), otherwise from the
// kind's counter, stepped once, with the three texts left as the caller set
// them.
int GetDocNumEx(TdnSocketConnection &connection, int kind, int step, int entID, QString &genName, QString &suffix,
                QString &prefix);

// Gives `number` back when a new document is cancelled, in one step on the
// server and only when it is still the last number taken from its counter,
// was handed out to this session and no stored document carries it:
// `genName` when GetDocNumEx gave one, else the kind's counter. Answers whether
// it was given back; otherwise the number stays used and a gap remains.
bool GiveBackDocNum(TdnSocketConnection &connection, int kind, const QString &genName, int number);

// Own enterprise `entID`'s counter of `kind` (1, 6, 16 or 18), stepped by
// `step` (0 reads it), made when missing: its name, which the server chooses
// from the kind and the enterprise, and its value.
struct EntCounter
{
    QString genName;
    int number = 0;
};
EntCounter StepEntDocNum(TdnSocketConnection &connection, int kind, int entID, int step);

// Sets own enterprise `entID`'s counter of `kind` (1, 6, 16 or 18), making it
// when missing, so that its next number is value + 1. Answers the counter's
// name, which the enterprise's numbering row stores.
QString SetEntDocNum(TdnSocketConnection &connection, int kind, int entID, int value);

// Where the largest stored default number of a document list is read.
struct DefNumSource
{
    QString provider;
    QString paramName;  // empty: the provider takes no parameter
    int paramValue = 0;
};
// Nothing for a document type the lists do not know.
std::optional<DefNumSource> defNumSource(int docType);
// The largest stored default number of the documents of `docType` plus 1; 1
// when there is none. An unknown type throws std::invalid_argument.
int GetNextDefNum(TdnSocketConnection &connection, int docType);

// A new temporary id for an unsaved position of `dataSet`: below every posid
// the rows hold, read as a magnitude, so -1 for no rows; 0 when the rows
// cannot be read. The cursor comes back and bound controls see nothing.
int dsNextPosID(TDataSet &dataSet);
