// Which e-mail texts become a mail link: one plain address, nothing that could
// reach a program, a file or extra mail headers.

#include "partners/card/SafeLinks.h"

#include <gtest/gtest.h>

namespace {

struct MailCase
{
    const char *text;
    const char *link;  // empty: refused
};

class MailLinkOfPerson : public testing::TestWithParam<MailCase>
{
};

TEST_P(MailLinkOfPerson, OnlyAPlainAddressBecomesALink)
{
    EXPECT_EQ(MailLink(QString::fromUtf8(GetParam().text)).toString(), QString::fromUtf8(GetParam().link));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MailLinkOfPerson,
    testing::Values(MailCase{"anna@oak-timber.example", "mailto:anna@oak-timber.example"},
                    MailCase{"  boris.k@mail.example.org ", "mailto:boris.k@mail.example.org"},
                    MailCase{"", ""}, MailCase{"   ", ""}, MailCase{"anna", ""}, MailCase{"anna@localhost", ""},
                    MailCase{"anna@oak.example?attach=/etc/passwd", ""}, MailCase{"anna@oak.example&cc=x@y.example", ""},
                    MailCase{"a b@oak.example", ""}, MailCase{"anna@@oak.example", ""},
                    MailCase{"file:///etc/passwd", ""}, MailCase{"javascript:alert(1)@x.example", ""},
                    MailCase{"anna@oak.example#top", ""}, MailCase{"anna@oak..example", ""}));

} // namespace
