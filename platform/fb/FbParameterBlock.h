#pragma once

#include "platform/fb/FbStatus.h"

#include <QString>

namespace fb {

// A database or transaction parameter block, built through the client library.
class ParameterBlock
{
public:
    enum class Kind { Database, Transaction };

    explicit ParameterBlock(Kind kind);
    ~ParameterBlock();
    ParameterBlock(const ParameterBlock &) = delete;
    ParameterBlock &operator=(const ParameterBlock &) = delete;

    void addTag(unsigned char tag);
    void addInt(unsigned char tag, int value);
    void addString(unsigned char tag, const QString &value);

    unsigned length();
    const unsigned char *buffer();

private:
    Status m_status;
    Firebird::IXpbBuilder *m_builder;
};

} // namespace fb
