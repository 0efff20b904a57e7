#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// A template that cannot be read: names the file and the line (and, inside an
// expression, the column) where reading stopped.
class TemplateError : public std::runtime_error
{
public:
    TemplateError(const QString &file, qint64 line, const QString &message);

    const QString &file() const { return m_file; }
    qint64 line() const { return m_line; }
    const QString &message() const { return m_message; }

private:
    QString m_file;
    qint64 m_line;
    QString m_message;
};

// An expression that cannot be read or computed. The position counts characters
// of the expression text from 1.
class ExpressionError : public std::runtime_error
{
public:
    ExpressionError(const QString &message, int position);

    const QString &message() const { return m_message; }
    int position() const { return m_position; }

private:
    QString m_message;
    int m_position;
};

// A report that cannot be prepared: an expression failed on the data, a band
// names a dataset the report does not know, or the run was cancelled.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message);

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

class ReportCancelled : public ReportError
{
public:
    ReportCancelled();
};

} // namespace report
