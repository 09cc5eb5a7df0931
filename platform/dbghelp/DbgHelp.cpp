/*
 * Turns a fault's context or the running stack into frames, and resolves those frames to function
 * names, source lines and variables through libunwind and elfutils. SymInitialize must succeed
 * first, since the three lookups go through the one module session it opens; StackWalk does not
 * need it. The frames StackWalk fills feed SymEnumSymbols, which evaluates each variable's DWARF
 * location against the saved registers and hands the result to a callback. Two fixed tables of
 * atomics hold the secret regions and names, and set a flag on each reported variable without
 * withholding it.
 */
#include "platform/dbghelp/DbgHelp.h"

#define UNW_LOCAL_ONLY
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <libunwind.h>
#include <string.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform::dbghelp {
namespace {

// ---------------------------------------------------------------------------------------------------------------
// Guarded reads

std::atomic<int> g_readMethod{0}; // 0 untried, 1 process_vm_readv works, 2 fall back to the pipe test

// Copies by writing each chunk into the pipe and reading it straight back, so the pipe is empty
// again before the next one: 10000 bytes go as 4096, 4096 and 1808. When a later chunk fails, out
// already holds the earlier ones.
bool ReadThroughPipe(uintptr_t address, void* out, size_t size) {
    // write() reports EFAULT for an unreadable source instead of faulting; the pipe holds one page at least.
    static int fds[2] = {-1, -1};
    // The pipe is opened on first use and kept for later calls. O_NONBLOCK makes a full or empty
    // pipe return an error instead of hanging the trace.
    if (fds[0] < 0 && pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    auto* dst = static_cast<char*>(out);
    while (size > 0) {
        size_t chunk = size < 4096 ? size : 4096;
        ssize_t written = write(fds[1], reinterpret_cast<const void*>(address), chunk);
        if (written <= 0) return false;
        ssize_t got = read(fds[0], dst, static_cast<size_t>(written));
        if (got != written) return false;
        address += static_cast<size_t>(written);
        dst += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Secrets

constexpr int kSecretRegions = 64;
constexpr int kSecretNames = 32;
constexpr size_t kSecretNameLength = 64;

// A begin of 0 marks a free slot. A size of 0 with a begin set is a slot being filled or released,
// which IsSecret skips.
struct SecretRegion {
    std::atomic<uintptr_t> begin{0};
    std::atomic<size_t> size{0};
};
SecretRegion g_secrets[kSecretRegions];

// The text may be read only after used is seen true; a slot is never given back.
struct SecretName {
    std::atomic<bool> used{false};
    char text[kSecretNameLength] = {};
};
SecretName g_secretNames[kSecretNames];
std::atomic<int> g_secretNameCount{0};

// ---------------------------------------------------------------------------------------------------------------
// Symbol session

Dwfl* g_dwfl = nullptr;
// Left null, so elfutils searches its default places for separate debug files.
char* g_debuginfoPath = nullptr;
// The null entry is the section address callback, which only relocatable objects such as kernel
// modules need.
const Dwfl_Callbacks g_callbacks = {
    dwfl_linux_proc_find_elf,
    dwfl_standard_find_debuginfo,
    nullptr,
    &g_debuginfoPath,
};

// Takes a run-time address. Without a session the result is null, which makes each lookup below
// report failure.
Dwfl_Module* ModuleOf(uintptr_t pc) {
    return g_dwfl ? dwfl_addrmodule(g_dwfl, pc) : nullptr;
}

// Cuts text that does not fit and still terminates it: "Tick" into 4 bytes gives "Tic". Null text
// gives an empty string.
void CopyText(char* out, size_t capacity, const char* text) {
    if (!out || capacity == 0) return;
    size_t n = text ? std::strlen(text) : 0;
    if (n >= capacity) n = capacity - 1;
    if (n) std::memcpy(out, text, n);
    out[n] = '\0';
}

// "ns::C::f(int, char*) const" -> "ns::C::f": drop the outermost trailing parameter list.
void StripParameters(char* name) {
    size_t n = std::strlen(name);
    // Walks back to the last ')', passing over " const" in the example above. A name without any
    // ')' brings n to 0 and stays whole.
    while (n > 0 && name[n - 1] != ')') {
        // Trailing qualifiers such as " const" or " &&".
        if (name[n - 1] == '>' || name[n - 1] == ']') return;
        --n;
    }
    if (n == 0) return;
    int depth = 0;
    // Counts nesting backwards to find the '(' that matches the last ')', so "f(void (*)(int))"
    // becomes "f" and is not cut at an inner parenthesis.
    for (size_t i = n; i-- > 0;) {
        if (name[i] == ')')
            ++depth;
        else if (name[i] == '(' && --depth == 0) {
            // A match at index 0 is no parameter list but the start of a name such as "(anonymous
            // namespace)::f"; cutting there would leave nothing.
            if (i > 0) name[i] = '\0';
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Types

Dwarf_Die* TypeOf(Dwarf_Die* die, Dwarf_Die* out) {
    Dwarf_Attribute attr;
    // The integrating lookup follows the abstract origin or specification, because the entry of an
    // inlined or separately declared variable often carries no type itself. DWARF expresses void
    // by leaving the type out, hence null for it.
    if (!dwarf_attr_integrate(die, DW_AT_type, &attr)) return nullptr;
    return dwarf_formref_die(&attr, out);
}

bool IsQualifier(int tag) {
    return tag == DW_TAG_const_type || tag == DW_TAG_volatile_type || tag == DW_TAG_restrict_type ||
           tag == DW_TAG_atomic_type;
}

// Peels qualifiers only (a typedef keeps its name); false when the type is void.
bool PeelQualifiers(Dwarf_Die* type, Dwarf_Die* out) {
    *out = *type;
    // The bound ends the loop even when damaged debug data makes a type refer to itself.
    for (int guard = 0; guard < 16 && IsQualifier(dwarf_tag(out)); ++guard) {
        Dwarf_Die next;
        if (!TypeOf(out, &next)) return false;
        *out = next;
    }
    return true;
}

// Peels qualifiers and typedefs; false when the type is void.
bool PeelAll(Dwarf_Die* type, Dwarf_Die* out) {
    *out = *type;
    for (int guard = 0; guard < 32; ++guard) {
        int tag = dwarf_tag(out);
        if (!IsQualifier(tag) && tag != DW_TAG_typedef) return true;
        Dwarf_Die next;
        if (!TypeOf(out, &next)) return false;
        *out = next;
    }
    return true;
}

// NoType tells DescribeType that this is neither a base type nor an enumeration and that it has to
// look further; Other is a base type without a category here.
BaseType ClassifyBase(Dwarf_Die* base) {
    int tag = dwarf_tag(base);
    if (tag == DW_TAG_enumeration_type) return BaseType::Int;
    if (tag != DW_TAG_base_type) return BaseType::NoType;
    Dwarf_Attribute attr;
    Dwarf_Word encoding = 0;
    if (!dwarf_attr(base, DW_AT_encoding, &attr) || dwarf_formudata(&attr, &encoding) != 0) return BaseType::Other;
    const char* name = dwarf_diename(base);
    if (!name) name = "";
    // The encoding gives only the signedness, so the name decides: "long int" and "long long int"
    // become Long, "long unsigned int" ULong, and "short int" stays Int.
    bool isLong = std::strstr(name, "long") != nullptr;
    switch (encoding) {
    case DW_ATE_signed_char:
    case DW_ATE_unsigned_char:
        // Only plain char counts as text, whichever signedness the platform gives it; signed char
        // and unsigned char are small numbers and become Other.
        return std::strcmp(name, "char") == 0 ? BaseType::Char : BaseType::Other;
    case DW_ATE_signed:
        if (std::strcmp(name, "wchar_t") == 0) return BaseType::WChar;
        return isLong ? BaseType::Long : BaseType::Int;
    case DW_ATE_unsigned:
        return isLong ? BaseType::ULong : BaseType::UInt;
    case DW_ATE_UTF:
        // char8_t, char16_t and char32_t share this encoding, so all three report WChar despite
        // their different widths.
        return BaseType::WChar;
    case DW_ATE_float:
        return BaseType::Float;
    case DW_ATE_boolean:
        return BaseType::Bool;
    default:
        return BaseType::Other;
    }
}

// References count as pointers because DWARF describes both as a type that refers to another.
bool IsPointerTag(int tag) {
    return tag == DW_TAG_pointer_type || tag == DW_TAG_reference_type || tag == DW_TAG_rvalue_reference_type;
}

// Fills the type fields step by step and leaves the defaults where the debug data gives nothing.
// For "const char*" the result is Char with isPointer set; for "char[64]" it is Char, isPointer
// false and size 64.
void DescribeType(Dwarf_Die* variable, SymbolInfo& info) {
    Dwarf_Die type;
    if (!TypeOf(variable, &type)) return;
    Dwarf_Die named;
    // The name is taken before typedefs are peeled, so a variable declared through a typedef shows
    // that name and not the underlying type.
    if (PeelQualifiers(&type, &named)) {
        int tag = dwarf_tag(&named);
        if (tag == DW_TAG_structure_type || tag == DW_TAG_class_type || tag == DW_TAG_union_type ||
            tag == DW_TAG_enumeration_type || tag == DW_TAG_typedef) {
            CopyText(info.typeName, sizeof info.typeName, dwarf_diename(&named));
        }
    }
    Dwarf_Word size = 0;
    // Asks for the size of the declared type, which for an array covers all elements: int[3][4]
    // gives 48.
    if (dwarf_aggregate_size(&type, &size) == 0) info.size = static_cast<size_t>(size);
    Dwarf_Die peeled;
    if (!PeelAll(&type, &peeled)) return;
    int tag = dwarf_tag(&peeled);
    info.baseType = ClassifyBase(&peeled);
    if (info.baseType != BaseType::NoType) return;
    // As the symbol's own type has no base type, the base type of what it refers to stands in.
    info.isPointer = IsPointerTag(tag);
    if (info.isPointer && info.size == 0) info.size = sizeof(void*);
    if (info.isPointer || tag == DW_TAG_array_type) {
        Dwarf_Die target;
        Dwarf_Die targetPeeled;
        if (TypeOf(&peeled, &target) && PeelAll(&target, &targetPeeled)) {
            // Only one level is followed: for "char**" the target is itself a pointer,
            // ClassifyBase returns NoType and the result becomes Other.
            info.baseType = ClassifyBase(&targetPeeled);
            if (info.baseType == BaseType::NoType) info.baseType = BaseType::Other;
        } else {
            info.baseType = BaseType::Other; // void*
        }
        return;
    }
    // What remains, such as a structure or a class, has no base type to show.
    info.baseType = BaseType::Other;
}

// ---------------------------------------------------------------------------------------------------------------
// Location expressions: the small subset a compiler uses for variables that live in memory.

struct EvalContext {
    // The frame is required; the frame base stays unset until FrameBaseOf succeeds. The bias is
    // what the loader added to the module's link-time addresses.
    const StackFrame* frame = nullptr;
    uintptr_t frameBase = 0;
    bool haveFrameBase = false;
    Dwarf_Addr bias = 0;
};

// Address means the variable lies in memory at the result. Register and Value carry the contents
// themselves, so there is no address to read from.
enum class EvalResult { Address, Register, Value, Unsupported };

// Runs the operations on a small stack of its own; the top entry at the end is the address. An
// operation it does not know, or one that lacks operands, gives Unsupported rather than a guessed
// address.
EvalResult Evaluate(const Dwarf_Op* ops, size_t count, const EvalContext& ctx, uintptr_t* out) {
    uintptr_t stack[16];
    int top = 0;
    auto push = [&](uintptr_t v) {
        if (top < 16) stack[top++] = v;
        return top < 16;
    };
    for (size_t i = 0; i < count; ++i) {
        const Dwarf_Op& op = ops[i];
        uint8_t atom = op.atom;
        if (atom >= DW_OP_reg0 && atom <= DW_OP_reg31) {
            // A register location must stand alone. With more operations it describes a variable
            // split into pieces, which has no single place.
            if (count != 1) return EvalResult::Unsupported;
            unsigned reg = atom - DW_OP_reg0;
            // The frame saves registers 0 to 16 only; higher numbers, such as the vector
            // registers, would index past the array.
            if (reg >= 17) return EvalResult::Unsupported;
            *out = ctx.frame->regs[reg];
            return EvalResult::Register;
        }
        if (atom >= DW_OP_breg0 && atom <= DW_OP_breg31) {
            unsigned reg = atom - DW_OP_breg0;
            if (reg >= 17) return EvalResult::Unsupported;
            // The operand is stored unsigned but holds a signed offset: register value 0x7000 with
            // offset -20 gives 0x6FEC.
            push(ctx.frame->regs[reg] + static_cast<intptr_t>(op.number));
            continue;
        }
        if (atom >= DW_OP_lit0 && atom <= DW_OP_lit31) {
            push(atom - DW_OP_lit0);
            continue;
        }
        switch (atom) {
        case DW_OP_regx:
            if (op.number >= 17 || count != 1) return EvalResult::Unsupported;
            *out = ctx.frame->regs[op.number];
            return EvalResult::Register;
        case DW_OP_bregx:
            if (op.number >= 17) return EvalResult::Unsupported;
            push(ctx.frame->regs[op.number] + static_cast<intptr_t>(op.number2));
            break;
        case DW_OP_fbreg:
            // This also stops a frame base expression from referring to itself, as FrameBaseOf
            // evaluates it before the flag is set.
            if (!ctx.haveFrameBase) return EvalResult::Unsupported;
            push(ctx.frameBase + static_cast<intptr_t>(op.number));
            break;
        case DW_OP_call_frame_cfa:
            // StackWalk leaves the CFA at 0 when it could not step to the caller.
            if (!ctx.frame->cfa) return EvalResult::Unsupported;
            push(ctx.frame->cfa);
            break;
        case DW_OP_addr:
            // The debug data holds link-time addresses of globals and statics; the bias turns them
            // into run-time ones.
            push(static_cast<uintptr_t>(op.number + ctx.bias));
            break;
        case DW_OP_const1u:
        case DW_OP_const2u:
        case DW_OP_const4u:
        case DW_OP_const8u:
        case DW_OP_constu:
        case DW_OP_const1s:
        case DW_OP_const2s:
        case DW_OP_const4s:
        case DW_OP_const8s:
        case DW_OP_consts:
            // Signed constants are already sign-extended in op.number, so both kinds are pushed
            // alike.
            push(static_cast<uintptr_t>(op.number));
            break;
        case DW_OP_plus_uconst:
            if (top < 1) return EvalResult::Unsupported;
            stack[top - 1] += op.number;
            break;
        case DW_OP_plus:
        case DW_OP_minus:
            if (top < 2) return EvalResult::Unsupported;
            --top;
            // The top entry is the right-hand operand: 100 below 8 gives 92 for a minus.
            stack[top - 1] = atom == DW_OP_plus ? stack[top - 1] + stack[top] : stack[top - 1] - stack[top];
            break;
        case DW_OP_deref: {
            if (top < 1) return EvalResult::Unsupported;
            uintptr_t value = 0;
            // The pointer comes from a possibly damaged stack, so it goes through the guarded
            // read; a bad one only costs this variable.
            if (!ReadMemory(stack[top - 1], &value, sizeof value)) return EvalResult::Unsupported;
            stack[top - 1] = value;
            break;
        }
        case DW_OP_stack_value:
            if (top < 1) return EvalResult::Unsupported;
            *out = stack[top - 1];
            return EvalResult::Value;
        default:
            return EvalResult::Unsupported; // pieces, entry values, thread-local storage
        }
    }
    if (top < 1) return EvalResult::Unsupported;
    *out = stack[top - 1];
    return EvalResult::Address;
}

// Evaluates the base that DW_OP_fbreg offsets count from. On failure ctx stays as it was, and
// variables that need the base are then reported without an address.
bool FrameBaseOf(Dwarf_Die* function, const StackFrame& frame, Dwarf_Addr pc, EvalContext& ctx) {
    Dwarf_Attribute attr;
    if (!dwarf_attr_integrate(function, DW_AT_frame_base, &attr)) return false;
    Dwarf_Op* ops = nullptr;
    size_t count = 0;
    // The pc is relative to the module's link-time addresses, and picks the entry of a location
    // list that covers it.
    if (dwarf_getlocation_addr(&attr, pc, &ops, &count, 1) < 1 || count == 0) return false;
    uintptr_t value = 0;
    EvalResult result = Evaluate(ops, count, ctx, &value);
    // A frame base named by a register is that register's value.
    if (result != EvalResult::Address && result != EvalResult::Register) return false;
    ctx.frameBase = value;
    ctx.haveFrameBase = true;
    return true;
}

void VisitVariable(Dwarf_Die* die, const EvalContext& ctx, Dwarf_Addr pc, SymbolCallback callback, void* user,
                   int& found) {
    int tag = dwarf_tag(die);
    if (tag != DW_TAG_formal_parameter && tag != DW_TAG_variable) return;
    Dwarf_Attribute attr;
    // A declaration without a location (an extern, or a variable the compiler dropped) has nothing to show.
    if (!dwarf_attr(die, DW_AT_location, &attr)) return;
    SymbolInfo info;
    Dwarf_Attribute nameAttr;
    // An inlined copy keeps its name on the abstract origin, so the lookup has to follow that
    // link. The string belongs to the debug data and must not be used after SymCleanup.
    const char* name = dwarf_attr_integrate(die, DW_AT_name, &nameAttr) ? dwarf_formstring(&nameAttr) : nullptr;
    info.name = name ? name : "";
    info.isParam = tag == DW_TAG_formal_parameter;
    info.isLocal = !info.isParam;
    Dwarf_Op* ops = nullptr;
    size_t count = 0;
    uintptr_t value = 0;
    EvalResult result = EvalResult::Unsupported;
    // A location list may have no entry for this pc. The variable is then still reported and
    // counted, with inRegister set.
    if (dwarf_getlocation_addr(&attr, pc, &ops, &count, 1) == 1 && count > 0)
        result = Evaluate(ops, count, ctx, &value);
    if (result == EvalResult::Address)
        info.address = value;
    else
        info.inRegister = true;
    DescribeType(die, info);
    // The region test needs an address, so a variable in a register is matched by name alone. An
    // unknown size is tested as one byte.
    info.isSecret = IsSecretName(info.name) || (!info.inRegister && IsSecret(info.address, info.size ? info.size : 1));
    ++found;
    // info lives on this stack frame; the callback has to copy what it wants to keep.
    callback(info, user);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

bool ReadMemory(uintptr_t address, void* out, size_t size) {
    if (size == 0) return true;
    if (!out || address == 0) return false;
    // Relaxed order is enough: the value guards no other data, and threads that probe at once only
    // repeat the test.
    int method = g_readMethod.load(std::memory_order_relaxed);
    if (method != 2) {
        iovec local{out, size};
        iovec remote{reinterpret_cast<void*>(address), size};
        ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        // Only a full read counts. A range that runs into an unreadable page can return fewer
        // bytes, which is a failure even though out was partly written.
        if (got == static_cast<ssize_t>(size)) {
            g_readMethod.store(1, std::memory_order_relaxed);
            return true;
        }
        // These errors are an answer about the address, not a refusal of the call, so they must
        // not switch the method.
        if (got >= 0 || errno == EFAULT || errno == ESRCH) return false;
        if (method == 1) return false;
        // Refused by the system (EPERM, ENOSYS in some sandboxes): the pipe test works everywhere.
        g_readMethod.store(2, std::memory_order_relaxed);
    }
    return ReadThroughPipe(address, out, size);
}

bool MarkSecret(const void* data, size_t size) {
    if (!data || size == 0) return false;
    auto begin = reinterpret_cast<uintptr_t>(data);
    for (auto& region : g_secrets) {
        uintptr_t expected = 0;
        // The exchange claims the slot in one step, so two threads cannot take the same one. The
        // region takes effect only once its size is stored. Marking a buffer twice uses two slots.
        if (region.begin.compare_exchange_strong(expected, begin)) {
            region.size.store(size);
            return true;
        }
    }
    return false;
}

void UnmarkSecret(const void* data) {
    auto begin = reinterpret_cast<uintptr_t>(data);
    for (auto& region : g_secrets) {
        // Clears each slot with this start address, so one call ends repeated marks of the same
        // buffer.
        if (region.begin.load() == begin) {
            // The size goes first: once begin is 0 another thread may claim the slot, and a later
            // clear would erase the size it stored.
            region.size.store(0);
            region.begin.store(0);
        }
    }
}

bool IsSecret(uintptr_t address, size_t size) {
    if (size == 0) size = 1;
    for (auto& region : g_secrets) {
        uintptr_t begin = region.begin.load(std::memory_order_acquire);
        size_t length = region.size.load(std::memory_order_acquire);
        if (begin == 0 || length == 0) continue;
        // Both ranges exclude their end: with 16 bytes marked at 0x1000, a byte at 0x100F overlaps
        // and one at 0x1010 does not.
        if (address < begin + length && begin < address + size) return true;
    }
    return false;
}

bool MarkSecretName(const char* name) {
    // A name may have 63 characters at most, as the terminator needs the last place. Longer ones
    // are refused, since a cut name would not match exactly.
    if (!name || !*name || std::strlen(name) >= kSecretNameLength) return false;
    if (IsSecretName(name)) return true;
    int index = g_secretNameCount.fetch_add(1);
    if (index >= kSecretNames) return false;
    std::memcpy(g_secretNames[index].text, name, std::strlen(name) + 1);
    // Stored after the text with release order, pairing with the acquire load in IsSecretName, so
    // a reader never compares a half-written name.
    g_secretNames[index].used.store(true, std::memory_order_release);
    return true;
}

bool IsSecretName(const char* name) {
    if (!name || !*name) return false;
    for (auto& entry : g_secretNames) {
        if (entry.used.load(std::memory_order_acquire) && std::strcmp(entry.text, name) == 0) return true;
    }
    return false;
}

void WipeSecret(void* data, size_t size) {
    if (data && size) explicit_bzero(data, size);
}

bool SymInitialize() {
    // Ends an earlier session first, so a repeated call starts over with the modules mapped now.
    SymCleanup();
    g_dwfl = dwfl_begin(&g_callbacks);
    if (!g_dwfl) return false;
    dwfl_report_begin(g_dwfl);
    // Takes the module list from the process's memory map. Libraries loaded later stay unknown
    // until the next SymInitialize.
    int rc = dwfl_linux_proc_report(g_dwfl, getpid());
    dwfl_report_end(g_dwfl, nullptr, nullptr);
    if (rc != 0) {
        SymCleanup();
        return false;
    }
    return true;
}

void SymCleanup() {
    if (g_dwfl) dwfl_end(g_dwfl);
    // Null makes a second cleanup harmless and later lookups fail instead of using the freed
    // session.
    g_dwfl = nullptr;
}

int StackWalk(const void* context, StackFrame* frames, int capacity) {
    if (!frames || capacity <= 0) return 0;
    // Kept off the stack: the walk runs on the signal stack.
    static unw_context_t unwindContext;
    unw_cursor_t cursor;
    bool fromSignal = context != nullptr;
    if (fromSignal) {
        // On this platform libunwind's context is a ucontext_t; the copy is needed because the
        // caller's is const.
        std::memcpy(&unwindContext, context, sizeof(ucontext_t));
        // The flag says that the first instruction pointer is the faulting instruction itself and
        // not a return address, which changes how its unwind data is looked up.
        if (unw_init_local2(&cursor, &unwindContext, UNW_INIT_SIGNAL_FRAME) != 0) return 0;
    } else {
        unw_getcontext(&unwindContext);
        if (unw_init_local(&cursor, &unwindContext) != 0) return 0;
        // The walk itself is no part of the trace.
        if (unw_step(&cursor) <= 0) return 0;
    }
    int count = 0;
    bool previousWasSignal = fromSignal;
    bool more = true;
    while (count < capacity) {
        StackFrame& frame = frames[count];
        frame = StackFrame{};
        unw_word_t value = 0;
        // An instruction pointer of 0 marks the end of the stack and is not counted as a frame.
        if (unw_get_reg(&cursor, UNW_REG_IP, &value) != 0 || value == 0) {
            more = false;
            break;
        }
        // When a call is the last instruction of a function that never returns from it, the return
        // address already belongs to the next function; one byte less stays inside the call.
        frame.pc = value;
        // A return address points after the call; the call itself names the frame's line and scope.
        frame.lookupPc = previousWasSignal ? frame.pc : frame.pc - 1;
        for (int reg = 0; reg <= 16; ++reg) {
            unw_word_t r = 0;
            // A register the unwinder cannot recover stays 0.
            if (unw_get_reg(&cursor, reg, &r) == 0) frame.regs[reg] = r;
        }
        if (unw_get_reg(&cursor, UNW_REG_SP, &value) == 0) frame.sp = value;
        // The canonical frame address is the caller's stack pointer: known after the next step.
        if (count > 0) frames[count - 1].cfa = frame.sp;
        ++count;
        // Applies to the next frame: the one above a signal trampoline was interrupted, not
        // called, so its pc is exact and must not be moved back.
        previousWasSignal = unw_is_signal_frame(&cursor) > 0;
        // Zero is the outermost frame and a negative value an error; both end the walk and keep
        // the frames found so far.
        if (unw_step(&cursor) <= 0) {
            more = false;
            break;
        }
    }
    unw_word_t callerSp = 0;
    // When the capacity ended the loop, the cursor already stands on the caller, whose stack
    // pointer completes the last frame. After a failed step there is no caller and the CFA stays
    // 0.
    if (count > 0 && more && unw_get_reg(&cursor, UNW_REG_SP, &callerSp) == 0) frames[count - 1].cfa = callerSp;
    return count;
}

bool SymFromAddr(uintptr_t pc, char* name, size_t capacity) {
    Dwfl_Module* module = ModuleOf(pc);
    if (!module || !name || capacity == 0) return false;
    GElf_Sym symbol;
    GElf_Off offset = 0;
    // Finds the nearest symbol at or before pc, which need not cover it: at offset 0x50 from a
    // function of 0x40 bytes the test below rejects the name.
    const char* raw = dwfl_module_addrinfo(module, pc, &offset, &symbol, nullptr, nullptr, nullptr);
    if (!raw) return false;
    // A symbol without a size covers nothing but its own address.
    if (symbol.st_size == 0 ? offset != 0 : offset >= symbol.st_size) return false;
    int status = -1;
    // Plain C names such as "main" are not mangled and fail here, so the raw name is used. On
    // success the buffer is allocated and has to be freed.
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        StripParameters(demangled);
        CopyText(name, capacity, demangled);
    } else {
        CopyText(name, capacity, raw);
    }
    std::free(demangled);
    return true;
}

bool SymGetLineFromAddr(uintptr_t pc, char* file, size_t capacity, int* line) {
    Dwfl_Module* module = ModuleOf(pc);
    if (!module) return false;
    // Takes the run-time address; elfutils removes the load bias itself.
    Dwfl_Line* info = dwfl_module_getsrc(module, pc);
    if (!info) return false;
    int lineNumber = 0;
    const char* path = dwfl_lineinfo(info, nullptr, &lineNumber, nullptr, nullptr, nullptr);
    if (!path) return false;
    CopyText(file, capacity, path);
    if (line) *line = lineNumber;
    return true;
}

int SymEnumSymbols(const StackFrame& frame, SymbolCallback callback, void* user) {
    Dwfl_Module* module = ModuleOf(frame.lookupPc);
    if (!module || !callback) return -1;
    Dwarf_Addr bias = 0;
    // Looks up by run-time address but returns an entry in link-time addresses, so pc below has
    // the bias taken off: 0x555500001234 with bias 0x555500000000 gives 0x1234.
    Dwarf_Die* cu = dwfl_module_addrdie(module, frame.lookupPc, &bias);
    if (!cu) return -1;
    Dwarf_Addr pc = frame.lookupPc - bias;
    Dwarf_Die* scopes = nullptr;
    // The scopes come innermost first in an allocated array, which each return after a successful
    // lookup has to free.
    int scopeCount = dwarf_getscopes(cu, pc, &scopes);
    if (scopeCount <= 0) return -1;
    int function = -1;
    for (int i = 0; i < scopeCount; ++i) {
        int tag = dwarf_tag(&scopes[i]);
        // Stops at the innermost function, inlined or not, so the variables of a function it was
        // inlined into are not reported.
        if (tag == DW_TAG_subprogram || tag == DW_TAG_inlined_subroutine) {
            function = i;
            break;
        }
    }
    if (function < 0) {
        std::free(scopes);
        return -1;
    }
    EvalContext ctx;
    ctx.frame = &frame;
    ctx.bias = bias;
    // The frame base belongs to the out-of-line function even when the pc sits in inlined code.
    for (int i = function; i < scopeCount; ++i) {
        if (dwarf_tag(&scopes[i]) == DW_TAG_subprogram) {
            // The result is not needed: without a frame base, variables that depend on it come out
            // with inRegister set and the others still resolve.
            FrameBaseOf(&scopes[i], frame, pc, ctx);
            break;
        }
    }
    int found = 0;
    // Runs from the function down to the innermost block, so a variable that shadows another is
    // reported after it.
    for (int i = function; i >= 0; --i) {
        Dwarf_Die child;
        if (dwarf_child(&scopes[i], &child) != 0) continue;
        do {
            // Only direct children are visited. A nested block is covered when it is itself in
            // scopes, which leaves out blocks that do not contain the pc.
            VisitVariable(&child, ctx, pc, callback, user, found);
        } while (dwarf_siblingof(&child, &child) == 0);
    }
    std::free(scopes);
    return found;
}

} // namespace platform::dbghelp
