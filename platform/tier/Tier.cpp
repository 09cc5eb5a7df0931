/*
 * Splits a command line into words and looks parameters up in them, and adds a process clock and
 * bounded string helpers. Lookups search the words left by the last CreateCmdLine on the one
 * shared object, so that call has to come first; before it no parameter is found and the defaults
 * come back. Both clock functions count from the same start.
 */
#include "platform/tier/Tier.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace {

class CommandLineImpl final : public ICommandLine {
public:
    void CreateCmdLine(const char* commandLine) override {
        m_text = commandLine ? commandLine : "";
        m_words.clear();
        std::string word;
        // A word has begun once any is set, even with no characters in it, so a bare "" still
        // yields an empty word. Quotes may also open or close inside a word: "a b"c is the single
        // word a bc. An unclosed quote runs to the end of the text.
        bool quoted = false, any = false;
        for (char c : m_text) {
            if (c == '"') {
                quoted = !quoted;
                any = true;
            } else if ((c == ' ' || c == '\t') && !quoted) {
                if (any) m_words.push_back(word);
                word.clear();
                any = false;
            } else {
                word += c;
                any = true;
            }
        }
        if (any) m_words.push_back(word);
    }
    const char* GetCmdLine() const override { return m_text.c_str(); }

    int ParmValue(const char* name, int defaultValue) const override {
        const char* text = Value(name);
        if (!text) return defaultValue;
        char* end = nullptr;
        long v = std::strtol(text, &end, 10);
        // The whole word must be a number: for "12x" the parse stops at x and the default is
        // returned, as it is for an empty word.
        if (end == text || *end != '\0') return defaultValue;
        return static_cast<int>(v);
    }
    // The result may point into m_words, so it lasts only until the next CreateCmdLine.
    const char* ParmValue(const char* name, const char* defaultValue) const override {
        const char* text = Value(name);
        return text ? text : defaultValue;
    }
    bool FindParm(const char* name) const override { return Index(name) >= 0; }

private:
    int Index(const char* name) const {
        if (!name) return -1;
        // The program's own name is not a parameter.
        for (size_t i = 1; i < m_words.size(); ++i)
            if (strcasecmp(m_words[i].c_str(), name) == 0) return static_cast<int>(i);
        return -1;
    }
    // Null when the name is absent, is the last word, or is followed by a switch. A lone "-" and
    // "-5" count as values, but "-.5" does not, since a digit must follow the sign.
    const char* Value(const char* name) const {
        int i = Index(name);
        if (i < 0 || static_cast<size_t>(i + 1) >= m_words.size()) return nullptr;
        const std::string& next = m_words[i + 1];
        // A following switch is no value ("-ip -port 5" gives -ip no value); negative numbers are values.
        if (next.size() > 1 && (next[0] == '-' || next[0] == '+') && !(next[1] >= '0' && next[1] <= '9')) return nullptr;
        return next.c_str();
    }

    std::string m_text;
    std::vector<std::string> m_words;
};

} // namespace

ICommandLine* CommandLine() {
    static CommandLineImpl instance;
    return &instance;
}

double Plat_FloatTime() {
    using namespace std::chrono;
    // Set on the first call, so times count from then and not from process start.
    static const steady_clock::time_point start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

uint64_t Plat_MSTime() { return static_cast<uint64_t>(Plat_FloatTime() * 1000.0); }

int Q_snprintf(char* buffer, size_t capacity, const char* format, ...) {
    if (!buffer || capacity == 0) return 0;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, capacity, format, args);
    va_end(args);
    buffer[capacity - 1] = '\0';
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf reports the length the full text would have had; with capacity 8 and ten
    // characters, 7 were stored and 7 is returned.
    return n >= static_cast<int>(capacity) ? static_cast<int>(capacity - 1) : n;
}

void Q_memset(void* destination, int value, size_t count) { std::memset(destination, value, count); }

void Q_strncpy(char* destination, const char* source, size_t capacity) {
    if (!destination || capacity == 0) return;
    std::snprintf(destination, capacity, "%s", source ? source : "");
}
