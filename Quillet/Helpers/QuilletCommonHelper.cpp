/*
 * Decides from a stored counter whether to ask for a store rating, and writes the answer back to
 * it. ShowReview reads the counter, either counts up or shows the dialog, and for "Rate it" waits
 * for requestRating, whose reply rated judges. The counter is written only once the outcome is
 * known, so an exception on the way leaves it as it was.
 */
#include "Helpers/QuilletCommonHelper.h"

#include "Config/AppConfig.h"

#include "ApplicationData.h"
#include "MessageDialog.h"
#include "StoreContext.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace Quillet::Helpers::CommonHelper {

namespace {

constexpr qint32 AskEvery = 3;
constexpr int RateId = 0;
constexpr int LaterId = 1;
constexpr int NeverId = 2;

QPointer<QWidget>& shownPrompt()
{
    static QPointer<QWidget> prompt;
    return prompt;
}

void store(qint32 value)
{
    Platform::ApplicationData::LocalSettings().Insert(RateKey, value);
}

bool rated(const Platform::StoreSendRequestResult& result)
{
    // Only a JSON object whose status is "success" counts as a rating; an error, unreadable JSON
    // or another status gives false, and the prompt comes back later.
    if (result.ExtendedError)
        return false;
    const QJsonDocument response = QJsonDocument::fromJson(result.Response.toUtf8());
    return response.isObject() && response.object().value(QStringLiteral("status")).toString() == QLatin1String("success");
}

QCoro::Task<bool> requestRating()
{
    const auto page = Corvane::Shared::AppConfig::OptionalWebUrl("about.reviewPage");
    Platform::StoreContext context(page.value_or(QUrl()), QApplication::activeWindow());
    co_return rated(co_await Platform::StoreRequestHelper::SendRequestAsync(
        context, Platform::StoreRequestHelper::RateAndReviewRequest, QString()));
}

} // namespace

QWidget* ShownPrompt()
{
    return shownPrompt();
}

QCoro::Task<> ShowReview()
{
    try {
        auto settings = Platform::ApplicationData::LocalSettings();
        settings.InsertIfAbsent(RateKey, qint32(0));
        const auto stored = settings.Lookup(RateKey);
        // A stored value of another type gives null here and ends the call, as the -1 of a stopped
        // prompt does.
        const qint32* value = stored ? std::get_if<qint32>(&*stored) : nullptr;
        if (!value || *value < 0)
            co_return;
        const qint32 count = *value;
        // Zero needs its own test because 0 % 3 is 0 as well. From a fresh counter three calls
        // store 1, 2 and 3 and the fourth asks; "Later" then stores 4, and the next prompt comes
        // at 6.
        if (count == 0 || count % AskEvery != 0) {
            store(count + 1);
            co_return;
        }
        Platform::MessageDialog dialog(QObject::tr("Do you like the app? Please review it in the store"),
                                       QObject::tr("Rating and Reviews"), QApplication::activeWindow());
        dialog.Commands().append({QObject::tr("Rate it"), RateId});
        dialog.Commands().append({QObject::tr("Later"), LaterId});
        dialog.Commands().append({QObject::tr("Never"), NeverId});
        dialog.SetCancelCommandIndex(1);
        auto shown = dialog.ShowAsync();
        // Recorded before the wait, so ShownPrompt can return the box while the dialog is open.
        shownPrompt() = dialog.Box();
        const auto chosen = co_await std::move(shown);
        shownPrompt() = nullptr;
        // A dialog that ends without a choice counts as "Later".
        const int id = chosen ? chosen->Id : LaterId;
        if (id == NeverId)
            store(-1);
        else if (id != RateId)
            store(count + 1);
        else if (co_await requestRating())
            store(-1);
        else
            store(count + 1);
    } catch (...) {
        // The prompt is a courtesy: nothing it meets may end the caller.
    }
}

} // namespace Quillet::Helpers::CommonHelper
