/*
 * Turns an emote's address text into a URL, dropping malformed or relative ones.
 */
#include "ViewModels/EmVM.h"

namespace Corvane {

QUrl EmVM::Src() const
{
    if (Data.Url.isEmpty())
        return {};
    const QUrl url(Data.Url, QUrl::StrictMode);
    return url.isValid() && !url.isRelative() ? url : QUrl();
}

} // namespace Corvane
