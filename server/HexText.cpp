/*
 * Turns pairs of upper-case hexadecimal digits into bytes, each digit being checked on the way.
 */
#include "server/HexText.h"

#include <QString>
#include <stdexcept>

namespace {

int digitValue(QChar digit)
{
    if (digit >= u'0' && digit <= u'9')
        return digit.unicode() - u'0';
    if (digit >= u'A' && digit <= u'F')
        return digit.unicode() - u'A' + 10;
    throw std::invalid_argument(QStringLiteral("'%1' is not a hexadecimal digit").arg(digit).toStdString());
}

} // namespace

quint8 HexByte(QStringView text)
{
    if (text.size() < 2)
        throw std::invalid_argument("a byte needs two hexadecimal digits");
    // "3F" gives 3 * 16 + 15 = 63; the greatest pair, "FF", gives 255 and still fits.
    return quint8(digitValue(text[0]) * 16 + digitValue(text[1]));
}

QByteArray HexToStream(QStringView hexText)
{
    // Five characters give two bytes, as the division rounds down.
    QByteArray bytes(hexText.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(HexByte(hexText.mid(2 * i, 2)));
    return bytes;
}
