/*
 * Runs the periodic rating prompt and prepares the feedback and translation e-mails. ShowReview
 * either advances the stored counter or hands it to RatingRequest, which then writes the next
 * value itself, so one start changes the counter in one place. The e-mails are built by addressed
 * and sent on by compose, which refuses a message without a recipient. Configuration errors are
 * turned into "not configured" here instead of reaching the caller.
 */
#include "CommonHelper.h"

#include "Config/AppConfig.h"
#include "Helpers/Logger.h"
#include "Settings.h"

#include "ApplicationView.h"
#include "Dispatcher.h"
#include "PrivateFile.h"
#include "StoreContext.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace Corvane::CommonHelper {

namespace {

constexpr qint32 RatingEvery = 5;

// Only a response without an error whose JSON object has status "success" counts. Text that is not
// JSON parses to a null document and so gives false.
bool rated(const Platform::StoreSendRequestResult& result)
{
    if (result.ExtendedError)
        return false;
    const QJsonDocument response = QJsonDocument::fromJson(result.Response.toUtf8());
    return response.isObject() && response.object().value(QStringLiteral("status")).toString() == QLatin1String("success");
}

// A failing configuration lookup counts as no page; RatingRequest then passes an empty QUrl.
std::optional<QUrl> reviewPage()
{
    try {
        return Shared::AppConfig::OptionalWebUrl("about.reviewPage");
    } catch (...) {
        return std::nullopt;
    }
}

// Today's log file, made empty when the day has no log yet, so there is always one to attach.
QString todaysLog()
{
    const QString path = Quillet::Helpers::Logger::TodayFilePath();
    // The folder has to exist before the empty file can be written into it.
    Platform::PrivateFile::EnsureFolder(QFileInfo(path).absolutePath());
    if (!QFile::exists(path))
        Platform::PrivateFile::WriteAtomically(path, QByteArray());
    return path;
}

// Without a configured address the recipient list stays empty, which is what compose tests for.
Platform::EmailMessage addressed(QString subject, QString body)
{
    Platform::EmailMessage message;
    if (const auto address = FeedbackAddress())
        message.To << *address;
    message.Subject = std::move(subject);
    message.Body = std::move(body);
    return message;
}

QCoro::Task<> compose(Platform::EmailMessage message)
{
    if (message.To.isEmpty())
        throw Platform::EmailError("No feedback address is configured.");
    co_await Platform::EmailManager::ShowComposeNewEmailAsync(std::move(message));
}

} // namespace

QCoro::Task<> ShowReview()
{
    using Shared::Settings;
    try {
        // A missing counter ends here as well as a negative one; neither is written back.
        const auto count = Settings::GetValueAs<qint32>(Settings::RateKey);
        if (!count || *count < 0)
            co_return;
        // Counters 0 to 4 are each raised by one. At 5 nothing is written here: RatingRequest
        // stores -1 or 6, so after a refusal the next prompt comes at 10. The test for > 0 is
        // needed because 0 % 5 is also 0.
        if (*count > 0 && *count % RatingEvery == 0) {
            const qint32 due = *count;
            // The count is captured by value because the queued call can run after this coroutine
            // has finished.
            Platform::Dispatcher::RunAsync([due] { RatingRequest(due); });
            co_return;
        }
        Settings::SetValue(Settings::RateKey, *count + 1);
    } catch (...) {
        // The prompt is a courtesy: nothing it meets may end the page's arrival.
    }
}

QCoro::Task<> RatingRequest(qint32 count)
{
    using Shared::Settings;
    try {
        Platform::StoreContext context(reviewPage().value_or(QUrl()),
                                       Platform::ApplicationView::GetForCurrentView().Window());
        const auto result = co_await Platform::StoreRequestHelper::SendRequestAsync(
            context, Platform::StoreRequestHelper::RateAndReviewRequest, QString());
        // Written only once the request has been answered. If the request throws, the counter
        // keeps its multiple of 5 and the prompt is due again.
        Settings::SetValue(Settings::RateKey, rated(result) ? -1 : count + 1);
    } catch (...) {
        // A counter that cannot be written is asked about again at the next start.
    }
}

std::optional<QString> FeedbackAddress()
{
    try {
        auto address = Shared::AppConfig::OptionalText("about.feedbackEmail");
        // An address of nothing but spaces counts as not configured; any other is returned
        // untrimmed.
        if (address && address->trimmed().isEmpty())
            return std::nullopt;
        return address;
    } catch (...) {
        return std::nullopt;
    }
}

Platform::EmailMessage FeedbackEmail()
{
    Platform::EmailMessage message =
        addressed(QStringLiteral("Corvane - Feedback"), QStringLiteral("<enter your feeling here>"));
    message.Attachments << todaysLog();
    return message;
}

Platform::EmailMessage TranslationEmail()
{
    return addressed(QStringLiteral("Corvane - Translation"),
                     QStringLiteral("<please enter your request language here and we will send you the attachment to "
                                    "help us translate the app. We really appreciate your help, Thanks!>"));
}

QCoro::Task<> ComposeEmail()
{
    // The message is built completely, log file included, before compose checks for a recipient.
    co_await compose(FeedbackEmail());
}

QCoro::Task<> RequestTranslate()
{
    co_await compose(TranslationEmail());
}

} // namespace Corvane::CommonHelper
