/*
 * Looks up texts through one replaceable function and pads them with blanks by flag; flags of 3
 * pad both sides.
 */
#include "core/LangText.h"

namespace {

LangTextSource &source()
{
    // Built on first use, so it is ready even for calls made while other statics are being built.
    static LangTextSource installed;
    return installed;
}

} // namespace

void SetLangTextSource(LangTextSource newSource)
{
    source() = std::move(newSource);
}

QString GetLangText(const QString &section, const QString &key, quint8 flags)
{
    QString text = source() ? source()(section, key) : QStringLiteral("%1 of %2 missing!").arg(key, section);
    if (flags & 2)
        text.prepend(u' ');
    if (flags & 1)
        text.append(u' ');
    return text;
}
