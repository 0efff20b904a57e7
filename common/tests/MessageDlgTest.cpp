// The message box with nobody to answer it.

#include "common/MessageDlg.h"

#include <gtest/gtest.h>

namespace {

struct UnansweredCase
{
    int buttons;
    int answer;
};

class UnansweredMessageBox : public ::testing::TestWithParam<UnansweredCase>
{
protected:
    void SetUp() override { SetMessageDlgHandler(nullptr); }
};

TEST_P(UnansweredMessageBox, NeverSaysYes)
{
    EXPECT_EQ(ShowMessageDlg(QStringLiteral("Go on?"), mdkConfirmation, GetParam().buttons), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Buttons, UnansweredMessageBox,
                         ::testing::Values(UnansweredCase{mdbOk, mrOk}, UnansweredCase{mdbYes | mdbNo, mrNo},
                                           UnansweredCase{mdbOk | mdbCancel, mrCancel},
                                           UnansweredCase{mdbYes | mdbNo | mdbCancel, mrCancel},
                                           UnansweredCase{mdbYes, mrCancel}, UnansweredCase{mdbYesToAll, mrCancel}));

} // namespace
