/*
 * Gives server-kept objects their identity, change state, last error and a text snapshot, and lets
 * lists of them own their items. SaveToStrings writes the fields as lines and LoadFromStrings
 * reads them back through a StateReader, which gives up at the first bad value. SetError takes its
 * text from the argument, else from the language manager, else from the built-in table. The error
 * itself is not part of the snapshot.
 */
#include "core/trees/MetaClass.h"

#include "common/LangText.h"
#include "common/TxLngManager.h"

#include <QLocale>

#include <array>

namespace {

// Dates of the snapshot are days without a time, in a form that reads back the
// same whatever the locale.
const QString StateDateFormat = QStringLiteral("yyyy-MM-dd");

// The error code is the index, so code 8 gives "error generating ID"; a text inserted in the
// middle would shift the codes after it.
const std::array<const char *, 25> baseErrorTexts{
    "no error(s)",
    "Save: not saving as document was not modified",
    "XML import: Document date invalid",
    "XML import: Document Customer ID invalid",
    "XML import: Document taxes invalid",
    "XML import: Document discount invalid",
    "XML import: Document currency invalid",
    "XML import: Document total invalid",
    "error generating ID",
    "XML import: Empty Document",
    "XML import: no positions",
    "XML import: bad Product ID",
    "XML import: bad Product Quantity",
    "XML import: bad Product Price",
    "XML import: bad Product Currency",
    "XML import: bad Product Discount",
    "XML import: bad Product Tax",
    "XML import: no position Info",
    "XML import: no customer info",
    "XML import: bad customer email or error finding local customer",
    "XML import: no addresses supplied",
    "XML import: bad address specified",
    "XML import: no data supplied",
    "XML import: unknown tag or element",
    "XML import: bad data format",
};

QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The time of day is dropped here: 14:30 comes back as the start of that day. An unset date
// becomes an empty value, which StateReader turns back into an unset one.
QString dateText(const QDateTime &date)
{
    return date.isValid() ? date.date().toString(StateDateFormat) : QString();
}

} // namespace

TMetaClass::TMetaClass(TkxTreeNode *node)
    : m_node(node)
{
    // Virtual calls do not reach descendants during construction; the qualified name shows that
    // the base version runs.
    TMetaClass::Clear();
}

TMetaClass::~TMetaClass() = default;

QString TMetaClass::ClassName() const
{
    return QStringLiteral("TMetaClass");
}

// Leaves the node, OnChange and the snapshot lines as they are.
void TMetaClass::Clear()
{
    m_id = -1;
    m_name.clear();
    m_date = {};
    m_dateAdded = {};
    m_dateModified = {};
    m_changeCount = 0;
    m_new = true;
    m_modified = false;
    m_deleted = false;
    ClearError();
}

// The state is updated before OnChange runs, so the handler sees the new count and date.
void TMetaClass::Changed()
{
    m_modified = true;
    m_dateModified = QDateTime::currentDateTime();
    ++m_changeCount;
    if (OnChange)
        OnChange(*this);
}

// After an error with the text "a", a call with text "b", append set and extra "c" gives "a; b.
// c". Whether the old text is kept is settled before m_errorCode is overwritten, since the test
// needs the old code.
void TMetaClass::SetError(int code, const QString &text, bool append, const QString &extra)
{
    // "No error" is not a text to add to.
    const bool keepsPrevious = append && m_errorCode != NoError && !m_errorText.isEmpty();
    m_errorCode = code;
    QString result = keepsPrevious ? m_errorText + QStringLiteral("; ") : QString();
    const QString given = text.trimmed();
    if (!given.isEmpty()) {
        result += given;
    } else {
        const QString translated = languageErrorText(errorTextSection(), code);
        result += translated.isEmpty() ? GetErrorText(code) : translated;
    }
    const QString addition = extra.trimmed();
    if (!addition.isEmpty())
        result += QStringLiteral(". ") + addition;
    m_errorText = result;
}

// Leaves the text of code 0, "no error(s)" in the base class, rather than an empty one, so a
// failure is told by ErrorCode() and not by the text.
void TMetaClass::ClearError()
{
    SetError(NoError);
}

QString TMetaClass::errorTextSection() const
{
    return ClassName();
}

QString TMetaClass::languageErrorText(const QString &section, int code)
{
    // "No error" needs no translation, and clearing happens at every load and save.
    const TxLngManager *manager = LangManager();
    if (code == NoError || !manager)
        return {};
    return manager->GetText(section, QStringLiteral("err_%1").arg(code), true);
}

// A code outside 0 to 24 gives an empty text instead of reading past the table.
QString TMetaClass::GetErrorText(int code) const
{
    if (code < 0 || code >= int(baseErrorTexts.size()))
        return {};
    return QString::fromLatin1(baseErrorTexts[std::size_t(code)]);
}

// A newly made object reads "Class TMetaClass: no ID, Status: (New, NOT modified, NOT deleted)".
QString TMetaClass::GetDescription() const
{
    QString text = QStringLiteral("Class %1:").arg(ClassName());
    text += m_id == -1 ? QStringLiteral(" no ID") : QStringLiteral(" ID: %1").arg(m_id);
    if (!m_name.isEmpty())
        text += QStringLiteral(", Name: \"%1\"").arg(m_name);
    if (m_date.isValid())
        text += QStringLiteral(", Date: ") + QLocale().toString(m_date.date(), QLocale::ShortFormat);
    text += QStringLiteral(", Status: (") + (m_new ? QString() : QStringLiteral("NOT ")) + QStringLiteral("New,")
            + (m_modified ? QString() : QStringLiteral(" NOT")) + QStringLiteral(" modified,")
            + (m_deleted ? QString() : QStringLiteral(" NOT")) + QStringLiteral(" deleted)");
    return text;
}

QString TMetaClass::GetErrorInfo() const
{
    return m_errorText + QStringLiteral("; ") + GetDescription();
}

// Refills an existing list instead of replacing it, so a pointer from Strings() stays valid until
// FreeStrings().
void TMetaClass::SaveToStrings()
{
    if (m_strings)
        m_strings->clear();
    else
        m_strings = std::make_unique<QStringList>();
    addStateLine(QStringLiteral("FNew"), flagText(m_new));
    addStateLine(QStringLiteral("FModified"), flagText(m_modified));
    addStateLine(QStringLiteral("FDeleted"), flagText(m_deleted));
    addStateLine(QStringLiteral("FID"), QString::number(m_id));
    addStateLine(QStringLiteral("FMCChangeCount"), QString::number(m_changeCount));
    addStateLine(QStringLiteral("FName"), m_name);
    addStateLine(QStringLiteral("FDate"), dateText(m_date));
    addStateLine(QStringLiteral("FDateAdded"), dateText(m_dateAdded));
    addStateLine(QStringLiteral("FDateModified"), dateText(m_dateModified));
}

// Sets the fields directly, without Changed(): OnChange is not told, and the change count becomes
// the saved one. The lines remain for another load.
void TMetaClass::LoadFromStrings()
{
    if (!m_strings)
        return;
    StateReader reader(*this);
    reader.read(QStringLiteral("FNew"), m_new);
    reader.read(QStringLiteral("FModified"), m_modified);
    reader.read(QStringLiteral("FDeleted"), m_deleted);
    reader.read(QStringLiteral("FID"), m_id);
    reader.read(QStringLiteral("FMCChangeCount"), m_changeCount);
    reader.read(QStringLiteral("FName"), m_name);
    reader.read(QStringLiteral("FDate"), m_date);
    reader.read(QStringLiteral("FDateAdded"), m_dateAdded);
    reader.read(QStringLiteral("FDateModified"), m_dateModified);
}

void TMetaClass::FreeStrings()
{
    m_strings.reset();
}

// Needs the list that SaveToStrings() makes; m_strings is not tested here.
void TMetaClass::addStateLine(const QString &name, const QString &value)
{
    m_strings->append(name + u'=' + value);
}

std::optional<QString> TMetaClass::stateValue(const QString &name) const
{
    if (!m_strings)
        return std::nullopt;
    // The "=" in the prefix keeps FDate from matching the line of FDateAdded. A value may itself
    // contain "=": "FName=a=b" gives "a=b".
    const QString prefix = name + u'=';
    for (const QString &line : std::as_const(*m_strings)) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    }
    return std::nullopt;
}

std::optional<QString> TMetaClass::StateReader::text(const QString &name)
{
    if (m_stopped)
        return std::nullopt;
    std::optional<QString> value = m_object.stateValue(name);
    if (!value)
        m_stopped = true;
    return value;
}

void TMetaClass::StateReader::read(const QString &name, QString &target)
{
    if (const std::optional<QString> value = text(name))
        target = *value;
}

void TMetaClass::StateReader::read(const QString &name, int &target)
{
    const std::optional<QString> value = text(name);
    if (!value)
        return;
    bool ok = false;
    const int number = value->toInt(&ok);
    if (ok)
        target = number;
    else
        stop();
}

void TMetaClass::StateReader::read(const QString &name, bool &target)
{
    const std::optional<QString> value = text(name);
    if (!value)
        return;
    if (*value == u"1" || *value == u"0")
        target = *value == u"1";
    else
        stop();
}

void TMetaClass::StateReader::read(const QString &name, QDateTime &target)
{
    const std::optional<QString> value = text(name);
    if (!value)
        return;
    // An empty value means an unset date and lets the reading go on, unlike a text that is no
    // date.
    if (value->isEmpty()) {
        target = {};
        return;
    }
    const QDate date = QDate::fromString(*value, StateDateFormat);
    if (date.isValid())
        target = date.startOfDay();
    else
        stop();
}

TMetaClassList::TMetaClassList(TkxTreeNode *node)
    : TMetaClass(node)
{
}

TMetaClassList::~TMetaClassList() = default;

QString TMetaClassList::ClassName() const
{
    return QStringLiteral("TMetaClassList");
}

void TMetaClassList::Clear()
{
    // Changed() runs before the base clears, so OnChange can still read the id and name; the count
    // and modified flag it sets are reset right after.
    if (!m_items.empty()) {
        freeItems();
        Changed();
    }
    TMetaClass::Clear();
}

TMetaClass *TMetaClassList::item(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[std::size_t(index)].get() : nullptr;
}

// Compares addresses, not contents.
int TMetaClassList::indexOfItem(const TMetaClass *item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return int(i);
    }
    return -1;
}

void TMetaClassList::appendItem(std::unique_ptr<TMetaClass> item)
{
    m_items.push_back(std::move(item));
}

// The pointer is moved out before the slot is erased, otherwise erase() would destroy the item.
// Changed() is not called here.
std::unique_ptr<TMetaClass> TMetaClassList::takeItem(const TMetaClass *item)
{
    const int index = indexOfItem(item);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TMetaClass> taken = std::move(m_items[std::size_t(index)]);
    m_items.erase(m_items.begin() + index);
    return taken;
}

void TMetaClassList::freeItems()
{
    // The items go after the list is empty, so that nothing finds them half freed.
    const std::vector<std::unique_ptr<TMetaClass>> items = std::move(m_items);
    m_items.clear();
}
