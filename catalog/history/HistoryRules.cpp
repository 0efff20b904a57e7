/*
 * Turns document kinds, dates and reservation rows into the decisions the history lists need. The
 * kind functions are plain lookups that answer with "not counted", an empty optional or a default
 * object when a kind does not apply. BuildReservationGroups rewrites a memory table into a tree by
 * adding group rows with negative posid, and CalcReservationTotals skips such rows, so its sums do
 * not count a group on top of its positions. Both walk the table they are given and leave its
 * cursor moved, and the grouping also changes the sort order.
 */
#include "catalog/history/HistoryRules.h"

#include "core/data/DataSetHelpers.h"
#include "core/rules/Rounding.h"
#include "kit/search/dnPeriod.h"
#include "platform/data/TMemoryDataSet.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

// For a movement from warehouse 3 to 7, filter 3 gives Outgoing, filter 7 Incoming, and filter 5
// or none NotCounted. The source is tested first, so it decides if both ends are the filtered
// warehouse.
MoveDirection classifyMovement(int wtype, int filterWid, int fromWid, int toWid)
{
    switch (wtype) {
    case dkWaybillIn:
    case dkOpeningBalance:
    case dkReturnIn:
        return MoveDirection::Incoming;
    case dkWaybillOut:
    case dkWriteOff:
    case dkReturnOut:
        return MoveDirection::Outgoing;
    case dkMovement:
        if (filterWid < 1)
            return MoveDirection::NotCounted;
        if (fromWid == filterWid)
            return MoveDirection::Outgoing;
        return toWid == filterWid ? MoveDirection::Incoming : MoveDirection::NotCounted;
    default:
        return MoveDirection::NotCounted;
    }
}

// Asks classifyMovement with no warehouse, so a movement between warehouses comes back as
// NotCounted and, like kind 0, keeps both pairs enabled through the struct's defaults.
MoveFooterPairs enabledFooterPairs(int chosenKind)
{
    switch (classifyMovement(chosenKind, 0, 0, 0)) {
    case MoveDirection::Incoming:
        return {.incoming = true, .outgoing = false};
    case MoveDirection::Outgoing:
        return {.incoming = false, .outgoing = true};
    case MoveDirection::NotCounted:
        break;
    }
    return {};
}

namespace {

// A kind's picture: a coloured sheet with a sign of its direction; positions
// inside a document group get a lighter sheet.
QIcon kindPicture(const QColor &color, const QString &sign, bool light)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined contents, so the area outside the rounded sheet must be cleared
    // first.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(140));
    p.setBrush(light ? color.lighter(160) : color);
    // The half-pixel offsets centre the one-pixel outline on whole pixels, which keeps it sharp
    // under antialiasing.
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(light ? color.darker(180) : Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

} // namespace

QIcon docKindIcon(int wtype, bool inGroup)
{
    struct Look
    {
        QColor color;
        QString sign;
    };
    // Built once, on the first call. A kind without an entry, such as dkSupplierOrder, gets a null
    // icon.
    static const QHash<int, Look> looks{
        {dkWaybillIn, {QColor(40, 140, 60), QStringLiteral("+")}},
        {dkWaybillOut, {QColor(190, 60, 50), QStringLiteral("-")}},
        {dkInvoice, {QColor(70, 110, 190), QStringLiteral("$")}},
        {dkMovement, {QColor(200, 140, 30), QStringLiteral(">")}},
        {dkOpeningBalance, {QColor(60, 130, 140), QStringLiteral("=")}},
        {dkWriteOff, {QColor(120, 60, 60), QStringLiteral("x")}},
        {dkReturnIn, {QColor(90, 150, 90), QStringLiteral("<")}},
        {dkReturnOut, {QColor(150, 90, 90), QStringLiteral("<")}},
        {dkCustomerOrder, {QColor(130, 80, 170), QStringLiteral("o")}},
        {dkTempReservation, {QColor(150, 150, 150), QStringLiteral("?")}},
    };
    const auto look = looks.constFind(wtype);
    if (look == looks.constEnd())
        return {};
    return kindPicture(look->color, look->sign, inGroup);
}

namespace {

// A kind whose documents move goods in or out of a warehouse; nothing for another number.
const DocKindInfo *movingKind(int wtype)
{
    const DocKindInfo *kind = FindDocKind(wtype);
    if (!kind)
        return nullptr;
    // A known kind with another stock effect ends up the same as an unknown number, so callers
    // need only one null test.
    switch (kind->stock) {
    case StockEffect::Arrival:
    case StockEffect::Issue:
    case StockEffect::Movement:
        return kind;
    default:
        return nullptr;
    }
}

} // namespace

// An incoming waybill has no form to offer while prices are hidden; the other moving kinds ignore
// showPrices.
std::optional<int> movementReportKind(int wtype, bool showPrices)
{
    if (!movingKind(wtype) || (wtype == dkWaybillIn && !showPrices))
        return std::nullopt;
    return WaybillPrintKind(wtype);
}

// The documents whose reservations print: those whose lines reserve goods
// until they are posted or shipped.
std::optional<int> reservationReportKind(int wtype)
{
    switch (wtype) {
    case dkWriteOff:
    case dkWaybillOut:
    case dkInvoice:
    case dkMovement:
        return WaybillPrintKind(wtype);
    // Temporary reservations land here too, as they have no document to print.
    default:
        return std::nullopt;
    }
}

// A default JournalTarget, with view type 0 and an empty class name, is the answer for a kind that
// does not move goods.
JournalTarget journalOf(int wtype)
{
    const DocKindInfo *kind = movingKind(wtype);
    if (!kind)
        return {};
    return {quint8(kind->section), QString::fromLatin1(kind->journalClass)};
}

namespace {

bool isSetFrom(const QDateTime &date)
{
    return date.isValid() && date > TdnPeriod::smallestDate();
}

// The upper limit is compared by day, so a time of day on the largest date cannot make an open
// period look set.
bool isSetTo(const QDateTime &date)
{
    return date.isValid() && date.date() < TdnPeriod::largestDate().date() && date > TdnPeriod::smallestDate();
}

} // namespace

QDateTime periodFromBound(const QDateTime &fromDate)
{
    return isSetFrom(fromDate) ? fromDate : TdnPeriod::smallestDate();
}

// A to-date of 10:00 is widened to the end of that day, so documents from the afternoon still fall
// inside. The from-date keeps its time as given.
QDateTime periodToBound(const QDateTime &toDate)
{
    return isSetTo(toDate) ? DayEnd(toDate.date()) : TdnPeriod::largestDate();
}

// Uses the same tests as the two bounds, so a date prints as blank exactly when the query treats
// it as open.
QString printedDate(const QDateTime &date, bool isFrom)
{
    const bool isSet = isFrom ? isSetFrom(date) : isSetTo(date);
    return isSet ? date.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("__________");
}

namespace {

// A row of the walk: where it is and what grouping needs of it.
struct WalkedRow
{
    TBookmark place;
    int posid;
    int wbillid;
    double amount;
};

// The fields a group row takes from the row that opens it.
const char *const GroupCopiedFields[] = {"wtype", "wbillid", "ondate", "num", "name",
                                         "price", "pricein", "onvalue", "shortname"};

QList<WalkedRow> rowsByDocument(TMemoryDataSet &rows)
{
    // Sorting brings the rows of one document together, which BuildReservationGroups relies on
    // when it compares each row with the one before.
    rows.setIndexFieldNames(QStringLiteral("wbillid;posid"));
    QList<WalkedRow> walked;
    int rowid = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        rows.edit();
        rows.fieldByName(u"rowid")->setValue(++rowid);
        // Without a parent the row is top-level until setParent says otherwise. Neither field
        // written here belongs to the index, so posting does not move the row during the walk.
        rows.fieldByName(u"pid")->clear();
        rows.post();
        const int posid = rows.fieldByName(u"posid")->asInteger();
        if (posid > 0)
            walked.append({rows.bookmark(), posid, rows.fieldByName(u"wbillid")->asInteger(),
                           rows.fieldByName(u"amount")->asFloat()});
    }
    return walked;
}

// The pid stored here is the group's id, which appendGroup also writes to the group row's rowid;
// that match links the tree.
void setParent(TMemoryDataSet &rows, const TBookmark &place, int pid)
{
    rows.gotoBookmark(place);
    rows.edit();
    rows.fieldByName(u"pid")->setValue(pid);
    rows.post();
}

void appendGroup(TMemoryDataSet &rows, const TBookmark &opener, int groupId, double amount)
{
    rows.gotoBookmark(opener);
    // The values are taken before append, which leaves the opener for a new row.
    QList<std::pair<const char *, QVariant>> copied;
    for (const char *field : GroupCopiedFields)
        copied.append({field, rows.fieldByName(QString::fromLatin1(field))->value()});
    rows.append();
    for (const auto &[field, value] : copied)
        rows.fieldByName(QString::fromLatin1(field))->setValue(value);
    for (const char16_t *key : {u"posid", u"pid", u"rowid"})
        rows.fieldByName(key)->setValue(groupId);
    rows.fieldByName(u"amount")->setValue(amount);
    rows.post();
}

} // namespace

// Take rows of documents 10, 10 and 12 with amounts 5, 3 and 4, and a largest absolute posid of
// 40. The second row opens group -42 with amount 5, both rows get it as parent, and the sum
// becomes 8. Document 12 closes the group, and its own single row stays top-level.
void BuildReservationGroups(TMemoryDataSet &rows)
{
    const QList<WalkedRow> walked = rowsByDocument(rows);
    // Starting below the negated maximum keeps group ids clear of every posid, and being negative
    // they cannot meet a rowid counted from 1.
    int nextGroupId = -GetMaxAbs(rows, QStringLiteral("posid")) - 2;
    struct OpenGroup
    {
        int id;
        TBookmark opener;
        double amount;
    };
    std::optional<OpenGroup> group;
    const auto closeGroup = [&] {
        if (group)
            appendGroup(rows, group->opener, group->id, group->amount);
        group.reset();
    };
    for (qsizetype i = 0; i < walked.size(); ++i) {
        const WalkedRow &row = walked[i];
        // The test for the first row also guards the look back at walked[i - 1].
        if (i == 0 || row.wbillid != walked[i - 1].wbillid) {
            closeGroup();
            continue;
        }
        if (!group) {
            // A group opens only at a document's second row, so the first one is added afterwards,
            // with its amount and its parent. The group's copied fields come from this second row.
            group = OpenGroup{nextGroupId--, row.place, walked[i - 1].amount};
            setParent(rows, walked[i - 1].place, group->id);
        }
        setParent(rows, row.place, group->id);
        group->amount += row.amount;
    }
    // No further row follows the last document, so its group is closed here.
    closeGroup();
}

// With rate 2, price 9 and pricein 1.5, an outgoing waybill gives 3 and a write-off 18, before
// rounding. A missing rate makes the result 0.
double reservationBasePrice(int wtype, const QVariant &price, const QVariant &priceIn, const QVariant &rate)
{
    const bool atPurchasePrice = wtype == dkWaybillOut || wtype == dkInvoice;
    const double shown = VarToFloatDef(atPurchasePrice ? priceIn : price);
    return RoundToDigits(PriceDecimals, VarToFloatDef(rate) * shown);
}

ReservationTotals CalcReservationTotals(TDataSet &rows, int amountDigits)
{
    ReservationTotals totals;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (rows.fieldByName(u"posid")->asInteger() <= 0)
            continue;
        const double amount = rows.fieldByName(u"amount")->asFloat();
        const double price =
            reservationBasePrice(rows.fieldByName(u"wtype")->asInteger(), rows.fieldByName(u"price")->value(),
                                 rows.fieldByName(u"pricein")->value(), rows.fieldByName(u"onvalue")->value());
        totals.amount += amount;
        // Each row's value is rounded before it is added, so the total is the sum of rounded row
        // values; the rounding after the loop only removes floating-point residue.
        totals.value += RoundToDigits(-2, amount * price);
    }
    totals.amount = RoundToDigits(amountDigits, totals.amount);
    totals.value = RoundToDigits(-2, totals.value);
    return totals;
}
