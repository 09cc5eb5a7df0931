// Debug help for the crash trace: stack walk from a fault's context, symbols, source lines and the local variables of
// each frame, read from the process's own debug information. Every read of the process's memory is guarded: a bad
// address gives a failed read, never a second fault.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::dbghelp {

// Copies size bytes at address into out; false (and nothing faults) when any byte is unreadable.
bool ReadMemory(uintptr_t address, void* out, size_t size);

// Secrets: memory and variable names whose contents a trace never prints (login and password buffers).
// Regions are kept in a fixed table so the trace can test them from a signal handler; a full table refuses the mark.
bool MarkSecret(const void* data, size_t size);
void UnmarkSecret(const void* data);
// True when [address, address + size) overlaps a marked region.
bool IsSecret(uintptr_t address, size_t size);
// A variable of this name (exact match) is never printed, wherever it lives.
bool MarkSecretName(const char* name);
bool IsSecretName(const char* name);
// Clears memory so that the compiler cannot drop the store.
void WipeSecret(void* data, size_t size);

// Marks a buffer for its lifetime and wipes it when it ends (for a stack buffer that holds a password).
class SecretScope {
public:
    SecretScope(void* data, size_t size) : m_pData(data), m_nSize(size) { MarkSecret(data, size); }
    ~SecretScope() {
        WipeSecret(m_pData, m_nSize);
        UnmarkSecret(m_pData);
    }
    SecretScope(const SecretScope&) = delete;
    SecretScope& operator=(const SecretScope&) = delete;

private:
    void* m_pData;
    size_t m_nSize;
};

// The symbol session over the modules loaded now. Not thread-safe: one trace at a time.
bool SymInitialize();
void SymCleanup();

struct StackFrame {
    uintptr_t pc = 0;       // the instruction address (a return address for every frame but a faulting one)
    uintptr_t lookupPc = 0; // the address whose symbol, line and scope describe the frame (inside the call)
    uintptr_t sp = 0;
    uintptr_t cfa = 0;       // the canonical frame address (the caller's stack pointer before the call)
    uintptr_t regs[17] = {}; // general registers in DWARF numbering (0 rax .. 15 r15, 16 the return address)
};

// Walks the stack from a ucontext_t (a fault's context) or, when context is null, from the caller of StackWalk.
// Fills at most capacity frames, innermost first; returns how many.
int StackWalk(const void* context, StackFrame* frames, int capacity);

// The function covering pc, demangled, without its parameter list ("CGameControl::Tick"). False when none covers it.
bool SymFromAddr(uintptr_t pc, char* name, size_t capacity);
// The source file (with its folders) and line of pc. False without line information.
bool SymGetLineFromAddr(uintptr_t pc, char* file, size_t capacity, int* line);

enum class BaseType { NoType, Char, WChar, Int, UInt, Long, ULong, Float, Bool, Other };

struct SymbolInfo {
    const char* name = "";
    bool isParam = false;
    bool isLocal = false;
    bool inRegister = false; // lives in a register or has no memory location in this frame: the trace skips it
    uintptr_t address = 0;
    size_t size = 0;
    char typeName[64] = {}; // the name of a named type (class, struct, union, enum, typedef); empty otherwise
    BaseType baseType = BaseType::NoType; // of the type, or of what a pointer or array type refers to
    bool isPointer = false;
    bool isSecret = false; // marked by name or by region: its contents must not be printed
};

using SymbolCallback = void (*)(const SymbolInfo& symbol, void* user);

// Calls back once per parameter and local variable in scope at the frame's lookup address, outermost scope first.
// Returns the number of symbols found, -1 without debug information for the frame.
int SymEnumSymbols(const StackFrame& frame, SymbolCallback callback, void* user);

} // namespace platform::dbghelp
