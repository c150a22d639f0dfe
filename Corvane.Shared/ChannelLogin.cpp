/*
 * Matches the whole text against one pattern built on first use: "abc_1" passes, "abc/1" and an
 * empty text fail.
 */
#include "ChannelLogin.h"

#include <QRegularExpression>

namespace Corvane::Shared::ChannelLogin {

bool IsChannelLogin(const QString& text)
{
    static const QRegularExpression login(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]{1,25}")));
    return login.match(text).hasMatch();
}

} // namespace Corvane::Shared::ChannelLogin
