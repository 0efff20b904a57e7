#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// What the login dialog remembers for the user between runs, under
// Software\Fenwald\Dorna\frmLogin: the user names and hosts typed before, the
// last host, and the last database chosen. Never a password.
struct RememberedLogin
{
    static inline const QString Key = QStringLiteral("Software\\Fenwald\\Dorna\\frmLogin");

    QStringList users;
    QStringList hosts;
    QString defaultHost;  // read only where hosts were stored
    int dbid = -1;        // -1: the server's default database
    QString dbName;

    static RememberedLogin read();
    void write() const;
};

// A list as one text: items separated by ";", an item holding a blank, a ";"
// or a double quote enclosed in double quotes (a quote inside doubled).
QString DelimitedText(const QStringList &items);
QStringList ParseDelimitedText(const QString &text);

// Counts this run under Software\Fenwald\Dorna\Stat and answers the count:
// 1 for the first run of the program for this user.
int CountRun();

// 1-14 January and the last days of December (from the 361st day of the year).
bool IsNewYearTime(const QDate &date);
