/*
 * Works out an alias, the web texts and a report of missing data from plain values, without
 * touching widgets or the database. Copying fills blanks only, so texts already typed stay;
 * copyFromMain first builds texts from the card and then lets copyDown spread the web name. The
 * report turns flags set by the caller into captions, for each shop in the order price category,
 * languages, groups.
 */
#include "catalog/card/pages/WebRules.h"

#include <QRegularExpression>
#include <QStringList>

namespace WebRules {

namespace {

const QString lineBreak = QStringLiteral("\r\n");

// Text made of spaces alone counts as blank and is replaced.
void fillBlank(QString &text, const QString &value)
{
    if (text.trimmed().isEmpty())
        text = value;
}

QStringList missingOf(const ShopGaps &shop, const GapCaptions &captions)
{
    QStringList missing;
    if (shop.priceCategory)
        missing.append(captions.priceCategory);
    for (const LanguageGaps &language : shop.languages) {
        const auto add = [&](bool lacks, const QString &caption) {
            if (lacks)
                missing.append(language.language + u'/' + caption);
        };
        add(language.name, captions.name);
        add(language.alias, captions.alias);
        add(language.shortDescr, captions.shortDescr);
        add(language.descr, captions.descr);
    }
    if (shop.groups)
        missing.append(captions.groups);
    return missing;
}

} // namespace

QString aliasFromName(const QString &name)
{
    // Compiled once and kept for later calls. "Drill 5/8" becomes "Drill_5_8", and " - " between
    // two words becomes a single "_".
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
    // The name has to come first: the details below start with the web name, which is the typed
    // one or, from here on, the card's.
    fillBlank(texts.name, card.name);
    fillBlank(texts.shortDescr, card.name + QStringLiteral(" (") + card.article + u')');
    fillBlank(texts.descr, card.name + lineBreak + card.article + lineBreak + card.labelDescr);
    fillBlank(texts.details,
              texts.name + lineBreak + card.article + lineBreak + card.producer + lineBreak + card.country);
    copyDown(texts);
}

QString missingDataReport(const QList<ShopGaps> &shops, const GapCaptions &captions)
{
    QStringList lines;
    for (const ShopGaps &shop : shops) {
        const QStringList missing = missingOf(shop, captions);
        if (!missing.isEmpty())
            lines.append(captions.web + QStringLiteral(": ") + shop.shop + QStringLiteral(" (")
                         + missing.join(QStringLiteral(", ")) + u')');
    }
    return lines.join(u'\n');
}

} // namespace WebRules
