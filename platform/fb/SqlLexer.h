#pragma once

#include <QStringView>
#include <functional>

namespace fb {

// Calls `visit(i)` for each character of `sql` that is code: outside '...'
// literals, "..." quoted identifiers, -- line comments and /* */ comments.
// `visit` answers the index to go on from (at least i + 1), so that it can
// consume a whole token it recognises.
void forEachCodeChar(QStringView sql, const std::function<qsizetype(qsizetype)> &visit);

} // namespace fb
