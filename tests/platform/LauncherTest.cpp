/*
 * Checks which addresses Launcher opens and Share copies: http and https addresses with a host,
 * and no others in the table. One case table drives both parameterised tests, and each test checks
 * the returned bool as well as the side effect, which is either the addresses the fake handler saw
 * or the clipboard's text. A separate test looks at the two formats a copied link is offered in.
 */
#include "Launcher.h"
#include "Share.h"

#include "OpenedAddresses.h"
#include "TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using namespace Platform;

struct SchemeCase {
    const char* Address;
    bool Launchable;
};

// GoogleTest finds this overload by the argument's namespace and prints the address when a case
// fails.
void PrintTo(const SchemeCase& c, std::ostream* out)
{
    *out << '"' << c.Address << '"';
}

class SchemeTest : public ::testing::TestWithParam<SchemeCase> {
protected:
    // Takes the schemes of the refused addresses too, the empty one included, so a wrongly opened
    // address shows up in Opened.
    CorvaneFakes::OpenedAddresses handler{{"http", "https", "javascript", "file", "ms-windows-store", "ftp", ""}};
};

TEST_P(SchemeTest, OnlyWebAddressesAreOpened)
{
    const QUrl url(QString::fromUtf8(GetParam().Address));
    EXPECT_EQ(Launcher::IsLaunchable(url), GetParam().Launchable);
    EXPECT_EQ(CorvaneTest::Run(Launcher::LaunchUriAsync(url)), GetParam().Launchable);
    EXPECT_EQ(handler.Opened, GetParam().Launchable ? QList<QUrl>{url} : QList<QUrl>{});
}

TEST_P(SchemeTest, OnlyWebLinksAreCopied)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard outlives each case, so a known text is put there first to show that a refused
    // link leaves it alone.
    clipboard->setText("before");
    const QUrl url(QString::fromUtf8(GetParam().Address));
    EXPECT_EQ(Share::ShareLink(url, "A channel"), GetParam().Launchable);
    EXPECT_EQ(clipboard->text(), GetParam().Launchable ? url.toString(QUrl::FullyEncoded) : QString("before"));
}

// QUrl lowercases scheme and host, so the capitals case reaches the code as http. "http:no-host"
// has an accepted scheme but only a path after it, and is refused.
INSTANTIATE_TEST_SUITE_P(Addresses, SchemeTest,
                         ::testing::Values(SchemeCase{"http://www.example.com/somechannel", true},
                                           SchemeCase{"https://www.example.com/videos/123", true},
                                           SchemeCase{"HTTP://WWW.EXAMPLE.COM/", true},
                                           SchemeCase{"javascript:alert(1)", false},
                                           SchemeCase{"file:///etc/passwd", false},
                                           SchemeCase{"ms-windows-store://review/?ProductId=1", false},
                                           SchemeCase{"ftp://example.com/file", false},
                                           SchemeCase{"http:no-host", false},
                                           SchemeCase{"", false},
                                           SchemeCase{"relative/path", false}));

TEST(ShareTest, LinkIsCopiedAsTextAndAsALink)
{
    // The space shows the encoding: the text form carries %20, while the link form must equal the
    // original QUrl.
    const QUrl link("https://www.example.com/some channel");
    ASSERT_TRUE(Share::ShareLink(link, "A channel"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "https://www.example.com/some%20channel");
    EXPECT_EQ(data->urls(), QList<QUrl>{link});
}

} // namespace

