/*
 * Keeps picked goods as records of an in-memory data set owned elsewhere. Fields the user may not
 * type into are read-only, so the methods that write fields hold an Unlocked guard while they
 * work. Changes find their record by posid, rewrite it between edit and post, and refresh the
 * stored names of price type and warehouse before posting. The row sum is not stored but worked
 * out by a handler that create() installs, so create() must come before the first row.
 */
#include "catalog/stock/pick/PickList.h"

#include "core/rules/Rounding.h"
#include "platform/data/TField.h"
#include "platform/data/TMemoryDataSet.h"

namespace {

// NDSCalc mode in which the price includes VAT.
constexpr int PriceWithVAT = 1;

// An absent or closed list, or a null key, gives a null value, so a row can be written before the
// price types or warehouses are loaded; its name then stays empty.
QVariant nameOf(const TDataSet *names, const QString &keyField, const QVariant &key, const QString &nameField)
{
    if (!names || !names->isActive() || key.isNull())
        return {};
    return names->lookup(keyField, {key}, nameField);
}

} // namespace

PickList::PickList(TMemoryDataSet &mdMats, const TDataSet *priceTypes, const TDataSet *warehouses)
    : m_mdMats(mdMats), m_priceTypes(priceTypes), m_warehouses(warehouses)
{
}

void PickList::create()
{
    // Closed first, because fields are added and the data set is created anew below. The handler
    // captures this object, so the data set must not calculate rows after the PickList is gone.
    m_mdMats.close();
    defineFields();
    m_mdMats.onCalcFields = [this](TDataSet &row) { calculateFields(row); };
    m_mdMats.createDataSet();
}

// The fields a list made elsewhere lacks; those it has stay.
void PickList::defineFields()
{
    const auto stored = [this](const char *name, TFieldType type, int size = 0) {
        if (!m_mdMats.findField(QString::fromLatin1(name)))
            m_mdMats.addField(QLatin1StringView(name), type, size);
    };
    const auto calculated = [this](const char *name, TFieldType type, int size = 0) {
        if (!m_mdMats.findField(QString::fromLatin1(name)))
            m_mdMats.addCalculatedField(QLatin1StringView(name), type, size);
    };
    stored("matid", TFieldType::Integer);
    stored("name", TFieldType::String, 255);
    stored("amount", TFieldType::Float);
    stored("price", TFieldType::Float);
    stored("artikul", TFieldType::String, 255);
    stored("mid", TFieldType::Integer);
    stored("msrname", TFieldType::String, 5);
    stored("producer", TFieldType::String, 255);
    stored("barcode", TFieldType::String, 64);
    stored("posid", TFieldType::Integer);
    stored("ptypeid", TFieldType::Integer);
    stored("discount", TFieldType::Float);
    stored("wid", TFieldType::Integer);
    stored("fullprice", TFieldType::Float);
    stored("nds", TFieldType::Float);
    stored("ptypename", TFieldType::String, 64);
    stored("whname", TFieldType::String, 64);
    calculated("summ", TFieldType::Float);
}

void PickList::setTypedFields(const QStringList &names)
{
    m_typedFields = names;
    lockUntypedFields(true);
}

// Without a list of typed fields nothing is touched in either direction, so the read-only flags
// stay as they were. Field names are compared without regard to case.
void PickList::lockUntypedFields(bool locked)
{
    if (m_typedFields.isEmpty())
        return;
    for (TField *field : m_mdMats.fields())
        field->setReadOnly(locked && !m_typedFields.contains(field->fieldName(), Qt::CaseInsensitive));
}

PickList::Unlocked::Unlocked(PickList &list) : m_list(list)
{
    m_list.lockUntypedFields(false);
}

// Locks again on every way out, early returns and exceptions included. Guards do not nest: the end
// of an inner one would lock the fields while the outer one is still writing.
PickList::Unlocked::~Unlocked()
{
    m_list.lockUntypedFields(true);
}

int PickList::append(const Row &row)
{
    const Unlocked writable(*this);
    // Taken before the new record is opened, so that the maximum is read from the finished rows
    // alone.
    const int posid = nextPosID();
    m_mdMats.append();
    m_mdMats.fieldByName(u"posid")->setAsInteger(posid);
    m_mdMats.fieldByName(u"matid")->setAsInteger(row.matid);
    m_mdMats.fieldByName(u"ptypeid")->setAsInteger(row.ptypeid);
    m_mdMats.fieldByName(u"name")->setValue(row.name);
    m_mdMats.fieldByName(u"amount")->setAsFloat(row.amount);
    m_mdMats.fieldByName(u"artikul")->setValue(row.artikul);
    // Cut to the five characters the msrname field is defined with.
    m_mdMats.fieldByName(u"msrname")->setValue(row.msrname.left(5));
    m_mdMats.fieldByName(u"producer")->setValue(row.producer);
    m_mdMats.fieldByName(u"barcode")->setValue(row.barcode);
    m_mdMats.fieldByName(u"wid")->setAsInteger(row.wid);
    m_mdMats.fieldByName(u"price")->setAsFloat(row.price);
    m_mdMats.fieldByName(u"fullprice")->setAsFloat(row.fullprice);
    m_mdMats.fieldByName(u"discount")->setAsFloat(row.discount);
    m_mdMats.fieldByName(u"nds")->setAsFloat(row.nds);
    nameCurrentRow();
    m_mdMats.post();
    return posid;
}

// Each record is looked up afresh by posid, so deletions before it do not matter; a posid no
// longer on the list is skipped. The cursor is left wherever the last deletion puts it.
void PickList::remove(const QList<int> &posids)
{
    for (int posid : posids) {
        if (m_mdMats.locate(QStringLiteral("posid"), {posid}))
            m_mdMats.deleteRecord();
    }
}

// An unknown posid changes nothing. Otherwise the row becomes the current one, and callers that
// need the former row must go back to it themselves, as must those of setWarehouse.
void PickList::setPrice(int posid, int ptypeid, double price)
{
    const Unlocked writable(*this);
    if (!m_mdMats.locate(QStringLiteral("posid"), {posid}))
        return;
    m_mdMats.edit();
    m_mdMats.fieldByName(u"ptypeid")->setAsInteger(ptypeid);
    m_mdMats.fieldByName(u"price")->setAsFloat(price);
    nameCurrentRow();
    m_mdMats.post();
}

void PickList::setWarehouse(int posid, int wid)
{
    const Unlocked writable(*this);
    if (!m_mdMats.locate(QStringLiteral("posid"), {posid}))
        return;
    m_mdMats.edit();
    m_mdMats.fieldByName(u"wid")->setAsInteger(wid);
    nameCurrentRow();
    m_mdMats.post();
}

// The names of the row's price type and warehouse are kept with the row, so
// that the grid can offer them for choosing.
void PickList::nameCurrentRow()
{
    // Reads the keys from the current record, so ptypeid and wid must be set before this call and
    // the record must still be open for writing.
    m_mdMats.fieldByName(u"ptypename")
        ->setValue(nameOf(m_priceTypes, QStringLiteral("ptypeid"), m_mdMats.fieldByName(u"ptypeid")->value(),
                          QStringLiteral("name")));
    m_mdMats.fieldByName(u"whname")
        ->setValue(nameOf(m_warehouses, QStringLiteral("wid"), m_mdMats.fieldByName(u"wid")->value(),
                          QStringLiteral("name")));
}

// One above the highest running number: a count would give a deleted row's
// successor's number again.
int PickList::nextPosID() const
{
    // An empty list starts at 1; posids 1, 2 and 5 are followed by 6.
    const QVariant highest = m_mdMats.isEmpty() ? QVariant() : m_mdMats.max(u"posid");
    return highest.isNull() ? 1 : highest.toInt() + 1;
}

void PickList::calculateFields(TDataSet &row) const
{
    row.fieldByName(u"summ")->setAsFloat(PickRowSum(row.fieldByName(u"amount")->asFloat(),
                                                     row.fieldByName(u"fullprice")->asFloat(),
                                                     row.fieldByName(u"nds")->asFloat()));
}

// NDSCalc fills the net sum and the tax; rounding is applied once, to their total, not to the two
// parts.
double PickRowSum(double amount, double fullprice, double nds)
{
    double sum = 0;
    double tax = 0;
    NDSCalc(PriceWithVAT, sum, tax, amount, fullprice, nds);
    return RoundToDigits(-2, sum + tax);
}
