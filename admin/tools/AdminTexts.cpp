#include "admin/tools/AdminTexts.h"

#include "common/LangText.h"
#include "common/TxLngManager.h"

QString InterfaceLanguageCode()
{
    const TxLngManager *manager = LangManager();
    const QString code = manager ? manager->ActiveLngDesc() : QString();
    return code.isEmpty() ? QStringLiteral("ENG") : code;
}

QString AdminText(const QString &section, const char *key)
{
    return GetLangText(section, QString::fromLatin1(key));
}
