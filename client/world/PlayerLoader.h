// Other players announced by the server are built over frames: each frame builds, in the order they were announced,
// as many as fit in a few milliseconds (at least one), so that a crowd entering the area does not freeze the game. A
// player not built yet has no object: it is not shown, picked or targeted.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class CBaseObject;

class PlayerLoadQueue {
public:
    // Called once the player is built, with whether it left the area while it waited (then it stays hidden).
    using Built = std::function<void(const std::shared_ptr<CBaseObject>& object, bool leftArea)>;

    // Queues the build of the player with that server id. It is built from the record the controller holds for it
    // when its turn comes (its sync record in scene mode 2, when sync); one the controller no longer holds (the player
    // left the scene) is not built.
    void Push(int32_t id, Built built, bool sync = false);
    bool IsPending(int32_t id) const;
    // The player left the area (true) or came back (false) before it was built.
    void SetLeftArea(int32_t id, bool left);
    // The per-frame step.
    void Update();
    void Clear() { m_pending.clear(); }
    size_t Size() const { return m_pending.size(); }

    // The milliseconds one frame spends on builds, once one is done.
    static constexpr int64_t kFrameBudgetMs = 4;

private:
    struct Pending {
        int32_t id = 0;
        bool leftArea = false;
        bool sync = false;
        Built built;
    };
    // Takes the front player off the queue and builds it.
    void BuildFront();

    std::deque<Pending> m_pending;
};

extern PlayerLoadQueue gPlayerLoadQueue;
