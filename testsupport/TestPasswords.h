#pragma once

#include <QString>

// Gives the administrator and the viewer of a database the tests' known
// passwords, hashed at the cost the test servers hash at.
void giveTestPasswords(const QString &databasePath);
