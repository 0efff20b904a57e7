/*
 * Moves the rates of further taxes from the server into the document model and from a journal's
 * text into its row. Loading gathers the stored rates by line and then by tax, and applies them to
 * the goods lines through the model, which computes the amounts. A journal row must get its rates
 * first and its amounts after, since the amounts are computed from the rate fields already set.
 */
#include "documents/model/LineTaxes.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "documents/model/DocModel.h"
#include "documents/rules/PosSums.h"
#include "documents/rules/TaxEntries.h"

QList<std::pair<int, double>> TaxRatesOf(const LineTaxes &taxes)
{
    QList<std::pair<int, double>> rates;
    for (auto tax = taxes.cbegin(); tax != taxes.cend(); ++tax)
        rates.append({tax.key(), tax.value().rate});
    return rates;
}

QList<TaxOfBook> ReadTaxBook(TdnSocketConnection &connection)
{
    QList<TaxOfBook> book;
    const auto taxes = OpenProvider(connection, QStringLiteral("pTaxes_List"));
    for (taxes->first(); !taxes->eof(); taxes->next())
        book.append({taxes->fieldByName(u"taxid")->asInteger(), taxes->fieldByName(u"name")->asString()});
    return book;
}

void ApplyLineTaxRates(DocModel &doc, const LineTaxRates &rates)
{
    if (rates.isEmpty())
        return;
    TDataSet &lines = doc.mdDet;
    doc.forEachPosition([&] {
        const int posid = lines.fieldByName(u"posid")->asInteger();
        // Lines without an entry must be skipped: value() would give them an empty map, and
        // setLineTaxRates would then strip their taxes.
        if (lines.fieldByName(u"postype")->asInteger() == ptGoods && rates.contains(posid))
            doc.setLineTaxRates(rates.value(posid));
    });
}

void LoadLineTaxes(TdnSocketConnection &connection, DocModel &doc, int wbillid)
{
    LineTaxRates rates;
    const auto stored =
        OpenProvider(connection, QStringLiteral("pWaybillDet_GetTaxes"), {{QStringLiteral("wbillid"), wbillid}});
    // The first tax of a line creates its inner map; a repeated tax id overwrites the earlier
    // rate.
    for (stored->first(); !stored->eof(); stored->next())
        rates[stored->fieldByName(u"posid")->asInteger()].insert(stored->fieldByName(u"taxid")->asInteger(),
                                                                 stored->fieldByName(u"onvalue")->asFloat());
    ApplyLineTaxRates(doc, rates);
}

void ShowJournalTaxRates(TDataSet &row)
{
    for (const TaxEntry &tax : ParseTaxEntries(row.fieldByName(u"tax")->asString())) {
        if (TField *rate = row.findField(DocPosTable::taxRateField(tax.taxid)))
            rate->setAsFloat(tax.rate);
    }
}

void ShowJournalTaxAmounts(TDataSet &row, const QList<int> &taxIds, double net)
{
    for (const int taxid : taxIds) {
        const TField *rate = row.findField(DocPosTable::taxRateField(taxid));
        TField *amount = row.findField(DocPosTable::taxSumField(taxid));
        // A null rate leaves the amount untouched, while 5 per cent on a net sum of 200 gives 10.
        if (rate && amount && !rate->isNull())
            amount->setAsFloat(LineTaxAmount(rate->asFloat(), net));
    }
}
