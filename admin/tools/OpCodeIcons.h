#pragma once

#include <QIcon>
#include <QString>

// The small picture of an operation-log row's operation: insert, update,
// delete, a console statement, the clearing of the log.
QIcon OpCodeIcon(const QString &opcode);
