#pragma once

#include <QString>
#include <QUrl>

// The addresses a partner's contact channels may open. Both come from what
// users typed or imported, so each is checked strictly: anything else gives
// an empty QUrl and opens nothing.

// An http or https address with a host; a bare host name ("example.com/x")
// becomes an https address.
QUrl WebLink(const QString &typed);
// "mailto:" with one address of the form local@domain.tld, without blanks,
// query or further addresses.
QUrl MailLink(const QString &typed);
