#pragma once

#include <QString>
#include <optional>

namespace fb {

struct ScriptStatement
{
    QString text;     // without leading comments and the terminator
    int number = 0;   // counted from 1 in the script
    int line = 0;     // where the statement starts
};

// Splits a script into statements at its terminator, which the caller changes
// when it meets SET TERM. Terminators inside literals, quoted identifiers and
// comments do not count.
class ScriptReader
{
public:
    explicit ScriptReader(const QString &script);

    // The next statement that is not empty; nothing at the end of the script.
    std::optional<ScriptStatement> next();
    void setTerminator(const QString &terminator);

private:
    qsizetype startOfCode(qsizetype pos) const;
    qsizetype terminatorPosition(qsizetype pos) const;
    int lineOf(qsizetype pos);

    const QString m_script;
    QString m_terminator = QStringLiteral(";");
    qsizetype m_position = 0;
    int m_number = 0;
    int m_line = 1;
    qsizetype m_lineCountedTo = 0;
};

} // namespace fb
