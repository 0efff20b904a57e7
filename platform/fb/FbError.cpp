/*
 * Carries the text and codes of a failed Firebird call and sorts failures into kinds by those
 * codes. The kind tests look through the whole list, so a code counts wherever it stands in it.
 */
#include "platform/fb/FbError.h"

#include <ibase.h>

#include <algorithm>
#include <initializer_list>

namespace fb {

namespace {

bool hasAnyOf(const QList<qint64> &codes, std::initializer_list<qint64> wanted)
{
    return std::any_of(wanted.begin(), wanted.end(), [&codes](qint64 code) { return codes.contains(code); });
}

} // namespace

Error::Error(const QString &message, QList<qint64> gdsCodes, int sqlCode)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_gdsCodes(std::move(gdsCodes))
    , m_sqlCode(sqlCode)
{
}

bool Error::isForeignKeyViolation() const
{
    return hasAnyOf(m_gdsCodes, {isc_foreign_key});
}

bool Error::isUniqueViolation() const
{
    // The engine reports a broken key constraint and a duplicate in a plain unique index with
    // different codes.
    return hasAnyOf(m_gdsCodes, {isc_unique_key_violation, isc_no_dup});
}

bool Error::isLockConflict() const
{
    return hasAnyOf(m_gdsCodes, {isc_lock_conflict, isc_deadlock, isc_update_conflict});
}

bool Error::isCorruption() const
{
    return hasAnyOf(m_gdsCodes, {isc_bug_check, isc_db_corrupt, isc_metadata_corrupt, isc_corrupt, isc_badblk,
                                 isc_badpage, isc_badpagtyp, isc_bad_checksum, isc_page_type_err});
}

bool Error::isCancelled() const
{
    return hasCode(isc_cancelled);
}

} // namespace fb
