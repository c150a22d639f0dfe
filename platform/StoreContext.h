#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Platform {

// The store's side of the program. There is no application store on the Linux desktop: the
// rating request is a small dialog of the program's own that offers to open the program's
// review page in the browser.
class StoreContext {
public:
    // `reviewPage`: the web page where the program is rated and reviewed; empty when there is
    // none. `owner`: the window the rating dialog belongs to.
    StoreContext(QUrl reviewPage, QWidget* owner);

    QUrl ReviewPage() const { return _reviewPage; }
    QWidget* Owner() const { return _owner; }

private:
    QUrl _reviewPage;
    QPointer<QWidget> _owner;
};

// What a store request answered: an error, or the response as JSON text.
struct StoreSendRequestResult {
    std::optional<QString> ExtendedError;
    QString Response;
};

namespace StoreRequestHelper {

// The kind of the rate-and-review request.
constexpr quint32 RateAndReviewRequest = 16;

// The rate-and-review request: asks the user whether to rate the program; "Rate it" opens the
// review page and answers {"status":"success"} once the browser has it, "Not now" (or closing
// the dialog) answers {"status":"aborted"}. Without a review page, for a page the browser
// refuses and for any other kind of request the answer is an ExtendedError.
QCoro::Task<StoreSendRequestResult> SendRequestAsync(StoreContext context, quint32 requestKind,
                                                     QString parametersAsJson);

// The rating dialog while it is shown (for the tests, which answer it); null otherwise.
QWidget* ShownRatingDialog();

} // namespace StoreRequestHelper

} // namespace Platform
