/*
 * Exercises the about panel together with the mail, rating and change log actions behind its
 * buttons. Configuration overrides decide which buttons appear and which pages they open, while
 * fakes on the outside catch the result: a shell script found through PATH takes the place of the
 * mail program, and OpenedAddresses collects the addresses that would go to a browser or mail
 * handler. The override, the stored rating counter and PATH are shared by the whole process, so
 * they are put back after use. Actions that finish later are awaited before their result is
 * compared.
 */
#include "Config/AppConfig.h"
#include "Helpers/CommonHelper.h"
#include "Helpers/Logger.h"
#include "Settings.h"
#include "UserControls/AboutUC.h"
#include "UserControls/Dialogs/ChangeLogDialog.h"

#include "ApplicationData.h"
#include "ContentDialog.h"
#include "EmailManager.h"
#include "OpenedAddresses.h"
#include "Package.h"
#include "StoreContext.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

namespace CommonHelper = Corvane::CommonHelper;
using Corvane::AboutUC;
using Corvane::Shared::AppConfig;
using Corvane::Shared::Settings;

// A stand-in for xdg-email on the PATH: it keeps its arguments (NUL-separated) in a file and
// ends with the status it is told.
class RecordingMailer {
public:
    // Sets up the script and puts it in front on PATH. The old PATH is saved first, because the
    // destructor has to restore it for the tests that follow.
    RecordingMailer()
    {
        oldPath = qgetenv("PATH");
        script = folder.filePath(QStringLiteral("xdg-email"));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        // Each argument is written with a NUL after it, so spaces, quotes and line breaks inside
        // an argument survive. The exit status is read from the status file when the script ends,
        // and is 0 while that file does not exist.
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + record().toUtf8()
                   + "\"\nexit $(cat \"" + status().toUtf8() + "\" 2>/dev/null || echo 0)\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The temporary folder comes first so that this script wins over an installed xdg-email.
        // The system folders stay on the path because the script itself needs cat.
        qputenv("PATH", folder.path().toUtf8() + ":/usr/bin:/bin");
    }
    ~RecordingMailer() { qputenv("PATH", oldPath); }

    // Applies to later launches, since the script looks the status up on each run. Truncating
    // keeps digits of an earlier code from being left behind.
    void EndWith(int code)
    {
        QFile file(status());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QByteArray::number(code));
    }
    QStringList Arguments() const
    {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Every argument ends in NUL, so the split leaves one empty piece at the end: "a", NUL,
        // "b", NUL gives "a", "b" and "". Dropping that last piece keeps arguments that are really
        // empty.
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        arguments.removeLast();
        return arguments;
    }

private:
    QString record() const { return folder.filePath(QStringLiteral("arguments")); }
    QString status() const { return folder.filePath(QStringLiteral("status")); }

    QTemporaryDir folder;
    QString script;
    QByteArray oldPath;
};

class AboutTest : public ::testing::Test {
protected:
    // The rating counter lives in the local settings and not in the fixture, so it would otherwise
    // carry over into the next test.
    void TearDown() override
    {
        AppConfig::ClearOverride();
        Platform::ApplicationData::LocalSettings().Remove(Settings::RateKey);
    }
    static void configureAll()
    {
        AppConfig::Override({{"about",
                              {{"feedbackEmail", "feedback@corvane.example"},
                               {"reviewPage", "https://corvane.example/review"},
                               {"feedbackPage", "https://corvane.example/feedback"},
                               {"moreAppsPage", "https://corvane.example/apps"},
                               {"socialPage", "https://social.example/corvane"}}}});
    }
};

TEST_F(AboutTest, ThePanelShowsTheBuildsVersionAndOnlyConfiguredButtons)
{
    {
        AboutUC panel;
        EXPECT_EQ(panel.VersionRun->text(),
                  QStringLiteral("Version %1").arg(Platform::Package::VersionText(Platform::Package::Version())));
        EXPECT_TRUE(panel.VersionRun->text().contains(QRegularExpression(R"(\d+\.\d+\.\d+\.\d+$)")));
        // The panel is never shown here, so isVisible would be false for all its buttons. isHidden
        // looks at the button's own state and still tells them apart.
        for (QPushButton* hidden : {panel.RateBtn, panel.Feedbackbtn, panel.EmailBtn, panel.TranslateBtn,
                                    panel.MoreAppBtn, panel.TwitterBtn})
            EXPECT_TRUE(hidden->isHidden()) << hidden->text().toStdString();
        EXPECT_FALSE(panel.WhatsNewBtn->isHidden());
        EXPECT_FALSE(panel.DonateBtn->isHidden());
    }
    configureAll();
    AboutUC panel;
    for (QPushButton* shown : {panel.RateBtn, panel.Feedbackbtn, panel.EmailBtn, panel.TranslateBtn, panel.MoreAppBtn,
                               panel.TwitterBtn})
        EXPECT_FALSE(shown->isHidden()) << shown->text().toStdString();
    EXPECT_EQ(Platform::Package::VersionText({2, 3, 10, 0}), "2.3.10.0");
}

TEST_F(AboutTest, PageButtonsOpenTheirConfiguredPages)
{
    configureAll();
    CorvaneFakes::OpenedAddresses browser({QStringLiteral("https")});
    AboutUC panel;
    for (QPushButton* button : {panel.RateBtn, panel.Feedbackbtn, panel.MoreAppBtn, panel.TwitterBtn})
        button->click();
    // The addresses are compared in click order, so the list must be complete first; a failed wait
    // ends the test here.
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return browser.Opened.size() == 4; }));
    EXPECT_EQ(browser.Opened, (QList<QUrl>{QUrl("https://corvane.example/review"), QUrl("https://corvane.example/feedback"),
                                           QUrl("https://corvane.example/apps"), QUrl("https://social.example/corvane")}));
    EXPECT_TRUE(panel.StatusTB->isHidden());
}

TEST_F(AboutTest, WhatsNewHidesTheHostDialogFirst)
{
    QWidget window;
    Platform::ContentDialog host(&window);
    // The panel sits in the dialog and the dialog in the window. The change log is then searched
    // for below the window, where it stays usable once the dialog is hidden.
    auto* panel = new AboutUC(&host);
    panel->CD = &host;
    host.show();
    panel->WhatsNewBtn->click();
    EXPECT_FALSE(host.isVisible());
    Corvane::ChangeLogDialog* log = window.findChild<Corvane::ChangeLogDialog*>();
    ASSERT_NE(log, nullptr) << "the change log belongs to the window, not to the hidden dialog";
    EXPECT_TRUE(log->isVisible());
    log->Hide();
}

TEST_F(AboutTest, TheFeedbackEmailCarriesTodaysLog)
{
    configureAll();
    // With today's log gone, ComposeEmail has to create the file before it can attach it.
    QFile::remove(Quillet::Helpers::Logger::TodayFilePath());
    RecordingMailer mailer;
    CorvaneTest::Run(CommonHelper::ComposeEmail());
    const QString log = Quillet::Helpers::Logger::TodayFilePath();
    EXPECT_TRUE(QFile::exists(log)) << "made empty when the day has none";
    EXPECT_EQ(mailer.Arguments(),
              (QStringList{"--utf8", "--subject", "Corvane - Feedback", "--body", "<enter your feeling here>", "--attach",
                           log, "--", "feedback@corvane.example"}));

    CorvaneTest::Run(CommonHelper::RequestTranslate());
    const QStringList translation = mailer.Arguments();
    // Index 2 is the subject and index 4 the body, after --utf8, --subject and --body. value()
    // gives an empty string when the list is too short, so a missing argument fails the check
    // without an out-of-range access.
    EXPECT_EQ(translation.value(2), "Corvane - Translation");
    EXPECT_TRUE(translation.value(4).startsWith("<please enter your request language here"));
    EXPECT_FALSE(translation.contains("--attach"));
    EXPECT_EQ(translation.constLast(), "feedback@corvane.example");
}

TEST_F(AboutTest, TextsReachTheMailProgramAsTheyAre)
{
    // The address starts with a dash, so it must come after the "--" that ends the options. The
    // subject would run commands if a shell ever expanded it; arriving unchanged shows that none
    // did.
    Platform::EmailMessage message{{"-x@example.org"}, "$(touch /tmp/nope); `id`", "a \"quoted\"\nbody", {}};
    RecordingMailer mailer;
    CorvaneTest::Run(Platform::EmailManager::ShowComposeNewEmailAsync(message));
    EXPECT_EQ(mailer.Arguments(), (QStringList{"--utf8", "--subject", "$(touch /tmp/nope); `id`", "--body",
                                               "a \"quoted\"\nbody", "--", "-x@example.org"}));
}

TEST_F(AboutTest, MailFailuresAreToldInThePanel)
{
    configureAll();
    RecordingMailer mailer;
    mailer.EndWith(3);
    // Called directly, the failure reaches the caller as an exception; started from the button,
    // the same failure becomes text in the panel.
    EXPECT_THROW(CorvaneTest::Run(CommonHelper::ComposeEmail()), Platform::EmailError);
    AboutUC panel;
    panel.EmailBtn->click();
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return !panel.StatusTB->isHidden(); }));
    EXPECT_TRUE(panel.StatusTB->text().contains("no mail program")) << panel.StatusTB->text().toStdString();
}

TEST_F(AboutTest, WithoutXdgEmailAMailtoAddressIsOpened)
{
    configureAll();
    QTemporaryDir empty;
    const QByteArray oldPath = qgetenv("PATH");
    // An empty folder as the whole PATH means that no xdg-email can be found.
    qputenv("PATH", empty.path().toUtf8());
    CorvaneFakes::OpenedAddresses mailto({QStringLiteral("mailto")});
    CorvaneTest::Run(CommonHelper::ComposeEmail());
    // Restored before the ASSERT below, which would leave the test early on failure.
    qputenv("PATH", oldPath);
    ASSERT_EQ(mailto.Opened.size(), 1);
    const QUrl url = mailto.Opened[0];
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "feedback@corvane.example");
    EXPECT_EQ(QUrlQuery(url).queryItemValue("subject", QUrl::FullyDecoded), "Corvane - Feedback");
    EXPECT_EQ(QUrlQuery(url).queryItemValue("body", QUrl::FullyDecoded), "<enter your feeling here>");
}

TEST_F(AboutTest, RatingCounterTable)
{
    // Stored counter and expected counter after one ShowReview call. 4 becomes 5 without a
    // request, because the value before the call decides; 5 becomes 6 by way of the declined
    // request. -1 stays as it is, and a missing counter is not created.
    const struct {
        std::optional<qint32> stored;
        std::optional<qint32> after;
    } cases[] = {{0, 1}, {4, 5}, {7, 8}, {-1, -1}, {std::nullopt, std::nullopt}, {5, 6}, {10, 11}};
    for (const auto& c : cases) {
        // Clears the value of the previous case, so the case without a stored value really starts
        // with no key.
        Platform::ApplicationData::LocalSettings().Remove(Settings::RateKey);
        if (c.stored)
            Settings::SetValue(Settings::RateKey, *c.stored);
        CorvaneTest::Run(CommonHelper::ShowReview());
        // At a multiple of 5 the request runs afterwards; without a review page it is declined.
        if (c.stored && *c.stored > 0 && *c.stored % 5 == 0) {
            EXPECT_EQ(Settings::GetValueAs<qint32>(Settings::RateKey), c.stored) << "left to the request";
            EXPECT_TRUE(CorvaneFakes::WaitUntil([&] { return Settings::GetValueAs<qint32>(Settings::RateKey) == c.after; }));
        }
        EXPECT_EQ(Settings::GetValueAs<qint32>(Settings::RateKey), c.after) << c.stored.value_or(-99);
    }
}

TEST_F(AboutTest, RatingOutcomes)
{
    configureAll();
    CorvaneFakes::OpenedAddresses browser({QStringLiteral("https")});
    const struct {
        const char* answer;
        qint32 after;
    } cases[] = {{"Rate it", -1}, {"Not now", 6}};
    for (const auto& c : cases) {
        Settings::SetValue(Settings::RateKey, 5);
        // The task is kept and not run to its end at once, because it can finish only after the
        // dialog has been answered below.
        auto request = CommonHelper::RatingRequest(5);
        ASSERT_TRUE(CorvaneFakes::WaitUntil([] { return Platform::StoreRequestHelper::ShownRatingDialog() != nullptr; }));
        for (QAbstractButton* button : Platform::StoreRequestHelper::ShownRatingDialog()->findChildren<QAbstractButton*>()) {
            if (button->text() == QLatin1String(c.answer)) {
                button->click();
                // Stops at the clicked button, as the click may close the dialog that owns the
                // remaining ones.
                break;
            }
        }
        CorvaneTest::Run(std::move(request));
        EXPECT_EQ(Settings::GetValueAs<qint32>(Settings::RateKey), c.after) << c.answer;
    }
    // One entry after both answers: "Rate it" opened the page and "Not now" did not.
    EXPECT_EQ(browser.Opened, QList<QUrl>{QUrl("https://corvane.example/review")});

    AppConfig::ClearOverride();
    CorvaneTest::Run(CommonHelper::RatingRequest(10));
    EXPECT_EQ(Settings::GetValueAs<qint32>(Settings::RateKey), 11) << "no review page: declined";
}

} // namespace
