/*
 * Turns a Latin-1 key into a QString for GetLangText.
 */
#include "admin/tools/AdminTexts.h"

#include "common/LangText.h"

QString AdminText(const QString &section, const char *key)
{
    return GetLangText(section, QString::fromLatin1(key));
}
