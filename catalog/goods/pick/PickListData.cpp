/*
 * Builds the in-memory pick list and carries GoodsPickLine values into and out of it. Fields other
 * than amount and price are read-only, so an append lifts that flag for one insert and sets it
 * again on leaving. CreatePickList has to run first, because the other functions look the fields
 * up by name.
 */
#include "catalog/goods/pick/PickListData.h"

#include "platform/data/TMemoryDataSet.h"

#include <QStringList>
#include <algorithm>

namespace {

const QStringList editableFields{QStringLiteral("amount"), QStringLiteral("price")};

// Lets the program write the fields the user may not edit while it lives.
class WritableFields
{
public:
    // Unlocks on construction and locks on destruction, so the fields are locked again even when
    // an exception ends the insert. The destructor locks without regard to the earlier state: an
    // inner instance would end the writing of an outer one.
    explicit WritableFields(TDataSet &dataSet) : m_dataSet(dataSet) { setReadOnly(false); }
    ~WritableFields() { setReadOnly(true); }
    // Not copyable, because a copy going out of scope would lock the fields while the original is
    // still in use.
    WritableFields(const WritableFields &) = delete;
    WritableFields &operator=(const WritableFields &) = delete;

private:
    void setReadOnly(bool readOnly)
    {
        for (TField *field : m_dataSet.fields()) {
            if (!editableFields.contains(field->fieldName()))
                field->setReadOnly(readOnly);
        }
    }

    TDataSet &m_dataSet;
};

int highestPosid(const TDataSet &mdMats)
{
    // An empty list gives 0, which makes 1 the first posid.
    int highest = 0;
    const int column = mdMats.fieldByName(u"posid")->index();
    for (int row = 0; row < mdMats.recordCount(); ++row)
        highest = std::max(highest, mdMats.valueAt(row, column).toInt());
    return highest;
}

} // namespace

void CreatePickList(TMemoryDataSet &mdMats)
{
    mdMats.close();
    // Earlier definitions are dropped first, so a repeated call does not add the same fields
    // twice.
    mdMats.setFieldDefs({});
    mdMats.addField(QStringLiteral("matid"), TFieldType::Integer);
    mdMats.addField(QStringLiteral("name"), TFieldType::String, 255);
    mdMats.addField(QStringLiteral("amount"), TFieldType::Float);
    mdMats.addField(QStringLiteral("price"), TFieldType::Float);
    mdMats.addField(QStringLiteral("artikul"), TFieldType::String, 255);
    mdMats.addField(QStringLiteral("mid"), TFieldType::Integer);
    mdMats.addField(QStringLiteral("msrname"), TFieldType::String, 5);
    mdMats.addField(QStringLiteral("producer"), TFieldType::String, 255);
    mdMats.addField(QStringLiteral("barcode"), TFieldType::String, 64);
    mdMats.addField(QStringLiteral("posid"), TFieldType::Integer);
    for (int spare = 1; spare <= 5; ++spare)
        mdMats.addField(QStringLiteral("CF%1").arg(spare), TFieldType::Integer);
    mdMats.createDataSet();
    // The flags are set once createDataSet has opened the table; the grid then lets the user type
    // only into the two editable fields.
    for (TField *field : mdMats.fields())
        field->setReadOnly(!editableFields.contains(field->fieldName()));
}

int AppendPickLine(TMemoryDataSet &mdMats, GoodsPickLine line)
{
    // Posids 1, 2 and 5 give 6. If 5 is removed first, the next is 3, so a posid is unique among
    // the present lines but may return after the highest was deleted. The line is a copy, so the
    // caller's posid is unchanged.
    line.posid = highestPosid(mdMats) + 1;
    // Has to outlive the assignments below, since most of them write fields that are otherwise
    // read-only.
    WritableFields writable(mdMats);
    mdMats.append();
    mdMats.fieldByName(u"posid")->setAsInteger(line.posid);
    mdMats.fieldByName(u"matid")->setAsInteger(line.matid);
    mdMats.fieldByName(u"mid")->setAsInteger(line.mid);
    mdMats.fieldByName(u"name")->setAsString(line.name);
    mdMats.fieldByName(u"amount")->setAsFloat(line.amount);
    mdMats.fieldByName(u"artikul")->setAsString(line.artikul);
    mdMats.fieldByName(u"msrname")->setAsString(line.msrname);
    mdMats.fieldByName(u"producer")->setAsString(line.producer);
    mdMats.fieldByName(u"barcode")->setAsString(line.barcode);
    mdMats.fieldByName(u"price")->setAsFloat(line.price);
    mdMats.post();
    return line.posid;
}

QList<GoodsPickLine> PickLines(const TDataSet &mdMats)
{
    QList<GoodsPickLine> lines;
    for (int row = 0; row < mdMats.recordCount(); ++row) {
        // While the reader lives, the fields answer for this row, which is how the helpers below
        // read a line without moving the cursor.
        const TDataSet::RowReader reader(mdMats, row);
        auto text = [&mdMats](QStringView name) { return mdMats.fieldByName(name)->asString(); };
        auto number = [&mdMats](QStringView name) { return mdMats.fieldByName(name)->asInteger(); };
        auto amount = [&mdMats](QStringView name) { return mdMats.fieldByName(name)->asFloat(); };
        // The values must follow the member order of GoodsPickLine. Amount and price have the same
        // type, so swapping them would compile and go unnoticed.
        lines.append({number(u"matid"), text(u"name"), amount(u"amount"), amount(u"price"), text(u"artikul"),
                      number(u"mid"), text(u"msrname"), text(u"producer"), text(u"barcode"), number(u"posid")});
    }
    return lines;
}
