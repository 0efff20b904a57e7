#pragma once

#include <QString>
#include <optional>

// The analogues of a goods item as the stock view opens them, made by the
// class name ClassName through the form registry: it stands on the analogue
// the user confirms, which the stock view then goes to.
class IAnaloguesDialog
{
public:
    static inline const QString ClassName = QStringLiteral("TfrmMCList");

    struct Analogue
    {
        int id = 0;
        QString name;
    };

    virtual ~IAnaloguesDialog() = default;

    // The analogue the list stands on; nothing when it lists none.
    virtual std::optional<Analogue> CurrentAnalogue() const = 0;
};
