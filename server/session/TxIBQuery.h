#pragma once

#include "db/format/ProviderMacros.h"
#include "platform/data/TParams.h"

#include <QString>
#include <QStringList>

// The SQL text of a provider with its macros: one string-typed item per
// reference, filled by the client before a call and written into the text once.
class TxIBQuery
{
public:
    const QString &SQLText() const { return m_sql; }
    // Re-reads the macro list; setting the same text again changes nothing.
    void setSQLText(const QString &text);

    QChar MacroChar() const { return m_macroChar; }
    void SetMacroChar(QChar c);

    TParams &Macros() { return m_macros; }
    const TParams &Macros() const { return m_macros; }
    void SetMacros(const TParams &macros) { m_macros = macros; }

    // The text with the current values in place, leaving this query as it is.
    QString substitutedText() const { return substituteMacros(m_sql, m_macroChar, m_macros); }
    // Writes the current values into the text for good: afterwards it holds no
    // macro references, so later values cannot reach it.
    void applyMacros() { m_sql = substitutedText(); }

private:
    void rescanMacros();

    QString m_sql;
    QChar m_macroChar = u'%';
    TParams m_macros;
};
