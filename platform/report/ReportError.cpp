/*
 * Builds the report exceptions, putting file, line or position into the what() text while keeping
 * the separate parts for callers.
 */
#include "platform/report/ReportError.h"

namespace report {

TemplateError::TemplateError(const QString &file, qint64 line, const QString &message)
    : std::runtime_error((line > 0 ? QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(message)
                                   : QStringLiteral("%1: %2").arg(file, message))
                             .toStdString()),
      m_file(file), m_line(line), m_message(message)
{
}

ExpressionError::ExpressionError(const QString &message, int position)
    : std::runtime_error(QStringLiteral("%1 (at %2)").arg(message).arg(position).toStdString()), m_message(message),
      m_position(position)
{
}

ReportError::ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

ReportCancelled::ReportCancelled() : ReportError(QStringLiteral("The report was cancelled")) {}

} // namespace report
