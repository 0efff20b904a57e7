#pragma once

#include <QString>

// The user account dialog as the partner card opens it to make an employee's
// account, made by its class name through the form registry (the
// administration forms register it).
class IUserAccountDialog
{
public:
    static inline const QString ClassName = QStringLiteral("TfrmUsersEdit");

    virtual ~IUserAccountDialog() = default;

    // The full name a new account starts with.
    virtual void setFullName(const QString &name) = 0;
    // The login typed for the account.
    virtual QString getLogin() const = 0;
};
