#pragma once

#include "platform/data/TDataSet.h"

#include <QChar>
#include <QString>
#include <QVariant>

class QFont;
class TMemoryDataSet;

// The helper library's routines trace under the unit "dnFun", registered when
// the program starts.
extern bool dnFunTraceOn;
extern const int dnFunTraceUnit;

// Bound controls see nothing of what is done to the dataset while it lives.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(TDataSet &dataSet) : m_dataSet(dataSet) { m_dataSet.disableControls(); }
    ~ControlsDisabled() { m_dataSet.enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    TDataSet &m_dataSet;
};

// Walks over the rows of a dataset. Each walk remembers the current row, goes
// through the visible rows from the first and comes back to the remembered row,
// also when the walk fails, unless a routine says otherwise.

// The field's values of all rows as text, joined by ","; a null adds an empty
// item. Bound controls see nothing of the walk.
QString GetDSStr(TDataSet &dataSet, const QString &fieldName);

// The exact sum, at four decimals, of `sumField` over the rows whose
// `filterField` equals `filterValue` (every row when `filterField` is empty).
double GetDSSummCurr(TDataSet &dataSet, const QString &sumField, const QString &filterField,
                     const QVariant &filterValue);

// The number of rows whose field equals `value`. A null equals only a null;
// numbers compare by value whatever their type; text compares exactly.
int GetDSCount(TDataSet &dataSet, const QString &fieldName, const QVariant &value);

// The sum of the field read as floats.
double GetDSSumm(TDataSet &dataSet, const QString &fieldName);

// The largest value read as an integer, and never below 0. Comes back to the
// remembered row only when the walk completes.
int GetMax(TDataSet &dataSet, const QString &fieldName);

// The largest absolute value read as an integer, 0 for no rows. Comes back to
// the remembered row only when the walk completes.
int GetMaxAbs(TDataSet &dataSet, const QString &fieldName);

// Replaces `memData` by the structure and the visible rows of `source`, with
// every field writable.
void CopyDataSet(TMemoryDataSet &memData, const TDataSet &source);

// The value as a number; 0 for a null or for anything that is not a number.
// Text is read with the point, or with the decimal separator of the system's
// locale. Never throws.
double VarToFloatDef(const QVariant &v);
// As VarToFloatDef, rounded half away from zero; 0 outside the integer range.
int VarToIntDef(const QVariant &v);

// `s` with every `ch` doubled, as a quoted literal needs its quote character.
QString DoubleChar(const QString &s, QChar ch);

int BoolToInt(bool b);

// Fonts are the same for every user, so forms have nothing to apply.
inline void ApplyUserFont(QFont &, bool) {}
inline void DoNothing() {}
