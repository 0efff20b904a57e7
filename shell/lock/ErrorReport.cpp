/*
 * Gathers the program's state into one text report, blanks out what looks like a password, a
 * connection string or a database path, and packs the result for sending. CollectErrorReport fills
 * the parts from the open windows, the server connection and the trace, and leaves the e-mail,
 * subject and message for its caller to set. ErrorReportText lays the parts out and runs
 * ScrubSecrets over the finished text, and ErrorReportBody encodes a text it is given without
 * scrubbing it again. The window names come from a walk over the shown top-level windows and their
 * MDI children.
 */
#include "shell/lock/ErrorReport.h"

#include "common/LangText.h"
#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "kit/forms/vtFrameList.h"
#include "shell/NavigationWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStringList>
#include <QWindow>
#include <algorithm>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Hidden = QStringLiteral("***");
constexpr int TraceEntries = 1000;

// A value of nothing but spaces drops the whole line, label included; any other value is written
// as it came, untrimmed.
QString lineIfAny(const QString &label, const QString &value)
{
    return value.trimmed().isEmpty() ? QString() : label + value + CrLf;
}

// "name=value;" pairs of database and driver connection strings.
const QRegularExpression &connectionString()
{
    // Needs at least two pairs in a row, since (?&pair) repeats the first group one or more times.
    // "server=a;port=1" is hidden whole, while a lone "port=1" in ordinary text stays readable.
    // The last pair may end at the line's end instead of a semicolon.
    static const QRegularExpression pattern(
        QStringLiteral("(?<pair>\\b(?:provider|data source|datasource|server|database|initial catalog|user id|uid|"
                       "user|password|pwd|persist security info|dbname|host|port|charset|role)[ \\t]*=[^;\\r\\n]*"
                       "(?:;|(?=[\\r\\n])|$))(?:[ \\t]*(?&pair))+"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &secretValue()
{
    // The name and the separator are captured apart from the value, so that ScrubSecrets can put
    // them back: "pwd = abc" becomes "pwd = ***". A quoted value is taken up to its closing quote,
    // spaces included.
    static const QRegularExpression pattern(
        QStringLiteral("\\b(password|passwd|pass|pwd|secret|token)([ \\t]*[=:][ \\t]*)(\"[^\"\\r\\n]*\"|'[^'\\r\\n]*'|"
                       "[^\\s;,&]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &webPassword()
{
    static const QRegularExpression pattern(QStringLiteral("\\b([a-z][a-z0-9+.-]*://[^/\\s:@]+:)[^@\\s/]+@"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A database file with an optional "host:" or "host/port:" before it.
const QRegularExpression &databaseFile()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?:[\\w.-]+(?:/\\d+)?:)?(?:[a-z]:)?[^\\s\"'<>|:]*\\.(?:fdb|gdb|fbk)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Hundredths or tenths are cut, never rounded, as integers so that no binary
// fraction moves a value down.
QString truncated(qint64 numerator, qint64 denominator, int decimals)
{
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // The multiplication comes before the division, so numerator times scale has to fit in qint64,
    // and the denominator must not be 0. For 1075 bytes in Kb with two decimals this gives 107500
    // / 1024 = 104, shown as "1.04".
    const qint64 scaled = numerator * scale / denominator;
    QString text = QString::number(scaled / scale);
    const qint64 fraction = scaled % scale;
    if (fraction == 0)
        return text;
    // The padding keeps leading zeros: a fraction of 4 with two decimals is "04", without it 1.04
    // would read 1.4. The loop below ends because the fraction is not 0 here.
    QString digits = QString::number(fraction).rightJustified(decimals, u'0');
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return text + u'.' + digits;
}

bool isForm(const QWidget *widget)
{
    // Popups, tool tips and tool windows are top-level widgets too, but of other window types, so
    // they are left out.
    const Qt::WindowType type = widget->windowType();
    return widget->isVisible() && (type == Qt::Window || type == Qt::Dialog);
}

QString formName(QWidget *form)
{
    // A navigation window without a frame list falls through and is named by its own class like
    // the others.
    if (qobject_cast<NavigationWindow *>(form)) {
        if (const auto *frames = form->findChild<TvtFrameList *>())
            return frames->CurrentClassName();
    }
    return QString::fromLatin1(form->metaObject()->className());
}

QList<QWidget *> shownWindowsInOrder()
{
    // The widget list has no dependable order, so the widgets are sorted by the place of their
    // native window in this list. That is why a widget without a window handle is skipped below.
    const QWindowList order = QGuiApplication::topLevelWindows();
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (isForm(widget) && widget->windowHandle())
            windows.append(widget);
    }
    std::sort(windows.begin(), windows.end(), [&order](QWidget *a, QWidget *b) {
        return order.indexOf(a->windowHandle()) < order.indexOf(b->windowHandle());
    });
    return windows;
}

QList<QWidget *> mdiChildrenOf(QWidget *window)
{
    QList<QWidget *> children;
    for (const QMdiArea *area : window->findChildren<QMdiArea *>()) {
        for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder)) {
            // A subwindow can exist without an inner widget, which would give formName a null
            // pointer.
            if (sub->isVisible() && sub->widget())
                children.append(sub->widget());
        }
    }
    return children;
}

} // namespace

QString ErrorReportText(const ErrorReportParts &parts)
{
    const QString email = parts.email.trimmed();
    QString text = email.isEmpty() ? QString() : QStringLiteral("From: ") + email + CrLf;
    text += QStringLiteral("Frames: ") + parts.frames + CrLf;
    if (!parts.subject.trimmed().isEmpty())
        text += CrLf + QStringLiteral("Message subject: ") + parts.subject + CrLf;
    text += lineIfAny(QStringLiteral("Client's message: "), parts.message);
    text += lineIfAny(QStringLiteral("Server's error: "), parts.serverError);
    text += CrLf + parts.usageStats + CrLf;
    text += QString(30, u'-') + CrLf;
    text += parts.techInfo;
    text += parts.traceDump;
    // Scrubbing comes last, over the joined text, so it also covers what the user typed and the
    // trace. A part added after this call would go out unscrubbed.
    return ScrubSecrets(text);
}

QString ScrubSecrets(const QString &text)
{
    QString scrubbed = text;
    scrubbed.replace(connectionString(), Hidden);
    scrubbed.replace(webPassword(), QStringLiteral("\\1") + Hidden + u'@');
    scrubbed.replace(secretValue(), QStringLiteral("\\1\\2") + Hidden);
    scrubbed.replace(databaseFile(), Hidden);
    return scrubbed;
}

QString ErrorReportBody(const QString &email, const QString &reportText)
{
    // toBase64 adds no line breaks, so each field stays on one line and CrLf can separate them.
    // The text is turned into UTF-8 first, which keeps letters of every language.
    const QString trimmed = email.trimmed();
    QString body;
    if (!trimmed.isEmpty())
        body = QStringLiteral("email=") + QString::fromLatin1(trimmed.toUtf8().toBase64()) + CrLf;
    return body + QStringLiteral("error=") + QString::fromLatin1(reportText.toUtf8().toBase64());
}

QString TransferProgressText(qint64 bytesSent, qint64 elapsedSeconds)
{
    constexpr qint64 Kb = 1024;
    constexpr qint64 Mb = 1024 * 1024;
    QString size;
    QString unit;
    // The limits belong to the smaller unit: 1024 bytes read "1024 b", 1025 read "1 Kb", and
    // exactly 1048576 still read "1024 Kb".
    if (bytesSent > Mb) {
        size = truncated(bytesSent, Mb, 2);
        unit = QStringLiteral("Mb");
    } else if (bytesSent <= Kb) {
        size = QString::number(bytesSent);
        unit = QStringLiteral("b");
    } else {
        size = truncated(bytesSent, Kb, 2);
        unit = QStringLiteral("Kb");
    }
    // At least one second is counted, which avoids a division by zero at the start. 10240 bytes in
    // 3 seconds give 102400 / 3072 = 33, shown as 3.3.
    const QString speed = truncated(bytesSent, std::max<qint64>(elapsedSeconds, 1) * Kb, 1);
    return size + u' ' + unit + u' ' + GetLangText(QString(), QStringLiteral("sent")) + QStringLiteral(" (") + speed
           + GetLangText(QString(), QStringLiteral("speed_kb"), 2) + u')';
}

QString OpenWindowNames(const QWidget *except)
{
    QStringList names;
    for (QWidget *window : shownWindowsInOrder()) {
        // Leaving out a window leaves out its MDI children as well. Only top-level windows are
        // compared, so an MDI child passed as `except` would still be listed.
        if (window == except)
            continue;
        names.append(formName(window));
        for (QWidget *child : mdiChildrenOf(window))
            names.append(formName(child));
    }
    return names.join(QStringLiteral(", "));
}

ErrorReportParts CollectErrorReport(TdnSocketConnection &connection, const QWidget *except)
{
    ErrorReportParts parts;
    parts.frames = OpenWindowNames(except);
    parts.serverError = GetServerLastError(connection, true).trimmed();
    parts.usageStats = GetUsageStats();
    parts.techInfo = GetTechInfo(connection);
    parts.traceDump = GetTraceDump(false, TraceEntries);
    return parts;
}
