#pragma once

#include <QString>

// What the web page derives from what the user typed.
namespace WebRules {

// The alias a shop shows in its addresses: every run of characters other than
// the Latin letters, the digits and "_" becomes one "_".
QString aliasFromName(const QString &name);

// The texts one language of a shop publishes about an item.
struct WebTexts
{
    QString name;
    QString shortDescr;
    QString descr;
    QString details;
    QString metaTitle;
    QString metaKeywords;
    QString metaDescr;

    bool operator==(const WebTexts &) const = default;
};

// What the card's main page knows of the item.
struct CardTexts
{
    QString name;
    QString article;
    QString labelDescr;
    QString producer;
    QString country;
};

// Each description and META text that is blank takes the web name.
void copyDown(WebTexts &texts);
// Blank texts are made from the card's own, then copyDown.
void copyFromMain(WebTexts &texts, const CardTexts &card);

} // namespace WebRules
