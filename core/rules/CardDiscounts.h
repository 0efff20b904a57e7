#pragma once

#include <QList>

// One turnover threshold of an accumulative card or group: from `threshold`
// on, `percent` applies.
struct AccumThreshold
{
    double threshold = 0;
    double percent = 0;

    bool operator==(const AccumThreshold &) const = default;
};

// The percent of an accumulative card whose purchases reached `turnover`: that
// of the highest threshold reached, whatever the order of `thresholds`. Below
// the first threshold, or without thresholds, the card keeps `ownPercent`, as
// the server's card figures do.
double GetNewDiscValue(const QList<AccumThreshold> &thresholds, double turnover, double ownPercent);
