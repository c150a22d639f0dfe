#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

namespace CorvaneApi::LiveChat {

// One received IRC line split into its parts:
//     [@tags] [:prefix] COMMAND [middle params...] [:trailing]
// Tags follow the message-tags extension: "key=value" pairs joined by ';', values escaped.
// Every view points into Text(), so a line is neither copied nor moved.
class IrcLine {
public:
    explicit IrcLine(QString text);
    IrcLine(const IrcLine&) = delete;
    IrcLine& operator=(const IrcLine&) = delete;

    const QString& Text() const { return text_; }
    QStringView Command() const { return command_; }
    QStringView Prefix() const { return prefix_; }
    // The user part of a "nick!user@host" prefix, or the nick when the prefix has no user part.
    QStringView Login() const;

    // The parameters; the trailing one (after " :") is the last and may hold blanks.
    qsizetype ParamCount() const { return params_.size(); }
    QStringView Param(qsizetype index) const;
    bool HasTrailing() const { return hasTrailing_; }

    // Calls f(key, rawValue) for each tag in order; rawValue is still escaped.
    template <class F>
    void ForEachTag(F&& f) const
    {
        QStringView rest = tags_;
        while (!rest.isEmpty()) {
            const qsizetype end = rest.indexOf(u';');
            const QStringView tag = end < 0 ? rest : rest.first(end);
            rest = end < 0 ? QStringView() : rest.sliced(end + 1);
            if (tag.isEmpty())
                continue;
            // Keys are short: a plain loop finds the '=' faster than a library search.
            qsizetype equals = 0;
            while (equals < tag.size() && tag[equals] != u'=')
                ++equals;
            if (equals == tag.size())
                f(tag, QStringView());
            else
                f(tag.first(equals), tag.sliced(equals + 1));
        }
    }

    // The unescaped value of the last tag named `key`; nullopt when the line has no such tag.
    std::optional<QString> Tag(QLatin1StringView key) const;

    // \: is ';', \s a blank, \\ a backslash, \r and \n the line ends; any other escaped
    // character stands for itself and a lone trailing backslash is dropped.
    static QString UnescapeTagValue(QStringView raw);

    // The command of a line without splitting the rest, for the checks made on arrival.
    static QStringView CommandOf(QStringView line);

    // A received frame may carry several lines: split at "\r\n" and at a lone "\n"; empty
    // lines are left out.
    static QStringList SplitFrame(const QString& frame);

private:
    QString text_;
    QStringView tags_;
    QStringView prefix_;
    QStringView command_;
    QVarLengthArray<QStringView, 4> params_;
    bool hasTrailing_ = false;
};

} // namespace CorvaneApi::LiveChat
