#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <utility>

class DocModel;
class TDataSet;
class TdnSocketConnection;

// A further tax of the reference book (pTaxes_List), as a document window
// lists it once when it opens.
struct TaxOfBook
{
    int taxid = 0;
    QString name{};
    bool operator==(const TaxOfBook &) const = default;
};

// One further tax of a position: its rate in per cent and its amount on the
// position's net sum in the base currency, rounded to cents.
struct LineTax
{
    double rate = 0;
    double amount = 0;
    bool operator==(const LineTax &) const = default;
};

// The further taxes of one position, by tax id.
using LineTaxes = QMap<int, LineTax>;

// The tax ids and rates of `taxes`, as a save writes them (pWaybillDetTaxes_Ins).
QList<std::pair<int, double>> TaxRatesOf(const LineTaxes &taxes);

// The taxes of the reference book, in its order.
QList<TaxOfBook> ReadTaxBook(TdnSocketConnection &connection);

// The rates of further taxes of a document's lines: line id, then tax id to per cent.
using LineTaxRates = QMap<int, QMap<int, double>>;

// Gives each goods line of `rates` those rates, its tax amounts computed
// afresh from the line as it stands. Lines the document does not show,
// services and taxes the document has no fields for are passed over.
void ApplyLineTaxRates(DocModel &doc, const LineTaxRates &rates);

// The stored rates of the further taxes of document `wbillid`
// (pWaybillDet_GetTaxes) into its goods positions, their amounts computed
// afresh from each position as it stands. Rates of a position the document
// no longer shows, of a service or of a tax the document has no fields for
// are passed over.
void LoadLineTaxes(TdnSocketConnection &connection, DocModel &doc, int wbillid);

// A journal's detail row (fields "Tax" + id and "TaxRate" + id of the taxes
// the journal lists): the rates its text `tax` lists ("id,rate;id,rate", read
// by ParseTaxEntries). A tax the row has no fields for is passed over.
void ShowJournalTaxRates(TDataSet &row);
// Then, on the row's net sum `net`, the amounts of taxes `taxIds` it has a rate for.
void ShowJournalTaxAmounts(TDataSet &row, const QList<int> &taxIds, double net);
