/*
 * Builds the request blocks of the Firebird service API and runs them, turning a failure into a
 * log line, an error text and a number. Backup, restore and repair share one path: find the
 * service name and file, put the action byte first, add the clusters, and hand the block to
 * IBServiceRun. Zero stands for success alone, so a failure without a usable code becomes -1.
 */
#include "server/ServiceManagerCalls.h"

#include "server/SrvLog.h"

#include <ibase.h>
#include <limits>

namespace {

constexpr quint16 CreateAndReplace = isc_spb_res_create | isc_spb_res_replace;
// A repair request's options alone check nothing: validation is what a full repair run means.
constexpr quint16 FullValidation = isc_spb_rpr_validate_db | isc_spb_rpr_full;
// The status vector the text shows: 20 words of 4 bytes.
constexpr int StatusWords = 20;
// Also the grouping of the hexadecimal text: 20 words make 80 bytes, shown as 160 digits with a
// blank after every 8.
constexpr int StatusGroup = 4;

QString serviceNameOf(const QString &host, const QString &dbFile, QString &file)
{
    // A given host wins and dbFile is then used whole, so "srv" leads to "srv:service_mgr". `file`
    // is set on both ways and is the name that belongs in the request, not dbFile.
    if (host.trimmed().isEmpty()) {
        const fb::ServiceTarget target = fb::serviceTargetOf(dbFile);
        file = target.databaseFile;
        return target.serviceName;
    }
    file = dbFile.trimmed();
    return host.trimmed() + QStringLiteral(":service_mgr");
}

void appendWord(QByteArray &bytes, qint32 value)
{
    // Lowest byte first: 0x1234 becomes 34 12 00 00. The unsigned cast keeps the shift well
    // defined for negative values, and -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i)
        bytes.append(char((quint32(value) >> (8 * i)) & 0xff));
}

// The codes of the error as the words of a status vector: each behind its kind.
QByteArray statusVectorOf(const fb::Error &error)
{
    QByteArray vector;
    for (const qint64 code : error.gdsCodes()) {
        // Each code takes two words. With 16 words filled a ninth code still fits (18 < 20), and
        // at 18 the loop stops, so at least two zero words end the vector.
        if (vector.size() / StatusGroup + 2 >= StatusWords)
            break;
        appendWord(vector, isc_arg_gds);
        appendWord(vector, qint32(code));
    }
    // An error without codes still shows one kind word, followed by a zero code from the padding
    // below.
    if (vector.isEmpty())
        appendWord(vector, isc_arg_gds);
    vector.append(QByteArray(StatusWords * StatusGroup - vector.size(), '\0'));
    return vector;
}

QString stepLine(fb::ServiceError::Step step, const QString &serviceName)
{
    switch (step) {
    case fb::ServiceError::Step::Attach: return QStringLiteral("! IBServiceRun: attach failed to ") + serviceName;
    case fb::ServiceError::Step::Start: return QStringLiteral("! IBServiceRun: service start failed");
    case fb::ServiceError::Step::Query: return QStringLiteral("! IBServiceRun: service loop failed");
    case fb::ServiceError::Step::TimeLimit: return QStringLiteral("! IBServiceRun: service time limit reached");
    case fb::ServiceError::Step::Detach: return QStringLiteral("! IBServiceRun: service detach failed");
    }
    return {};
}

int resultOf(const fb::Error &error)
{
    // An empty list gives the default -1. Zero, negative and too large codes also end as -1,
    // because a caller would take 0 for success.
    const qint64 code = error.gdsCodes().value(0, -1);
    return code > 0 && code <= std::numeric_limits<int>::max() ? int(code) : -1;
}

bool tracesRequests()
{
    return SrvDebugLevel() > 9;
}

} // namespace

QByteArray SpbCluster(quint8 tag, const QString &text)
{
    // The length field has 16 bits, so longer text is cut to 65535 bytes before its size is
    // written. The size is that of the UTF-8 bytes: tag 5 with "ab" gives 05 02 00 61 62.
    const QByteArray utf8 = text.toUtf8().left(0xffff);
    QByteArray cluster(1, char(tag));
    cluster.append(char(utf8.size() & 0xff));
    cluster.append(char((utf8.size() >> 8) & 0xff));
    return cluster + utf8;
}

QByteArray SpbIntCluster(quint8 tag, qint32 value)
{
    QByteArray cluster(1, char(tag));
    appendWord(cluster, value);
    return cluster;
}

QString BytesToHex(const QByteArray &bytes, int group)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        text += QStringLiteral("%1").arg(quint8(bytes.at(i)), 2, 16, QLatin1Char('0')).toUpper();
        // The blank follows the last full group too: bytes 01 02 03 04 in groups of 2 give "0102
        // 0304 ". A group of 0 or less gives no blanks.
        if (group > 0 && (i + 1) % group == 0)
            text += u' ';
    }
    return text;
}

QString BytesToPrintable(const QByteArray &bytes)
{
    QString text;
    bool inRun = false;
    for (const char c : bytes) {
        const quint8 byte = quint8(c);
        const bool printable = byte > 32 && byte != 255;
        // A quote is written only where the kind of byte changes. The bytes "ab" and 0 give 'ab'
        // 0x00 and a blank; a space counts as unprintable and appears as 0x20.
        if (printable != inRun)
            text += printable ? QStringLiteral("'") : QStringLiteral("' ");
        inRun = printable;
        if (printable)
            text += QString::fromLatin1(&c, 1);
        else
            text += QStringLiteral("0x%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
    }
    // A run that reaches the end has met no change of kind, so its closing quote is added here.
    if (inRun)
        text += u'\'';
    return text;
}

QString IBStatusText(const fb::Error *error)
{
    if (!error)
        return QStringLiteral("No error. Pity.");
    QString text =
        QStringLiteral("ISC_STATUS: ") + BytesToHex(statusVectorOf(*error), StatusGroup) + QStringLiteral("; ");
    // The message may hold several lines; each is trimmed, which also drops a carriage return left
    // by the split, and gets its own CR LF.
    for (const QString &line : error->message().split(u'\n', Qt::SkipEmptyParts))
        text += line.trimmed() + QStringLiteral("\r\n");
    return text;
}

int IBServiceRun(const QString &serviceName, const fb::ServiceParams &account, const QByteArray &request, QString &err)
{
    // The block can be logged as the calls here build it: user and password travel in `account`,
    // not in the request.
    if (tracesRequests())
        WriteSrvLog(QStringLiteral("* IBServiceRun thd: ") + BytesToPrintable(request), 0);
    err.clear();
    try {
        // Only fb::ServiceError becomes a result. Any other exception passes on to the caller,
        // with `err` still empty.
        fb::Service(account).run(serviceName, request, QStringLiteral("The request on ") + serviceName);
        return 0;
    } catch (const fb::ServiceError &e) {
        WriteSrvLog(stepLine(e.step(), serviceName), 0);
        err = IBStatusText(&e);
        return resultOf(e);
    }
}

int IBDBBackup(const QString &host, const QString &dbFile, const QString &bakFile, QString &err,
               const fb::ServiceParams &account)
{
    if (tracesRequests())
        WriteSrvLog(QStringLiteral("* IBDBBackup: Host: %1, DBFile: %2, ABakFile: %3, AUser: %4")
                        .arg(host, dbFile, bakFile, account.user),
                    0);
    QString file;
    // Has to run before the block is built, because it fills `file`.
    const QString serviceName = serviceNameOf(host, dbFile, file);
    const QByteArray request = QByteArray(1, char(isc_action_svc_backup)) + SpbCluster(isc_spb_dbname, file)
                               + SpbCluster(isc_spb_bkp_file, bakFile.trimmed());
    return IBServiceRun(serviceName, account, request, err);
}

int IBDBRestore(const QString &host, const QString &dbFile, const QString &bakFile, quint16 options, QString &err,
                const fb::ServiceParams &account)
{
    if (tracesRequests())
        WriteSrvLog(QStringLiteral("* IBDBRestore: Host: %1, DBFile: %2, ABakFile: %3, AUser: %4, Opptions: %5")
                        .arg(host, dbFile, bakFile, account.user)
                        .arg(options),
                    0);
    QString file;
    const QString serviceName = serviceNameOf(host, dbFile, file);
    // Options other than 0 replace the default rather than add to it, so a caller who wants create
    // or replace along with another flag must pass them all.
    const QByteArray request = QByteArray(1, char(isc_action_svc_restore))
                               + SpbIntCluster(isc_spb_options, options == 0 ? CreateAndReplace : options)
                               + SpbCluster(isc_spb_bkp_file, bakFile.trimmed()) + SpbCluster(isc_spb_dbname, file);
    return IBServiceRun(serviceName, account, request, err);
}

int IBDBRepair(const QString &host, const QString &dbFile, quint16 options, QString &err,
               const fb::ServiceParams &account)
{
    QString file;
    const QString serviceName = serviceNameOf(host, dbFile, file);
    // The same rule as for a restore: 0 asks for the full validation, any other value is sent just
    // as given.
    const QByteArray request = QByteArray(1, char(isc_action_svc_repair))
                               + SpbIntCluster(isc_spb_options, options == 0 ? FullValidation : options)
                               + SpbCluster(isc_spb_dbname, file);
    return IBServiceRun(serviceName, account, request, err);
}
