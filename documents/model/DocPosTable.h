#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class TDataSet;
class TMemoryDataSet;

// One position of a document: a row of the positions table mdDet. Prices are
// in the document currency and include VAT; the sums are derived (UpdatePos).
// Optional ids are null in the table when they have no value.
struct DocPos
{
    int posid = 0;          // negative while the position is not stored yet
    int wbillid = 0;
    int matid = 0;          // goods or service
    int wid = 0;
    double amount = 0;
    double price = 0;
    double discount = 0;    // per cent
    double nds = 0;         // VAT rate, per cent; a row without one counts 0
    QDateTime ondate{};
    int currid = 0;
    std::optional<int> ptypeid{};
    int num = 0;
    QString matname{};
    QString msrname{};
    QString artikul{};
    QString whname{};
    QString currname{};
    double onvalue = 0;     // rate of the document currency
    int postype = 0;        // 0 goods, 1 service
    std::optional<int> personid{};
    double norm = 0;        // hours per unit of a normed service
    QString sn{};
    QString producer{};
    QString gtd{};
    QString certnum{};
    QDateTime certdate{};
    QString notes{};
    QString barcode{};
    double fullprice = 0;   // price before the discount
    std::optional<int> cardid{};
    QString holder{};
    QString cardnum{};
    double sumwonds = 0;
    double sumnds = 0;
    double sumwithnds = 0;
    double sumcurr = 0;
    double pricewithnds = 0;
    double pricewonds = 0;
    // Kept by the waybills.
    int bySN = 0;
    int realposid = 0;
    double taxsum = 0;
    std::optional<int> warrantyperiod{};
    std::optional<int> warrantyperiodtype{};
    std::optional<int> status{};
    int accposid = 0;

    bool operator==(const DocPos &) const = default;
};

enum DocPosType { ptGoods = 0, ptService = 1 };

// The structure of mdDet and the passage between its rows and DocPos values.
namespace DocPosTable {

// The stored fields of every document's positions, in their order; a document
// adds its own fields after them before the table opens.
void addFields(TMemoryDataSet &table);
// The calculated fields: `total` (the position's total for the discount
// cards) and `recno` (the row's number, from 1).
void addCalculatedFields(TDataSet &table);

// The current row of `table`.
DocPos read(const TDataSet &table);
// Writes `pos` into the current row of `table`, which must be in edit or
// insert state; fields the table lacks are skipped.
void write(TDataSet &table, const DocPos &pos);

// The names of a document's extra-tax fields: the rate ("Tax" + id) and the
// sum ("TaxRate" + id) of tax `taxid`.
QString taxRateField(int taxid);
QString taxSumField(int taxid);
// The id of the tax whose rate field is `fieldName`; empty for other fields.
std::optional<int> taxOfRateField(QStringView fieldName);

} // namespace DocPosTable
