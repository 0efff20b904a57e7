/*
 * Answers which version the running program has and compares version texts. A TVersionInfo gets
 * the build's version when its file is the running executable and stays invalid otherwise.
 */
#include "common/VersionInfo.h"
#include "VtVersion.h"

#include <QFileInfo>
#include <QStringList>
#include <array>

namespace {

constexpr int comparedFields = 3;

// major, minor, release, build of the build's version text.
std::optional<TVersionFixedInfo> buildVersion()
{
    const QStringList fields = QStringLiteral(VT_VERSION).split(u'.');
    if (fields.size() < 3 || fields.size() > 4)
        return std::nullopt;
    std::array<quint32, 4> numbers{0, 0, 0, 0};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        bool ok = false;
        // toUShort rejects values above 65535, so each number fits its 16-bit half.
        numbers[i] = fields.at(i).toUShort(&ok);
        if (!ok)
            return std::nullopt;
    }
    return TVersionFixedInfo{numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3]};
}

bool isThisProgram(const QString &fileName)
{
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    // The canonical path follows links, and it is empty for a file that does not exist.
    return !canonical.isEmpty() && canonical == GetProgramFileName();
}

std::optional<std::array<int, comparedFields>> versionFields(const QString &version)
{
    const QStringList fields = version.trimmed().split(u'.');
    std::array<int, comparedFields> numbers{0, 0, 0};
    // "3.4" gives 3, 4, 0. Fields after the third are not parsed, while an empty text is one
    // unreadable field.
    for (qsizetype i = 0; i < comparedFields && i < fields.size(); ++i) {
        bool ok = false;
        numbers[i] = fields.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

} // namespace

QString GetProgramFileName()
{
    // On Linux this link leads to the executable of the calling process.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

TVersionInfo::TVersionInfo(const QString &fileName) : m_fileName(fileName)
{
    if (isThisProgram(fileName))
        m_fixedInfo = buildVersion();
}

bool TVersionInfo::GetFileVersion(quint32 &mostSignificant, quint32 &leastSignificant) const
{
    if (!m_fixedInfo)
        return false;
    mostSignificant = m_fixedInfo->fileVersionMS;
    leastSignificant = m_fixedInfo->fileVersionLS;
    return true;
}

int CompareVersions(const QString &v1, const QString &v2)
{
    const auto first = versionFields(v1);
    const auto second = versionFields(v2);
    if (!first || !second)
        return VersionsUnreadable;
    if (*first == *second)
        return 0;
    // Arrays compare field by field as numbers: v1 "1.9.0" and v2 "1.10.0" give 1.
    return *second > *first ? 1 : 2;
}
