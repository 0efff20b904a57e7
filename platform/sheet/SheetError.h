#pragma once

#include <QString>
#include <stdexcept>

namespace sheet {

// A spreadsheet that cannot be written or read: a damaged or foreign file,
// a cell beyond the sheet, a write that failed.
class SheetError : public std::runtime_error
{
public:
    explicit SheetError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace sheet
