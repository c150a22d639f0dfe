/*
 * Checks how a web link is built from the configured root and a list of path segments, one row of
 * the table per case, with the root fed in through a configuration override.
 */
#include "Helpers/WebLinks.h"

#include "Config/AppConfig.h"

#include <gtest/gtest.h>

namespace {

using Corvane::ServiceWebLink;
using Corvane::Shared::AppConfig;

struct LinkCase {
    const char* Root;
    QStringList Segments;
    const char* Expected;
};

class WebLinksTest : public testing::TestWithParam<LinkCase> {
protected:
    // The override is static state, so it would reach the next test if left in place.
    void TearDown() override { AppConfig::ClearOverride(); }
};

TEST_P(WebLinksTest, JoinsTheRootAndKeepsEachSegmentOneSegment)
{
    const LinkCase& c = GetParam();
    AppConfig::Override({ { "service", { { "webRoot", c.Root } } } });
    const QUrl link = ServiceWebLink(c.Segments);
    EXPECT_TRUE(link.isValid());
    // Compared in fully encoded form, so the slash inside "a/b" has to show up as %2F and not as
    // another path level.
    EXPECT_EQ(link.toString(QUrl::FullyEncoded), QString::fromUtf8(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Links, WebLinksTest,
    testing::Values(LinkCase{ "https://web.example", { "somechannel" }, "https://web.example/somechannel" },
                    LinkCase{ "https://web.example/", { "somechannel" }, "https://web.example/somechannel" },
                    LinkCase{ "https://web.example//", { "videos", "42" }, "https://web.example/videos/42" },
                    LinkCase{ "https://web.example", { "a/b", "clip", "x?y#z" }, "https://web.example/a%2Fb/clip/x%3Fy%23z" },
                    LinkCase{ "https://web.example", { "name with space" }, "https://web.example/name%20with%20space" }));

} // namespace
