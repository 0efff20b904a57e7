/*
 * Counts versions upwards and derives from that the steps of a database upgrade. SetVersion reads
 * a version, Inc moves it by one, and IncDbVersion lets the table of skipped versions correct the
 * outcome. DbUpdateSteps repeats this on a copy of the start until the target is reached or
 * overshot.
 */
#include "server/xVerInfo.h"

namespace {

struct SkippedVersion
{
    TxVerInfo skipped;
    TxVerInfo next;
};

const SkippedVersion skippedVersions[] = {
    {{1, 4, 11}, {2, 0, 5}},
    {{2, 0, 7}, {2, 1, 1}},
};

bool isWithin(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

void TxVerInfo::Reset()
{
    Major = MinMajor;
    Minor = MinMinor;
    Release = MinRelease;
}

bool TxVerInfo::IsMax() const
{
    return Major == MaxMajor && Minor == MaxMinor && Release == MaxRelease;
}

QString TxVerInfo::AsString() const
{
    return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Release);
}

void TxVerInfo::Inc()
{
    // Without this 10.50.50 would carry into 11.0.0, past MaxMajor.
    if (IsMax())
        return;
    if (++Release <= MaxRelease)
        return;
    Release = MinRelease;
    if (++Minor <= MaxMinor)
        return;
    Minor = MinMinor;
    ++Major;
}

bool TxVerInfo::SetVersion(const QString &text)
{
    const QStringList parts = text.split(u'.');
    bool ok[3] = {false, false, false};
    if (parts.size() == 3) {
        Major = parts[0].toInt(&ok[0]);
        Minor = parts[1].toInt(&ok[1]);
        Release = parts[2].toInt(&ok[2]);
    }
    // The numbers are already stored when they are checked, so a refusal has to reset all three.
    const bool valid = ok[0] && ok[1] && ok[2] && isWithin(Major, MinMajor, MaxMajor)
        && isWithin(Minor, MinMinor, MaxMinor) && isWithin(Release, MinRelease, MaxRelease);
    if (!valid)
        Reset();
    return valid;
}

void IncDbVersion(TxVerInfo &version)
{
    version.Inc();
    for (const SkippedVersion &skip : skippedVersions) {
        if (version == skip.skipped)
            version = skip.next;
    }
}

QStringList DbUpdateSteps(const TxVerInfo &from, const QString &target)
{
    TxVerInfo wanted;
    if (!wanted.SetVersion(target))
        return {};
    QStringList steps;
    TxVerInfo version = from;
    // The counter only grows, so it is past the target or at its maximum soon.
    while (version < wanted && !version.IsMax()) {
        IncDbVersion(version);
        steps.append(version.AsString());
    }
    // From 2.0.6 to 2.0.7 the loop goes straight to 2.1.1; that is not the target, so the
    // collected step is dropped.
    return version == wanted && !steps.isEmpty() ? steps : QStringList();
}
