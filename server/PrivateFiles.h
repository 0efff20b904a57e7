#pragma once

#include <QByteArray>
#include <QString>

// Files only the server's account may read: logs, the database account, the
// key and certificate, the key of sealed secrets.

// Creates the file, when it is missing, readable and writable by the
// server's account only, and makes an existing one so; false when it cannot.
bool CreatePrivateFile(const QString &path);

// Writes a new file that is the server account's alone from its first byte
// on; never over an existing file. False when the file exists; throws
// std::runtime_error when it cannot be written.
bool WriteNewPrivateFile(const QString &path, const QByteArray &bytes);

// Readies `path` for a file the server writes through another writer (a
// backup): a new empty file that is the server account's alone. An old plain
// file of that name goes first; a link, a folder or any other kind of file
// is refused (false), so that the writer cannot be led out of its folder.
bool ReplaceWithPrivateFile(const QString &path);
