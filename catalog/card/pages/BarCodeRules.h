#pragma once

#include <QString>

// A thirteen-digit code made from any text (an article, as a rule): the same
// text always gives the same code. Each character folds into one of the first
// twelve digits of "0123456789012"; the last digit is never touched.
QString genBarCodeFromStr(const QString &text);
