#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// How the before and after data of an operation-log row are laid out: the
// values the table's trigger wrote, joined by ";", in places that depend on
// the kind of record.
enum class OperLogLayout { Goods, ShortNameAndName, PriceType, Document, TaxWaybill, Plain };

// The layout by the class name of the row's list frame (the record view).
OperLogLayout OperLogLayoutOfClass(const QString &className);
// The layout by the row's table id (the record history).
OperLogLayout OperLogLayoutOfTable(int tabid);

// The printed form (TxRepKind) of the document of a log row, by the class name
// of its list frame and its operation code; nothing for a row of a deleted
// document ("D") or of a record that is no printed document.
std::optional<int> LoggedDocumentPrintKind(const QString &className, const QString &opcode);

// The values of a data list in their places: an empty value keeps its place,
// so that no later value moves under another label.
QStringList OperLogValues(const QString &dataList);

// One line of a decoded data list: the language key of its label and its value.
struct OperLogLine
{
    QString labelKey;
    QString value;

    bool operator==(const OperLogLine &) const = default;
};

// A data list read in its layout: the lines to show and the values to show in
// bold (numbers and dates as shown, not as stored). `docDateText` is the text
// between the number and the date of a document; `currency` the base
// currency's short name. A value that should be a number but is not is shown
// as it was stored.
struct OperLogDecoded
{
    QList<OperLogLine> lines;
    QStringList boldValues;
};
OperLogDecoded DecodeOperLogData(OperLogLayout layout, const QString &dataList, const QString &docDateText,
                                 const QString &currency);
