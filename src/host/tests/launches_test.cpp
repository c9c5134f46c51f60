#include <gtest/gtest.h>

#include <map>

#include "host/launches.hpp"

namespace nrv::host {
namespace {

using namespace std::chrono_literals;
using Clock = LaunchLimiter::Clock;

// How a page's asks, `apart` from each other, were decided.
std::map<LaunchDecision, int> tally(int asks, Clock::duration apart) {
    LaunchLimiter limiter;
    std::map<LaunchDecision, int> decisions;
    for (int n = 0; n < asks; ++n)
        ++decisions[limiter.ask(Clock::time_point{} + n * apart)];
    return decisions;
}

TEST(Launches, AScriptLoopGetsAFewLaunchesAndOneReport) {
    // 100 navigations 5 ms apart: half a second.
    auto decisions = tally(100, 5ms);
    EXPECT_EQ(decisions[LaunchDecision::Launch], 3);
    EXPECT_EQ(decisions[LaunchDecision::DropAndReport], 1);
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
    // Every one asked for by the user: the bound on launches without a click
    // stays out of the way.
    LaunchLimiter limiter;
    for (const auto& step : steps)
        EXPECT_EQ(limiter.ask(Clock::time_point{} + step.at, Prompt::ByUser), step.decision)
            << std::chrono::duration_cast<std::chrono::milliseconds>(step.at).count() << " ms";
}

// setInterval(() => location.href = 'https://x/' + n++, 340): slow enough
// for the rate, so only the bound on launches without a click stops it.
TEST(Launches, APageThatNoOneClicksGetsAFewLaunchesInAll) {
    auto decisions = tally(1000, 340ms);
    EXPECT_EQ(decisions[LaunchDecision::Launch], 3);
    EXPECT_EQ(decisions[LaunchDecision::DropUnpromptedAndReport], 1);
    EXPECT_EQ(decisions[LaunchDecision::DropAndReport], 0);
}

TEST(Launches, AClickOrAKeyGivesThePageItsLaunchesBack) {
    enum class Kind { Input, ByPage, ByUser };
    struct Step {
        Clock::duration at;
        Kind kind;
        LaunchDecision decision; // for an ask
    } steps[] = {
        {0ms, Kind::ByPage, LaunchDecision::Launch},
        {400ms, Kind::ByPage, LaunchDecision::Launch},
        {800ms, Kind::ByPage, LaunchDecision::Launch},
        {1200ms, Kind::ByPage, LaunchDecision::DropUnpromptedAndReport},
        {1600ms, Kind::ByPage, LaunchDecision::Drop},
        // The user clicks: three more, and the next refusal is told again.
        {2000ms, Kind::Input, LaunchDecision::Drop},
        {2100ms, Kind::ByPage, LaunchDecision::Launch},
        {2500ms, Kind::ByPage, LaunchDecision::Launch},
        {2900ms, Kind::ByPage, LaunchDecision::Launch},
        {3300ms, Kind::ByPage, LaunchDecision::DropUnpromptedAndReport},
        // A link clicked or a window opened from a click counts as the click,
        // and as the first launch after it.
        {4000ms, Kind::ByUser, LaunchDecision::Launch},
        {4400ms, Kind::ByPage, LaunchDecision::Launch},
        {4800ms, Kind::ByPage, LaunchDecision::Launch},
        {5200ms, Kind::ByPage, LaunchDecision::DropUnpromptedAndReport},
        // Speed is checked first: a burst after a click is cut by the rate.
        {6000ms, Kind::Input, LaunchDecision::Drop},
        {6000ms, Kind::ByPage, LaunchDecision::Launch},
        {6001ms, Kind::ByPage, LaunchDecision::Launch},
        {6002ms, Kind::ByPage, LaunchDecision::Launch},
        {6003ms, Kind::ByPage, LaunchDecision::DropAndReport},
        {7100ms, Kind::ByPage, LaunchDecision::DropUnpromptedAndReport},
        // A user who clicks each time is never refused by the bound.
        {8000ms, Kind::ByUser, LaunchDecision::Launch},
        {8400ms, Kind::ByUser, LaunchDecision::Launch},
        {8800ms, Kind::ByUser, LaunchDecision::Launch},
        {9200ms, Kind::ByUser, LaunchDecision::Launch},
        {9600ms, Kind::ByUser, LaunchDecision::Launch},
    };
    LaunchLimiter limiter;
    for (const auto& step : steps) {
        const auto at = Clock::time_point{} + step.at;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(step.at).count();
        if (step.kind == Kind::Input)
            limiter.note_user_input();
        else
            EXPECT_EQ(limiter.ask(at, step.kind == Kind::ByUser ? Prompt::ByUser : Prompt::ByPage), step.decision)
                << ms << " ms";
    }
}

} // namespace
} // namespace nrv::host
