#pragma once

#include <QString>
#include <QVariant>

// What the partner list writes for the codes of a partner row: the language
// keys (section "fmKAgent") of its role and kind, the words for an employee's
// or a contact person's post, and whether the country's accounting rules know
// the tax codes.

// The kinds of partners (kagent.ktype).
enum KAgentType { ktFirm = 0, ktPrivatePerson = 1, ktEmployee = 2, ktOwnEnterprise = 3 };

// The kind filter of the partner lists: 0 every kind, k + 1 kind k.
constexpr int AllKinds = 0;
constexpr int kindFilterOf(int ktype) { return ktype + 1; }

// The role key of a partner of role `kakind` and kind `ktype`.
QString roleTextKey(int kakind, int ktype);
// The kind key of the details area.
QString kindTextKey(int ktype);
// The job column of the employees: director for jobtype 0, chief accountant
// for any other jobtype, the job text without one.
QString jobText(const QVariant &jobtype, const QString &job);
// The post of a contact person: director for 0, chief accountant for 1, else
// the post text.
QString postText(const QVariant &jobtype, const QString &post);
// Whether the tax codes (INN, OKPO, KPP) are shown under those rules.
bool showsTaxCodes(int accRules);
// The condition that narrows the list to the kind filter; empty for every kind.
QString kindCondition(int kindFilter);
