// Scene panel tests that set the clocks by hand: the interface's game time (seconds, restored after each test) and a
// tick the test hands to the panels' millisecond clocks; and the dispatch of one server message.
#pragma once

#include "../gameui/SceneUiFixture.h"
#include "PayloadBuilder.h"

#include "ui/UIServices.h"

#include <cstdint>

namespace gameuitest {

class PanelClockTest : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        CreateWorldServices();
        gClock = 0.0f;
        gTick = 0;
        m_savedClock = ui::GetServices().gameTime.Get();
        ui::GetServices().gameTime = [] { return gClock; };
    }
    void TearDown() override {
        if (!IsSkipped()) ui::GetServices().gameTime = m_savedClock;
        SceneUiTest::TearDown();
    }
    void Send(uint32_t id, int32_t param, const handlertest::Payload& payload = handlertest::Payload()) {
        net.DispatchMsg(id, param, payload.Data(), payload.Length());
    }

    static inline float gClock = 0.0f;
    static inline uint32_t gTick = 0;

private:
    Hook<float()>::Function m_savedClock = nullptr;
};

} // namespace gameuitest
