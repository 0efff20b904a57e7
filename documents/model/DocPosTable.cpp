/*
 * Ties the columns of a document's positions table to the members of DocPos through one list,
 * which creating the fields, reading a row and writing a row all run over. A column added to that
 * list therefore reaches all three at once. The calculated fields stand outside it, so a DocPos
 * carries neither of them. The extra-tax fields stand outside it too: their names are built from a
 * prefix and the tax id, and one function takes the id back out of a rate field's name.
 */
#include "documents/model/DocPosTable.h"

#include "documents/model/RowBinding.h"

namespace {

// The stored fields in their order, each with the member that holds it.
const FieldBinding<DocPos> DocPosTableFields[] = {
    {"posid", 0, &DocPos::posid},
    {"wbillid", 0, &DocPos::wbillid},
    {"matid", 0, &DocPos::matid},
    {"wid", 0, &DocPos::wid},
    {"amount", 0, &DocPos::amount},
    {"price", 0, &DocPos::price},
    {"discount", 0, &DocPos::discount},
    {"nds", 0, &DocPos::nds},
    {"ondate", 0, &DocPos::ondate},
    {"currid", 0, &DocPos::currid},
    {"ptypeid", 0, &DocPos::ptypeid},
    {"num", 0, &DocPos::num},
    {"matname", 255, &DocPos::matname},
    {"msrname", 10, &DocPos::msrname},
    {"artikul", 128, &DocPos::artikul},
    {"whname", 64, &DocPos::whname},
    {"currname", 15, &DocPos::currname},
    {"onvalue", 0, &DocPos::onvalue},
    {"postype", 0, &DocPos::postype},
    {"personid", 0, &DocPos::personid},
    {"norm", 0, &DocPos::norm},
    {"sn", 1024, &DocPos::sn},
    {"producer", 255, &DocPos::producer},
    {"gtd", 64, &DocPos::gtd},
    {"certnum", 64, &DocPos::certnum},
    {"certdate", 0, &DocPos::certdate},
    {"notes", 255, &DocPos::notes},
    {"barcode", 128, &DocPos::barcode},
    {"fullprice", 0, &DocPos::fullprice},
    {"cardid", 0, &DocPos::cardid},
    {"holder", 64, &DocPos::holder},
    {"cardnum", 24, &DocPos::cardnum},
    {"sumwonds", 0, &DocPos::sumwonds},
    {"sumnds", 0, &DocPos::sumnds},
    {"sumwithnds", 0, &DocPos::sumwithnds},
    {"sumcurr", 0, &DocPos::sumcurr},
    {"pricewithnds", 0, &DocPos::pricewithnds},
    {"pricewonds", 0, &DocPos::pricewonds},
    {"bySN", 0, &DocPos::bySN},
    {"realposid", 0, &DocPos::realposid},
    {"taxsum", 0, &DocPos::taxsum},
    {"warrantyperiod", 0, &DocPos::warrantyperiod},
    {"warrantyperiodtype", 0, &DocPos::warrantyperiodtype},
    {"status", 0, &DocPos::status},
    {"accposid", 0, &DocPos::accposid},
};

// The sum prefix itself begins with the rate prefix, so a test for the rate prefix alone also
// accepts sum fields.
const QString TaxRatePrefix = QStringLiteral("Tax");
const QString TaxSumPrefix = QStringLiteral("TaxRate");

} // namespace

namespace DocPosTable {

void addFields(TMemoryDataSet &table)
{
    RowBinding::addFields<DocPos>(table, DocPosTableFields);
}

void addCalculatedFields(TDataSet &table)
{
    table.addCalculatedField(QStringLiteral("total"), TFieldType::Float);
    table.addCalculatedField(QStringLiteral("recno"), TFieldType::Integer);
}

DocPos read(const TDataSet &table)
{
    return RowBinding::read<DocPos>(table, DocPosTableFields);
}

void write(TDataSet &table, const DocPos &pos)
{
    RowBinding::write<DocPos>(table, pos, DocPosTableFields);
}

QString taxRateField(int taxid)
{
    return TaxRatePrefix + QString::number(taxid);
}

QString taxSumField(int taxid)
{
    return TaxSumPrefix + QString::number(taxid);
}

std::optional<int> taxOfRateField(QStringView fieldName)
{
    // The comparison is case-sensitive, so the stored field taxsum fails the first test, while
    // TaxRate7 passes it and is turned away by the second.
    if (!fieldName.startsWith(TaxRatePrefix) || fieldName.startsWith(TaxSumPrefix))
        return std::nullopt;
    bool isNumber = false;
    // Tax12 gives 12; a name with nothing, or something other than a number, after the prefix
    // gives no id.
    const int taxid = fieldName.mid(TaxRatePrefix.size()).toInt(&isNumber);
    return isNumber ? std::optional<int>(taxid) : std::nullopt;
}

} // namespace DocPosTable
