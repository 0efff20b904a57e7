/*
 * Keeps one language manager for the whole program and serves texts from it, with fixed fallbacks
 * while none is installed.
 */
#include "common/LangText.h"

#include "common/TxLngManager.h"

#include <QPointer>

namespace {

QPointer<TxLngManager> &installed()
{
    // The manager is not owned here. QPointer becomes null when it is destroyed, so later lookups
    // use the fallbacks instead of a dangling pointer.
    static QPointer<TxLngManager> manager;
    return manager;
}

} // namespace

void SetLangManager(TxLngManager *manager)
{
    installed() = manager;
}

TxLngManager *LangManager()
{
    return installed();
}

QString InterfaceLanguageCode()
{
    const TxLngManager *manager = installed();
    const QString code = manager ? manager->ActiveLngDesc() : QString();
    return code.isEmpty() ? QStringLiteral("ENG") : code;
}

QString GetLangText(const QString &section, const QString &key, quint8 flags)
{
    const TxLngManager *manager = installed();
    QString text =
        manager ? manager->GetText(section, key, false) : QStringLiteral("%1 of %2 missing!").arg(key, section);
    // The two bits are independent: flags 3 puts a blank on both sides.
    if (flags & 2)
        text.prepend(u' ');
    if (flags & 1)
        text.append(u' ');
    return text;
}

QString FinalDeleteQuestion(const QString &question)
{
    return question + u'\n' + GetLangText(QStringLiteral("Common"), QStringLiteral("DelIsFinal"));
}
