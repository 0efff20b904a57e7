#pragma once

#include <QList>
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

// What a language of a posted shop lacks of the texts a shop needs.
struct LanguageGaps
{
    QString language;
    bool name = false;
    bool alias = false;
    bool shortDescr = false;
    bool descr = false;
};

// What a shop that posts the item lacks.
struct ShopGaps
{
    QString shop;
    bool priceCategory = false;
    QList<LanguageGaps> languages;
    bool groups = false;   // the item is in none of the shop's catalogue groups
};

// The captions the report names the missing data by: the web node and the
// labels of the inputs and of the groups tab.
struct GapCaptions
{
    QString web;
    QString priceCategory;
    QString name;
    QString alias;
    QString shortDescr;
    QString descr;
    QString groups;
};

// One line per shop that lacks anything: "<web>: <shop> (<what>, <what>...)";
// empty when nothing is missing.
QString missingDataReport(const QList<ShopGaps> &shops, const GapCaptions &captions);

} // namespace WebRules
