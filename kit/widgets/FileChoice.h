#pragma once

#include <QString>

class QWidget;

// The user's choice of a file in the file dialog, run through RunModal so
// that a test can play the user; empty when the user cancels.

// An existing file to open.
QString ChooseFileToOpen(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter = QString());
// A file to write, new or existing.
QString ChooseFileToSave(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter = QString());
