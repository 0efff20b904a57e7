#pragma once

#include "documents/rules/DocTotals.h"

#include <QList>
#include <QString>

class DocModel;
class DocPrompts;
struct GoodsPickList;

// What the positions chosen in a pick list take from the incoming waybill's
// header: its warehouse, its currency and rate, its VAT rate.
struct RefPickTarget
{
    int wid = 0;
    QString whname;
    int currid = 0;
    QString currname;  // short name of the document currency
    double rate = 1;
    double nds = 0;  // the document's VAT rate when the own enterprise pays VAT, else 0
};

// The positions of an incoming waybill in its document model: services whose
// cost is spread over the goods prices (`svctoprice` 1), totals that leave
// those services out, every position moved to another warehouse, a selection
// deleted, and the goods and services chosen in the pick lists appended.
//
// A goods row's `fullprice` is its purchase price as entered and its `price`
// that plus the row's share of the spread services. The share is always taken
// anew from `fullprice`, so that spreading again never adds it twice.
class WaybillInPositions
{
public:
    WaybillInPositions(DocModel &doc, DocPrompts &prompts);

    // Gives the positions the incoming waybill's own fields, `svctoprice` and
    // `uf1` to `uf5`, while they are still empty.
    static void AddFields(DocModel &doc);

    // The sums of the current position, posted; a service row is spread anew.
    void UpdatePos();
    // A position editor wrote the current row: its sums, and every goods
    // price takes its share anew.
    void PositionWritten();
    // Each goods price := fullprice + fullprice × (the spread services' sum in
    // the document currency) / (the goods' value at full prices). Without goods
    // nothing changes; without spread services each price is its fullprice.
    void RecalcSvc();
    // The footer totals, the spread services left out (their cost sits in the
    // goods prices). CalcError tells that a position's amount or price cannot
    // be read: the save refuses such a document.
    DocTotals GetSummAll() const;
    // Whether the cost of position row `row` (from 0) is spread into the goods
    // prices: its sums are neither counted nor shown.
    bool IsSpreadIntoPrices(int row) const;

    // When there are positions and the user agrees, every position goes to
    // warehouse `wid`; true when they went. Otherwise they keep their own.
    bool MoveToWarehouse(int wid, const QString &whname);
    // Deletes the positions `posids` when the user agrees, except the rows a
    // derived document locked (`locked` 1), and spreads the services anew;
    // true when the user agreed. Nothing is asked for no position.
    bool DeletePositions(const QList<int> &posids);
    // Appends the lines chosen in the goods or services pick list, priced in
    // the document currency, and spreads the services anew.
    void FillMatsFromRef(const GoodsPickList &items, const RefPickTarget &target);

private:
    double goodsValue() const;
    void spread(double servicesSum, double goodsTotal);
    void moveCurrentTo(int wid, const QString &whname);
    void deleteUnlocked(const QList<int> &posids);

    DocModel &m_doc;
    DocPrompts &m_prompts;
};
