/*
 * Loads the network library at run time and carries messages both ways through the client object
 * it creates. Init has to succeed before Connect, and Connect before Poll does anything. Received
 * messages come back through the static OnRecv, which reaches the manager through pNet and passes
 * them to DispatchMsg. Both send methods share one function that refuses an id while it is locked.
 * A lock ends when the dispatcher sees a message of its id, or by its own timeout.
 */
#include "net/NetMgr.h"

#include "net/DispatchTargets.h"
#include "net/MsgRoutes.h"
#include "net/NetLog.h"

#include "core/BugReport.h"
#include "core/CrashTrace.h"

#include "platform/seh/Guard.h"
#include "platform/win32/Windows.h"
#include "platform/winsock/WinSock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

NetMgr* pNet = nullptr;

namespace {

const char* s_libraryName = "wirelink.dll";

int32_t SystemTime() {
    return static_cast<int32_t>(std::time(nullptr));
}

// One pending window message, so that the window stays responsive while a burst of messages is delivered.
void PumpOneMessage() {
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

NetMgr::NetMgr() {
    pNet = this;
}

NetMgr::~NetMgr() {
    // A newer manager may have taken over pNet, and destroying an older one must not clear it.
    if (pNet == this) pNet = nullptr;
}

NetMgr* NetMgr::GetInstancePtr() {
    return pNet;
}

void NetMgr::SetLibraryNameForTest(const char* name) {
    s_libraryName = name ? name : "wirelink.dll";
}

int32_t NetMgr::Now() const {
    return m_pfnTime ? m_pfnTime() : SystemTime();
}

int NetMgr::Init() {
    m_pClient = nullptr;
    m_hModule = nullptr;
    m_bConnected = 0;
    m_bLost = false;

    m_hModule = LoadLibraryA(s_libraryName);
    if (!m_hModule) {
        char name[512];
        std::snprintf(name, sizeof(name), "%s.dll", s_libraryName);
        m_hModule = LoadLibraryA(name);
    }
    if (!m_hModule) return -1;

    auto create = reinterpret_cast<void* (*)(const char*, int*)>(GetProcAddress(m_hModule, "CreateInterface"));
    // The library stays loaded on this failure; Release frees it.
    if (!create) return -1;
    m_pClient = static_cast<INetClient*>(create(INETCLIENT_INTERFACE_VERSION, nullptr));
    return m_pClient ? 0 : -1;
}

int NetMgr::Release() {
    // The client's code lives in the library, so the object has to go before FreeLibrary unmaps
    // it.
    if (m_pClient) {
        m_pClient->Release();
        m_pClient = nullptr;
    }
    m_bConnected = 0;
    m_bLost = false;
    if (m_hModule) {
        FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }
    m_dwLastSendMsg = 0;
    return 0;
}

int NetMgr::Connect(uint32_t address, int32_t port, uint32_t clientVersion) {
    m_bConnected = 0;
    m_bLost = false;
    if (!m_pClient) return 1;
    bool connected = false;
    // Two tries, with a blocking 200 ms sleep after each failed one, the last included: a failed
    // connect costs 400 ms on top of the calls themselves.
    for (int attempt = 0; attempt < 2 && !connected; ++attempt) {
        if (m_pClient->Connect(address, port, 0, clientVersion, &NetMgr::OnRecv, kNetMaxFrame, 0, 0) != -1)
            connected = true;
        else
            Sleep(200);
    }
    if (!connected) return 1;
    m_bConnected = 1;
    return 0;
}

int NetMgr::Poll() {
    if (!m_pClient || !m_bConnected) return 0;
    int result = 0;
    platform::seh::Guard([&] { result = m_pClient->Poll(0); }, CrashTraceFilter, BugReport);
    // m_bConnected is left set here, so the next Poll still asks the client.
    if (result == -1) m_bLost = true;
    NetLogFlushDrops();
    return result;
}

int32_t NetMgr::OnRecv(uint32_t msgId, int32_t param, const char* data, int32_t length, uint32_t) {
    platform::seh::Guard(
        [&] {
            if (pNet) pNet->DispatchMsg(msgId, param, data, length);
            PumpOneMessage();
        },
        CrashTraceFilter, BugReport);
    return 0;
}

int NetMgr::SendMsg(uint32_t msgId, int32_t param, const void* data, int32_t length) {
    return Send(msgId, param, data, length, false);
}

int NetMgr::SendMaskedMsg(uint32_t msgId, int32_t param, const void* data, int32_t length) {
    return Send(msgId, param, data, length, true);
}

int NetMgr::Send(uint32_t msgId, int32_t param, const void* data, int32_t length, bool masked) {
    // Sending takes no lock itself; that is left to callers of LockMsg. A locked id returns before
    // m_dwLastSendMsg changes.
    if (IsMsgLocked(msgId)) return -1;
    if (!m_pClient) return -1;
    int result = m_pClient->Send(msgId, param, data, length);
    m_dwLastSendMsg = msgId;
    if (msgId == 0x120003) return result;
    // The debug log is a file on disk: a masked answer's parameter is not written there.
    if (masked)
        NetLogLine("> SEND: Msg: 0x%X, Param:*, ir:%d, time is %d\n", msgId, result, static_cast<int>(GetTickCount()));
    else
        NetLogLine("> SEND: Msg: 0x%X, Param:%d, ir:%d, time is %d\n", msgId, param, result,
                   static_cast<int>(GetTickCount()));
    return result;
}

void NetMgr::LockMsg(uint32_t msgId, int32_t seconds, uint8_t autoUnlock) {
    // A second lock of the same id changes nothing: the first one's start time and duration stay.
    // This keeps one entry per id, so the searches below can stop at the first match.
    for (const MessageLock& lock : m_vecLocks)
        if (static_cast<uint32_t>(lock.nMsgId) == msgId) return;
    MessageLock lock;
    lock.nMsgId = static_cast<int32_t>(msgId);
    lock.nSeconds = seconds;
    lock.nLockTime = Now();
    lock.bAutoUnlock = autoUnlock;
    m_vecLocks.push_back(lock);
    NetLogLine("消号%x已上锁\n", msgId);
}

bool NetMgr::IsMsgLocked(uint32_t msgId) {
    auto it = std::find_if(m_vecLocks.begin(), m_vecLocks.end(),
                           [&](const MessageLock& lock) { return static_cast<uint32_t>(lock.nMsgId) == msgId; });
    if (it == m_vecLocks.end()) return false;
    int32_t now = Now();
    // Signed 32-bit difference as the lock times are stored; unsigned arithmetic avoids overflow traps.
    int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(it->nLockTime));
    // With nSeconds 5 and a lock taken at 1000, a check at 1004 stays locked, while one at 1005
    // removes the lock. Expiry happens in this check, not on a timer; without bAutoUnlock the lock
    // waits for UnlockMsg.
    if (it->bAutoUnlock && elapsed >= it->nSeconds) {
        // Copied first, because erase invalidates the iterator.
        int32_t seconds = it->nSeconds;
        m_vecLocks.erase(it);
        NetLogLine(">>>>消号%x被锁定超了%d秒...被自动解锁了..\n", msgId, seconds);
        return false;
    }
    NetLogLine(">>>>> 消息%x号正在被锁定\n", msgId);
    return true;
}

void NetMgr::UnlockMsg(uint32_t msgId) {
    auto it = std::find_if(m_vecLocks.begin(), m_vecLocks.end(),
                           [&](const MessageLock& lock) { return static_cast<uint32_t>(lock.nMsgId) == msgId; });
    if (it == m_vecLocks.end()) return;
    m_vecLocks.erase(it);
    NetLogLine("消号%x已解锁\n", msgId);
}

uint32_t NetMgr::AddressFromText(const char* text) {
    if (m_pClient) return m_pClient->AddressFromText(text ? text : "");
    return platform::winsock::InetAddr(text ? text : "");
}

const char* NetMgr::GetErrorText(uint32_t address) {
    return m_pClient ? m_pClient->GetErrorText(address) : "";
}

int NetMgr::MakeLoginBlock(const char* account, const char* password, char* out, int size) {
    if (!out || size < kLoginBlockSize) return -1;
    // Cleared before the client check, so a caller that gets -1 for a missing client holds zeros;
    // a too small buffer is left untouched.
    std::fill(out, out + size, 0);
    if (!m_pClient) return -1;
    return m_pClient->MakeLoginBlock(account ? account : "", password ? password : "", out, size);
}

// Undoes what the client did ahead of the server's answer. The dispatcher calls it for each id
// listed in message 0x10003, after unlocking that id.
void RevertDroppedRequest(uint32_t msgId) {
    switch (msgId) {
    case 0x12000d:
        gDispatchTargets.SetSceneSwitching(false);
        break;
    case 0x14000e:
    case 0x14000f:
    case 0x140010:
    case 0x140011:
        gDispatchTargets.SwapPendingSlots();
        break;
    case 0x140201:
        netroutes::InstalledRouteTable().ShowServerTip(1000319, nullptr, 0);
        break;
    default:
        break;
    }
}
