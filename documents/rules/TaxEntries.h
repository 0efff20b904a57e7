#pragma once

#include <QList>
#include <QString>

// One extra tax of a position: its id and rate in per cent.
struct TaxEntry
{
    int taxid = 0;
    double rate = 0;

    bool operator==(const TaxEntry &) const = default;
};

// The extra taxes of a position as the database lists them: entries of a tax
// id, a comma and a rate (a point before its decimals), separated by
// semicolons, runs of which count as one. Only entries whose rate is above 0
// are kept: a rate that does not read counts 0.
QList<TaxEntry> ParseTaxEntries(const QString &text);
