#pragma once

#include "Config/AppConfig.h"
#include "FakeHlsService.h"
#include "FakeLivePlaylist.h"
#include "GplData/Models/StreamNode.h"
#include "GplData/Models/VideoNode.h"
#include "MediaPlayer.h"
#include "Settings.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// The stand-in playlist service with its ffmpeg-made stream, made once for a suite (its tests
// skip when ffmpeg is missing). Live channels are served as a sliding live window over that
// stream; the recorded videos are the four-second recording. Players use libmpv's null outputs.
class PlayerStreams : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        service_ = new CorvaneFakes::FakeHlsService;
        failure_ = new QString(service_->PrepareMedia());
        live_ = new CorvaneFakes::FakeLivePlaylist(*service_);
        // A channel's master playlist names the live window's variants.
        service_->Usher().RoutePrefix("GET", QStringLiteral("/api/channel/hls/"), [](const CorvaneFakes::RecordedRequest&) {
            QString master = service_->LiveMasterPlaylist();
            for (const auto& rung : CorvaneFakes::FakeHlsService::Rungs())
                master.replace(service_->VariantUrl(rung).toString(), live_->VariantUrl(rung).toString());
            return CorvaneFakes::FakeResponse::Text(master.toUtf8(), 200, "application/vnd.apple.mpegurl");
        });
    }

    static void TearDownTestSuite()
    {
        delete live_;
        delete service_;
        delete failure_;
        live_ = nullptr;
        service_ = nullptr;
        failure_ = nullptr;
    }

protected:
    void SetUp() override
    {
        if (!failure_->isEmpty())
            GTEST_SKIP() << failure_->toStdString();
        Platform::MediaPlayer::SetDefaultOutputs({ QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no") });
        Corvane::Shared::AppConfig::Override(service_->ConfigPatch());
        live_->Restart();
    }

    void TearDown() override { Corvane::Shared::AppConfig::ClearOverride(); }

    static CorvaneFakes::FakeHlsService& Service() { return *service_; }

    static void SetQuality(int quality)
    {
        Corvane::Shared::Settings::SetValue(Corvane::Shared::Settings::QualityKey, qint32(quality));
    }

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
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* candidate = qobject_cast<QMessageBox*>(widget);
                        candidate && candidate->isVisible() && candidate->windowTitle() == title)
                        box = candidate;
                return box != nullptr;
            },
            timeoutMs);
        if (!shown)
            return false;
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == button) {
                candidate->click();
                return true;
            }
        return false;
    }

private:
    static inline CorvaneFakes::FakeHlsService* service_ = nullptr;
    static inline QString* failure_ = nullptr;
    static inline CorvaneFakes::FakeLivePlaylist* live_ = nullptr;
};
