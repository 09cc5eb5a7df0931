/*
 * Writes a readable stack trace when a fault is caught: for each frame its function, its variables
 * with their values, and its source line. CrashTraceFilter stores a short crash text, takes a lock
 * and opens the file; DumpStackFrames walks the frames and hands each variable to DumpSymbolValue.
 * Values are fetched through ReadMemory, which reports failure, so a bad pointer costs one line
 * and not the whole trace. Frames and name buffers are static and shared, which is why only one
 * thread may trace at a time.
 */
#include "core/CrashTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace dbg = platform::dbghelp;

namespace {

const char kTraceFile[] = "Trace.Output.txt";
// Takes the place of the line's closing newline, so it carries its own.
const char kUnreadable[] = " __Unkonw_Symbol__\n";
const char kHidden[] = "<hidden>";

// The filter runs inside a signal handler: everything it needs lives in static storage, not on the signal stack.
dbg::StackFrame g_frames[kMaxTraceFrames];
char g_crashText[256];
// Keeps other threads out while one is writing; t_inTrace instead recognizes a second fault on the
// same thread.
std::atomic_flag g_tracing = ATOMIC_FLAG_INIT;
thread_local bool t_inTrace = false;

// One variable line, built whole before it is written.
class LineBuffer {
public:
    void Add(const char* text) { AddBytes(text, std::strlen(text)); }
    void AddBytes(const char* text, size_t length) {
        // One byte stays reserved for the terminator, so m_length never passes 1023 and longer
        // text is cut.
        size_t room = sizeof m_text - 1 - m_length;
        if (length > room) length = room;
        std::memcpy(m_text + m_length, text, length);
        m_length += length;
        m_text[m_length] = '\0';
    }
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        size_t room = sizeof m_text - m_length;
        int n = std::vsnprintf(m_text + m_length, room, format, args);
        va_end(args);
        // vsnprintf returns the length it wanted, not what fitted: with a room of 10 and a result
        // of 25, only 9 characters were stored, so the length grows by 9.
        if (n > 0) m_length += static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room - 1;
    }
    // A byte as a character; control bytes are escaped so that the file stays text.
    void AddChar(unsigned char c) {
        // Bytes from 0x80 up pass unchanged, which keeps multi-byte text intact; a newline becomes
        // \x0a and cannot break the line.
        if (c >= 0x20 && c != 0x7f) {
            char one = static_cast<char>(c);
            AddBytes(&one, 1);
        } else {
            Format("\\x%02x", c);
        }
    }
    void WriteTo(std::FILE* out) const { std::fwrite(m_text, 1, m_length, out); }

private:
    char m_text[1024] = {};
    size_t m_length = 0;
};

const char* BaseName(const char* path) {
    // "src/a\\b.cpp" gives "b.cpp"; a path without a separator is returned whole.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

// The pointer part: what the address in a variable points to.
bool AddPointerPart(LineBuffer& line, const dbg::SymbolInfo& symbol, uint64_t address) {
    line.Format("   (0x%llx)*%s = ", static_cast<unsigned long long>(address), symbol.name);
    // Checked before anything is read, over the longest range the code below may touch:
    // kMaxTraceText bytes for a string, 8 for the widest integer.
    if (dbg::IsSecret(address, symbol.baseType == dbg::BaseType::Char ? kMaxTraceText : 8)) {
        line.Add(kHidden);
        return true;
    }
    if (symbol.baseType == dbg::BaseType::Char) {
        unsigned char text[kMaxTraceText];
        int length = 0;
        for (; length < kMaxTraceText; ++length) {
            // Read byte by byte so that a string running into unreadable memory still shows its
            // readable beginning; only an unreadable first byte counts as failure.
            if (!dbg::ReadMemory(address + length, &text[length], 1)) {
                if (length == 0) return false;
                break;
            }
            if (text[length] == 0) break;
        }
        line.Add(" str:");
        for (int i = 0; i < length; ++i)
            line.AddChar(text[i]);
        // No terminator was found within the limit, so the dots mark a text that may go on.
        if (length == kMaxTraceText) line.Add("...");
        return true;
    }
    // The same address is shown in growing widths, 1, 2, 4 and 8 bytes. If a wider read fails, the
    // narrower values stay in the line and the caller adds the unreadable mark after them.
    unsigned char byte = 0;
    if (!dbg::ReadMemory(address, &byte, 1)) return false;
    line.Add(" char:");
    line.AddChar(byte);
    line.Add("|");
    uint16_t wide = 0;
    if (!dbg::ReadMemory(address, &wide, sizeof wide)) return false;
    line.Format(" wchar:%u|", wide);
    int32_t value32 = 0;
    if (!dbg::ReadMemory(address, &value32, sizeof value32)) return false;
    line.Format(" int:%d|", value32);
    int64_t value64 = 0;
    if (!dbg::ReadMemory(address, &value64, sizeof value64)) return false;
    line.Format(" int64:%lld|", static_cast<long long>(value64));
    return true;
}

// The value by size and base type; false when its memory cannot be read.
bool AddValue(LineBuffer& line, const dbg::SymbolInfo& symbol) {
    using dbg::BaseType;
    const BaseType base = symbol.baseType;
    // In each case the name is added before the memory is read, so a line for an unreadable
    // variable still says which one it was.
    switch (symbol.size) {
    case 1: {
        unsigned char c = 0;
        line.Format("(char) %s = ", symbol.name);
        if (!dbg::ReadMemory(symbol.address, &c, 1)) return false;
        line.AddChar(c);
        return true;
    }
    case 2: {
        int16_t v = 0;
        line.Format("(short) %s = ", symbol.name);
        if (!dbg::ReadMemory(symbol.address, &v, sizeof v)) return false;
        line.Format("%d", v);
        return true;
    }
    case 4: {
        uint32_t raw = 0;
        const char* word = base == BaseType::Int || base == BaseType::Long     ? "(int) "
                           : base == BaseType::UInt || base == BaseType::ULong ? "(uint) "
                           : base == BaseType::Float                           ? "(float) "
                                                                               : "";
        line.Format("%s%s = ", word, symbol.name);
        if (!dbg::ReadMemory(symbol.address, &raw, sizeof raw)) return false;
        if (base == BaseType::UInt || base == BaseType::ULong) {
            line.Format("%u", raw);
        } else if (base == BaseType::Float) {
            float f;
            // Copies the bits into a float; a cast from raw would convert the integer's value
            // instead.
            std::memcpy(&f, &raw, sizeof f);
            line.Format("%g", static_cast<double>(f));
        } else {
            line.Format("%d", static_cast<int32_t>(raw));
        }
        return true;
    }
    case 8: {
        uint64_t raw = 0;
        line.Format("%s%s = ", base == BaseType::Float ? "(double) " : "(__int64) ", symbol.name);
        if (!dbg::ReadMemory(symbol.address, &raw, sizeof raw)) return false;
        // A double returns here, so its bits are never followed as an address.
        if (base == BaseType::Float) {
            double d;
            std::memcpy(&d, &raw, sizeof d);
            line.Format("%g", d);
            return true;
        }
        line.Format("%lld", static_cast<long long>(raw));
        // An address-sized value may be an address: show what lies there.
        if (raw != 0) return AddPointerPart(line, symbol, raw);
        return true;
    }
    default: {
        int32_t first = 0;
        line.Format("%s = ", symbol.name);
        // For other sizes, such as structs, at most the first four bytes are shown: a 24-byte
        // struct starting with the int 7 prints "7 (size:24)". The bytes a shorter value does not
        // fill stay zero, and size 0 reads nothing.
        size_t length = symbol.size < sizeof first ? symbol.size : sizeof first;
        if (length && !dbg::ReadMemory(symbol.address, &first, length)) return false;
        line.Format("%d (size:%zu)", first, symbol.size);
        return true;
    }
    }
}

void EnumCallback(const dbg::SymbolInfo& symbol, void* user) {
    // user is the FILE* that DumpStackFrames passes through SymEnumSymbols.
    DumpSymbolValue(symbol, static_cast<std::FILE*>(user));
}

} // namespace

void DumpSymbolValue(const dbg::SymbolInfo& symbol, std::FILE* out) {
    // Values are read by address, so a variable kept in a register is left out.
    if (symbol.inRegister) return;
    LineBuffer line;
    if (symbol.isParam)
        line.Add("(Param)");
    else if (symbol.isLocal)
        line.Add("(Local)");
    if (symbol.typeName[0]) line.Format("(%.30s)", symbol.typeName);
    // Must stay ahead of AddValue, which would read the contents into the line.
    if (symbol.isSecret) {
        // Login and password buffers: not even their size-dependent type word hints at the contents.
        line.Format("%s = %s\n", symbol.name, kHidden);
        line.WriteTo(out);
        return;
    }
    if (AddValue(line, symbol))
        line.Add("\n");
    else
        line.Add(kUnreadable);
    line.WriteTo(out);
}

void DumpStackFrames(const void* context, std::FILE* out) {
    // The walk finishes before anything is printed, and count is the number of g_frames entries
    // that are filled. Since that array and the buffers below are static, a caller must hold
    // g_tracing, as CrashTraceFilter does.
    int count = dbg::StackWalk(context, g_frames, kMaxTraceFrames);
    static char name[1024];
    static char file[1024];
    for (int i = 0; i < count; ++i) {
        const dbg::StackFrame& frame = g_frames[i];
        if (dbg::SymFromAddr(frame.lookupPc, name, sizeof name))
            std::fprintf(out, "%s() ", name);
        else
            std::fputs("__Unknown__() ", out);
        std::fputs("\n--local variables:--\n", out);
        dbg::SymEnumSymbols(frame, EnumCallback, out);
        std::fputs("------------------------------------------\n", out);
        int line = 0;
        if (dbg::SymGetLineFromAddr(frame.lookupPc, file, sizeof file, &line))
            std::fprintf(out, "%s(%d)", BaseName(file), line);
        else
            std::fputs("__Unknown_File__", out);
        std::fputs("\n", out);
    }
}

const char* LastCrashText() {
    // Empty until the first fault; the pointer stays valid, but the next fault overwrites the text
    // behind it.
    return g_crashText;
}

int CrashTraceFilter(const platform::seh::FaultInfo& fault) {
    if (fault.signal)
        std::snprintf(g_crashText, sizeof g_crashText, "%s at %p", fault.description, fault.address);
    else
        std::snprintf(g_crashText, sizeof g_crashText, "%s", fault.description ? fault.description : "");
    // A fault while the trace is being written must not write it again over itself.
    if (t_inTrace) return platform::seh::EXCEPTION_EXECUTE_HANDLER;
    // Set before the lock is taken: a fault during the trace then returns early, where it would
    // otherwise wait for a lock its own thread holds.
    t_inTrace = true;
    // A second crashing thread spins here until the first has closed its file, then replaces that
    // trace with its own.
    while (g_tracing.test_and_set(std::memory_order_acquire)) {
    }
    // Removed first, so that an older crash's trace does not remain if the new file cannot be
    // opened.
    std::remove(kTraceFile);
    std::FILE* out = std::fopen(kTraceFile, "w");
    if (out) {
        if (dbg::SymInitialize()) {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            std::fputs("\n/***********************************************************************\n", out);
            std::fprintf(out, "%d-%d-%d %d.%d.%d\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour, local.tm_min, local.tm_sec);
            std::fputs("***********************************************************************/\n\n", out);
            DumpStackFrames(fault.context, out);
            dbg::SymCleanup();
        }
        // Closing flushes the trace to disk before the guard's handler runs, and BugReport
        // attaches this file to its mail.
        std::fclose(out);
    }
    g_tracing.clear(std::memory_order_release);
    t_inTrace = false;
    return platform::seh::EXCEPTION_EXECUTE_HANDLER;
}
