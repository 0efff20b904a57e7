#pragma once

#include <QString>
#include <optional>

// The running program's file.
QString GetProgramFileName();

// The fixed part of a version block: the file version as two 32-bit words,
// major and minor in the most significant one, release and build in the least.
struct TVersionFixedInfo
{
    quint32 fileVersionMS = 0;
    quint32 fileVersionLS = 0;
};

// A program file's version. The programs of this build carry the version the
// build was made with; any other file has none and gives an invalid object.
class TVersionInfo
{
public:
    explicit TVersionInfo(const QString &fileName = GetProgramFileName());

    const QString &FileName() const { return m_fileName; }
    bool isValid() const { return m_fixedInfo.has_value(); }
    std::optional<TVersionFixedInfo> FixedInfo() const { return m_fixedInfo; }
    // False, leaving both words alone, when the object is invalid.
    bool GetFileVersion(quint32 &mostSignificant, quint32 &leastSignificant) const;

private:
    QString m_fileName;
    std::optional<TVersionFixedInfo> m_fixedInfo;
};

// The answer of CompareVersions when either text is not a version (an empty
// text from a failed server call, a word): the caller cannot tell which is newer.
constexpr int VersionsUnreadable = -1;

// Compares major, minor and release of two "x.y.z" texts (a fourth field does
// not count, a missing one counts as 0): 0 when equal, 1 when v2 is the higher,
// 2 when v2 is the lower, VersionsUnreadable when either cannot be read.
int CompareVersions(const QString &v1, const QString &v2);
