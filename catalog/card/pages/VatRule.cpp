/*
 * Works out which VAT rule applies to a goods item or group, how the user's edits change it and
 * what value is stored for it. ofGoods() and ofGroup() build a VatState from the loaded values,
 * the setters change it in place, and savedValue() turns it back into a column value: a rate, -1
 * for not subject to VAT, or null for no rule of its own.
 */
#include "catalog/card/pages/VatRule.h"

namespace VatRule {

namespace {

constexpr double NotSubject = -1;

bool isNotSubject(const QVariant &nds)
{
    // A null would convert to 0, which is a rate and not the mark.
    return !nds.isNull() && nds.toDouble() == NotSubject;
}

VatState fromOptions(double defaultRate)
{
    VatState state;
    state.rate = defaultRate;
    return state;
}

VatState inheritedFrom(const QString &groupName, const QVariant &nds)
{
    VatState state;
    state.subject = !isNotSubject(nds);
    state.rate = nds.toDouble();
    state.note = VatNote::FromGroup;
    state.groupName = groupName;
    state.groupRate = nds.toDouble();
    return state;
}

VatState ownRule(const QVariant &nds, double defaultRate, VatNote notSubjectNote)
{
    VatState state;
    state.ownRule = true;
    if (isNotSubject(nds)) {
        state.subject = false;
        // The stored -1 is no rate to show, so the default takes its place: -1 with a default of
        // 20 gives subject = false and rate = 20.
        state.rate = defaultRate;
        state.note = notSubjectNote;
    } else {
        state.rate = nds.toDouble();
        state.note = VatNote::Own;
    }
    return state;
}

} // namespace

QString noteKey(VatNote note)
{
    switch (note) {
    case VatNote::Own: return QStringLiteral("NDSInd");
    case VatNote::FromGroup: return QStringLiteral("NDSFromGrp");
    case VatNote::FromOptions: return QStringLiteral("NDSFromOptions");
    case VatNote::NoVat: return QStringLiteral("NoNDS");
    case VatNote::NoVatGroup: return QStringLiteral("NoNDSGrp");
    }
    return {};
}

VatState ofGoods(int grpid, const QString &grpname, const QVariant &nds, double defaultRate)
{
    if (grpid == -1)
        return fromOptions(defaultRate);
    if (!grpname.isEmpty())
        return inheritedFrom(grpname, nds);
    return ownRule(nds, defaultRate, VatNote::NoVat);
}

VatState ofGroup(int groupId, int agrpid, const QVariant &ands, const QString &agrpname, double defaultRate)
{
    if (agrpid == -1)
        return fromOptions(defaultRate);
    // With groupId 7, agrpid 3 means the rule comes from group 3, and agrpid 7 that the group has
    // its own.
    if (agrpid != groupId)
        return inheritedFrom(agrpname, ands);
    return ownRule(ands, defaultRate, VatNote::NoVatGroup);
}

void setSubject(VatState &state, bool subject, bool isGroup)
{
    state.subject = subject;
    if (!subject)
        state.note = isGroup ? VatNote::NoVatGroup : VatNote::NoVat;
    else if (state.ownRule)
        state.note = VatNote::Own;
    else
        state.note = state.groupName.isEmpty() ? VatNote::FromOptions : VatNote::FromGroup;
    // Set last, because the note above depends on whether the rule was already the item's own
    // before this change.
    state.ownRule = true;
}

void setRate(VatState &state, double rate)
{
    state.rate = rate;
    state.note = VatNote::Own;
    state.ownRule = true;
}

void removeOwnRule(VatState &state, double defaultRate)
{
    // An empty name means no group's rule was loaded. With 20 inherited and 10 typed over it, the
    // else branch brings back 20, and savedValue() then answers null.
    if (state.groupName.isEmpty()) {
        state.subject = true;
        state.rate = defaultRate;
        state.note = VatNote::FromOptions;
    } else {
        state.subject = state.groupRate != NotSubject;
        state.rate = state.groupRate;
        state.note = VatNote::FromGroup;
    }
    state.ownRule = false;
}

QVariant savedValue(const VatState &state, bool isGroup)
{
    // Tested before ownRule, so a group that is not subject stores -1 even when it inherits that;
    // goods in the same state store null.
    if (isGroup && !state.subject)
        return NotSubject;
    if (!state.ownRule)
        return QVariant();
    return state.subject ? state.rate : NotSubject;
}

} // namespace VatRule
