/*
 * Reads a stored waybill by its id from the server's providers and turns the answer into plain
 * structures or ids, so a dialog need not handle the data sets itself. Each reader opens a data
 * set of its own that lives for that one call and takes the first row. A missing row becomes
 * nullopt or 0, and null columns become empty optionals, empty dates or a rate of 1.
 * AppendByFieldName stands apart: it copies rows between two data sets the caller holds.
 */
#include "documents/base/StoredDocument.h"

#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

namespace {

// wbillid is put in front of whatever the caller adds, so a link query sends wbillid first and
// doctype second.
std::unique_ptr<TdnClientDataSet> openOf(TdnSocketConnection &connection, const char *provider, int wbillid,
                                          ProviderParams more = {})
{
    more.prepend({QStringLiteral("wbillid"), wbillid});
    return OpenProvider(connection, QString::fromLatin1(provider), more);
}

std::optional<int> optionalId(const TField &field)
{
    return field.isNull() ? std::nullopt : std::optional<int>(field.asInteger());
}

// An empty answer gives 0, which callers take as no link, so the emptiness check must come before
// the field is read.
int firstId(TDataSet &rows, QStringView field)
{
    rows.first();
    return rows.isEmpty() ? 0 : rows.fieldByName(field)->asInteger();
}

} // namespace

std::optional<StoredWaybillHeader> ReadWaybillHeader(TdnSocketConnection &connection, int wbillid)
{
    const auto rows = openOf(connection, "pWaybill_Get", wbillid);
    if (rows->isEmpty())
        return std::nullopt;
    const auto field = [&](const char16_t *name) { return rows->fieldByName(name); };
    StoredWaybillHeader header;
    header.num = field(u"num")->asString();
    header.defnum = field(u"defnum")->asInteger();
    header.ondate = field(u"ondate")->asDateTime();
    header.kaid = field(u"kaid")->asInteger();
    // A null stays apart from a stored 0: the optional is empty for the first and holds 0 for the
    // second.
    header.personid = optionalId(*field(u"personid"));
    header.received = field(u"received")->asString();
    header.attnum = field(u"attnum")->asString();
    header.attdate = field(u"attdate")->isNull() ? QDate() : field(u"attdate")->asDateTime().date();
    header.reason = field(u"reason")->asString();
    header.entid = optionalId(*field(u"entid"));
    header.shipdocid = optionalId(*field(u"shipdocid"));
    header.notes = field(u"notes")->asString();
    header.currid = field(u"currid")->asInteger();
    // A null rate counts as 1, so a sum multiplied by it keeps its value.
    header.onvalue = field(u"onvalue")->isNull() ? 1 : field(u"onvalue")->asFloat();
    header.checked = field(u"checked")->asInteger() == 1;
    header.nds = field(u"nds")->asFloat();
    header.todate = field(u"todate")->isNull() ? QDateTime() : field(u"todate")->asDateTime();
    return header;
}

int LinkedWaybillOf(TdnSocketConnection &connection, int wbillid, int doctype)
{
    const auto rows = openOf(connection, "pDocsRel_WB_WB_Get", wbillid, {{QStringLiteral("doctype"), doctype}});
    return firstId(*rows, u"wbillid");
}

int LinkedContractOf(TdnSocketConnection &connection, int wbillid, int doctype)
{
    const auto rows = openOf(connection, "pDocsRel_WB_Contr_Get", wbillid, {{QStringLiteral("doctype"), doctype}});
    // The contract's id stands in rdocid, not in wbillid as for a linked waybill.
    return firstId(*rows, u"rdocid");
}

void AppendByFieldName(const TDataSet &source, TDataSet &target)
{
    // Names are matched once, before the rows are walked: the source side keeps a column index for
    // valueAt, the target side the field to write. Calculated target fields are left out, as their
    // values come from the target itself.
    QList<std::pair<int, TField *>> pairs;
    for (const TField *field : source.fields()) {
        if (TField *into = target.findField(field->fieldName()); into && !into->calculated())
            pairs.append({field->index(), into});
    }
    // Rows appended one after another are told to the bound controls once.
    const ControlsDisabled held(target);
    for (int row = 0; row < source.recordCount(); ++row) {
        target.append();
        for (const auto &[from, into] : pairs)
            into->setValue(source.valueAt(row, from));
        target.post();
    }
}

std::optional<WaybillPayment> ReadWaybillPayment(TdnSocketConnection &connection, int wbillid)
{
    // No row means no payment was stored, which nullopt keeps apart from a payment with a total of
    // 0.
    const auto rows = openOf(connection, "pWayBillPay_Get", wbillid);
    if (rows->isEmpty())
        return std::nullopt;
    const auto field = [&](const char16_t *name) { return rows->fieldByName(name); };
    return WaybillPayment{.paydocid = field(u"paydocid")->asInteger(),
                          .checked = field(u"checked")->asInteger() == 1,
                          .docnum = field(u"docnum")->asString(),
                          .ptypeid = field(u"ptypeid")->asInteger(),
                          .total = field(u"total")->asFloat(),
                          .mpersonid = optionalId(*field(u"mpersonid")),
                          .accid = optionalId(*field(u"accid")),
                          .cashid = optionalId(*field(u"cashid")),
                          .currid = field(u"currid")->asInteger(),
                          .ondate = field(u"ondate")->asDateTime()};
}
