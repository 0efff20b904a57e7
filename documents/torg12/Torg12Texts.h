#pragma once

#include "core/objects/vtKAgent.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TDataSet;

// What the goods waybill form (TORG-12) writes of its parties, numbers and
// positions. The form is a Russian statutory one: its requisites and words
// are Russian whatever the language of the program.

// The lines of a consignee or payer: the name with the tax codes (or the
// passport of a private person or employee), the address with the phone,
// and, when there is one, the bank account.
QStringList Torg12PartnerLines(const TvtKAgent::Values &partner, const QString &address, const QString &account);

// The own enterprise as shipper and supplier: the name, tax codes, address,
// phone and bank account in one text.
QString Torg12EnterpriseText(const TvtKAgent::Values &ent, const QString &address, const QString &account);

// The whole kilograms of a weight typed as a number, in words ("Двенадцать кг");
// nothing for a text that is no number.
std::optional<QString> Torg12WeightWords(const QString &number);
// A number of places in words; nothing for a text that is no number.
std::optional<QString> Torg12CountWords(const QString &number);
// A number of sheets in words, as "on ... sheets" takes it; nothing for a
// text that is no number.
std::optional<QString> Torg12SheetWords(const QString &number);

// The number of copies kept within 1 to 100000.
int Torg12DocCount(int count);

// A position's value of the form by its lower-case name (possumnds, posnds,
// possum, posprice) for the current row of `positions`; nothing for others.
std::optional<QVariant> Torg12PositionValue(const TDataSet &positions, const QString &lowerName);
