/*
 * Prepares what a player test needs around the player: streams, silent outputs, a configuration
 * pointing at the test service, and ready-made stream and video nodes. The suite's streams are set
 * up once, while outputs and configuration are set before each test, so a derived fixture must
 * call SetUp here before it creates a player.
 */
#pragma once

#include "Config/AppConfig.h"
#include "GplData/Models/StreamNode.h"
#include "GplData/Models/VideoNode.h"
#include "HlsStreamSuite.h"
#include "MediaPlayer.h"
#include "Settings.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// The player control's suite: the stand-in stream, with every channel's master playlist naming
// the live broadcast's variants; the recorded videos are the four-second recording. Players
// use libmpv's null outputs.
class PlayerStreams : public HlsStreamSuite {
public:
    static void SetUpTestSuite()
    {
        HlsStreamSuite::SetUpTestSuite();
        // Needs the live stream that the base suite has just set up, so it cannot come first.
        Live().ServeChannelMasters();
    }

protected:
    void SetUp() override
    {
        HlsStreamSuite::SetUp();
        if (IsSkipped())
            return;
        // These are defaults for players, so they have to be in place before a test creates one.
        Platform::MediaPlayer::SetDefaultOutputs({ QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no") });
        Corvane::Shared::AppConfig::Override(Service().ConfigPatch());
    }

    void TearDown() override { Corvane::Shared::AppConfig::ClearOverride(); }

    // The value stays in the settings after the test, so a test that depends on the quality should
    // set it itself.
    static void SetQuality(int quality)
    {
        Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::QualityKey, qint32(quality));
    }

    // Fills in a few fields derived from the login, so two streams with different logins also
    // differ in id and title.
    static std::shared_ptr<CorvaneApi::GplData::Models::StreamNode> LiveStream(const QString& login)
    {
        auto stream = std::make_shared<CorvaneApi::GplData::Models::StreamNode>();
        stream->Id = QStringLiteral("s-") + login;
        stream->Title = QStringLiteral("Live from ") + login;
        stream->Broadcaster = std::make_shared<CorvaneApi::GplData::Models::Broadcaster>();
        stream->Broadcaster->Login = login;
        stream->Broadcaster->ProfileImageUrl = QStringLiteral("https://img.example/") + login + QStringLiteral(".png");
        return stream;
    }

    static std::shared_ptr<CorvaneApi::GplData::Models::VideoNode> RecordedVideo(const QString& id)
    {
        auto video = std::make_shared<CorvaneApi::GplData::Models::VideoNode>();
        video->Id = id;
        video->Title = QStringLiteral("Video ") + id;
        return video;
    }

    // Waits for the message box titled `title` and presses its button labelled `button`.
    static bool Answer(const QString& title, const QString& button, int timeoutMs = 10000)
    {
        QMessageBox* box = nullptr;
        const bool shown = CorvaneFakes::WaitUntil(
            [&] {
                // Runs again at each poll, as the box may open at some point during the wait;
                // hidden boxes and other titles are passed over.
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* candidate = qobject_cast<QMessageBox*>(widget);
                        candidate && candidate->isVisible() && candidate->windowTitle() == title)
                        box = candidate;
                return box != nullptr;
            },
            timeoutMs);
        if (!shown)
            return false;
        // Labels must match exactly, including an ampersand that marks a shortcut. False means
        // that either no such box appeared in time or it has no such button.
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == button) {
                candidate->click();
                return true;
            }
        return false;
    }
};
