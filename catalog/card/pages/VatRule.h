#pragma once

#include <QString>
#include <QVariant>

// Where the VAT rule shown on the card comes from; each has its language text.
enum class VatNote { Own, FromGroup, FromOptions, NoVat, NoVatGroup };

// The VAT state of a goods item or group on the card: what the tax page shows
// and what the save writes. A stored rule is a rate in per cent, -1 for not
// subject to VAT, or nothing when the rule is inherited.
struct VatState
{
    bool subject = true;
    double rate = 0;
    VatNote note = VatNote::FromOptions;
    // The item has a rule of its own (loaded so, or changed by the user).
    bool ownRule = false;
    // The group the rule was inherited from: its name (empty: none) and rate.
    QString groupName;
    double groupRate = 0;

    bool operator==(const VatState &) const = default;
};

namespace VatRule {

// The language key of a note.
QString noteKey(VatNote note);

// The state of a goods item from its VAT row (grpid -1: no rule anywhere;
// grpname set: inherited from that group; otherwise its own rule).
VatState ofGoods(int grpid, const QString &grpname, const QVariant &nds, double defaultRate);
// The state of group `groupId` from its VAT row (agrpid -1: no rule anywhere;
// another group: inherited from it; the group itself: its own rule).
VatState ofGroup(int groupId, int agrpid, const QVariant &ands, const QString &agrpname, double defaultRate);

// The user switched "subject to VAT"; the rule becomes the item's own.
void setSubject(VatState &state, bool subject, bool isGroup);
// The user typed a rate.
void setRate(VatState &state, double rate);
// The item's own rule is dropped: the inherited one (or the default) shows again.
void removeOwnRule(VatState &state, double defaultRate);

// The value of the `nds` column to write; a null QVariant for an inherited rule.
QVariant savedValue(const VatState &state, bool isGroup);

} // namespace VatRule
