/*
 * Follows the review prompt through its counter in the local settings. Each call of ShowReview
 * either adds one to the counter without asking, or shows a dialog whose answer decides the new
 * value; a negative counter stays as it is and nothing is asked. The tests set the counter, start
 * the task, click through the dialogs by their labels and read the counter again.
 */
#include "Helpers/QuilletCommonHelper.h"

#include "Config/AppConfig.h"

#include "ApplicationData.h"
#include "OpenedAddresses.h"
#include "StoreContext.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace CommonHelper = Quillet::Helpers::CommonHelper;

// A value of another type counts as missing, so the comparisons below check the stored type as
// well as the number.
std::optional<qint32> counter()
{
    const auto value = Platform::ApplicationData::LocalSettings().Lookup(CommonHelper::RateKey);
    if (!value || !std::holds_alternative<qint32>(*value))
        return std::nullopt;
    return std::get<qint32>(*value);
}

// Waits for the dialog and clicks its button of that label.
bool answer(const std::function<QWidget*()>& dialog, const QString& label)
{
    // The dialog may appear some time after the task was started, so its pointer is polled for up
    // to five seconds.
    if (!CorvaneFakes::WaitUntil([&] { return dialog() != nullptr; }, 5000))
        return false;
    for (QAbstractButton* button : dialog()->findChildren<QAbstractButton*>()) {
        if (button->text() == label) {
            // Nothing of the dialog is touched after the click, as the click may close it.
            button->click();
            return true;
        }
    }
    return false;
}

class ReviewPromptTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::ApplicationData::LocalSettings().Remove(CommonHelper::RateKey); }
    void TearDown() override
    {
        Platform::ApplicationData::LocalSettings().Remove(CommonHelper::RateKey);
        Corvane::Shared::AppConfig::ClearOverride();
    }
};

TEST_F(ReviewPromptTest, CountsWithoutAskingBetweenPrompts)
{
    // A missing counter is treated like 0 and becomes 1. The values 3 and 6 are left out because
    // they bring up the prompt, as the tests below use them.
    const struct {
        std::optional<qint32> stored;
        std::optional<qint32> after;
    } cases[] = {{std::nullopt, 1}, {0, 1}, {1, 2}, {2, 3}, {4, 5}, {-1, -1}, {-7, -7}};
    for (const auto& c : cases) {
        Platform::ApplicationData::LocalSettings().Remove(CommonHelper::RateKey);
        if (c.stored)
            Platform::ApplicationData::LocalSettings().Insert(CommonHelper::RateKey, *c.stored);
        CorvaneTest::Run(CommonHelper::ShowReview());
        // The -99 just labels the case without a stored value in a failure message.
        EXPECT_EQ(counter(), c.after) << c.stored.value_or(-99);
        EXPECT_EQ(CommonHelper::ShownPrompt(), nullptr);
    }
}

TEST_F(ReviewPromptTest, TheAnswerDecidesTheCounter)
{
    Corvane::Shared::AppConfig::Override({{"about", {{"reviewPage", "https://reviews.example/corvane"}}}});
    CorvaneFakes::OpenedAddresses browser({QStringLiteral("https")});
    // From 3, putting it off moves the counter on to 4, whether in the first dialog or in the
    // second. Refusing for good or agreeing to rate stores -1, which ends the asking.
    const struct {
        const char* prompt;
        const char* rating; // the answer to the rating dialog, when "Rate it" leads there
        qint32 after;
    } cases[] = {
        {"Later", nullptr, 4},
        {"Never", nullptr, -1},
        {"Rate it", "Not now", 4},
        {"Rate it", "Rate it", -1},
    };
    for (const auto& c : cases) {
        Platform::ApplicationData::LocalSettings().Insert(CommonHelper::RateKey, qint32(3));
        // The task is started but not yet waited for, since it ends only after the dialogs are
        // answered. Waiting here first would block before any button could be clicked.
        auto prompt = CommonHelper::ShowReview();
        ASSERT_TRUE(answer(CommonHelper::ShownPrompt, QString::fromUtf8(c.prompt))) << c.prompt;
        if (c.rating)
            ASSERT_TRUE(answer(Platform::StoreRequestHelper::ShownRatingDialog, QString::fromUtf8(c.rating)));
        CorvaneTest::Run(std::move(prompt));
        EXPECT_EQ(counter(), c.after) << c.prompt << " / " << (c.rating ? c.rating : "");
    }
    // Of the four cases only the last one agrees to rate, so the page must have been opened once.
    ASSERT_EQ(browser.Opened.size(), 1);
    EXPECT_EQ(browser.Opened[0], QUrl("https://reviews.example/corvane"));
}

TEST_F(ReviewPromptTest, WithoutAReviewPageARatingCountsAsDeclined)
{
    Platform::ApplicationData::LocalSettings().Insert(CommonHelper::RateKey, qint32(6));
    auto prompt = CommonHelper::ShowReview();
    ASSERT_TRUE(answer(CommonHelper::ShownPrompt, QStringLiteral("Rate it")));
    CorvaneTest::Run(std::move(prompt));
    // 6 moves on to 7, just as 3 became 4 after "Not now", so the user can be asked again later.
    EXPECT_EQ(counter(), 7);
}

} // namespace
