#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;
class TdnSocketConnection;

// What an error report to the maker holds and how it travels. The user reads
// the whole text before it is sent; passwords, connection strings and
// database paths are taken out of it first, wherever they stand.

struct ErrorReportParts
{
    QString email;
    QString frames;      // OpenWindowNames
    QString subject;
    QString message;
    QString serverError; // the server's last error of the session
    QString usageStats;
    QString techInfo;    // versions and systems; never the server's log
    QString traceDump;
};

// The report: "From: ", "Frames: ", "Message subject: ", "Client's message: ",
// "Server's error: " (the blank ones and "From: " without an e-mail left
// out), the usage block, a rule of thirty dashes, the technical block and the
// trace; scrubbed (ScrubSecrets).
QString ErrorReportText(const ErrorReportParts &parts);

// The text with the values of passwords and secrets ("password=...",
// "pass: ..."), the password of a web address, whole connection strings and
// database file references ("host/3050:/data/shop.fdb") replaced by "***".
QString ScrubSecrets(const QString &text);

// The form fields sent: "email=" with the Base64 of the trimmed e-mail, only
// when there is one, and "error=" with the Base64 of the report, a line each.
QString ErrorReportBody(const QString &email, const QString &reportText);

// The progress line of a sending: the size sent (b up to 1024 bytes, Kb, Mb
// above 1048576 bytes, cut to two decimals), "sent", and the speed in Kb per
// second cut to one decimal, counted over at least one second.
QString TransferProgressText(qint64 bytesSent, qint64 elapsedSeconds);

// The shown windows of the program from the first shown on, each an MDI
// child after its main window, joined by ", ": a navigation window by the
// class of the list frame it shows, any other by its class; `except` left out.
QString OpenWindowNames(const QWidget *except);

// The report's parts as the program stands: its windows but `except`, the
// last error of the server on `connection`, the usage and technical blocks and
// the last thousand trace entries.
ErrorReportParts CollectErrorReport(TdnSocketConnection &connection, const QWidget *except);
