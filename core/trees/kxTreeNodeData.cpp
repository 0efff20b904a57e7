/*
 * Keeps one typed value of a tree node in memory and carries it between the server's value rows
 * and a text snapshot. Load() takes the next fitting row from a dataset that sibling values go on
 * reading, while the typed setters end in setTyped(), which marks the change. Save() asks
 * isSavable() and lets the tree run saveValue(), which removes or stores the value. Both server
 * writes first take a snapshot, from which LoadFromStrings() can restore the earlier state. The
 * node needs its own id beforehand, because loading and storing send it. Load and save errors are
 * recorded and shown; the getters throw.
 */
#include "core/trees/kxTreeNodeData.h"

#include "core/data/dnClientDataSet.h"
#include "core/trees/kxTree.h"

#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// Load() both opens this provider and compares against it to see whether the shared dataset is
// already open on the values, so the two uses must stay the same name.
const QString ValuesProvider = QStringLiteral("pCT_Data_Get");

// The value tables' names, as the delete provider's macro takes them.
QString tableOf(CTDataType type)
{
    // Only the four storable types have a table; ctNone and ctBlob end in the throw. A deletion
    // does not arrive here with ctNone, because isSavable() demands a type first.
    switch (type) {
    case ctInt:
        return QStringLiteral("ctInt");
    case ctNumeric:
        return QStringLiteral("ctNumeric");
    case ctDouble:
        return QStringLiteral("ctDouble");
    case ctText:
        return QStringLiteral("ctText");
    default:
        throw std::logic_error("a value of this type has no table");
    }
}

QVariant valueOfRow(const TDataSet &row, CTDataType type)
{
    // Each type has a value column of its own in the row. The last branch takes everything else as
    // text, which holds because takeRow() has already refused types outside ctInt to ctText.
    const char16_t *column = type == ctInt       ? u"fint"
                             : type == ctNumeric ? u"fnum"
                             : type == ctDouble  ? u"fdbl"
                                                 : u"ftxt";
    const TField *field = row.fieldByName(column);
    // A null column becomes a null QVariant, not 0 or empty text. With a type set, the getters
    // then report a conversion error instead of inventing a value.
    if (field->isNull())
        return {};
    switch (type) {
    case ctInt:
        return field->asInteger();
    case ctNumeric:
    case ctDouble:
        return field->asFloat();
    default:
        return field->asString();
    }
}

// Numbers keep every digit, so that a snapshot reads back the same value.
QString textOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    // 17 significant digits are enough to read back the identical double. The price is visible in
    // getTxt() too: 0.1 comes out as 0.10000000000000001.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

// Answers nullopt when a number does not parse, and the caller then keeps the value it has. A type
// without a value answers a null QVariant instead, which does replace the held one.
std::optional<QVariant> valueOfText(CTDataType type, const QString &text)
{
    bool ok = true;
    switch (type) {
    case ctInt: {
        const int number = text.toInt(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case ctNumeric:
    case ctDouble: {
        const double number = text.toDouble(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case ctText:
        return QVariant(text);
    default:
        return QVariant();
    }
}

} // namespace

TkxTreeNodeData::TkxTreeNodeData(TkxTreeNode *node, int ownerID)
    : TMetaClass(node)
{
    // The qualified call names this class's own Clear(), which is what a virtual call inside a
    // constructor would reach anyway. It must come before the owner is set, since it resets the
    // owner to -1.
    TkxTreeNodeData::Clear();
    // Assigned directly and not through setOwnerID(), so a fresh value does not count as modified.
    m_ownerID = ownerID;
}

QString TkxTreeNodeData::ClassName() const
{
    return QStringLiteral("TkxTreeNodeData");
}

void TkxTreeNodeData::Clear()
{
    TMetaClass::Clear();
    m_cid = -1;
    m_dataType = ctNone;
    m_ownerID = -1;
    m_value = QVariant();
}

void TkxTreeNodeData::setCID(int cid)
{
    // Setting the same column again is no change and causes no write at the next save.
    if (cid == m_cid)
        return;
    m_cid = cid;
    Changed();
}

void TkxTreeNodeData::setOwnerID(int ownerID)
{
    m_ownerID = ownerID;
    Changed();
}

void TkxTreeNodeData::setDeleted(bool deleted)
{
    // Changed() is not called: for a stored value the deleted flag alone makes isSavable() true,
    // and a new one that is deleted has nothing to write.
    m_deleted = deleted;
}

int TkxTreeNodeData::getInt() const
{
    if (m_dataType == ctNone)
        return 0;
    bool ok = false;
    const double number = m_value.isNull() ? 0 : m_value.toDouble(&ok);
    // The range is tested on the double, before the narrowing cast. Text converts as well: "12"
    // gives 12, while "abc" or 3000000000 throws.
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        conversionFailed("Variant -> Int cvt error");
    // Rounds to the nearest integer instead of cutting off: 7.25 gives 7 and 2.5 gives 3.
    return int(qRound64(number));
}

bool TkxTreeNodeData::getBool() const
{
    if (m_dataType == ctNone)
        return false;
    bool ok = false;
    const double number = m_value.isNull() ? 0 : m_value.toDouble(&ok);
    if (!ok)
        conversionFailed("Variant -> Bool cvt error");
    // Tested without rounding, so 0.4 is true here although getInt() answers 0 for it.
    return number != 0;
}

QString TkxTreeNodeData::getTxt() const
{
    if (m_dataType == ctNone)
        return {};
    if (m_value.isNull())
        conversionFailed("Variant -> Txt cvt error");
    return textOf(m_value);
}

void TkxTreeNodeData::setInt(int value)
{
    if (m_dataType != ctInt || m_value != QVariant(value))
        setTyped(ctInt, value);
}

void TkxTreeNodeData::setBool(bool value)
{
    // Compares the truth and not the number: with 5 stored, setBool(true) changes nothing and the
    // 5 stays, while setBool(false) stores 0.
    const bool same = m_dataType == ctInt && !m_value.isNull() && (m_value.toInt() != 0) == value;
    if (!same)
        setTyped(ctInt, value ? 1 : 0);
}

void TkxTreeNodeData::setTxt(const QString &value)
{
    if (m_dataType != ctText || m_value != QVariant(value))
        setTyped(ctText, value);
}

void TkxTreeNodeData::setNumeric(double value)
{
    if (m_dataType != ctNumeric || m_value != QVariant(value))
        setTyped(ctNumeric, value);
}

void TkxTreeNodeData::setDouble(double value)
{
    if (m_dataType != ctDouble || m_value != QVariant(value))
        setTyped(ctDouble, value);
}

void TkxTreeNodeData::setTyped(CTDataType type, const QVariant &value)
{
    m_dataType = type;
    m_value = value;
    Changed();
}

void TkxTreeNodeData::conversionFailed(const char *what) const
{
    throw std::runtime_error(ExceptionMsg(QString::fromLatin1(what), false).toStdString());
}

bool TkxTreeNodeData::Load(TdnClientDataSet &dataSet, int ownerID)
{
    KXTREE_SCOPE("TkxTreeNodeData.Load");
    Clear();
    m_ownerID = ownerID;
    try {
        // The provider name is tested before the parameters, because nodeid and ownerid are known
        // to exist only for this provider. A dataset open for another node or owner is prepared
        // and opened anew.
        const bool openOnNode = dataSet.isActive() && dataSet.providerName() == ValuesProvider
                                && dataSet.params().paramByName(u"nodeid").asInteger() == Node()->ID()
                                && dataSet.params().paramByName(u"ownerid").asInteger() == ownerID;
        if (!openOnNode) {
            TkxTree::prepareCall(dataSet, ValuesProvider);
            dataSet.params().createParam(TFieldType::Integer, QStringLiteral("nodeid")).setValue(Node()->ID());
            dataSet.params().createParam(TFieldType::Integer, QStringLiteral("ownerid")).setValue(ownerID);
            dataSet.open();
        }
        bool taken = false;
        // Takes at most one row per call and leaves the dataset behind it, so the next value's
        // Load() goes on from there. Rows that do not fit are skipped for good.
        while (!taken && !dataSet.eof()) {
            taken = belongsToNode(dataSet, ownerID);
            if (taken) {
                try {
                    takeRow(dataSet);
                } catch (const std::exception &) {
                    // The shared dataset goes on past the refused row all the same.
                    dataSet.next();
                    throw;
                }
            }
            dataSet.next();
        }
        if (!taken) {
            // Running out of rows is recorded but not shown to the user, unlike the errors caught
            // below. A caller that reads value after value meets it at the end of the list.
            SetError(errLoadEOF);
            return false;
        }
        // Clear() left the value in the state of a new one; what was just read is stored and
        // unchanged.
        m_new = false;
        m_modified = false;
        m_deleted = false;
        return true;
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        SetError(errLoadGeneral, QString(), false, message);
        ShowError(QStringLiteral("load"), message);
        return false;
    }
}

bool TkxTreeNodeData::belongsToNode(const TDataSet &row, int ownerID) const
{
    const int rowOwner = row.fieldByName(u"fownerid")->asInteger();
    const TField *cid = row.fieldByName(u"fcid");
    // A null column in the database is -1 in memory; storeOnServer() makes the opposite
    // translation.
    const int rowColumn = cid->isNull() ? -1 : cid->asInteger();
    // A row whose owner and column the node already holds is passed over. Loading all owners after
    // owner 1 therefore adds the missing values and does not read owner 1's a second time.
    return (ownerID < 0 || rowOwner == ownerID) && !Node()->dataInColumn(rowOwner, rowColumn);
}

void TkxTreeNodeData::takeRow(const TDataSet &row)
{
    const int type = row.fieldByName(u"ftype")->asInteger();
    // Both type checks come before the first assignment, so a refused row leaves no half-taken
    // value behind.
    if (type == ctBlob)
        throw std::runtime_error("CustomTree Blobs processing unavailable");
    if (type < ctInt || type > ctText)
        throw std::runtime_error(QStringLiteral("Unknown value type %1").arg(type).toStdString());
    const TField *cid = row.fieldByName(u"fcid");
    m_id = row.fieldByName(u"fid")->asInteger();
    m_dataType = CTDataType(type);
    m_cid = cid->isNull() ? -1 : cid->asInteger();
    m_ownerID = row.fieldByName(u"fownerid")->asInteger();
    m_value = valueOfRow(row, m_dataType);
}

bool TkxTreeNodeData::Save()
{
    KXTREE_SCOPE("TkxTreeNodeData.Save");
    if (!isSavable()) {
        ClearError();
        // With nothing to write the modified mark is dropped. A value that lacked its owner
        // becomes savable again through setOwnerID(), which marks it modified in every case.
        m_modified = false;
        return true;
    }
    return Node()->Tree()->runSave(*this, errSave, [this] { return saveValue(); });
}

bool TkxTreeNodeData::isSavable() const
{
    // A new value is written only if modified and not deleted: setInt(5) followed by Delete()
    // sends nothing. A stored one is written if either flag is set.
    const bool changed = m_new ? !m_deleted && m_modified : m_deleted || m_modified;
    return m_ownerID >= 0 && m_dataType != ctNone && changed;
}

bool TkxTreeNodeData::saveValue()
{
    ClearError();
    if (!isSavable()) {
        m_modified = false;
        return true;
    }
    // Read once before the write, so that the branch and the operation named in the error message
    // agree.
    const bool removing = m_deleted;
    try {
        if (removing)
            removeOnServer();
        else
            storeOnServer();
        return true;
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        SetError(errSave, QString(), false, message);
        ShowError(removing ? QStringLiteral("deletion") : QStringLiteral("saving"), message);
        return false;
    }
}

void TkxTreeNodeData::keepStateBeforeWrite()
{
    // An existing snapshot is kept. With two saves in one transaction, a rollback has to return to
    // the state before the first, not to the one between them.
    if (!Strings())
        SaveToStrings();
}

void TkxTreeNodeData::removeOnServer()
{
    keepStateBeforeWrite();
    TdnClientDataSet &dataSet = Node()->Tree()->callDataSet(QStringLiteral("pCT_Data_Del"));
    dataSet.params().createParam(TFieldType::Integer, QStringLiteral("ID")).setValue(m_id);
    dataSet.Macros().createParam(TFieldType::String, QStringLiteral("t")).setValue(tableOf(m_dataType));
    dataSet.execute();
    // Comes after the call, which still needs the id and the type. Without owner and type the
    // value is no longer savable, so a repeated save does not delete it twice.
    Clear();
}

void TkxTreeNodeData::storeOnServer()
{
    keepStateBeforeWrite();
    TdnClientDataSet &dataSet = Node()->Tree()->callDataSet(QStringLiteral("pCT_Data_Set"));
    const auto add = [&dataSet](TFieldType type, const QString &name, const QVariant &value) {
        dataSet.params().createParam(type, name).setValue(value);
    };
    // All four value columns are sent and only the one of the current type is filled. When an
    // integer becomes text, fint goes out as null and no old number stays beside the text.
    const auto valueIf = [this](CTDataType type) { return m_dataType == type ? m_value : QVariant(); };
    add(TFieldType::Integer, QStringLiteral("ID"), m_id);
    add(TFieldType::Integer, QStringLiteral("CTNodeID"), Node()->ID());
    add(TFieldType::Integer, QStringLiteral("ownerid"), m_ownerID);
    add(TFieldType::Integer, QStringLiteral("cid"), m_cid == -1 ? QVariant() : QVariant(m_cid));
    add(TFieldType::Integer, QStringLiteral("ftype"), int(m_dataType));
    add(TFieldType::Integer, QStringLiteral("fint"), valueIf(ctInt));
    add(TFieldType::Float, QStringLiteral("fnum"), valueIf(ctNumeric));
    add(TFieldType::Float, QStringLiteral("fdbl"), valueIf(ctDouble));
    add(TFieldType::String, QStringLiteral("ftxt"), valueIf(ctText));
    dataSet.open();
    // The field is asked for only when there is a row. The id is copied out before close(), and
    // the dataset is closed before the missing id is reported.
    const bool answered = !dataSet.isEmpty() && !dataSet.fieldByName(u"id")->isNull();
    const int id = answered ? dataSet.fieldByName(u"id")->asInteger() : -1;
    dataSet.close();
    if (!answered)
        throw std::runtime_error("the server answered no id for the value");
    // Id and flags change only after the server has answered, so a failed call leaves the value
    // new or modified and the next save tries again.
    m_id = id;
    m_modified = false;
    m_new = false;
}

QString TkxTreeNodeData::GetErrorText(int code) const
{
    switch (code) {
    case errLoadEOF:
        return QStringLiteral("TkxTreeNodeData.Load: EOF");
    case errLoadGeneral:
        return QStringLiteral("TkxTreeNodeData.Load: general error");
    case errSave:
        return QStringLiteral("TkxTreeNodeData.Save error");
    default:
        return TMetaClass::GetErrorText(code);
    }
}

QString TkxTreeNodeData::GetDescription() const
{
    return TMetaClass::GetDescription() + QStringLiteral(", CID: %1, OID: %2; Parent: ").arg(m_cid).arg(m_ownerID)
           + (Node() ? Node()->GetDescription() : QStringLiteral("none"));
}

void TkxTreeNodeData::SaveToStrings()
{
    TMetaClass::SaveToStrings();
    addStateLine(QStringLiteral("FdataType"), QString::number(m_dataType));
    addStateLine(QStringLiteral("FCID"), QString::number(m_cid));
    addStateLine(QStringLiteral("FOwnerID"), QString::number(m_ownerID));
    addStateLine(QStringLiteral("FValue"), textOf(m_value));
}

void TkxTreeNodeData::LoadFromStrings()
{
    if (!Strings())
        return;
    TMetaClass::LoadFromStrings();
    StateReader reader(*this);
    int type = m_dataType;
    reader.read(QStringLiteral("FdataType"), type);
    // The type has to be restored before FValue is read, because valueOfText() parses the text
    // according to it.
    m_dataType = CTDataType(type);
    reader.read(QStringLiteral("FCID"), m_cid);
    reader.read(QStringLiteral("FOwnerID"), m_ownerID);
    if (const std::optional<QString> text = reader.text(QStringLiteral("FValue"))) {
        if (const std::optional<QVariant> value = valueOfText(m_dataType, *text))
            m_value = *value;
    }
}

QString TkxTreeNodeData::ExceptionMsg(const QString &text, bool withServerError) const
{
    QString message = GetDescription();
    if (withServerError && Node() && Node()->Tree())
        message += QStringLiteral("; ") + Node()->Tree()->GetServerError();
    if (!text.isEmpty())
        message += QStringLiteral(": ") + text;
    return message;
}

void TkxTreeNodeData::ShowError(const QString &operation, const QString &message) const
{
    kxTreeShowError(ExceptionMsg(QStringLiteral("%1 error \"%2\"").arg(operation, message), true));
}
