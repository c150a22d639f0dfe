/*
 * Checks the bundled icon set: the names it must hold, how it gives way to the desktop's theme,
 * and how a button is turned into an icon button. Icons are judged by their drawn pixels, since an
 * icon object alone does not prove that a picture was found. Qt keeps the theme name and search
 * paths for the whole process, so the fixture saves them before installing the set and restores
 * them after each test.
 */
#include "IconTheme.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace Platform;

// Whether any pixel of the icon drawn at 16 pixels is not transparent.
bool Drawn(const QIcon& icon)
{
    // An icon without a picture gives an empty image; the loops then do not run and the answer is
    // false.
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
    return false;
}

class IconThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before Install, so that TearDown puts back what the process had earlier.
        savedTheme = QIcon::themeName();
        savedPaths = QIcon::themeSearchPaths();
        IconTheme::Install();
    }

    void TearDown() override
    {
        QIcon::setThemeSearchPaths(savedPaths);
        QIcon::setThemeName(savedTheme);
    }

    QString savedTheme;
    QStringList savedPaths;
};

// The names the program's buttons ask for: every one has a bundled picture that draws.
TEST_F(IconThemeTest, TheCommonNamesAreBundledAndDraw)
{
    const QStringList bundled = IconTheme::BundledNames();
    for (const char* name :
        { "go-previous", "go-next", "go-home", "view-refresh", "edit-find", "edit-clear", "edit-copy", "edit-delete",
            "list-add", "list-remove", "window-close", "open-menu", "view-more", "media-playback-start",
            "media-playback-pause", "media-playback-stop", "media-seek-forward", "media-seek-backward",
            "audio-volume-high", "audio-volume-medium", "audio-volume-low", "audio-volume-muted", "view-fullscreen",
            "view-restore", "view-pip", "view-theater", "view-sidebar", "document-share", "emblem-favorite",
            "emblem-default", "starred", "non-starred", "preferences-system-notifications", "mail-unread",
            "mail-mark-read", "mail-send", "avatar-default", "system-users", "preferences-system", "system-log-out",
            "system-log-in", "internet-chat", "face-smile", "help-about", "dialog-information", "dialog-warning",
            "dialog-error", "user-available", "user-away", "user-offline" }) {
        SCOPED_TRACE(name);
        // Two separate checks: the name is listed as bundled, and the theme lookup the program
        // uses really yields a picture.
        EXPECT_TRUE(bundled.contains(QString::fromLatin1(name)));
        EXPECT_TRUE(Drawn(QIcon::fromTheme(QString::fromLatin1(name)))) << "found through the theme lookup";
    }
    // The reverse direction: names that are bundled but missing from the list above must draw too.
    for (const QString& name : bundled)
        EXPECT_TRUE(Drawn(QIcon::fromTheme(name))) << name.toStdString();
}

TEST_F(IconThemeTest, TheDesktopThemeComesFirst)
{
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    const QString theme = themes.filePath(QStringLiteral("desk"));
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/16x16/actions")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The directory named here has to match the folder made above, or the lookup would not search
    // it.
    index.write("[Icon Theme]\nName=desk\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    // Closing flushes the index to disk before the theme is looked up.
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(theme + QStringLiteral("/16x16/actions/go-previous.png")));

    // The temporary folder goes first and the earlier paths are kept behind it.
    QIcon::setThemeSearchPaths(QStringList { themes.path() } + savedPaths);
    QIcon::setThemeName(QStringLiteral("desk"));
    // Plain red marks the test's own picture, so the centre pixel tells which of the two
    // go-previous icons was used.
    EXPECT_EQ(QIcon::fromTheme(QStringLiteral("go-previous")).pixmap(16, 16).toImage().pixelColor(8, 8),
        QColor(Qt::red));
    // The test theme holds go-previous alone, so go-next has to come from somewhere else.
    EXPECT_TRUE(Drawn(QIcon::fromTheme(QStringLiteral("go-next")))) << "what the theme lacks comes from the set";
}

TEST_F(IconThemeTest, AGlyphButtonShowsItsIconWithTheTextAsTipAndName)
{
    QToolButton tool;
    IconTheme::SetGlyph(&tool, QStringLiteral("view-refresh"), QStringLiteral("Refresh"));
    EXPECT_FALSE(tool.icon().isNull());
    EXPECT_EQ(tool.toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(tool.toolTip(), QStringLiteral("Refresh"));
    EXPECT_EQ(tool.accessibleName(), QStringLiteral("Refresh"));

    QPushButton push(QStringLiteral("Share"));
    IconTheme::SetGlyph(&push, QStringLiteral("document-share"), QStringLiteral("Share"));
    // QPushButton has no icon-only style like QToolButton, so its text must be emptied for the
    // icon to stand alone. The accessible name then keeps the wording for screen readers.
    EXPECT_TRUE(push.text().isEmpty()) << "the icon in place of the text";
    EXPECT_EQ(push.accessibleName(), QStringLiteral("Share"));
}

} // namespace
