/*
 * Checks two view models on data nodes filled in by hand, without a server or an event loop. The
 * suggestion's rich text is loaded into a text document and compared as a list of formatted runs,
 * so the exact markup does not matter. The friend's presence text and colour are compared with a
 * table, and its change notices with an expected order.
 */
#include "ViewModels/SearchSuggestionVM.h"
#include "ViewModels/SideFriendVM.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using Corvane::SearchSuggestionVM;
using Corvane::SideFriendVM;
using CorvaneApi::GplData::FriendNode;

// One run of the suggestion text as the rich text shows it.
struct TextRun {
    QString text;
    bool bold = false;
    // Set when the run has its own text colour and that colour is partly transparent.
    bool dimmed = false;
    bool operator==(const TextRun&) const = default;
};

// Lets a failed comparison print the runs in readable form.
std::ostream& operator<<(std::ostream& out, const TextRun& run)
{
    return out << '"' << run.text.toStdString() << '"' << (run.bold ? " bold" : "") << (run.dimmed ? " dimmed" : "");
}

QList<TextRun> Runs(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QList<TextRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Neighbouring characters of the same format form one fragment, so each fragment is one
        // run.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            runs << TextRun { fragment.text(), format.fontWeight() >= QFont::Bold,
                format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().color().alpha() < 255 };
        }
    }
    return runs;
}

using MatchRange = std::optional<std::pair<qint64, qint64>>;

MatchRange Match(qint64 start, qint64 end)
{
    return std::pair { start, end };
}

// Without a range the node's matching characters stay null, which is a case the view model has to
// handle.
QString SuggestionText(const QString& text, MatchRange match)
{
    SearchSuggestionVM item;
    item.Data = std::make_shared<CorvaneApi::GplData::SearchSuggestionNode>();
    item.Data->Text = text;
    if (match) {
        item.Data->MatchingCharacters = std::make_shared<CorvaneApi::GplData::MatchingCharacters>();
        item.Data->MatchingCharacters->Start = match->first;
        item.Data->MatchingCharacters->End = match->second;
    }
    return item.Text();
}

TEST(SearchSuggestionVMTest, MatchIsBoldBetweenDimmedParts)
{
    struct Case {
        const char* name;
        QString text;
        MatchRange match;
        QList<TextRun> runs;
    };
    // The end is exclusive: 3 to 5 in "abcdef" makes "de" bold. A missing range or a start past
    // the text gives no runs, and an end past it leaves only the part before the start. Positions
    // count the raw text before escaping, so 0 to 3 covers "<i>".
    const QList<Case> cases = {
        { "match at the start", "abcdefgh", Match(0, 4), { { "abcd", true, false }, { "efgh", false, true } } },
        { "match inside", "abcdef", Match(3, 5),
            { { "abc", false, true }, { "de", true, false }, { "f", false, true } } },
        { "no match range", "abcdef", std::nullopt, {} },
        { "start beyond the text", "abc", Match(5, 6), {} },
        { "end beyond the text", "abcdef", Match(2, 9), { { "ab", false, true } } },
        { "markup shows as written", "<i>x</i>&amp;", Match(0, 3),
            { { "<i>", true, false }, { "x</i>&amp;", false, true } } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Runs(SuggestionText(c.text, c.match)), c.runs) << c.name;
}

TEST(SideFriendVMTest, PresenceTextAndColour)
{
    struct Case {
        QString availability;
        bool watching;
        QString text;
        const char* colour;
    };
    // The colour ignores letter case, and an unknown state is gray but keeps its own word.
    // Watching replaces the word when online or away, while "Offline" stays even with an activity
    // present.
    const QList<Case> cases = {
        { "online", false, "online", "greenyellow" },
        { "ONLINE", true, "watching Streamer", "greenyellow" },
        { "AWAY", true, "watching Streamer", "darkorange" },
        { "Offline", true, "Offline", "gray" },
        { "busy", false, "busy", "gray" },
        { QString(), false, QString(), "gray" },
    };
    for (const Case& c : cases) {
        auto node = std::make_shared<FriendNode>();
        node->Availability = c.availability;
        // Otherwise the activity stays null, as for a friend who is doing nothing.
        if (c.watching) {
            node->Activity = std::make_shared<CorvaneApi::GplData::UserActivity>();
            node->Activity->User = std::make_shared<CorvaneApi::GplData::Models::UserNode>();
            node->Activity->User->DisplayName = QStringLiteral("Streamer");
        }
        SideFriendVM item(node);
        EXPECT_EQ(item.Availability(), c.text) << c.availability.toStdString();
        EXPECT_EQ(item.StatusColor(), QColor(QString::fromLatin1(c.colour))) << c.availability.toStdString();
    }
}

TEST(SideFriendVMTest, UpdateBindingsAnnouncesColourThenText)
{
    SideFriendVM item(std::make_shared<FriendNode>());
    QStringList names;
    QObject::connect(&item, &SideFriendVM::PropertyChanged, [&](const QString& name) { names << name; });
    item.UpdateBindings();
    // Comparing the whole list also fixes the order and rules out further notices.
    EXPECT_EQ(names, (QStringList { "StatusColor", "Availability" }));
}

} // namespace
