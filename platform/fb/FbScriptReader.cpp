/*
 * Cuts a script into statements on demand. Each call of next() skips to the first code character,
 * searches for the current terminator from there and moves m_position behind it, so a changed
 * terminator applies from the following statement on.
 */
#include "platform/fb/FbScriptReader.h"

#include "platform/fb/SqlLexer.h"

namespace fb {

ScriptReader::ScriptReader(const QString &script)
    : m_script(script)
{
}

std::optional<ScriptStatement> ScriptReader::next()
{
    while (true) {
        const qsizetype start = startOfCode(m_position);
        if (start >= m_script.size())
            return std::nullopt;
        const qsizetype end = terminatorPosition(start);
        // Without a final terminator end is the script's size, and adding the terminator's length
        // would run past it.
        m_position = std::min(end + m_terminator.size(), m_script.size());
        const QString text = m_script.sliced(start, end - start).trimmed();
        // Two terminators in a row give an empty text, which is skipped and takes no number.
        if (!text.isEmpty())
            return ScriptStatement{text, ++m_number, lineOf(start)};
    }
}

void ScriptReader::setTerminator(const QString &terminator)
{
    m_terminator = terminator;
}

// Past blanks and comments, so that a statement holding only comments is empty.
qsizetype ScriptReader::startOfCode(qsizetype pos) const
{
    const QStringView rest = QStringView(m_script).sliced(pos);
    qsizetype found = m_script.size();
    forEachCodeChar(rest, [&](qsizetype i) {
        if (rest[i].isSpace())
            return i + 1;
        found = pos + i;
        // Returning the size ends the walk at the first hit.
        return rest.size();
    });
    return found;
}

qsizetype ScriptReader::terminatorPosition(qsizetype pos) const
{
    const QStringView rest = QStringView(m_script).sliced(pos);
    qsizetype found = m_script.size();
    forEachCodeChar(rest, [&](qsizetype i) {
        if (!rest.sliced(i).startsWith(m_terminator))
            return i + 1;
        found = pos + i;
        return rest.size();
    });
    return found;
}

// Statements come in order, so lines are counted once from the previous start.
int ScriptReader::lineOf(qsizetype pos)
{
    m_line += int(QStringView(m_script).sliced(m_lineCountedTo, pos - m_lineCountedTo).count(u'\n'));
    m_lineCountedTo = pos;
    return m_line;
}

} // namespace fb
