// The per-frame callback of the engine: keep-alive, frame-time cap, smoothing and pacing, the per-frame steps in their
// order, and the window title.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CGameControl;

// One per-frame step. A guarded step runs inside its own report; pumpBefore takes one window message before it.
struct FrameStep {
    const char* name = "";
    int line = 0;
    bool guarded = true;
    bool pumpBefore = true;
    std::function<void(float smoothed, float raw)> run;
};

// The frame-started callback: true while rendering is to go on (false when a central object is missing).
bool GameFrameUpdate(float seconds);

// The ring of the last ten capped frame times and its running sum.
class FrameTimeSmoother {
public:
    // Puts the capped time into the ring and returns (sum of the last nine, the current one included, × 0.2 +
    // the current one) × 0.33; not yet capped.
    float Push(float capped);
    float Sum() const { return m_fSum; }

private:
    float m_fRing[10] = {};
    int m_nPos = 0;
    float m_fSum = 0.0f;
};

constexpr float kMaxFrameTime = 0.25f;
constexpr float kMinFrameTime = 0.025f;
constexpr unsigned kKeepAliveIntervalMs = 30000;
constexpr unsigned kKeepAliveMsg = 0x10001;

// The steps of the running client, in their order.
std::vector<FrameStep> DefaultFrameSteps();
// Tests: the steps to run instead (null puts the default ones back), and a fresh ring and keep-alive time.
void SetFrameStepsForTest(const std::vector<FrameStep>* steps);
void ResetFrameStateForTest();

// The window title in the game code page: the title text, the version in brackets and, in the world, the line name.
std::string BuildWindowTitle(const CGameControl& control);
