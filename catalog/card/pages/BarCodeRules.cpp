#include "catalog/card/pages/BarCodeRules.h"

QString genBarCodeFromStr(const QString &text)
{
    QString code = QStringLiteral("0123456789012");
    const qsizetype length = text.size();
    for (qsizetype i = 1; i <= length; ++i) {
        const qsizetype j = i % 12;
        // A position one past the text's end folds in a zero.
        const char16_t folded = j == length ? char16_t(0) : text.at(j).unicode();
        code[j] = QChar(u'0' + (code.at(j).unicode() ^ folded) % 10);
    }
    return code;
}
