#include "catalog/card/pages/WebRules.h"

#include <QRegularExpression>

namespace WebRules {

namespace {

const QString lineBreak = QStringLiteral("\r\n");

void fillBlank(QString &text, const QString &value)
{
    if (text.trimmed().isEmpty())
        text = value;
}

} // namespace

QString aliasFromName(const QString &name)
{
    static const QRegularExpression nonWord(QStringLiteral("[^A-Za-z0-9_]+"));
    return QString(name).replace(nonWord, QStringLiteral("_"));
}

void copyDown(WebTexts &texts)
{
    for (QString *text : {&texts.metaKeywords, &texts.metaTitle, &texts.metaDescr, &texts.shortDescr, &texts.descr,
                          &texts.details})
        fillBlank(*text, texts.name);
}

void copyFromMain(WebTexts &texts, const CardTexts &card)
{
    fillBlank(texts.name, card.name);
    fillBlank(texts.shortDescr, card.name + QStringLiteral(" (") + card.article + u')');
    fillBlank(texts.descr, card.name + lineBreak + card.article + lineBreak + card.labelDescr);
    fillBlank(texts.details,
              texts.name + lineBreak + card.article + lineBreak + card.producer + lineBreak + card.country);
    copyDown(texts);
}

} // namespace WebRules
