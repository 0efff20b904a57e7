#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Opens a contract's attached file for the user. The path was typed by some
// user and is stored for all, so it is checked first (attachmentState): a
// missing file, a folder, a program or a file of no document type is refused
// with a message naming the path. An openable file is opened only after the
// user, shown its full path, agreed; it goes to the desktop's viewer of its
// type as a local file, never run. Answers whether it was opened.
bool OpenContractFile(const QString &path);

// What opens a checked local file; the desktop's handler unless a test put
// its own in its place (nullptr brings the desktop's back).
using ContractFileOpener = std::function<bool(const QUrl &file)>;
void SetContractFileOpener(ContractFileOpener opener);
