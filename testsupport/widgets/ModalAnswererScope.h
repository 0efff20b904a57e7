#pragma once

#include "kit/widgets/ModalRunner.h"

#include <QDialog>
#include <gtest/gtest.h>

// Plays the user of the dialogs that open while it lives, and fails the test
// when what it expects of them does not happen: a scope that answers a
// dialog that never opened would let a test pass on a flow that shows none.
// The answerer installed before it comes back after.
class ModalAnswererScope
{
public:
    enum class Expect
    {
        Dialog,       // at least one dialog opens
        MaybeDialog,  // the flow may or may not show one
        NoDialog,     // none opens; one that does is closed as by Esc
    };

    // The file and line are the caller's, for the failures: the compilers'
    // builtins, since not every compiler takes std::source_location::current()
    // as a default argument of a constructor.
    explicit ModalAnswererScope(ModalAnswerer answerer, Expect expect = Expect::Dialog,
                                const char *file = __builtin_FILE(), int line = __builtin_LINE())
        : m_expect(expect), m_file(file), m_line(line)
    {
        m_previous = SetModalAnswerer([this, answerer = std::move(answerer)](QDialog &dialog) {
            ++m_answered;
            if (m_expect != Expect::NoDialog)
                answerer(dialog);
            else
                ADD_FAILURE_AT(m_file, m_line)
                    << "a dialog opened: " << dialog.metaObject()->className();
        });
    }

    // A scope in which no dialog may open.
    static ModalAnswererScope noDialog(const char *file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return ModalAnswererScope([](QDialog &) {}, Expect::NoDialog, file, line);
    }

    ~ModalAnswererScope()
    {
        SetModalAnswerer(std::move(m_previous));
        if (m_expect == Expect::Dialog && m_answered == 0 && !::testing::Test::HasFatalFailure()
            && !::testing::Test::IsSkipped())
            ADD_FAILURE_AT(m_file, m_line) << "the expected dialog never opened";
    }

    ModalAnswererScope(const ModalAnswererScope &) = delete;
    ModalAnswererScope &operator=(const ModalAnswererScope &) = delete;

    // How many dialogs the scope answered so far.
    int answered() const { return m_answered; }

private:
    Expect m_expect;
    const char *m_file;
    int m_line;
    ModalAnswerer m_previous;
    int m_answered = 0;
};
