/*
 * Keeps the login dialog's remembered entries and the run counter in the user's own registry
 * branch, and tells by date whether it is New Year time. read and write are counterparts over the
 * same value names. Lists pass through DelimitedText and ParseDelimitedText, which must stay exact
 * inverses, or stored user names and hosts come back changed.
 */
#include "shell/LoginSettings.h"

#include "common/RegistryValues.h"

namespace {

const QString StatKey = QStringLiteral("Software\\Fenwald\\Dorna\\Stat");
// Day 361 is 27 December, or 26 December in a leap year.
constexpr int LastNewYearDay = 14;
constexpr int FirstNewYearEveDay = 361;

bool needsQuotes(const QString &item)
{
    for (const QChar c : item) {
        if (c == u';' || c == u'"' || c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    }
    // An empty item is written as two quotes, so a list of one empty item differs from an empty
    // list, whose text is empty.
    return item.isEmpty();
}

} // namespace

RememberedLogin RememberedLogin::read()
{
    RememberedLogin remembered;
    QString text;
    if (ReadFromRegStr(Key, QStringLiteral("Users"), text, RegRoot::HKCU))
        remembered.users = ParseDelimitedText(text);
    if (ReadFromRegStr(Key, QStringLiteral("Hosts"), text, RegRoot::HKCU)) {
        remembered.hosts = ParseDelimitedText(text);
        ReadFromRegStr(Key, QStringLiteral("DefaultHost"), remembered.defaultHost, RegRoot::HKCU);
    }
    int dbid = -1;
    QString dbName;
    // The id and the name count only as a pair: with either missing, dbid stays -1 and the name
    // empty.
    if (ReadFromRegInt(Key, QStringLiteral("DBID"), dbid, RegRoot::HKCU)
        && ReadFromRegStr(Key, QStringLiteral("DBName"), dbName, RegRoot::HKCU)) {
        remembered.dbid = dbid;
        remembered.dbName = dbName;
    }
    return remembered;
}

void RememberedLogin::write() const
{
    WriteToRegStr(Key, QStringLiteral("Users"), DelimitedText(users), RegRoot::HKCU);
    WriteToRegStr(Key, QStringLiteral("Hosts"), DelimitedText(hosts), RegRoot::HKCU);
    WriteToRegStr(Key, QStringLiteral("DefaultHost"), defaultHost, RegRoot::HKCU);
    WriteToRegInt(Key, QStringLiteral("DBID"), dbid, RegRoot::HKCU);
    WriteToRegStr(Key, QStringLiteral("DBName"), dbName, RegRoot::HKCU);
}

QString DelimitedText(const QStringList &items)
{
    QStringList quoted;
    for (const QString &item : items) {
        if (needsQuotes(item))
            quoted.append(u'"' + QString(item).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"');
        else
            quoted.append(item);
    }
    return quoted.join(u';');
}

QStringList ParseDelimitedText(const QString &text)
{
    QStringList items;
    if (text.isEmpty())
        return items;
    QString item;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote gives one quote and skips its second half, while a
            // single one ends the quoted part: "a;b";c gives the items a;b and c.
            if (c != u'"')
                item.append(c);
            else if (i + 1 < text.size() && text.at(i + 1) == u'"')
                item.append(text.at(++i));
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            items.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    // No separator follows the last item, so it is added here; the text a; gives a and an empty
    // item.
    items.append(item);
    return items;
}

int CountRun()
{
    int runs = 0;
    // A missing or negative count starts again at 0, so this run counts as 1.
    if (!ReadFromRegInt(StatKey, QStringLiteral("RunCount"), runs, RegRoot::HKCU) || runs < 0)
        runs = 0;
    WriteToRegInt(StatKey, QStringLiteral("RunCount"), runs + 1, RegRoot::HKCU);
    return runs + 1;
}

bool IsNewYearTime(const QDate &date)
{
    const int day = date.dayOfYear();
    return day <= LastNewYearDay || day >= FirstNewYearEveDay;
}
