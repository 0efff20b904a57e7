/*
 * Keeps the macro list in step with the SQL text: a changed text or a set macro character rebuilds
 * it, dropping filled-in values.
 */
#include "server/session/TxIBQuery.h"

void TxIBQuery::setSQLText(const QString &text)
{
    if (text == m_sql)
        return;
    m_sql = text;
    rescanMacros();
}

void TxIBQuery::SetMacroChar(QChar c)
{
    m_macroChar = c;
    rescanMacros();
}

void TxIBQuery::rescanMacros()
{
    m_macros.clear();
    for (const QString &name : scanMacroNames(m_sql, m_macroChar))
        m_macros.createParam(TFieldType::String, name);
}
