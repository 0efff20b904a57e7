#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The "mailto:" link of an e-mail address a user typed or a partner row holds;
// nothing unless the text is one plain address: no blanks, no second "@", no
// query or fragment (that could add recipients, headers or attachments) and a
// domain with a dot. Blanks around the address are dropped.
std::optional<QUrl> MailtoUrl(const QString &address);
