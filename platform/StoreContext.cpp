/*
 * Turns a rating request into a dialog and then a browser launch, and reports the outcome as a
 * StoreSendRequestResult. SendRequestAsync first turns away what it cannot serve, then waits for
 * the user's answer and, after "Rate it", for the launch. While the dialog is up, a process-wide
 * pointer to its box lets ShownRatingDialog reach it from outside the coroutine.
 */
#include "StoreContext.h"

#include "Launcher.h"
#include "MessageDialog.h"

namespace Platform {

StoreContext::StoreContext(QUrl reviewPage, QWidget* owner) : _reviewPage(std::move(reviewPage)), _owner(owner) { }

namespace StoreRequestHelper {

namespace {

constexpr int RateId = 0;
constexpr int LaterId = 1;

QPointer<QWidget>& shownDialog()
{
    static QPointer<QWidget> dialog;
    return dialog;
}

StoreSendRequestResult failed(const char* why)
{
    return {QString::fromLatin1(why), QString()};
}

} // namespace

QWidget* ShownRatingDialog()
{
    return shownDialog();
}

// The context is taken by value, so it lives in the coroutine's frame across both waits.
QCoro::Task<StoreSendRequestResult> SendRequestAsync(StoreContext context, quint32 requestKind, QString)
{
    if (requestKind != RateAndReviewRequest)
        co_return failed("This request is not offered on this platform.");
    if (!Launcher::IsLaunchable(context.ReviewPage()))
        co_return failed("The program has no review page.");

    MessageDialog dialog(QObject::tr("Do you enjoy Corvane? A review on its page helps others find it."),
                         QObject::tr("Rate and review Corvane"), context.Owner());
    dialog.Commands().append({QObject::tr("Rate it"), RateId});
    dialog.Commands().append({QObject::tr("Not now"), LaterId});
    dialog.SetDefaultCommandIndex(0);
    dialog.SetCancelCommandIndex(1);
    // Starting the dialog apart from awaiting it leaves room to record its box before the
    // coroutine suspends.
    auto shown = dialog.ShowAsync();
    shownDialog() = dialog.Box();
    const std::optional<UICommand> chosen = co_await std::move(shown);
    shownDialog() = nullptr;
    // Closing the dialog without a choice and choosing "Not now" end alike.
    if (!chosen || chosen->Id != RateId)
        co_return StoreSendRequestResult{std::nullopt, QStringLiteral(R"({"status":"aborted"})")};
    if (!co_await Launcher::LaunchUriAsync(context.ReviewPage()))
        co_return failed("The review page could not be opened.");
    co_return StoreSendRequestResult{std::nullopt, QStringLiteral(R"({"status":"success"})")};
}

} // namespace StoreRequestHelper

} // namespace Platform
