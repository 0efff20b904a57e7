#pragma once

#include <utility>

namespace fb {

// Sole owner of one reference to a Firebird interface, released by the destructor.
// Calls such as close(), free() or commit() release the interface themselves when
// they succeed; forgetReleased() is called after them.
template <class Interface>
class InterfacePtr
{
public:
    InterfacePtr() = default;
    explicit InterfacePtr(Interface *interface) : m_interface(interface) {}
    ~InterfacePtr() { reset(); }
    InterfacePtr(InterfacePtr &&other) noexcept : m_interface(std::exchange(other.m_interface, nullptr)) {}
    InterfacePtr &operator=(InterfacePtr &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_interface = std::exchange(other.m_interface, nullptr);
        }
        return *this;
    }
    InterfacePtr(const InterfacePtr &) = delete;
    InterfacePtr &operator=(const InterfacePtr &) = delete;

    Interface *get() const { return m_interface; }
    Interface *operator->() const { return m_interface; }

    void forgetReleased() { m_interface = nullptr; }

private:
    void reset()
    {
        if (m_interface)
            std::exchange(m_interface, nullptr)->release();
    }

    Interface *m_interface = nullptr;
};

} // namespace fb
