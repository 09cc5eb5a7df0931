/*
 * Keeps the map's gathering points in step with the server. Added records are merged by number
 * into pGameCtrl->m_vecMapItemList, and the scene is given the list's own entry to load. Removals
 * only hide the point in the scene and leave the list as it is. The handlers return true even when
 * they drop a payload.
 */
#include "handlers/MsgColletion.h"

#include "handlers/PayloadCheck.h"

#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "core/DebugLog.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A grid value the scene can turn into a cell: finite and within the walk grid's 16-bit range.
bool IsGridValue(float value) {
    return std::isfinite(value) && value >= 0.0f && value <= 65535.0f;
}

// The second int of each pair (0x20010) or each int (0x20023), read without assuming alignment.
std::vector<int32_t> ReadInts(const char* pchData, int32_t count, int32_t stride, int32_t offset) {
    // A negative count gives an empty list. With count 2, stride 8 and offset 4 the ints at bytes
    // 4 and 12 are read.
    std::vector<int32_t> ids(size_t(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i) std::memcpy(&ids[size_t(i)], pchData + i * stride + offset, 4);
    return ids;
}

} // namespace

namespace MsgColletion {

bool OnCollectPointAdd(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData) return true;
    // The product is taken in 64 bits, so a huge count cannot wrap round to a matching length.
    if (int64_t(dwParam) * int64_t(sizeof(item_caiji_client)) != int64_t(ulLen)) {
        WarnPayloadDropped("MsgColletion::OnCollectPointAdd", msgId, ulLen,
                           "(int)dwParam * sizeof(item_caiji_client) == ulLen");
        return true;
    }
    DebugPrintUtf8(("增加了" + std::to_string(dwParam) + "个蘑菇\n").c_str());
    if (dwParam <= 0 || !pGameCtrl) return true;
    for (int32_t i = 0; i < dwParam; ++i) {
        item_caiji_client record;
        std::memcpy(&record, pchData + size_t(i) * sizeof record, sizeof record);
        // The cells are converted to integers on the way to the scene: a value outside the grid is dropped here.
        if (!IsGridValue(record.fColumn) || !IsGridValue(record.fRow)) {
            WarnPayloadDropped("MsgColletion::OnCollectPointAdd", msgId, ulLen, "grid cell outside 0..65535");
            continue;
        }
        item_caiji_client* entry = nullptr;
        // The list may hold null entries, and nNumber is what identifies a point.
        for (item_caiji_client* listed : pGameCtrl->m_vecMapItemList)
            if (listed && listed->nNumber == record.nNumber) {
                entry = listed;
                break;
            }
        if (entry) {
            // A point already listed takes only a missing item id (-1) from the new record; its
            // other fields keep their earlier values.
            if (entry->nItemId == -1) entry->nItemId = record.nItemId;
            DebugPrintUtf8(("存在的蘑菇的编号是" + std::to_string(entry->nNumber) + "\n").c_str());
            if (pSceneCtrl) pSceneCtrl->LoadSceneObjectAt(entry);
        } else {
            // The list stores pointers, so the record needs a heap copy that outlives this loop
            // pass.
            auto* copy = new item_caiji_client(record);
            pGameCtrl->m_vecMapItemList.push_back(copy);
            if (pSceneCtrl) pSceneCtrl->LoadSceneObjectAt(copy);
            DebugPrintUtf8(("未存在的蘑菇的编号是" + std::to_string(copy->nNumber) + "\n").c_str());
        }
    }
    return true;
}

bool OnCollectPointRemovePairs(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // The division rounds down: 20 bytes hold 5 ints and so 2 pairs, and the 4 bytes left over are
    // ignored.
    if (ulLen / int32_t(sizeof(int32_t)) / 2 != dwParam) {
        WarnPayloadDropped("MsgColletion::OnCollectPointRemovePairs", msgId, ulLen, "ulLen/sizeof(int)/2 == nNum");
        return true;
    }
    if (!pchData || !pSceneCtrl) return true;
    for (int32_t id : ReadInts(pchData, dwParam, 8, 4)) pSceneCtrl->HideMushroom(id);
    return true;
}

bool OnCollectPointRemoveList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (ulLen / int32_t(sizeof(int32_t)) != dwParam) {
        WarnPayloadDropped("MsgColletion::OnCollectPointRemoveList", msgId, ulLen, "ulLen/sizeof(int) == nNum");
        return true;
    }
    if (!pchData || !pSceneCtrl) return true;
    for (int32_t id : ReadInts(pchData, dwParam, 4, 0)) pSceneCtrl->HideMushroom(id);
    return true;
}

} // namespace MsgColletion
