/*
 * Turns the rows of a text table into one string for each provider id, gathering the rows by id
 * first and then sorting and joining each group, so that a lookup needs no scan.
 */
#include "server/tables/ProviderTexts.h"

#include <QList>
#include <algorithm>
#include <utility>

ProviderTexts::ProviderTexts(const DataPacket &provText)
{
    const qsizetype idCol = provText.fieldIndex(u"id");
    const qsizetype lineCol = provText.fieldIndex(u"lineid");
    const qsizetype textCol = provText.fieldIndex(u"textstr");
    QHash<int, QList<std::pair<int, QString>>> linesById;
    for (const DataRow &row : provText.rows)
        linesById[row.value(idCol).toInt()].append({row.value(lineCol).toInt(), row.value(textCol).toString()});
    for (auto it = linesById.begin(); it != linesById.end(); ++it) {
        QList<std::pair<int, QString>> &lines = it.value();
        // Only the order of the line ids matters: 0, 5, 7 joins like 0, 1, 2.
        std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QString text;
        for (const auto &line : lines)
            text += line.second + QStringLiteral("\r\n");
        m_texts.insert(it.key(), text);
    }
}
