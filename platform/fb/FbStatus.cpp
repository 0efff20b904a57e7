/*
 * Turns a failed Firebird call into a thrown Error. The interfaces call checkException after a
 * call; when the status holds errors, errorOf builds the Error from the engine's formatted text,
 * the gds codes and the SQL code.
 */
#include "platform/fb/FbStatus.h"

#include "platform/fb/FbMaster.h"

#include <array>

namespace fb {

namespace {

QList<qint64> gdsCodesOf(const intptr_t *vector)
{
    QList<qint64> codes;
    const intptr_t *item = vector;
    // Items are a tag and its data: a counted string takes two slots after the tag, the other
    // kinds one. A wrong step would read data as a tag.
    while (*item != isc_arg_end) {
        const intptr_t kind = *item++;
        if (kind == isc_arg_gds)
            codes.append(*item++);
        else if (kind == isc_arg_cstring)
            item += 2;  // length and text
        else
            ++item;     // a string, number, SQL state or interpreted text
    }
    return codes;
}

} // namespace

Status::Status()
    : BaseStatusWrapper(master()->getStatus())
{
}

Status::~Status()
{
    status->dispose();
}

void Status::checkException(Status *wrapper)
{
    if (wrapper->dirty && (wrapper->getState() & Firebird::IStatus::STATE_ERRORS))
        throw errorOf(wrapper->status);
}

Error Status::errorOf(Firebird::IStatus *status)
{
    std::array<char, 4096> text{};
    const unsigned length = util()->formatStatus(text.data(), text.size(), status);
    const intptr_t *errors = status->getErrors();
    return Error(QString::fromUtf8(text.data(), length).trimmed(), gdsCodesOf(errors), isc_sqlcode(errors));
}

} // namespace fb
