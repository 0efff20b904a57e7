#pragma once

#include <QString>
#include <QStringList>

// A three-part version number "major.minor.release" within fixed bounds: the
// schema version of a business database.
class TxVerInfo
{
public:
    static constexpr int MinMajor = 1;
    static constexpr int MaxMajor = 10;
    static constexpr int MinMinor = 0;
    static constexpr int MaxMinor = 50;
    static constexpr int MinRelease = 0;
    static constexpr int MaxRelease = 50;

    int Major = MinMajor;
    int Minor = MinMinor;
    int Release = MinRelease;

    void Reset();
    bool IsMax() const;
    QString AsString() const;
    // One step up: the release, carried into the minor and the major number
    // past their upper bounds. Nothing moves at the maximum.
    void Inc();
    // Takes the three "."-separated integers of `text`. False, with the value
    // reset, when the text is not three integers within the bounds.
    bool SetVersion(const QString &text);

    bool operator==(const TxVerInfo &) const = default;
    auto operator<=>(const TxVerInfo &) const = default;
};

// One step of the database upgrade: Inc, where the versions that no database
// ever carried are passed over (1.4.11 becomes 2.0.5 and 2.0.7 becomes 2.1.1).
void IncDbVersion(TxVerInfo &version);

// The versions an upgrade from `from` passes to reach `target`, in order and
// ending with it; empty when no step reaches it (not a version, a version the
// steps pass over, or none above `from`).
QStringList DbUpdateSteps(const TxVerInfo &from, const QString &target);
