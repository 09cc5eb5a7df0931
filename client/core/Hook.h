// One entry of a hook table: a service a lower floor calls and a higher floor installs at start. An entry called
// while nobody has set it says so once in the debug log, naming its table and entry, and answers with a
// value-initialised result; every entry is listed in one registry, so a test of the real set-up finds the unset ones.
#pragma once

#include <atomic>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace hooks {

class HookEntry {
public:
    // name is "Table.Entry" and must outlive the entry (a literal).
    explicit HookEntry(const char* name);
    HookEntry(const HookEntry& other);
    HookEntry& operator=(const HookEntry&) { return *this; }
    ~HookEntry();

    const char* Name() const { return m_name; }
    bool IsSet() const { return m_set; }

protected:
    void MarkSet(bool set) { m_set = set; }
    // The one warning of an unset entry (later calls stay quiet).
    void WarnUnset() const;

private:
    const char* m_name;
    std::atomic<bool> m_set{false};
    mutable std::atomic<bool> m_warned{false};
};

// The names of the entries that exist now and are not set, sorted, each once (copies of a table share names).
std::vector<std::string> UnsetHookNames();
// The names of every entry that exists now, sorted, each once.
std::vector<std::string> AllHookNames();

} // namespace hooks

template <typename Signature> class Hook;

template <typename R, typename... Args> class Hook<R(Args...)> final : public hooks::HookEntry {
    static_assert(!std::is_reference_v<R>, "an unset entry answers with a value");

public:
    using Function = R (*)(Args...);

    explicit Hook(const char* name) : HookEntry(name) {}
    Hook(const Hook& other) : HookEntry(other) { Set(other.m_fn); }
    Hook& operator=(const Hook& other) {
        Set(other.m_fn);
        return *this;
    }
    // A function, a lambda without captures, or nullptr (unset again).
    Hook& operator=(Function fn) {
        Set(fn);
        return *this;
    }

    R operator()(Args... args) const {
        if (m_fn) return m_fn(std::forward<Args>(args)...);
        WarnUnset();
        return R();
    }
    // The same, but an unset entry answers with the fallback, where a zero answer would mean something.
    template <typename Fallback> R CallOr(Fallback fallback, Args... args) const {
        if (m_fn) return m_fn(std::forward<Args>(args)...);
        WarnUnset();
        return R(fallback);
    }

    explicit operator bool() const { return m_fn != nullptr; }
    Function Get() const { return m_fn; }
    // Which function an owner installed (tests of the installers).
    friend bool operator==(const Hook& hook, Function fn) { return hook.m_fn == fn; }

private:
    void Set(Function fn) {
        m_fn = fn;
        MarkSet(fn != nullptr);
    }

    Function m_fn = nullptr;
};
