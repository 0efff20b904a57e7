// The datagrams by which clients find servers: only a server's well-formed
// answer is taken, whatever else arrives on the port.

#include "common/DiscoveryProtocol.h"

#include <gtest/gtest.h>

namespace {

TEST(DiscoveryProtocol, AServersAnswerCarriesItsPortAndName)
{
    const std::optional<DiscoveryProtocol::Answer> answer =
        DiscoveryProtocol::parseAnswer(DiscoveryProtocol::answer(21100, QStringLiteral("store-1.local")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->port, 21100);
    EXPECT_EQ(answer->name, u"store-1.local");
    EXPECT_TRUE(DiscoveryProtocol::isProbe(DiscoveryProtocol::probe()));
    EXPECT_FALSE(DiscoveryProtocol::isProbe(DiscoveryProtocol::probe() + ' '));
}

struct RefusedAnswer
{
    const char *name;
    QByteArray datagram;
};

class RefusedAnswers : public ::testing::TestWithParam<RefusedAnswer>
{};

TEST_P(RefusedAnswers, AreNoServers)
{
    EXPECT_FALSE(DiscoveryProtocol::parseAnswer(GetParam().datagram));
}

INSTANTIATE_TEST_SUITE_P(
    Datagrams, RefusedAnswers,
    ::testing::Values(RefusedAnswer{"TheProbeItself", DiscoveryProtocol::probe()},
                      RefusedAnswer{"PortZero", "VELTO-SERVER 1 0 host"},
                      RefusedAnswer{"PortOutOfRange", "VELTO-SERVER 1 70000 host"},
                      RefusedAnswer{"NoPort", "VELTO-SERVER 1 host"},
                      RefusedAnswer{"AnotherVersion", "VELTO-SERVER 2 211 host"},
                      RefusedAnswer{"MarkupInTheName", "VELTO-SERVER 1 211 <b>host</b>"},
                      RefusedAnswer{"ALineBreakInTheName", "VELTO-SERVER 1 211 host\nmore"},
                      RefusedAnswer{"Garbage", QByteArray("\x00\x01\x02", 3)}),
    [](const ::testing::TestParamInfo<RefusedAnswer> &info) { return std::string(info.param.name); });

} // namespace
