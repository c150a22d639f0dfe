/*
 * Covers the change log from its JSON text to the dialog that shows it. The text is read into
 * release entries, known bugs and upcoming items; a view model turns one release into a formatted
 * document, and the dialog builds a foldable header and text for each release. Malformed input
 * must end in empty lists rather than an error, so the dialog shows its captions instead. The
 * dialog fills itself asynchronously, so its widgets are read only after LoadingDone has
 * completed.
 */
#include "AppResources.h"
#include "Data/ChangeLogManager.h"
#include "UserControls/Dialogs/ChangeLogDialog.h"
#include "ViewModels/ChangeLogVM.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QListWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Corvane::ChangeLogManager::ReadLogs;
using Corvane::ChangeLogVM;

TEST(ChangeLogTest, AReleaseShowsEachGroupWithItsDashLines)
{
    const auto logs = ReadLogs(R"({"Version": 3, "ChangeLogs": [{"UpdatedDate": "2026-03-07T10:00:00Z", "Logs": [
        {"Name": "New", "Data": ["one", "two", "three"]}, {"Name": "Fixed", "Data": ["four"]}]}]})");
    ASSERT_EQ(logs.ChangeLogs.size(), 1);
    EXPECT_EQ(logs.Version, 3);
    const ChangeLogVM release{logs.ChangeLogs[0], true};
    // The expected text is built with the default locale too, so the month name matches on any
    // machine.
    EXPECT_EQ(release.Date(), QLocale().toString(QDate(2026, 3, 7), QStringLiteral("dd MMMM yyyy")));
    const auto document = release.TextDocument();
    // Each group ends with an empty line, the last one included, hence the two line breaks at the
    // end.
    EXPECT_EQ(document->toPlainText(), "New\n- one\n- two\n- three\n\nFixed\n- four\n\n");

    // The entries are drawn in the secondary text colour, the headings and dashes are not.
    const QColor medium = *Corvane::AppResources::Color(QStringLiteral("SystemControlForegroundBaseMediumBrush"));
    // Block 0 is the heading "New", so block 1 is the first entry, "- one". Its two format ranges
    // are the dash part and the word.
    const QTextBlock entry = document->findBlockByNumber(1);
    QList<QTextLayout::FormatRange> ranges = entry.textFormats();
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_NE(ranges[0].format.foreground().color(), medium);
    EXPECT_EQ(entry.text().mid(ranges[1].start, ranges[1].length), "one");
    EXPECT_EQ(ranges[1].format.foreground().color(), medium);
    // A block without any ranges yields a default format here, which has no foreground either, so
    // both cases pass.
    EXPECT_FALSE(document->findBlockByNumber(0).textFormats().value(0).format.hasProperty(QTextFormat::ForegroundBrush));
}

TEST(ChangeLogTest, UnreadableLogsAreEmpty)
{
    // These are text that is not JSON, a root that is not an object, a list of the wrong type, and
    // a release whose date cannot be read.
    for (const QByteArray text : {QByteArray("nope"), QByteArray("[]"), QByteArray(R"({"ChangeLogs": 5})"),
                                  QByteArray(R"({"ChangeLogs": [{"UpdatedDate": "not a date"}]})")}) {
        const auto logs = ReadLogs(text);
        EXPECT_TRUE(logs.ChangeLogs.isEmpty()) << text.toStdString();
        EXPECT_TRUE(logs.KnownBugs.isEmpty());
        EXPECT_TRUE(logs.Incomming.isEmpty());
    }
    // Keys that are absent do no harm: the one list given is still read.
    const auto partial = ReadLogs(R"({"KnownBugs": ["a"]})");
    EXPECT_EQ(partial.KnownBugs, QStringList{"a"});
}

TEST(ChangeLogTest, TheDialogShowsThePackagedLogWithTheFirstReleaseExpanded)
{
    const auto packaged = CorvaneTest::Run(Corvane::ChangeLogManager::GetLogs());
    ASSERT_FALSE(packaged.ChangeLogs.isEmpty()) << "the program has a change log";

    Corvane::ChangeLogDialog dialog;
    CorvaneTest::Run(dialog.LoadingDone());
    const auto headers = dialog.ReleaseHeaders();
    ASSERT_EQ(headers.size(), packaged.ChangeLogs.size());
    EXPECT_TRUE(headers[0]->isChecked());
    EXPECT_FALSE(dialog.ReleaseTexts()[0]->isHidden());
    // The loop starts at 1, because only the first release begins unfolded.
    for (qsizetype i = 1; i < headers.size(); ++i) {
        EXPECT_FALSE(headers[i]->isChecked());
        EXPECT_TRUE(dialog.ReleaseTexts()[i]->isHidden());
    }
    EXPECT_EQ(dialog.KnownLV->count(), packaged.KnownBugs.size());
    // A list and its caption exclude each other: the caption is hidden exactly when the list has
    // entries.
    EXPECT_EQ(dialog.NoKnownTB->isHidden(), !packaged.KnownBugs.isEmpty());
    EXPECT_EQ(dialog.UpLV->count(), packaged.Incomming.size());
    EXPECT_EQ(dialog.NoUpTB->isHidden(), !packaged.Incomming.isEmpty());

    headers[0]->click();
    EXPECT_TRUE(dialog.ReleaseTexts()[0]->isHidden()) << "a release folds away";
}

TEST(ChangeLogTest, EmptyListsShowTheirCaptions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.json"));
    // A valid log with empty lists and a broken one must look the same to the user.
    for (const QByteArray text : {QByteArray(R"({"ChangeLogs": [], "KnownBugs": [], "Incomming": []})"),
                                  QByteArray("{broken")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        // Set before the dialog is made, because the dialog loads from this path.
        Corvane::ChangeLogManager::LogsFile = path;
        Corvane::ChangeLogDialog dialog;
        CorvaneTest::Run(dialog.LoadingDone());
        EXPECT_TRUE(dialog.ReleaseHeaders().isEmpty());
        EXPECT_FALSE(dialog.NoKnownTB->isHidden()) << text.toStdString();
        EXPECT_FALSE(dialog.NoUpTB->isHidden());
        EXPECT_TRUE(dialog.KnownLV->isHidden());
        EXPECT_TRUE(dialog.UpLV->isHidden());
    }
    // The path is shared by the whole process, so the packaged log is put back for later tests.
    Corvane::ChangeLogManager::LogsFile = QStringLiteral(":/Data/Files/change_logs.json");
}

} // namespace
