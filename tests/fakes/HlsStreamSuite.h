#pragma once

#include "FakeHlsService.h"
#include "FakeLivePlaylist.h"

#include <QString>

#include <gtest/gtest.h>

// A test suite over the stand-in playlist service with its ffmpeg-made stream, made once for
// all tests of the suite (they skip when ffmpeg is missing), and a live broadcast over it that
// starts afresh for every test. A derived SetUp calls this one first and stops when it skipped.
class HlsStreamSuite : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        service_ = new CorvaneFakes::FakeHlsService;
        failure_ = new QString(service_->PrepareMedia());
        live_ = new CorvaneFakes::FakeLivePlaylist(*service_);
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
        live_->Restart();
        service_->Media().ClearRequests();
    }

    static CorvaneFakes::FakeHlsService& Service() { return *service_; }
    static CorvaneFakes::FakeLivePlaylist& Live() { return *live_; }
    static const CorvaneFakes::FakeHlsService::Rung& Rung(int index)
    {
        return CorvaneFakes::FakeHlsService::Rungs().at(index);
    }

private:
    static inline CorvaneFakes::FakeHlsService* service_ = nullptr;
    static inline QString* failure_ = nullptr;
    static inline CorvaneFakes::FakeLivePlaylist* live_ = nullptr;
};
