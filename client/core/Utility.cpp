/*
 * Turns numeric text ids into strings from a database table, fills printf-style texts with checked
 * arguments, and caches the interface strings used again and again. Each id lookup goes through
 * LookupText, which opens the table on demand and falls back to the id's digits, so callers get
 * something to show even without the file. Text constants register themselves when constructed and
 * load on first use or all together. Enumeration names have no such lazy path: until LoadEnumTexts
 * has run, their accessors find empty entries. Both caches keep their strings when the table path
 * changes, so they have to be loaded again afterwards.
 */
#include "core/Utility.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"

#include <cstdio>
#include <cstring>
#include <vector>

CUtility* pUtl = nullptr;

// The newest object takes over the global pointer.
CUtility::CUtility() { pUtl = this; }

CUtility::~CUtility() {
    // An older object destroyed after a newer one was made must not clear the newer one's pointer.
    if (pUtl == this) pUtl = nullptr;
}

CUtility* CUtility::GetInstancePtr() { return pUtl; }

// ---- Text table

namespace {

std::string& TextTablePath() {
    static std::string path = "./media/error.dc";
    return path;
}

// One warning for a missing table, not one per text.
bool g_bTableWarned = false;

// Opening is tried again at each lookup while the table is closed, so a file that appears later is
// picked up; only the warning is limited to one.
CDcDatabase* OpenTextTable() {
    CDcDatabase& table = CUtility::TextTable();
    if (!table.IsOpen() && !table.Open(TextTablePath().c_str(), DC_OPEN_READONLY, true)) {
        if (!g_bTableWarned) {
            g_bTableWarned = true;
            DebugPrint("text table %s cannot be opened: every text shows as its id\n", TextTablePath().c_str());
        }
        return nullptr;
    }
    return &table;
}

} // namespace

CDcDatabase& CUtility::TextTable() {
    static CDcDatabase table;
    return table;
}

void CUtility::SetTextTablePath(const char* path) {
    // OpenTextTable opens only a closed table, so without this Close the lookups would go on
    // reading the old file. The warning flag is cleared below so that the new file can report its
    // own failure.
    TextTable().Close();
    TextTablePath() = path ? path : "./media/error.dc";
    g_bTableWarned = false;
}

bool CUtility::LookupText(int id, int& type, int& pos, std::string& text) {
    CDcDatabase* table = OpenTextTable();
    CDcStatement statement;
    if (table && !table->Prepare("select ErrorTxt, type, pos from error where id = ?1", statement)) {
        // A file that opens but holds no readable text table counts as missing: the texts show as their ids, and
        // the log says why once.
        if (!g_bTableWarned) {
            g_bTableWarned = true;
            DebugPrint("text table %s: %s\n", TextTablePath().c_str(), table->ErrorMessage());
        }
    } else if (table) {
        statement.BindInt(1, id);
        if (statement.Step()) {
            bool isNull = false;
            // The getters take no column index, so these three calls must keep the order of the
            // select list: ErrorTxt, type, pos.
            std::string value = statement.GetText(isNull);
            type = statement.GetInt();
            pos = statement.GetInt();
            if (!isNull) {
                text = std::move(value);
                return true;
            }
            // Text ids come from the server too: a row without its text is logged and shows as the id.
            DebugPrint("WARNING: text %d has no text in the text table\n", id);
        }
    }
    // Every failure meets here: no table, a failed query, no row, or a row with a NULL text. In
    // the last case type and pos already hold the row's values and are overwritten.
    text += std::to_string(id);
    type = 1;
    pos = 1;
    return false;
}

void CUtility::GetBossSoundText(int id, std::string& text) {
    CDcDatabase* table = OpenTextTable();
    if (!table) return;
    CDcStatement statement;
    if (!table->Prepare("select text from BossSound where id = ?1", statement)) return;
    statement.BindInt(1, id);
    // Unlike LookupText, a failure here adds no digits: the caller's text stays as it was.
    if (statement.Step()) text = statement.GetText();
}

std::string GetErrorTextUtf8(int id) {
    std::string text;
    int type = 0;
    int pos = 0;
    CUtility::LookupText(id, type, pos, text);
    return text;
}

CEGUI::String GetErrorText(int id) {
    const std::string text = GetErrorTextUtf8(id);
    // The cast picks the constructor that decodes UTF-8; CEGUI's plain char constructor would take
    // each byte as a character of its own.
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text.c_str()));
}

// ---- Checked formatting

std::string FormatText(const std::string& format, std::initializer_list<TextArg> args) {
    std::string out;
    // Moves on only when a conversion uses its argument. With "%s %d" and the single argument 5,
    // %s does not fit and stays as written, then %d takes the 5: "%s 5".
    const TextArg* next = args.begin();
    bool warned = false;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // One conversion: flags, width, precision, length, then the conversion letter.
        size_t j = i + 1;
        while (j < format.size() && format[j] && std::strchr("-+ #0", format[j])) ++j;
        // Width and precision past the buffer cannot show, and printf pads or allocates for them (a text could ask
        // for gigabytes): such a conversion has no fitting argument.
        bool bounded = true;
        // Reads all the digits but holds the value at 512, so a long number cannot overflow. 511
        // passes, the most characters the buffer holds beside its terminator; "%999d" stops at 512
        // and clears bounded.
        auto digits = [&] {
            size_t value = 0;
            for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
                value = std::min<size_t>(value * 10 + size_t(format[j] - '0'), 512);
            if (value > 511) bounded = false;
        };
        digits();
        if (j < format.size() && format[j] == '.') {
            ++j;
            digits();
        }
        // Remembers where the length modifier begins, so that it can be left out when the
        // conversion is rebuilt.
        const size_t lengthStart = j;
        while (j < format.size() && format[j] && std::strchr("hlLqjzt", format[j])) ++j;
        if (j + 2 < format.size() && format.compare(j, 3, "I64") == 0) j += 3;
        const std::string spec = format.substr(i, j + 1 - i);
        const char conversion = j < format.size() ? format[j] : '\0';
        TextArg::Kind wanted;
        // The test for zero comes first because strchr also finds the terminator: a text ending in
        // "%5" would otherwise pass as an integer conversion.
        if (conversion && std::strchr("diuxXoc", conversion)) wanted = TextArg::Kind::Integer;
        else if (conversion && std::strchr("fFeEgGaA", conversion)) wanted = TextArg::Kind::Real;
        else if (conversion == 's') wanted = TextArg::Kind::Text;
        else wanted = static_cast<TextArg::Kind>(-1);

        // An integer may fill a real conversion and is cast below, so "%.1f" with 3 gives "3.0".
        // The reverse does not fit.
        const bool fits = bounded && next != args.end() && static_cast<int>(wanted) >= 0 &&
                          (next->kind == wanted ||
                           (wanted == TextArg::Kind::Real && next->kind == TextArg::Kind::Integer));
        if (!fits) {
            if (!warned) {
                warned = true;
                DebugPrint("text format \"%s\": conversion %s has no fitting argument\n", format.c_str(),
                           spec.c_str());
            }
            out += spec;
            i = j + 1;
            continue;
        }
        // Rebuild the conversion with a length modifier that matches what we pass.
        const std::string base = format.substr(i, lengthStart - i);
        char buffer[512];
        int written = 0;
        switch (wanted) {
        case TextArg::Kind::Integer:
            // TextArg keeps integers in 64 bits, so the others are passed as long long with "ll":
            // "%5hd" becomes "%5lld". A character conversion takes an int and no such modifier.
            if (conversion == 'c')
                written = snprintf(buffer, sizeof buffer, (base + "c").c_str(), static_cast<int>(next->integer));
            else
                written = snprintf(buffer, sizeof buffer, (base + "ll" + conversion).c_str(),
                                   static_cast<long long>(next->integer));
            break;
        case TextArg::Kind::Real: {
            const double value =
                next->kind == TextArg::Kind::Real ? next->real : static_cast<double>(next->integer);
            written = snprintf(buffer, sizeof buffer, (base + conversion).c_str(), value);
            break;
        }
        case TextArg::Kind::Text:
            // Texts may be longer than the buffer: no width or precision games with them beyond the conversion's own.
            if (base == "%") {
                out += next->text;
                // The text is already in out, whatever its length; a negative count, like an
                // snprintf error, makes the append below skip the buffer.
                written = -2;
            } else {
                written = snprintf(buffer, sizeof buffer, (base + "s").c_str(), next->text);
            }
            break;
        }
        // snprintf returns the length it needed, not what it stored: "%.511f" with 1.0 needs 513
        // characters, of which the buffer holds 511.
        if (written >= 0) out.append(buffer, std::min<size_t>(static_cast<size_t>(written), sizeof buffer - 1));
        ++next;
        i = j + 1;
    }
    return out;
}

// ---- Text constants

namespace {

// A function-local static exists from the first call on, so global constants of any file can
// register whatever the order of static initialisation. Pointers are never removed: a constant
// must outlive the last LoadTextConstants call.
std::vector<CTextConstant*>& Constants() {
    static std::vector<CTextConstant*> constants;
    return constants;
}

} // namespace

CTextConstant::CTextConstant(int id) : m_nId(id) { Constants().push_back(this); }

const CEGUI::String& CTextConstant::Get() const {
    if (!m_bLoaded) {
        m_text = GetErrorText(m_nId);
        // Set even when the lookup gave only digits, so those digits stay until LoadTextConstants
        // reads again.
        m_bLoaded = true;
    }
    return m_text;
}

void LoadTextConstants() {
    for (CTextConstant* constant : Constants()) {
        constant->m_text = GetErrorText(constant->m_nId);
        constant->m_bLoaded = true;
    }
}

size_t TextConstantCount() { return Constants().size(); }

const CTextConstant gTextConnectFailed(3000003);
const CTextConstant gTextConnectionLost(3000326);
const CTextConstant gTextWindowTitle(3000340);

// ---- Enumeration names

std::map<int, CEGUI::String> gEnumTextCache;

// A std::map does not move its elements, so the reference holds while other ids are inserted.
const CEGUI::String& GetEnumText(int id) { return gEnumTextCache[id]; }

void CacheEnumTextRange(int first, int last, int base) {
    for (int v = first; v <= last; ++v) gEnumTextCache[base + v] = GetErrorText(base + v);
}

void LoadEnumTexts() {
    CacheEnumTextRange(0, 28, 2010000);
    CacheEnumTextRange(1, 32, 2020000);
    CacheEnumTextRange(100, 121, 2030000);
    CacheEnumTextRange(1, 5, 2050000);
    CacheEnumTextRange(0, 3, 2060000);
    CacheEnumTextRange(20, 23, 2070000);
    CacheEnumTextRange(1, 5, 2080000);
    // Codes 0, 1 and 30 share one base but are not contiguous, hence two calls.
    CacheEnumTextRange(0, 1, 2090000);
    CacheEnumTextRange(30, 30, 2090000);
    CacheEnumTextRange(2, 7, 2100000);
    CacheEnumTextRange(1, 3, 2110000);
}

namespace {

// The pointer belongs to the string in the map, not to a temporary; loading the same id again may
// replace the bytes behind it.
const char* Cached(int id) { return GetEnumText(id).c_str(); }

bool In(int v, int first, int last) { return v >= first && v <= last; }

} // namespace

// Checking the range first keeps unknown codes from inserting empty entries into the cache.
const char* GetJobName(int profession) { return In(profession, 0, 28) ? Cached(2010000 + profession) : ""; }

const char* GetItemPropText(int property) {
    if (In(property, 1, 32)) return Cached(2020000 + property);
    // 38 and 39 have no entries of their own: they share the names of properties 31 and 32.
    if (property == 38) return Cached(2020031);
    if (property == 39) return Cached(2020032);
    if (In(property, 100, 121)) return Cached(2030000 + property);
    switch (property) {
    case 203: return "学习宠物技能 ";
    case 208: return "亲密度 ";
    case 209: return "活力 ";
    case 210: return "悟性 ";
    case 211: return "寿命 ";
    // The one fixed label without a trailing space; FormatPropertyValue gives this property no
    // value text.
    case 213: return "学习配方";
    default: return "";
    }
}

std::string FormatPropertyValue(int property, int value) {
    switch (property) {
    case 16:
    case 105:
    case 106:
    case 110: return std::to_string(value) + "%";
    case 130:
    case 131:
    case 132:
    case 133:
    case 212:
    case 213: return {};
    default: return std::to_string(value);
    }
}

const char* GetEnumText205(int code) { return In(code, 1, 5) ? Cached(2050000 + code) : ""; }

const char* GetEnumText206(int code) {
    if (In(code, 0, 3)) return Cached(2060000 + code);
    if (In(code, 20, 23)) return Cached(2070000 + code);
    return "";
}

const char* GetEnumText208(int code) { return In(code, 1, 4) ? Cached(2080000 + code) : ""; }

const char* GetEnumText209(int code) {
    return code == 0 || code == 1 || code == 30 ? Cached(2090000 + code) : "";
}

const char* GetEnumText210(int code) { return In(code, 0, 7) ? Cached(2100000 + code) : ""; }

const char* GetEnumText211(int code) { return In(code, 1, 3) ? Cached(2110000 + code) : ""; }
