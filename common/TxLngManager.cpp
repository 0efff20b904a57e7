/*
 * Loads the text files of several languages and looks texts up by section and name in the active
 * one. Switching the manager on reads the configuration into one TxLngFile per section and then
 * fills each of them; a failure on the way empties the list again. A lookup tries the section
 * asked for and then the default section, through a hash that is built while the lines are added.
 * Sections and names are stored in lower case, so the lookup side lowers its arguments too.
 */
#include "common/TxLngManager.h"

#include "common/MessageDlg.h"
#include "common/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <stdexcept>

namespace {

// Text read line by line holds no newline, so the separator keeps pairs apart: section "ab" with
// name "c" and section "a" with name "bc" give different keys.
QString lookupKey(const QString &section, const QString &name)
{
    return section + u'\n' + name;
}

struct CfgSection
{
    QString name;
    QHash<QString, QString> values; // by lower-case key; the first one counts
};

// The configuration is read by hand: the order of its sections is the order
// of the languages, which QSettings would not keep.
std::vector<CfgSection> readCfgSections(QFile &file)
{
    std::vector<CfgSection> sections;
    QTextStream in(&file);
    CfgSection *current = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.lastIndexOf(u']');
            // For "[ENG]" the closing bracket is at 4 and mid(1, 3) gives "ENG". Without a closing
            // bracket the length -1 takes the rest of the line.
            QString name = line.mid(1, close > 0 ? close - 1 : -1);
            // Inner brackets go as well, so "[[ENG]]" also ends up as "ENG".
            name.remove(u'[').remove(u']');
            name = name.trimmed();
            // A repeated header, in whatever letter case, reopens the earlier section instead of
            // adding a second language; keys already read there keep their values.
            const auto same = std::find_if(sections.begin(), sections.end(), [&name](const CfgSection &s) {
                return s.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            // Adding a section may move the vector's elements, so the pointer is taken anew from
            // the element found or added here.
            current = same != sections.end() ? &*same : &sections.emplace_back(CfgSection{name, {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines before the first header and lines with nothing in front of the equals sign are
        // skipped.
        if (current && equals > 0) {
            const QString key = line.left(equals).trimmed().toLower();
            if (!current->values.contains(key))
                current->values.insert(key, line.mid(equals + 1).trimmed());
        }
    }
    return sections;
}

QString resolvedFileName(const QString &fileName, const QString &cfgFile)
{
    if (QFileInfo(fileName).isAbsolute())
        return fileName;
    // A relative name counts from the configuration file's directory, not from the working
    // directory: "../a.txt" in /opt/cfg/x.cfg becomes /opt/a.txt.
    return QDir::cleanPath(QFileInfo(cfgFile).absoluteDir().filePath(fileName));
}

} // namespace

TxLngFile::TxLngFile(const QString &name, const QString &cfgFile, const QString &langName, const QString &fileName)
    : m_name(name), m_fileName(fileName), m_langName(langName), m_cfgFile(cfgFile)
{
    OpenIniFile();
}

void TxLngFile::OpenIniFile()
{
    if (QFile::exists(m_fileName))
        return;
    const QString question = QStringLiteral("Resource file \"%1\" does not exist! Create it?").arg(m_fileName);
    if (ShowMessageDlg(question, mdkWarning, mdbYes | mdbNo) != mrYes)
        return;
    // Opening for writing is enough to create an empty file. If that fails, the file stays
    // missing, which LoadFromFile accepts.
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        WriteToLog(QStringLiteral("langman: cannot create \"%1\": %2").arg(m_fileName, file.errorString()));
}

void TxLngFile::ClearItems()
{
    // Both containers go together: AddItem keeps the first value of a key, so an old hash entry
    // would win over the reloaded text.
    m_items.clear();
    m_firstValues.clear();
}

void TxLngFile::AddItem(const QString &name, const QString &value, int section)
{
    m_items.push_back({name, value, section});
    // Headers come with section -1 and stop here. An empty value stays in the item list but not in
    // the hash, so a later non-empty duplicate can still supply the text.
    if (section < 0 || value.isEmpty())
        return;
    // The section is the position of its header in m_items and must already be there.
    const QString key = lookupKey(m_items[std::size_t(section)].Name, name);
    if (!m_firstValues.contains(key))
        m_firstValues.insert(key, value);
}

void TxLngFile::LoadFromFile()
{
    QFile file(m_fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("Error loading resource file!");
    QTextStream in(&file);
    // addLine moves this on at each header. Entries read while it is still -1 are listed but
    // cannot be found by find.
    int section = -1;
    while (!in.atEnd())
        addLine(in.readLine().trimmed(), section);
    if (in.status() != QTextStream::Ok)
        throw std::runtime_error("Error loading resource file!");
}

void TxLngFile::addLine(const QString &line, int &section)
{
    if (line.isEmpty() || line.startsWith(u';'))
        return;
    if (line.startsWith(u'[')) {
        // Taken before the header is added, the count is the index the header is about to get.
        section = GetCount();
        AddItem(line.mid(1, line.size() - 2).toLower(), QString(), -1);
        return;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return;
    // Just the line as a whole was trimmed, so spaces around the equals sign stay part of the name
    // and the value, unlike in the configuration file.
    QString value = line.mid(equals + 1, MaxValueLength);
    // A cut at 999 UTF-16 units can split a surrogate pair; the lone first half is dropped,
    // leaving 998.
    if (value.size() == MaxValueLength && value.back().isHighSurrogate())
        value.chop(1);
    AddItem(line.left(equals).toLower(), value, section);
}

QString TxLngFile::find(const QString &section, const QString &name) const
{
    // Empty values are never stored, so an empty answer means that nothing was found.
    return m_firstValues.value(lookupKey(section, name));
}

TxLngManager::TxLngManager(QObject *parent) : QObject(parent) {}

TxLngManager::~TxLngManager() = default;

void TxLngManager::setActive(bool active)
{
    if (active == m_active)
        return;
    if (!active) {
        ClearFiles();
        m_active = false;
        return;
    }
    if (!ReadCfgFile()) {
        ClearFiles();
        throw std::runtime_error(
            QStringLiteral("TxLngManager.SetActive: Invalid configuration file: \"%1\"! Check CfgFile property.")
                .arg(m_cfgFile)
                .toStdString());
    }
    // A file may fail after others have loaded. Clearing keeps the rule that a manager that is off
    // holds no languages.
    try {
        LoadAll();
    } catch (...) {
        ClearFiles();
        throw;
    }
    m_active = true;
}

void TxLngManager::setCfgFile(const QString &cfgFile)
{
    // Switching off drops the languages of the old file; the caller has to switch on again to read
    // the new one.
    setActive(false);
    m_cfgFile = cfgFile;
}

void TxLngManager::setActiveLngIndex(int index)
{
    // An index out of range selects no language. While the manager is off there are no languages,
    // so the result is -1.
    m_activeLngIndex = index >= 0 && index < GetLngCount() ? index : -1;
}

QString TxLngManager::ActiveLngDesc() const
{
    if (m_activeLngIndex < 0)
        return QStringLiteral("<not defined>");
    return m_files[std::size_t(m_activeLngIndex)]->Name();
}

void TxLngManager::setActiveLngDesc(const QString &desc)
{
    // The match is exact in letter case, and an unknown name leaves the current language selected.
    for (int i = 0; i < GetLngCount(); ++i) {
        if (m_files[std::size_t(i)]->Name() == desc) {
            m_activeLngIndex = i;
            return;
        }
    }
}

void TxLngManager::setDefaultSection(const QString &section)
{
    // Lowered to match the stored keys; an empty section turns the fallback off.
    m_defaultSection = section.trimmed().toLower();
}

TxLngFile *TxLngManager::GetLngFile(int index) const
{
    // The manager keeps ownership: the pointer dies when the manager is switched off or gets
    // another configuration file.
    return index >= 0 && index < GetLngCount() ? m_files[std::size_t(index)].get() : nullptr;
}

bool TxLngManager::ReadCfgFile()
{
    QFile file(m_cfgFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_activeLngIndex = -1;
        return false;
    }
    ClearFiles();
    for (const CfgSection &section : readCfgSections(file)) {
        // readCfgSections lowered the keys, so "FileName=" is found here too. One section without
        // a file name rejects the whole configuration.
        const QString fileName = section.values.value(QStringLiteral("filename"));
        if (fileName.isEmpty()) {
            ClearFiles();
            return false;
        }
        m_files.push_back(std::make_unique<TxLngFile>(section.name, m_cfgFile,
                                                      section.values.value(QStringLiteral("langname")),
                                                      resolvedFileName(fileName, m_cfgFile)));
    }
    // The first section of the file becomes the active language. A configuration without sections
    // is accepted and leaves the index at -1.
    if (!m_files.empty())
        m_activeLngIndex = 0;
    return true;
}

void TxLngManager::LoadAll()
{
    for (const auto &language : m_files) {
        language->ClearItems();
        language->LoadFromFile();
    }
}

void TxLngManager::ClearFiles()
{
    m_activeLngIndex = -1;
    m_files.clear();
}

QString TxLngManager::GetText(const QString &section, const QString &name, bool emptyIfMissing) const
{
    // The two-argument arg replaces both places in one pass, so a "%2" inside the name is left as
    // it is.
    const QString missing = emptyIfMissing ? QString() : QStringLiteral("%1 of %2 missing!").arg(name, section);
    const QString wanted = section.trimmed().toLower();
    // With no section to search, the name itself is the text. This comes before the check for an
    // active language, so it also holds while the manager is off.
    if (wanted.isEmpty() && m_defaultSection.isEmpty())
        return name;
    if (m_activeLngIndex < 0)
        return missing;
    const QString found = findText(wanted, name.toLower());
    if (!found.isEmpty())
        return found;
    if (m_log)
        m_log->Add(QStringLiteral("langman: ") + missing);
    return missing;
}

QString TxLngManager::findText(const QString &section, const QString &name) const
{
    // GetText has already ruled out index -1, which would be no valid position here.
    const TxLngFile &language = *m_files[std::size_t(m_activeLngIndex)];
    if (!section.isEmpty()) {
        const QString found = language.find(section, name);
        if (!found.isEmpty())
            return found;
    }
    // Reached when no section was given or when it lacks the text: with the default section
    // "common", a name not found in "menu" is looked up in "common".
    return m_defaultSection.isEmpty() ? QString() : language.find(m_defaultSection, name);
}
