/*
 * Asks for and keeps the user's consent to web contact, sends the usage report and evaluates the
 * update answer. ReportUsageAndCheckUpdates runs through consent, request, ReadUpdateAnswer,
 * notice and storing, in that order. Values from the answer pass validVersion or validBuilt before
 * they are shown or stored. ReadUpdateAnswer touches neither registry nor network and decides from
 * its arguments alone.
 */
#include "shell/MakerWeb.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/StringUtils.h"
#include "core/diagnostics/WebRequests.h"
#include "core/session/ClientData.h"
#include "core/session/ProgressScope.h"

#include <QRegularExpression>

namespace {

const QString AgreedValue = QStringLiteral("MakerWeb");
const QString LatestVersionValue = QStringLiteral("dvphpLatestVer");
const QString MakerWebLoginSection = QStringLiteral("frmLogin");
constexpr int ReadTimeoutMs = 5000;

// Takes one to four numbers of at most nine digits, each of which fits an int: 4.12.0 passes,
// while 4.12b or five numbers give an empty text.
QString validVersion(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    return shape.match(text).hasMatch() ? text : QString();
}

QString validBuilt(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9A-Za-z :./-]{0,32}$"));
    return shape.match(text).hasMatch() ? text : QString();
}

QString valueOf(const QString &answer, const QString &name)
{
    // The first line with the name wins. trimmed also drops the carriage return of a CRLF line
    // end, and a further "=" stays part of the value.
    for (const QString &line : answer.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == name)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

bool askAgreement(const QString &host)
{
    const QString question = GetLangText(QStringLiteral("Common"), QStringLiteral("MakerWebQuestion")).arg(host);
    // Any answer but Yes is stored as 0, so the question does not come back at the next login.
    const bool agreed = ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) == mrYes;
    WriteToRegInt(DornaKey, AgreedValue, agreed ? 1 : 0, RegRoot::HKCU);
    return agreed;
}

// Keeps three cases apart: no stored value means not asked yet, 1 is consent, and any other number
// is refusal.
std::optional<bool> storedAgreement()
{
    int agreed = 0;
    if (!ReadFromRegInt(DornaKey, AgreedValue, agreed, RegRoot::HKCU))
        return std::nullopt;
    return agreed == 1;
}

std::optional<QString> lastAnnounced()
{
    QString version;
    if (!ReadFromRegStr(DornaKey, LatestVersionValue, version, RegRoot::HKCU))
        return std::nullopt;
    return version;
}

void announce(const QString &host, const UpdateNotice &notice)
{
    // One arg call fills all four places at once, so a "%1" inside a value is not taken for a
    // place to fill.
    ShowMessageDlg(GetLangText(QStringLiteral("Common"), QStringLiteral("UpdatesAvailable"))
                       .arg(host, notice.version, notice.built, ClientVersionFull()),
                   mdkInformation, mdbOk);
}

} // namespace

bool MakerWebAgreed()
{
    // The host is checked first: without one no question is asked and no answer stored.
    const QString host = MakerWebHost();
    if (host.isEmpty())
        return false;
    if (const std::optional<bool> agreed = storedAgreement())
        return *agreed;
    return askAgreement(host);
}

bool MakerWebAllowed()
{
    return !MakerWebHost().isEmpty() && storedAgreement().value_or(false);
}

UpdateCheck ReadUpdateAnswer(const QString &answer, const std::optional<QString> &lastAnnounced,
                             const QString &clientVersion)
{
    UpdateCheck check;
    check.versionToRemember = validVersion(valueOf(answer, QStringLiteral("ver")));
    if (check.versionToRemember.isEmpty())
        return check;
    // Once a version is stored, it is the measure instead of the client's own: with 2.5 stored,
    // "ver" 2.5 stays quiet and 2.6 gives a notice.
    const QString compared = lastAnnounced.value_or(clientVersion);
    if (CompareVersionStrings(compared, check.versionToRemember) < 0)
        check.notice = UpdateNotice{check.versionToRemember, validBuilt(valueOf(answer, QStringLiteral("built")))};
    return check;
}

void ReportUsageAndCheckUpdates(int runCount, QNetworkAccessManager *transport)
{
    if (!MakerWebAgreed())
        return;
    const QString host = MakerWebHost();
    const QString body = QStringLiteral("op=rep\r\nrc=%1\r\nversion=%2").arg(runCount).arg(ClientVersionFull());
    QString answer;
    {
        // The inner block ends this scope before a notice can open its message box.
        ProgressScope shown(GetLangText(MakerWebLoginSection, QStringLiteral("gettingwebinfo"), 1) + host,
                            ProgressScope::Uncounted);
        shown.step(GetLangText(MakerWebLoginSection, QStringLiteral("pleasewait")));
        // A failed request leaves an empty answer, which yields no version and no notice.
        if (!HttpRequest(QStringLiteral("/dv.php"), body, {}, ReadTimeoutMs, answer, transport))
            answer.clear();
    }
    const UpdateCheck check = ReadUpdateAnswer(answer, lastAnnounced(), ClientVersionFull());
    if (check.notice)
        announce(host, *check.notice);
    WriteToRegStr(DornaKey, LatestVersionValue, check.versionToRemember, RegRoot::HKCU);
}
