// The network manager: loads the network library, owns its client object, sends under per-id request locks and
// polls once per client tick; received messages go to the dispatcher (NetMgr::DispatchMsg, MsgDispatch.cpp).
#pragma once

#include "platform/module/Module.h"
#include "wirelink/INetClient.h"

#include <cstdint>
#include <vector>

// One pending request: refused sends of this id until a message of the id arrives or the lock expires.
struct MessageLock {
    int32_t nMsgId = 0;
    int32_t nSeconds = 0;
    int32_t nLockTime = 0;   // time() when the lock was added
    uint8_t bAutoUnlock = 0; // non-zero: the lock expires by itself after nSeconds
};

// The largest payload the client accepts in one frame.
constexpr int32_t kNetMaxFrame = 0x100000;

class NetMgr {
public:
    NetMgr();
    virtual ~NetMgr();

    static NetMgr* GetInstancePtr();

    // Loads "wirelink.dll" (then the "%s.dll" form) and obtains "INetClient_003"; 0 (S_OK) on success, -1 otherwise.
    int Init();
    // Releases the client object and unloads the library; always 0. The locks survive.
    int Release();

    // Worker thread: two attempts, 200 ms apart (also after the second). 0 when connected, 1 when both failed.
    int Connect(uint32_t address, int32_t port, uint32_t clientVersion);
    // Main thread, once per tick: the library's poll result (frames delivered), 0 when nothing was polled or a fault
    // was caught; -1 means the connection is lost (IsConnectionLost() stays true until the next Connect).
    int Poll();

    // The one way to send: -1 (nothing sent) while the id is locked or without a client; else the library's result.
    int SendMsg(uint32_t msgId, int32_t param, const void* data, int32_t length);
    // The same for an answer the player typed masked (a password-like number): its parameter stays out of the log.
    int SendMaskedMsg(uint32_t msgId, int32_t param, const void* data, int32_t length);

    // Request locks. LockMsg does nothing when the id is already locked (its time is not renewed).
    void LockMsg(uint32_t msgId, int32_t seconds, uint8_t autoUnlock);
    // An expired auto-unlock lock is removed here (and logged); true while the id stays locked.
    bool IsMsgLocked(uint32_t msgId);
    void UnlockMsg(uint32_t msgId);
    const std::vector<MessageLock>& GetLocks() const { return m_vecLocks; }

    // The receive callback handed to the library: dispatches one message, then pumps one window message.
    static int32_t OnRecv(uint32_t msgId, int32_t param, const char* data, int32_t length, uint32_t extra);
    // Logs, unlocks the id and routes the message to its handler (MsgDispatch.cpp).
    void DispatchMsg(uint32_t msgId, int32_t param, const char* data, int32_t length);

    // The numeric server address of an address text, through the library (Windows inet_addr rules without one).
    uint32_t AddressFromText(const char* text);
    // The library's text for an address; "" without a client.
    const char* GetErrorText(uint32_t address);
    // The login request's credential block (kLoginBlockSize bytes into out, zeroed first); 0 on success, -1 without a
    // connection.
    int MakeLoginBlock(const char* account, const char* password, char* out, int size);

    bool IsConnected() const { return m_bConnected != 0; }
    bool IsConnectionLost() const { return m_bLost; }
    INetClient* GetClient() const { return m_pClient; }

    // Id of the last message passed to the library; the quest code reads and may overwrite it.
    uint32_t m_dwLastSendMsg = 0;

    // Tests: the clock of the locks (seconds, as time()), and the library file tried first.
    using TimeSource = int32_t (*)();
    void SetTimeSourceForTest(TimeSource source) { m_pfnTime = source; }
    static void SetLibraryNameForTest(const char* name);
    // Tests: use this client object (not loaded from a library; Release still calls its Release).
    void SetClientForTest(INetClient* client, bool connected) {
        m_pClient = client;
        m_bConnected = connected ? 1 : 0;
    }

private:
    int32_t Now() const;
    int Send(uint32_t msgId, int32_t param, const void* data, int32_t length, bool masked);

    INetClient* m_pClient = nullptr;
    HMODULE m_hModule = nullptr;
    uint8_t m_bConnected = 0;
    bool m_bLost = false;
    std::vector<MessageLock> m_vecLocks;
    TimeSource m_pfnTime = nullptr;
};

extern NetMgr* pNet;

// The client-side undo for a request that the server reports as dropped (message 0x10003).
void RevertDroppedRequest(uint32_t msgId);
