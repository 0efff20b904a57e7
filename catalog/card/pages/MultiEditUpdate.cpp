/*
 * Turns a text of goods ids into numbers and sends one provider call that writes the chosen values
 * to all of them. The list from parseIds() goes to write(), which builds a flag and a value
 * parameter per field and adds the ids as a macro before executing.
 */
#include "catalog/card/pages/MultiEditUpdate.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "platform/data/TParams.h"

#include <stdexcept>

namespace MultiEditUpdate {

namespace {

// The provider's value parameter of each field; its flag is "set" + the name.
QString parameterOf(MultiEditField field)
{
    switch (field) {
    case MultiEditField::Producer: return QStringLiteral("producer");
    case MultiEditField::Country: return QStringLiteral("cid");
    case MultiEditField::Warehouse: return QStringLiteral("wid");
    case MultiEditField::DemandCat: return QStringLiteral("demandcat");
    case MultiEditField::Measure: return QStringLiteral("mid");
    case MultiEditField::Weight: return QStringLiteral("weight");
    case MultiEditField::Size: return QStringLiteral("msize");
    case MultiEditField::MinReserv: return QStringLiteral("minreserv");
    case MultiEditField::BarCode: return QStringLiteral("barcode");
    case MultiEditField::Group: return QStringLiteral("grpid");
    }
    return {};
}

// write() walks this list, not the enum: a field added to the enum but not here would not be sent,
// even when it is marked changed.
constexpr MultiEditField allFields[] = {
    MultiEditField::Producer, MultiEditField::Country,   MultiEditField::Warehouse, MultiEditField::DemandCat,
    MultiEditField::Measure,  MultiEditField::Weight,    MultiEditField::Size,      MultiEditField::MinReserv,
    MultiEditField::BarCode,  MultiEditField::Group,
};

QString idList(const QList<int> &ids)
{
    QStringList words;
    for (int id : ids)
        words.append(QString::number(id));
    return words.join(u',');
}

} // namespace

QList<int> parseIds(const QString &ids)
{
    QList<int> parsed;
    for (const QString &word : ids.split(u',', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        // Blanks around a number are accepted, but a word of blanks alone, as in "3, ,5", is not
        // skipped and throws, as does a number too large for int. Duplicates stay in the list.
        const int id = word.trimmed().toInt(&isNumber);
        if (!isNumber || id <= 0)
            throw std::invalid_argument("not a goods id: \"" + word.toStdString() + '"');
        parsed.append(id);
    }
    return parsed;
}

bool write(TdnSocketConnection &connection, const QList<int> &ids, const MultiEditChanges &changes)
{
    if (ids.isEmpty() || changes.isEmpty())
        return false;
    ProviderParams params;
    // Unchanged fields are sent too, and the flag tells them apart: with just Weight = 2.5
    // changed, setweight is 1 and weight 2.5, while setproducer is 0 and producer null. A null
    // with flag 1 can therefore still empty a column.
    for (MultiEditField field : allFields) {
        const bool changed = changes.contains(field);
        params.append({QStringLiteral("set") + parameterOf(field), changed ? 1 : 0});
        params.append({parameterOf(field), changed ? changes.value(field) : QVariant()});
    }
    std::unique_ptr<TdnClientDataSet> update =
        ProviderDataSet(connection, QStringLiteral("pMaterials_UpdMulti"), params);
    update->Macros().createParam(TFieldType::String, QStringLiteral("ids")).setValue(idList(ids));
    update->execute();
    return true;
}

} // namespace MultiEditUpdate
