#pragma once

#include <functional>

class QDialog;

// Every modal run of the client's windows goes through RunModal, so that a
// test can play the user of each window that a flow opens.
//
// Without an answerer RunModal is QDialog::exec(). With one installed the
// dialog is shown and activated (not modally: no nested event loop; the
// activation arrives with the next events processed), the answerer is called
// with it and drives it as a user would (QTest keys and clicks by objectName,
// or QDialog::done); when the answerer returns, a dialog still open is closed
// as by Esc. The run answers the dialog's result either way.
using ModalAnswerer = std::function<void(QDialog &dialog)>;

int RunModal(QDialog &dialog);

// Installs the answerer for every later run (nullptr: exec() again) and
// answers the one it replaces.
ModalAnswerer SetModalAnswerer(ModalAnswerer answerer);
