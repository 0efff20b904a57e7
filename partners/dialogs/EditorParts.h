#pragma once

#include <QString>

class QFormLayout;
class QLabel;
class QObject;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class TDataSource;
class TdnClientDataSet;
class TdnDBLookupCombo;

// Pieces that the partner card's pages and the partner dialogs build their
// editors of accounts and persons from.

// A list read through `provider`, not yet bound to a connection.
TdnClientDataSet *NewListDataSet(QObject *parent, const char *name, const QString &provider);
// A drop-down of the rows of `list` showing `listField`; 0 while nothing is chosen.
TdnDBLookupCombo *NewLookupCombo(QWidget *parent, const char *name, const QString &keyField, const QString &listField,
                                 TDataSource *list);
// The form of a partner's dialog, headed by the partner's image and name.
QFormLayout *NewPartnerForm(QWidget *panel, QLabel *image, QLabel *name);
// A row of `form` with `input` under a label called `name` that focuses it.
QLabel *AddLabeledRow(QFormLayout *form, const QString &name, QWidget *input);
// A row of `input` with its pick button at its right; the button takes no focus.
QWidget *WithPickButton(QWidget *input, QToolButton *button);
// Cuts the text of `edit` to `maxLength` characters, as a line edit keeps it.
void KeepPlainTextWithin(QPlainTextEdit *edit, int maxLength);
