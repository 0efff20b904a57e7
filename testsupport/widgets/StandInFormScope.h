#pragma once

#include "kit/forms/FormRegistry.h"

#include <QString>
#include <QWidget>
#include <memory>

// While it lives, the program's form registry holds a class of the name given,
// standing for a window this build lacks, so that the commands opening it are
// on as in a build that has it; the registry is as before afterwards.
class StandInFormScope
{
public:
    explicit StandInFormScope(const QString &className) : m_saved(Forms())
    {
        Forms().add(FormInfo{.className = className, .create = [] { return std::make_unique<QWidget>(); }});
    }
    ~StandInFormScope() { Forms() = m_saved; }
    StandInFormScope(const StandInFormScope &) = delete;
    StandInFormScope &operator=(const StandInFormScope &) = delete;

private:
    FormRegistry m_saved;
};
