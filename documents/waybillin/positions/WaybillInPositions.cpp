/*
 * Edits the positions of an incoming waybill and keeps the goods prices in step with the services
 * spread into them. Writing a position, deleting a selection and appending picked lines all end in
 * RecalcSvc(), which values the goods at fullprice, sums the marked services and rewrites each
 * goods price. The rows live in the document model's mdDet, and several methods act on its current
 * row, so a caller must stand on the right row first. Questions go through DocPrompts, and nothing
 * is moved or deleted before the answer is yes.
 */
#include "documents/waybillin/positions/WaybillInPositions.h"

#include "common/LangText.h"
#include "core/data/DataSetHelpers.h"
#include "core/session/GoodsPick.h"
#include "core/session/ProgressScope.h"
#include "documents/model/DocModel.h"
#include "documents/rules/DocPrompts.h"


namespace {

const QString SpreadField = QStringLiteral("svctoprice");
constexpr int UserFields = 5;

QString common(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key));
}

// Reads the current row, so callers test for an empty table first or run inside forEachPosition.
int postypeOf(const TDataSet &positions)
{
    return positions.fieldByName(u"postype")->asInteger();
}

} // namespace

WaybillInPositions::WaybillInPositions(DocModel &doc, DocPrompts &prompts) : m_doc(doc), m_prompts(prompts) {}

void WaybillInPositions::AddFields(DocModel &doc)
{
    doc.addPositionField(SpreadField, TFieldType::Integer);
    for (int number = 1; number <= UserFields; ++number)
        doc.addPositionField(QStringLiteral("uf%1").arg(number), TFieldType::Integer);
}

// A service's sums must be stored before the spread, which reads them. A goods row does not start
// a spread here; PositionWritten() does that.
void WaybillInPositions::UpdatePos()
{
    m_doc.UpdatePos();
    if (!m_doc.mdDet.isEmpty() && postypeOf(m_doc.mdDet) == ptService)
        RecalcSvc();
}

void WaybillInPositions::PositionWritten()
{
    UpdatePos();
    // A service row was already spread by UpdatePos() above, so only a goods row still needs it.
    if (!m_doc.mdDet.isEmpty() && postypeOf(m_doc.mdDet) == ptGoods)
        RecalcSvc();
}

// Reads rows by number, so the current row stays where it is. Goods of 10 at 10 and 6 at 50 give
// 400.
double WaybillInPositions::goodsValue() const
{
    const TMemoryDataSet &positions = m_doc.mdDet;
    const int postype = positions.fieldByName(u"postype")->index();
    const int fullprice = positions.fieldByName(u"fullprice")->index();
    const int amount = positions.fieldByName(u"amount")->index();
    double total = 0;
    for (int row = 0; row < positions.recordCount(); ++row) {
        if (positions.valueAt(row, postype).toInt() == ptGoods)
            total += positions.valueAt(row, fullprice).toDouble() * positions.valueAt(row, amount).toDouble();
    }
    return total;
}

void WaybillInPositions::RecalcSvc()
{
    TMemoryDataSet &positions = m_doc.mdDet;
    positions.checkBrowseMode();
    const double goodsTotal = goodsValue();
    // Without goods, or with goods worth 0, there is nothing to divide by, and the prices stay as
    // they are.
    if (goodsTotal == 0)
        return;
    // Sums sumcurr over the rows whose svctoprice is 1.
    spread(GetDSSummCurr(positions, QStringLiteral("sumcurr"), SpreadField, 1), goodsTotal);
}

// With services of 100 over goods of 400, a fullprice of 10 becomes 10 + 10 × 100 / 400 = 12.5. A
// services sum of 0 sets each price back to its fullprice.
void WaybillInPositions::spread(double servicesSum, double goodsTotal)
{
    TMemoryDataSet &positions = m_doc.mdDet;
    TField *price = positions.fieldByName(u"price");
    const TField *fullprice = positions.fieldByName(u"fullprice");
    m_doc.forEachPosition([&] {
        if (postypeOf(positions) != ptGoods)
            return;
        const double full = fullprice->asFloat();
        positions.edit();
        price->setAsFloat(full + full * servicesSum / goodsTotal);
        // This is the model's UpdatePos, not the one of this class: it renews the row's sums from
        // the new price without starting another spread.
        m_doc.UpdatePos();
    });
}

DocTotals WaybillInPositions::GetSummAll() const
{
    return m_doc.GetSummAll([this](int row) { return !IsSpreadIntoPrices(row); });
}

bool WaybillInPositions::IsSpreadIntoPrices(int row) const
{
    const TMemoryDataSet &positions = m_doc.mdDet;
    // An empty flag reads as 0, so such a row is counted.
    return positions.valueAt(row, positions.fieldByName(SpreadField)->index()).toInt() == 1;
}

bool WaybillInPositions::MoveToWarehouse(int wid, const QString &whname)
{
    TMemoryDataSet &positions = m_doc.mdDet;
    if (positions.isEmpty())
        return false;
    if (!m_prompts.askWarningYesNo(GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("WHChanged")).arg(whname)))
        return false;
    ProgressScope progress(common("Executing"), positions.recordCount());
    m_doc.forEachPosition([&] {
        progress.step(positions.fieldByName(u"matname")->asString());
        moveCurrentTo(wid, whname);
    });
    return true;
}

void WaybillInPositions::moveCurrentTo(int wid, const QString &whname)
{
    TMemoryDataSet &positions = m_doc.mdDet;
    positions.edit();
    positions.fieldByName(u"whname")->setAsString(whname);
    positions.fieldByName(u"wid")->setAsInteger(wid);
    positions.post();
}

bool WaybillInPositions::DeletePositions(const QList<int> &posids)
{
    if (posids.isEmpty())
        return false;
    const QString question =
        posids.size() == 1 ? common("DelConfirm") : common("DelConfirmEx").arg(posids.size());
    if (!m_prompts.askYesNo(question))
        return false;
    deleteUnlocked(posids);
    // A deleted service has to leave the goods prices, and fewer goods have to carry the remaining
    // services.
    RecalcSvc();
    return true;
}

void WaybillInPositions::deleteUnlocked(const QList<int> &posids)
{
    TMemoryDataSet &positions = m_doc.mdDet;
    positions.checkBrowseMode();
    const ControlsDisabled held(positions);
    // The field exists only in some documents; without it no row counts as locked.
    const TField *locked = positions.findField(u"locked");
    for (const int posid : posids) {
        // Rows are found by posid because each delete shifts the row numbers. A posid no longer
        // present is skipped.
        if (!positions.locate(QStringLiteral("posid"), {posid}))
            continue;
        if (!locked || locked->asInteger() != 1)
            positions.deleteRecord();
    }
}

void WaybillInPositions::FillMatsFromRef(const GoodsPickList &items, const RefPickTarget &target)
{
    TMemoryDataSet &positions = m_doc.mdDet;
    positions.checkBrowseMode();
    {
        const ControlsDisabled held(positions);
        const bool services = items.posType == ptService;
        for (const GoodsPickLine &line : items.lines) {
            // The id is asked for line by line, after the previous line was appended, so that the
            // lines get different ids.
            const DocPos pos{.posid = m_doc.NextPosID(),
                             .matid = line.matid,
                             .wid = target.wid,
                             .amount = line.amount,
                             .price = line.price,
                             .nds = target.nds,
                             .currid = target.currid,
                             .matname = line.name,
                             .msrname = line.msrname,
                             .artikul = line.artikul,
                             .whname = target.whname,
                             .currname = target.currname,
                             .onvalue = target.rate,
                             .postype = items.posType,
                             .norm = services ? 1.0 : 0.0,
                             .producer = line.producer,
                             .barcode = line.barcode,
                             .fullprice = line.price};
            positions.append();
            DocPosTable::write(positions, pos);
            // Only the line's own sums are renewed here; the spread waits until all lines are in
            // and then runs once.
            m_doc.UpdatePos();
        }
    }
    RecalcSvc();
}
