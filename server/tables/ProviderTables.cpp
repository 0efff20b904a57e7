/*
 * Keeps the provider tree and the provider texts in memory and writes each change to the system
 * files. Readers get copies under the read lock. A change takes the write lock, edits a copy of
 * the packet and hands it to save together with the member it replaces, so a save that throws
 * leaves the members as they were. The assembled texts are derived from the text packet and have
 * to be rebuilt after each change of it.
 */
#include "server/tables/ProviderTables.h"

#include "server/tables/PacketRows.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// A text ending with a line break has no empty last line.
QStringList textLines(const QString &text)
{
    // CR LF stands first, so that the pair counts as one break and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // "a\r\nb\r\n" gives two lines, and an empty text gives none. Only one empty line is taken
    // off, so a blank line before the last break stays.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// m_texts is built from m_provText, so m_provText must stay declared before it in the class.
ProviderTables::ProviderTables(const SystemFiles &files)
    : m_files(files)
    , m_provTree(files.read(files.names().provGroupsFile))
    , m_provText(files.read(files.names().provTextFile))
    , m_texts(m_provText)
{
}

DataPacket ProviderTables::provTree() const
{
    QReadLocker lock(&m_lock);
    return m_provTree;
}

ProviderTexts ProviderTables::providerTexts() const
{
    QReadLocker lock(&m_lock);
    return m_texts;
}

int ProviderTables::GetMaxProvID() const
{
    QReadLocker lock(&m_lock);
    if (m_provTree.rows.isEmpty())
        return 0;
    // Starting from the first row instead of 0 gives the right answer even when all ids are
    // negative.
    int greatest = cell(m_provTree, m_provTree.rows.first(), u"id").toInt();
    for (const DataRow &row : m_provTree.rows)
        greatest = std::max(greatest, cell(m_provTree, row, u"id").toInt());
    return greatest;
}

// The write lock is held from the checks to the save, so that no other change can take the name or
// id in between. A taken name is answered before a taken or unknown id, as the loop returns on it
// at once.
ProviderTables::Change ProviderTables::AddProvider(int id, const QString &name, int pid, int isGroup, bool isNew)
{
    QWriteLocker lock(&m_lock);
    qsizetype rowOfId = -1;
    for (qsizetype i = 0; i < m_provTree.rows.size(); ++i) {
        const bool hasId = cell(m_provTree, m_provTree.rows[i], u"id").toInt() == id;
        if (hasId)
            rowOfId = i;
        // An edited provider may keep its own name.
        if (cell(m_provTree, m_provTree.rows[i], u"name").toString() == name && (isNew || !hasId))
            return Change::NameTaken;
    }
    if (isNew && rowOfId >= 0)
        return Change::IdTaken;
    if (!isNew && rowOfId < 0)
        return Change::NoSuchProvider;
    DataPacket changed = m_provTree;
    DataRow &row = isNew ? appendRow(changed) : changed.rows[rowOfId];
    setCell(changed, row, u"id", id);
    setCell(changed, row, u"pid", pid);
    setCell(changed, row, u"name", name);
    // An edit leaves the isgroup of the row alone; the argument counts for a new provider only.
    if (isNew)
        setCell(changed, row, u"isgroup", isGroup);
    m_files.save({{&m_provTree, m_files.names().provGroupsFile, changed}});
    return Change::Done;
}

// Takes the provider's text lines and its tree row out of copies, and passes both packets to a
// single save. Nothing is written when neither had the id.
bool ProviderTables::DropProvider(int id)
{
    QWriteLocker lock(&m_lock);
    DataPacket text = m_provText;
    const qsizetype textIdCol = text.fieldIndex(u"id");
    const qsizetype droppedLines = text.rows.removeIf(
        [&](const DataRow &row) { return row.value(textIdCol).toInt() == id; });
    DataPacket tree = m_provTree;
    const qsizetype treeIdCol = tree.fieldIndex(u"id");
    const qsizetype droppedRows = tree.rows.removeIf([&](const DataRow &row) { return row.value(treeIdCol).toInt() == id; });
    if (droppedLines == 0 && droppedRows == 0)
        return false;
    m_files.save({{&m_provText, m_files.names().provTextFile, text}, {&m_provTree, m_files.names().provGroupsFile, tree}});
    // This has to follow the save, which brings m_provText up to date.
    m_texts = ProviderTexts(m_provText);
    return true;
}

// Replaces all lines of the provider, numbering the new ones from 0. An empty text has no lines,
// so it just removes the old ones.
void ProviderTables::ModifyProvText(int id, const QString &text)
{
    const QStringList lines = textLines(text);
    QWriteLocker lock(&m_lock);
    DataPacket changed = m_provText;
    const qsizetype idCol = changed.fieldIndex(u"id");
    changed.rows.removeIf([&](const DataRow &row) { return row.value(idCol).toInt() == id; });
    for (qsizetype i = 0; i < lines.size(); ++i) {
        DataRow &row = appendRow(changed);
        setCell(changed, row, u"id", id);
        setCell(changed, row, u"lineid", int(i));
        setCell(changed, row, u"textstr", lines[i]);
    }
    m_files.save({{&m_provText, m_files.names().provTextFile, changed}});
    m_texts = ProviderTexts(m_provText);
}

QString ProviderTables::GetProvText(int id) const
{
    QReadLocker lock(&m_lock);
    return m_texts.textOf(id);
}
