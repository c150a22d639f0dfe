/*
 * Drives a live search box with synthetic keys and clicks, and checks which signals it raises and
 * when. The fixture's connections copy each text change, submission and chosen suggestion into
 * plain lists, which the tests compare after letting the event loop run. A wait with a condition
 * is used for a signal that must come. A fixed pause is used where a signal must stay away or must
 * not come twice.
 */
#include "UserControls/SearchBox.h"

#include "WaitUntil.h"
#include "WidgetInput.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

using Corvane::SearchBox;
using Corvane::SearchBoxQuerySubmittedEventArgs;
using CorvaneFakes::WaitUntil;

// Runs the event loop for a while (a wait that has no condition to end it early).
void Pause(int ms)
{
    // The condition is never true, so the wait lasts the whole time and its result says nothing.
    WaitUntil([] { return false; }, ms);
}

class SearchBoxTest : public ::testing::Test {
protected:
    SearchBoxTest()
    {
        QObject::connect(&box, &SearchBox::TextChanged, [this](const QString& text) {
            changes << text;
            // Means something only in the test that starts the clock.
            changedAfterMs = clock.elapsed();
        });
        QObject::connect(
            &box, &SearchBox::Submited, [this](const SearchBoxQuerySubmittedEventArgs& e) { submissions << e; });
        QObject::connect(&box, &SearchBox::SuggestionChosen, [this](const QVariant& item) { chosen << item; });
        box.resize(300, 30);
    }

    // The body runs before the members are destroyed, so a late signal still finds the box and the
    // lists alive.
    ~SearchBoxTest() override
    {
        // Lets every pending delay end inside the test that started it.
        Pause(2 * SearchBox::Debounce.count());
    }

    void Type(const QString& letters)
    {
        // Key code 0 with the character as text makes each letter its own keystroke: "abcd"
        // arrives as four edits, unlike one SetText call.
        for (const QChar letter : letters)
            WidgetInput::Key(box.TextBox(), 0, QString(letter));
    }

    SearchBox box;
    QElapsedTimer clock;
    QStringList changes;
    qint64 changedAfterMs = -1;
    QList<SearchBoxQuerySubmittedEventArgs> submissions;
    QVariantList chosen;
};

TEST_F(SearchBoxTest, ABurstOfKeystrokesRaisesOneChangeForTheLastText)
{
    Type(QStringLiteral("abcd"));
    ASSERT_TRUE(WaitUntil([&] { return !changes.isEmpty(); }, 2000));
    // The wait above ends at the first change; this pause gives a second, unwanted one time to
    // arrive before the lists are compared.
    Pause(300);
    EXPECT_EQ(changes, QStringList { "abcd" });
}

TEST_F(SearchBoxTest, TheChangeComesADebounceAfterTheLastKeystroke)
{
    for (const QString letter : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }) {
        // The clock starts before the keystroke, so it never runs behind the box's own timer.
        clock.start();
        Type(letter);
        // The three letters can end in one change "abc" only while this pause is shorter than the
        // debounce; a longer one would let "a" be raised alone.
        Pause(60);
    }
    ASSERT_TRUE(WaitUntil([&] { return !changes.isEmpty(); }, 2000));
    Pause(300);
    EXPECT_EQ(changes, QStringList { "abc" });
    // The clock was restarted for each letter, so this measures from the last one and not from the
    // first.
    EXPECT_GE(changedAfterMs, SearchBox::Debounce.count());
}

TEST_F(SearchBoxTest, SubmittingWithinTheDebounceClosesTheListInsteadOfAChange)
{
    ASSERT_TRUE(WidgetInput::ShowActive(&box));
    box.TextBox()->setFocus();
    box.SetItemsSource({ QStringLiteral("alpha"), QStringLiteral("alpine") });
    ASSERT_TRUE(box.IsSuggestionListOpen());
    Type(QStringLiteral("al"));
    // Return is sent while the delay started by typing "al" is still pending.
    WidgetInput::Key(box.TextBox(), Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_EQ(submissions.size(), 1) << "the submission is raised at once";
    EXPECT_EQ(submissions[0].QueryText, QStringLiteral("al"));
    EXPECT_FALSE(submissions[0].ChosenSuggestion.isValid());
    // Opened again by hand so that the end of the pending delay has something visible to do: it
    // must close the list and raise no change.
    box.SetIsSuggestionListOpen(true);
    Pause(2 * SearchBox::Debounce.count());
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(box.IsSuggestionListOpen());
}

TEST_F(SearchBoxTest, AnEmptySubmissionIsIgnoredAndClearingStillRaisesTheChange)
{
    box.SetText(QStringLiteral("x"));
    // Lets the change for "x" come and go, so that the list cleared below can only receive the
    // change to the empty text.
    Pause(2 * SearchBox::Debounce.count());
    changes.clear();
    box.SetText(QString());
    WidgetInput::Key(box.TextBox(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(submissions.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return !changes.isEmpty(); }, 2000));
    // One entry that is an empty string, which differs from an empty list.
    EXPECT_EQ(changes, QStringList { QString() });
}

TEST_F(SearchBoxTest, ArrowKeysChooseAndEnterSubmitsTheChosenEntry)
{
    ASSERT_TRUE(WidgetInput::ShowActive(&box));
    box.TextBox()->setFocus();
    box.SetItemsSource({ QStringLiteral("alpha"), QStringLiteral("alpine") });
    box.SetText(QStringLiteral("al"));
    // Each press moves one entry on and reports it at once: the first gives "alpha", the second
    // "alpine".
    WidgetInput::Key(box.TextBox(), Qt::Key_Down);
    WidgetInput::Key(box.TextBox(), Qt::Key_Down);
    EXPECT_EQ(chosen, (QVariantList { QStringLiteral("alpha"), QStringLiteral("alpine") }));
    WidgetInput::Key(box.TextBox(), Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_EQ(submissions.size(), 1);
    EXPECT_EQ(submissions[0].ChosenSuggestion, QVariant(QStringLiteral("alpine")));
}

TEST_F(SearchBoxTest, AClickedEntryIsChosenWrittenAndSubmitted)
{
    ASSERT_TRUE(WidgetInput::ShowActive(&box));
    box.TextBox()->setFocus();
    box.SetText(QStringLiteral("al"));
    // The second entry contains markup, to show that it reaches the text box letter for letter.
    box.SetItemsSource({ QStringLiteral("alpha"), QStringLiteral("a<b>c</b>") });
    ASSERT_TRUE(box.IsSuggestionListOpen());
    WidgetInput::ClickRow(box.SuggestionList(), 1);
    EXPECT_EQ(chosen, QVariantList { QStringLiteral("a<b>c</b>") });
    ASSERT_EQ(submissions.size(), 1);
    EXPECT_EQ(submissions[0].ChosenSuggestion, QVariant(QStringLiteral("a<b>c</b>")));
    EXPECT_EQ(box.Text(), QStringLiteral("a<b>c</b>")) << "an entry without a selector shows as plain text";
    Pause(2 * SearchBox::Debounce.count());
    EXPECT_TRUE(changes.isEmpty()) << "writing the chosen entry does not undo the submission";
}

TEST_F(SearchBoxTest, LosingTheFocusRaisesUnfocusedAndFocusSelectsTheText)
{
    // Owns both children and is declared before them as a local, so they go away with it.
    QWidget window;
    auto* inner = new SearchBox(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    int unfocused = 0;
    QObject::connect(inner, &SearchBox::Unfocused, [&] { ++unfocused; });
    ASSERT_TRUE(WidgetInput::ShowActive(&window));
    inner->SetText(QStringLiteral("query"));
    // Hidden first, because Focus must also bring the box back into view.
    inner->hide();
    inner->Focus();
    EXPECT_TRUE(inner->isVisible());
    EXPECT_TRUE(inner->TextBox()->hasFocus());
    EXPECT_EQ(inner->TextBox()->selectedText(), QStringLiteral("query"));
    // Hiding and focusing may already have raised the signal; the count restarts so that only the
    // move to the other field is measured.
    unfocused = 0;
    other->setFocus();
    EXPECT_EQ(unfocused, 1);
}

} // namespace
