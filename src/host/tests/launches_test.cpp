#include <gtest/gtest.h>

#include "host/launches.hpp"

namespace nrv::host {
namespace {

using namespace std::chrono_literals;
using Clock = LaunchLimiter::Clock;

TEST(Launches, AScriptLoopGetsAFewLaunchesAndOneReport) {
    LaunchLimiter limiter;
    const Clock::time_point start{};
    int launched = 0, reported = 0;
    // 100 navigations 5 ms apart: half a second.
    for (int n = 0; n < 100; ++n) {
        switch (limiter.ask(start + n * 5ms)) {
        case LaunchDecision::Launch:
            ++launched;
            break;
        case LaunchDecision::DropAndReport:
            ++reported;
            break;
        case LaunchDecision::Drop:
            break;
        }
    }
    EXPECT_EQ(launched, 3);
    EXPECT_EQ(reported, 1);
}

TEST(Launches, TheWindowSlides) {
    struct Step {
        Clock::duration at;
        LaunchDecision decision;
    } steps[] = {
        {0ms, LaunchDecision::Launch},
        {100ms, LaunchDecision::Launch},
        {200ms, LaunchDecision::Launch},
        {300ms, LaunchDecision::DropAndReport},
        {900ms, LaunchDecision::Drop},
        // A second after the first launch, its place is free again; the run
        // of drops goes on, so no second report.
        {1000ms, LaunchDecision::Launch},
        {1050ms, LaunchDecision::Drop},
        {1100ms, LaunchDecision::Launch},
        // A whole second without a drop ends the run: the next drop is reported.
        {2200ms, LaunchDecision::Launch},
        {2210ms, LaunchDecision::Launch},
        {2220ms, LaunchDecision::Launch},
        {2230ms, LaunchDecision::DropAndReport},
        // A user who clicks now and then is never refused.
        {5000ms, LaunchDecision::Launch},
        {9000ms, LaunchDecision::Launch},
    };
    LaunchLimiter limiter;
    for (const auto& step : steps)
        EXPECT_EQ(limiter.ask(Clock::time_point{} + step.at), step.decision)
            << std::chrono::duration_cast<std::chrono::milliseconds>(step.at).count() << " ms";
}

} // namespace
} // namespace nrv::host
