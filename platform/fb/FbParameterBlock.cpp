/*
 * Wraps the client library's builder for the tagged byte blocks that configure an attachment or a
 * transaction.
 */
#include "platform/fb/FbParameterBlock.h"

#include "platform/fb/FbMaster.h"

namespace fb {

namespace {

unsigned builderKind(ParameterBlock::Kind kind)
{
    return kind == ParameterBlock::Kind::Database ? Firebird::IXpbBuilder::DPB : Firebird::IXpbBuilder::TPB;
}

} // namespace

// The builder starts with no content. The call already uses m_status, which therefore has to stay
// declared before m_builder.
ParameterBlock::ParameterBlock(Kind kind)
    : m_builder(util()->getXpbBuilder(&m_status, builderKind(kind), nullptr, 0))
{
}

ParameterBlock::~ParameterBlock()
{
    m_builder->dispose();
}

void ParameterBlock::addTag(unsigned char tag)
{
    m_builder->insertTag(&m_status, tag);
}

void ParameterBlock::addInt(unsigned char tag, int value)
{
    m_builder->insertInt(&m_status, tag, value);
}

void ParameterBlock::addString(unsigned char tag, const QString &value)
{
    m_builder->insertString(&m_status, tag, value.toUtf8().constData());
}

unsigned ParameterBlock::length()
{
    return m_builder->getBufferLength(&m_status);
}

// The bytes belong to the builder: ask for them after the last add and use them while this object
// lives.
const unsigned char *ParameterBlock::buffer()
{
    return m_builder->getBuffer(&m_status);
}

} // namespace fb
