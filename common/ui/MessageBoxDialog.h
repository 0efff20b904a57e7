#pragma once

#include "common/MessageDlg.h"

#include <QString>

// Shows the program-wide message box as a modal dialog with `caption` in its
// title bar and answers the button the user chose.
int execMessageBox(const MessageDlgRequest &request, const QString &caption);
