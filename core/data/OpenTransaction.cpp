#include "core/data/OpenTransaction.h"

#include "core/data/CallWait.h"

#include <QList>
#include <algorithm>

namespace {

// The depths the open transactions were opened at, of every connection.
QList<int> openedAt;

} // namespace

OpenTransaction::OpenTransaction() : m_depth(CallWaitDepth())
{
    openedAt.append(m_depth);
}

OpenTransaction::~OpenTransaction()
{
    openedAt.removeOne(m_depth);
}

bool OpenTransaction::isNestedNow() const
{
    return CallWaitDepth() > m_depth;
}

bool OpenTransaction::isOpenBelow(int depth)
{
    return std::any_of(openedAt.cbegin(), openedAt.cend(), [depth](int opened) { return opened < depth; });
}
