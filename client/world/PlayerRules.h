// The player's movement rules that need no scene: the block flags a probe hit gives, the choice among the fall and
// ladder rules, the state-change filter, the position-sync timer and the movement message bodies.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Collision flags of the player's surroundings, rebuilt every frame by the probes.
enum PlayerBlockFlag : uint32_t {
    BLOCK_GROUND = 0x1,
    BLOCK_RIGHT = 0x2,
    BLOCK_LEFT = 0x4,
    BLOCK_LADDER = 0x8,
    BLOCK_UP_LADDER = 0x10,
    BLOCK_DOWN_LADDER = 0x20,
    BLOCK_UP = 0x40,
    BLOCK_FEEZE = 0x80,
    BlOCK_MAP_LINK_POINT = 0x200,
    BLOCK_ZONE = 0x400,
};

// Jump phase bits.
enum JumpPhase : uint32_t {
    JUMP_READY = 0x1,
    JUMP_TAKEOFF = 0x2,
    JUMP_RISING = 0x4,
    JUMP_TOP = 0x8,
    JUMP_FALLING = 0x10,
    JUMP_LANDED = 0x20,
    JUMP_KEY_RELEASED = 0x40,
};

// Collision classes of the scene layers.
enum CollisionClass : int {
    COLL_WALL = 4,
    COLL_LINK_POINT = 5,
    COLL_ZONE = 6,
    COLL_CEILING = 7,
    COLL_FREEZE = 8,
    COLL_TREASURE_ITEM = 12,
    COLL_LADDER = 13,
};

namespace player_rules {

// Flags of a side-probe hit of that class (a ladder's head and foot probes are separate).
inline uint32_t SideHitFlags(int cls, bool facingRight) {
    switch (cls) {
    case COLL_FREEZE:
        return BLOCK_FEEZE;
    case COLL_LADDER:
        return BLOCK_LADDER;
    case COLL_WALL:
        return facingRight ? BLOCK_RIGHT : BLOCK_LEFT;
    default:
        return 0;
    }
}

// Flags of the ground under the player: only close enough below (height at most limit) it counts.
inline uint32_t GroundHitFlags(int cls, float height, float limit) {
    if (height > limit) return 0;
    switch (cls) {
    case COLL_WALL:
        return BLOCK_GROUND;
    case COLL_LINK_POINT:
        return BLOCK_GROUND | BlOCK_MAP_LINK_POINT;
    case COLL_ZONE:
        return BLOCK_GROUND | BLOCK_ZONE;
    default:
        return 0;
    }
}

// Which rule of the vertical step applies (1..10, see CPlayer::UpdateVertical), by flags, yaw in degrees and
// direction. Every combination has one: none leaves the player hanging in the air or sinking.
int VerticalRule(uint32_t flags, float yaw, int32_t direction);

// Where a player stands again who is found inside a floor or below all of them. faceHeights: the heights of the floor
// faces above the feet, nearest first; floorBelow: whether any floor lies under the feet. Crossing a face leads into
// or out of a solid; an odd count of faces above means the feet are inside one. Returns the height of the first face
// that leads out of a solid, or false (height untouched) when the player stands in the open.
bool SurfaceToStandOn(const float* faceHeights, size_t count, bool floorBelow, float& height);

// Whether state code s is sent (and recorded) after the last one sent.
inline bool StateChangePasses(int32_t last, int32_t s) {
    if (s == last && s != 207 && s != 208) return false;
    if (s == 204 && last != 203) return false;
    if (s == 206 && last != 205) return false;
    if (s == 205 && last == 2) return false;
    return true;
}

// Position syncs leave at most every 250 ms.
constexpr uint32_t kSyncIntervalMs = 250;
inline bool SyncDue(uint32_t now, uint32_t lastSend) {
    return now - lastSend >= kSyncIntervalMs;
}

// The 12-byte body of 0x120001..0x120004: grid column, row, a word (the state code of 0x120004), the direction.
struct MoveMessage {
    uint16_t wGridX = 0;
    uint16_t wGridY = 0;
    int32_t nWord = 0;
    int32_t nDirection = 0;
};
static_assert(sizeof(MoveMessage) == 12);

// The 12-byte body of 0x400002: the player id and the position in twentieths of a unit (x, z, y).
struct GridPositionMessage {
    int32_t nId = 0;
    int16_t x = 0, z = 0, y = 0;
    int16_t pad = 0;
};
static_assert(sizeof(GridPositionMessage) == 12);

// The names of the set bits, as the log of an unknown fall state prints them.
std::string BlockFlagNames(uint32_t flags);

// The weapon-effect query for an enhancement level: levels 4..10 also take that level's effect column; the item id
// is bound as ?1.
std::string WeaponEffectQuery(int32_t level);

} // namespace player_rules

// A player record as the player code reads it: the 656-byte record of another player, or the 148-byte role record
// of the local one. Fields past the block read as zero or empty.
class PlayerRecordView {
public:
    PlayerRecordView() = default;
    PlayerRecordView(const void* data, size_t size) : m_pData(static_cast<const uint8_t*>(data)), m_nSize(size) {}
    explicit operator bool() const { return m_pData != nullptr; }
    size_t Size() const { return m_nSize; }

    template <class T> T Get(size_t offset) const {
        T value{};
        if (m_pData && offset + sizeof(T) <= m_nSize) std::memcpy(&value, m_pData + offset, sizeof(T));
        return value;
    }
    int32_t Int(size_t offset) const { return Get<int32_t>(offset); }
    // The zero-terminated text at offset, at most length bytes and never past the block (game code page).
    std::string Text(size_t offset, size_t length) const {
        if (!m_pData || offset >= m_nSize) return {};
        const size_t most = std::min(length, m_nSize - offset);
        const char* start = reinterpret_cast<const char*>(m_pData + offset);
        return std::string(start, strnlen(start, most));
    }

private:
    const uint8_t* m_pData = nullptr;
    size_t m_nSize = 0;
};
