// The password dialog taken from the keyboard alone: the password typed, the
// next box reached, and Enter in the last box answers OK.

#include "core/session/ProfileValues.h"
#include "common/MessageDlg.h"
#include "shell/PasswordDialog.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs one keyboard script against PasswordDialog for four parameter sets. Each KeyboardCase gives
// the dialog's purpose, the NextCtrlOnEnter setting and the key that leaves the first box. The
// test sets the profile, builds and shows the dialog, types into whichever box has the focus, and
// reads the answer back from the closed dialog.
const QString Typed = QStringLiteral("s3cret-pw");

struct KeyboardCase
{
    const char *name;
    PasswordDialog::Purpose purpose;
    bool nextCtrlOnEnter;
    Qt::Key toTheNextBox;
};

void PrintTo(const KeyboardCase &c, std::ostream *os)
{
    *os << c.name;
}

class PasswordByKeyboard : public ClientRuntimeTest, public ::testing::WithParamInterface<KeyboardCase>
{
};

TEST_P(PasswordByKeyboard, EnterInTheLastBoxAnswersOk)
{
    const KeyboardCase &c = GetParam();
    // Set before the dialog is built, so the setting is in place whenever the dialog reads it.
    Profile().NextCtrlOnEnter = c.nextCtrlOnEnter;
    PasswordDialog dialog(c.purpose, QStringLiteral("owner"), QStringLiteral("The connection was lost."));
    dialog.SetCaptions();
    dialog.show();
    // focusWidget() is null until a window of the program is active, so the focus checks below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(QApplication::focusWidget(), dialog.edPass);
    QTest::keyClicks(dialog.edPass, Typed);
    // With LogInAgain this branch is skipped: toTheNextBox is not pressed, and the Return below
    // goes to edPass, which is then the last box.
    if (c.purpose == PasswordDialog::NewPassword) {
        QTest::keyClick(dialog.edPass, c.toTheNextBox);
        ASSERT_EQ(QApplication::focusWidget(), dialog.edConfirm);
        QTest::keyClicks(dialog.edConfirm, Typed);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(dialog.Password(), Typed);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PasswordByKeyboard,
    ::testing::Values(KeyboardCase{"NewPasswordEnterGoesOn", PasswordDialog::NewPassword, true, Qt::Key_Return},
                      KeyboardCase{"NewPasswordTabGoesOn", PasswordDialog::NewPassword, false, Qt::Key_Tab},
                      KeyboardCase{"LogInAgainEnterGoesOn", PasswordDialog::LogInAgain, true, Qt::Key_Return},
                      KeyboardCase{"LogInAgainTabGoesOn", PasswordDialog::LogInAgain, false, Qt::Key_Tab}),
    [](const ::testing::TestParamInfo<KeyboardCase> &info) { return std::string(info.param.name); });

} // namespace
