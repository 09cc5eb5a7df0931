/*
 * Reads a scenario text into accounts and rules, and builds the payload bytes of a rule's send
 * action. LoadText cuts each line into words; "on" opens a rule, and the action lines after it are
 * added to that rule until "end" or the next "on". Expressions are parsed once, while loading,
 * into trees of Expr nodes, and computed later against an EvalContext, so one action can give
 * different bytes for each message. Loading adds to the accounts and rules already held and stops
 * at the first bad line, keeping what was read before it.
 */
#include "tools/testserver/Scenario.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace testserver {
namespace {

// --- expressions ---

class Number final : public Expr {
public:
    explicit Number(double v) : m_value(v) {}
    double Eval(const EvalContext&) const override { return m_value; }

private:
    double m_value;
};

// A built-in value taken from the context at evaluation time. Parser::Primary maps the written
// words to these cases, so a new one needs an entry there as well as a case here.
class Name final : public Expr {
public:
    enum class Which { Param, Length, Id, Tick, Time, RunTime, Connection };
    explicit Name(Which w) : m_which(w) {}
    double Eval(const EvalContext& c) const override {
        switch (m_which) {
        case Which::Param:
            return c.param;
        case Which::Length:
            return c.length;
        case Which::Id:
            return c.msgId;
        case Which::Tick:
            return double(c.tickMs);
        case Which::Time:
            return double(c.unixTime);
        case Which::RunTime:
            // The same clock as Tick, in seconds with the fraction kept: 2500 ms gives 2.5.
            return double(c.tickMs) / 1000.0;
        case Which::Connection:
            return c.connection;
        }
        return 0;
    }

private:
    Which m_which;
};

// A variable of the connection; 0 until it is set.
class Variable final : public Expr {
public:
    explicit Variable(std::string name) : m_name(std::move(name)) {}
    double Eval(const EvalContext& c) const override {
        // A context without a variable table reads like one where nothing has been set.
        if (!c.vars) return 0;
        auto it = c.vars->find(m_name);
        return it == c.vars->end() ? 0 : double(it->second);
    }

private:
    std::string m_name;
};

// A value of the received payload; 0 when the offset lies outside it.
class PayloadValue final : public Expr {
public:
    // The offset is itself an expression, so it can depend on other payload values, as in
    // in.u16(in.u8(0)+1).
    PayloadValue(FieldType type, std::unique_ptr<Expr> offset) : m_type(type), m_offset(std::move(offset)) {}
    double Eval(const EvalContext& c) const override {
        double at = m_offset->Eval(c);
        // The last case stands for the 4-byte types. Parser creates this node with types of 1, 2
        // or 4 bytes only; an 8-byte type would need a width here and a case below.
        int width = m_type == FieldType::I8 || m_type == FieldType::U8     ? 1
                    : m_type == FieldType::I16 || m_type == FieldType::U16 ? 2
                                                                           : 4;
        // The whole value must fit: with a length of 10, a 4-byte read at 6 works and one at 7
        // gives 0. A fractional offset is cut down afterwards, so 2.9 reads at 2.
        if (!c.data || at < 0 || at + width > c.length) return 0;
        const char* p = c.data + int64_t(at);
        switch (m_type) {
        case FieldType::I8:
            return int8_t(p[0]);
        case FieldType::U8:
            return uint8_t(p[0]);
        case FieldType::I16: {
            int16_t v;
            // Copied rather than read through a cast pointer, because the offset need not be
            // aligned for the type. The bytes are taken in the machine's own order.
            std::memcpy(&v, p, 2);
            return v;
        }
        case FieldType::U16: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case FieldType::U32: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case FieldType::F32: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        }
    }

private:
    FieldType m_type;
    std::unique_ptr<Expr> m_offset;
};

// All arithmetic is done in double, so 7/2 is 3.5 and integers are exact up to 2^53; fractions are
// dropped only when BuildPayload writes an integer field.
class Binary final : public Expr {
public:
    Binary(char op, std::unique_ptr<Expr> a, std::unique_ptr<Expr> b)
        : m_op(op), m_a(std::move(a)), m_b(std::move(b)) {}
    double Eval(const EvalContext& c) const override {
        double a = m_a->Eval(c), b = m_b->Eval(c);
        switch (m_op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        case '/':
            // A zero divisor gives 0 instead of infinity or NaN, which could not be converted to
            // an integer field later. The same holds for the remainder, whose sign follows the
            // left side: -7 % 3 is -1.
            return b == 0 ? 0 : a / b;
        case '%':
            return b == 0 ? 0 : std::fmod(a, b);
        }
        return 0;
    }

private:
    char m_op;
    std::unique_ptr<Expr> m_a, m_b;
};

// Recursive descent with one method per precedence level: Sum calls Product, Product calls Unary,
// Unary calls Primary, and Primary returns to Sum inside parentheses. A null result means a syntax
// error and is passed straight up. Blanks are not skipped, so an expression has to be a single
// word.
class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text) {}

    std::unique_ptr<Expr> ParseAll(std::string& error) {
        auto e = Sum();
        // Text left over is an error too: "1+2)" parses as 3 but stops before the bracket and is
        // rejected.
        if (!e || m_at != m_text.size()) {
            error = "bad expression '" + m_text + "'";
            return nullptr;
        }
        return e;
    }

private:
    std::unique_ptr<Expr> Sum() {
        auto left = Product();
        // The loop folds each new term into the left side, so operators of equal rank group from
        // the left: 10-3-2 is (10-3)-2 = 5. Product does the same for its level.
        while (left && m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) {
            char op = m_text[m_at++];
            auto right = Product();
            if (!right) return nullptr;
            left = std::make_unique<Binary>(op, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Expr> Product() {
        auto left = Unary();
        while (left && m_at < m_text.size() && (m_text[m_at] == '*' || m_text[m_at] == '/' || m_text[m_at] == '%')) {
            char op = m_text[m_at++];
            auto right = Unary();
            if (!right) return nullptr;
            left = std::make_unique<Binary>(op, std::move(left), std::move(right));
        }
        return left;
    }

    // A minus sign becomes 0 - e and binds tighter than a product, so -2*3 is (0-2)*3. The
    // recursion accepts repeated signs, and 2*-3 works because Product asks for a Unary on its
    // right.
    std::unique_ptr<Expr> Unary() {
        if (m_at < m_text.size() && m_text[m_at] == '-') {
            ++m_at;
            auto e = Unary();
            if (!e) return nullptr;
            return std::make_unique<Binary>('-', std::make_unique<Number>(0), std::move(e));
        }
        return Primary();
    }

    std::unique_ptr<Expr> Primary() {
        if (m_at >= m_text.size()) return nullptr;
        char c = m_text[m_at];
        if (c == '(') {
            ++m_at;
            auto e = Sum();
            if (!e || m_at >= m_text.size() || m_text[m_at] != ')') return nullptr;
            ++m_at;
            return e;
        }
        // Decimal text may have a fraction or exponent; 0x is read as an unsigned 64-bit integer
        // first. A leading zero has no meaning here: 010 is ten.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            const char* start = m_text.c_str() + m_at;
            char* end = nullptr;
            double v;
            if (c == '0' && m_at + 1 < m_text.size() && (m_text[m_at + 1] == 'x' || m_text[m_at + 1] == 'X'))
                v = double(std::strtoull(start, &end, 16));
            else
                v = std::strtod(start, &end);
            // Catches a lone ".", from which nothing could be converted.
            if (end == start) return nullptr;
            m_at += size_t(end - start);
            return std::make_unique<Number>(v);
        }
        // Dots count as part of a word, so "var.hp" and "in.u16" arrive whole. An unexpected
        // character leaves the word empty; it matches nothing below and ends in the null at the
        // bottom.
        size_t begin = m_at;
        while (m_at < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '.' || m_text[m_at] == '_'))
            ++m_at;
        std::string word = m_text.substr(begin, m_at - begin);
        static const std::map<std::string, Name::Which> names = {
            {"param", Name::Which::Param},    {"len", Name::Which::Length}, {"id", Name::Which::Id},
            {"tick", Name::Which::Tick},      {"time", Name::Which::Time},  {"runtime", Name::Which::RunTime},
            {"conn", Name::Which::Connection}};
        if (auto it = names.find(word); it != names.end()) return std::make_unique<Name>(it->second);
        // More than four characters are required, so "var." without a name is refused.
        if (word.size() > 4 && word.compare(0, 4, "var.") == 0) return std::make_unique<Variable>(word.substr(4));
        static const std::map<std::string, FieldType> reads = {{"in.i8", FieldType::I8},   {"in.u8", FieldType::U8},
                                                               {"in.i16", FieldType::I16}, {"in.u16", FieldType::U16},
                                                               {"in.i32", FieldType::I32}, {"in.u32", FieldType::U32},
                                                               {"in.f32", FieldType::F32}};
        if (auto it = reads.find(word); it != reads.end()) {
            // A payload read must be followed by its offset in brackets; the bare word is an
            // error.
            if (m_at >= m_text.size() || m_text[m_at] != '(') return nullptr;
            ++m_at;
            auto offset = Sum();
            if (!offset || m_at >= m_text.size() || m_text[m_at] != ')') return nullptr;
            ++m_at;
            return std::make_unique<PayloadValue>(it->second, std::move(offset));
        }
        return nullptr;
    }

    // Refers to the caller's string, which must outlive the parser. Expr::Parse ensures this by
    // finishing within one statement.
    const std::string& m_text;
    size_t m_at = 0;
};

// --- lines ---

// Splits a line into words; "..." is one word with \n, \t, \\, \" and \xHH escapes. A '#' outside quotes ends the line.
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    if (e == 'n')
                        word += '\n';
                    else if (e == 't')
                        word += '\t';
                    else if (e == 'x' && i + 1 < line.size()) {
                        word += char(std::stoi(line.substr(i, 2), nullptr, 16));
                        i += 2;
                    } else
                        word += e;
                } else
                    word += d;
            }
            if (!closed) {
                error = "unterminated text";
                return false;
            }
            // The mark also keeps an empty text from becoming an empty word. Users check for it
            // and strip it with substr(1). An unquoted word cannot begin with a quote, so the two
            // kinds do not mix.
            words.push_back("\"" + word); // a leading quote marks a text word
            continue;
        }
        // An unquoted word runs to the next blank, so a '#' inside it is kept: a#b is one word,
        // and a comment has to start where a word would.
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            word += line[i++];
        words.push_back(word);
    }
    return true;
}

// The entire word must be a number. Base 0 accepts 0x10 as 16 and reads 010 as octal 8, unlike the
// expression parser. Negative numbers pass, so callers that need 0 or more check for themselves.
// value is overwritten even on failure; use it only after true.
bool ParseNumber(const std::string& word, int64_t& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 0);
    return end && *end == '\0';
}

} // namespace

std::unique_ptr<Expr> Expr::Parse(const std::string& text, std::string& error) {
    return Parser(text).ParseAll(error);
}

bool Scenario::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    std::stringstream text;
    // Streaming an empty file adds nothing and sets the stream's fail flag, but str() still
    // returns "", which loads as a scenario with no lines.
    text << in.rdbuf();
    return LoadText(text.str(), path, error);
}

// Returns nullptr for an unknown name; otherwise the pointer refers to the entry held by the
// scenario, which keeps ownership.
const wirelink::Verifier* Scenario::FindAccount(const std::string& account) const {
    auto it = m_accounts.find(account);
    return it == m_accounts.end() ? nullptr : &it->second;
}

bool Scenario::LoadText(const std::string& text, const std::string& name, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // The rule that action lines go to, or null outside a rule. It is taken anew after every
    // emplace_back, so growth of m_rules cannot leave it pointing at a moved element.
    Rule* rule = nullptr;
    bool inElse = false;
    // Returns false so that a check can report and leave in one statement. Calls such as
    // fail(error) pass the very string being assigned; that works because the new text is built in
    // full before the assignment.
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    auto expr = [&](const std::string& word, std::shared_ptr<Expr>& out) {
        std::string why;
        out = Expr::Parse(word, why);
        if (!out) error = why;
        return out != nullptr;
    };
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> w;
        std::string why;
        if (!Tokenize(line, w, why)) return fail(why);
        if (w.empty()) continue;
        const std::string& head = w[0];
        // Accounts may stand anywhere, even between the actions of a rule, without closing it. A
        // repeated name replaces the earlier entry.
        if (head == "account") {
            if (w.size() != 3) return fail("account <name> <password>");
            m_accounts[w[1]] = wirelink::MakeVerifier(w[1], w[2]);
            continue;
        }
        // Opens a new rule and thereby ends the previous one, so "end" is optional between rules.
        // Clearing inElse keeps an earlier login rule's "else" from catching the new rule's
        // actions.
        if (head == "on") {
            m_rules.emplace_back();
            rule = &m_rules.back();
            inElse = false;
            rule->where = name + ":" + std::to_string(number);
            int64_t id = 0;
            // The word forms are tested before the numeric one. A plain message rule does not set
            // the trigger and keeps the default of Rule.
            if (w.size() == 2 && w[1] == "start") {
                rule->trigger = Rule::Trigger::Start;
            } else if (w.size() == 2 && w[1] == "usr1") {
                rule->trigger = Rule::Trigger::Signal;
            } else if (w.size() == 4 && w[1] == "login") {
                int64_t offset = 0;
                if (!ParseNumber(w[2], id) || !ParseNumber(w[3], offset) || offset < 0)
                    return fail("on login <id> <offset>");
                rule->trigger = Rule::Trigger::Login;
                rule->msgId = uint32_t(id);
                rule->loginOffset = int32_t(offset);
            } else if (w.size() >= 2 && ParseNumber(w[1], id)) {
                rule->msgId = uint32_t(id);
                // There is no step in the loop header because the clauses differ in length: for
                // 'on 5 param 1 text 4 "hi"' k goes 2, 4, 7. A repeated clause overwrites the
                // first.
                for (size_t k = 2; k < w.size();) {
                    if (w[k] == "param" && k + 1 < w.size()) {
                        if (!expr(w[k + 1], rule->paramEquals)) return fail(error);
                        k += 2;
                    } else if (w[k] == "text" && k + 2 < w.size() && !w[k + 2].empty() && w[k + 2][0] == '"') {
                        int64_t offset = 0;
                        // A negative offset has to be refused here, since TextMatches takes one to
                        // mean that the rule has no text condition.
                        if (!ParseNumber(w[k + 1], offset) || offset < 0) return fail("text <offset> \"text\"");
                        rule->textOffset = int32_t(offset);
                        rule->textEquals = w[k + 2].substr(1);
                        k += 3;
                    } else {
                        return fail("on <id> [param <expr>] [text <offset> \"text\"]");
                    }
                }
            } else {
                return fail("on start | on usr1 | on <id> [param <expr>] [text <offset> \"text\"] | on login <id> <offset>");
            }
            continue;
        }
        if (head == "else") {
            // Login rules alone have two outcomes, so only they may have a second list. Actions
            // after this line go to elseActions until another "on" or "end".
            if (!rule || rule->trigger != Rule::Trigger::Login) return fail("else outside an 'on login' rule");
            inElse = true;
            continue;
        }
        if (head == "end") {
            rule = nullptr;
            continue;
        }
        if (!rule) return fail("an action outside a rule");
        Action action;
        if (head == "close") {
            action.kind = Action::Kind::Close;
        } else if (head == "raw") {
            if (w.size() != 2 || w[1].empty() || w[1][0] != '"') return fail("raw \"FILE\"");
            action.kind = Action::Kind::Raw;
            // Only the path is stored; the file is not opened while loading, so a wrong name is
            // not noticed here.
            action.rawPath = w[1].substr(1);
        } else if (head == "stop") {
            action.kind = Action::Kind::Stop;
        } else if (head == "set") {
            if (w.size() != 3 || w[1].empty()) return fail("set <name> <expr>");
            action.kind = Action::Kind::Set;
            action.variable = w[1];
            // The new value is kept in param, the member that "send" uses for its own parameter.
            if (!expr(w[2], action.param)) return fail(error);
        } else if (head == "delay") {
            int64_t ms = 0;
            if (w.size() != 2 || !ParseNumber(w[1], ms) || ms < 0) return fail("delay <milliseconds>");
            action.kind = Action::Kind::Delay;
            action.delayMs = ms;
        } else if (head == "send") {
            int64_t id = 0;
            if (w.size() < 3 || !ParseNumber(w[1], id)) return fail("send <id> <param> [fields]");
            action.msgId = uint32_t(id);
            if (!expr(w[2], action.param)) return fail(error);
            static const std::map<std::string, FieldType> numeric = {
                {"i8", FieldType::I8},   {"u8", FieldType::U8},   {"i16", FieldType::I16},
                {"u16", FieldType::U16}, {"i32", FieldType::I32}, {"u32", FieldType::U32},
                {"i64", FieldType::I64}, {"f32", FieldType::F32}, {"f64", FieldType::F64}};
            // Each pass handles one field: next() moves k over the field's arguments and the loop
            // header moves on to the next kind. In 'send 7 0 u8 1 str "a"' k is 3 at u8, 4 at its
            // value and 5 at str.
            for (size_t k = 3; k < w.size(); ++k) {
                Field field;
                // Bound to the word itself, not to the index, so it still names the field after
                // next() has moved k.
                const std::string& kind = w[k];
                auto next = [&](std::string& out) {
                    if (k + 1 >= w.size()) return false;
                    out = w[++k];
                    return true;
                };
                std::string arg, arg2;
                if (auto it = numeric.find(kind); it != numeric.end()) {
                    field.type = it->second;
                    if (!next(arg) || !expr(arg, field.value)) return fail(kind + " needs an expression");
                } else if (kind == "str" || kind == "strz") {
                    if (!next(arg) || arg.empty() || arg[0] != '"') return fail(kind + " needs a \"text\"");
                    field.type = FieldType::Bytes;
                    field.bytes = arg.substr(1);
                    // The terminator becomes part of the data, so strz "ab" sends three bytes
                    // where str sends two.
                    if (kind == "strz") field.bytes.push_back('\0');
                } else if (kind == "fixstr") {
                    int64_t size = 0;
                    if (!next(arg) || !ParseNumber(arg, size) || size < 0 || !next(arg2) || arg2.empty() ||
                        arg2[0] != '"')
                        return fail("fixstr <size> \"text\"");
                    field.type = FieldType::Bytes;
                    field.bytes = arg2.substr(1);
                    // Pads with zeros or cuts to the exact size: size 4 turns "ab" into "ab" and
                    // two zeros, and "abcdef" into "abcd" with no terminator.
                    field.bytes.resize(size_t(size), '\0');
                } else if (kind == "zeros") {
                    int64_t size = 0;
                    if (!next(arg) || !ParseNumber(arg, size) || size < 0) return fail("zeros <count>");
                    field.type = FieldType::Bytes;
                    field.bytes.assign(size_t(size), '\0');
                } else if (kind == "hex") {
                    if (!next(arg) || arg.size() % 2) return fail("hex <even number of hex digits>");
                    field.type = FieldType::Bytes;
                    for (size_t h = 0; h < arg.size(); h += 2) {
                        // Both digits are checked before std::stoi, which would throw on a bad
                        // pair or silently accept half of one.
                        if (!std::isxdigit(static_cast<unsigned char>(arg[h])) ||
                            !std::isxdigit(static_cast<unsigned char>(arg[h + 1])))
                            return fail("hex <even number of hex digits>");
                        field.bytes.push_back(char(std::stoi(arg.substr(h, 2), nullptr, 16)));
                    }
                } else if (kind == "copy" || kind == "copyfix") {
                    field.type = kind == "copy" ? FieldType::Copy : FieldType::CopyFixed;
                    // Offset and length are kept as expressions and computed in BuildPayload,
                    // because they may depend on the message being answered.
                    if (!next(arg) || !expr(arg, field.copyOffset) || !next(arg2) || !expr(arg2, field.copyLength))
                        return fail("copy <offset> <length>");
                } else {
                    return fail("unknown field '" + kind + "'");
                }
                action.fields.push_back(std::move(field));
            }
        } else {
            return fail("unknown word '" + head + "'");
        }
        (inElse ? rule->elseActions : rule->actions).push_back(std::move(action));
    }
    // A rule still open at the end of the text needs no "end"; its actions were stored as they
    // were read.
    return true;
}

// Compares the text at one fixed offset; bytes before and after it do not matter. For offset 4 and
// "hi" the payload needs at least 6 bytes, and a shorter one simply does not match. The size test
// comes first because compare throws when the offset lies past the end.
bool TextMatches(const Rule& rule, const std::string& payload) {
    if (rule.textOffset < 0) return true;
    return payload.size() >= size_t(rule.textOffset) + rule.textEquals.size() &&
           payload.compare(size_t(rule.textOffset), rule.textEquals.size(), rule.textEquals) == 0;
}

// Appends the fields back to back in their written order, without padding; a layout that needs
// gaps must spell them out with "zeros". Numbers go out in the machine's own byte order, matching
// how PayloadValue reads them.
std::string BuildPayload(const Action& action, const EvalContext& context) {
    std::string out;
    auto put = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    for (const Field& f : action.fields) {
        // Text and copy fields carry no value expression, so they get an unused 0.
        double v = f.value ? f.value->Eval(context) : 0;
        switch (f.type) {
        case FieldType::I8:
        case FieldType::U8: {
            // Goes through int64_t because converting a negative double straight to an unsigned
            // type is undefined. The low bits are then kept: -1 gives 0xFF and 300 gives 44.
            // Signed and unsigned fields share a case since their bytes are the same.
            uint8_t b = uint8_t(int64_t(v));
            put(&b, 1);
            break;
        }
        case FieldType::I16:
        case FieldType::U16: {
            uint16_t b = uint16_t(int64_t(v));
            put(&b, 2);
            break;
        }
        case FieldType::I32:
        case FieldType::U32: {
            uint32_t b = uint32_t(int64_t(v));
            put(&b, 4);
            break;
        }
        case FieldType::I64: {
            // The value arrives as a double, so integers beyond 2^53 may already have been
            // rounded.
            int64_t b = int64_t(v);
            put(&b, 8);
            break;
        }
        case FieldType::F32: {
            float b = float(v);
            put(&b, 4);
            break;
        }
        case FieldType::F64:
            put(&v, 8);
            break;
        case FieldType::Bytes:
            out += f.bytes;
            break;
        case FieldType::Copy:
        case FieldType::CopyFixed: {
            int64_t at = int64_t(f.copyOffset->Eval(context));
            // field is the length asked for, with negative results taken as 0; n below becomes
            // what the payload can supply. Both are needed, as CopyFixed pads up to the first.
            const int64_t field = std::max<int64_t>(int64_t(f.copyLength->Eval(context)), 0);
            int64_t n = field;
            const size_t start = out.size();
            if (context.data && at >= 0 && n > 0 && at <= context.length) {
                // Cuts the copy at the payload's end. With a length of 10, offset 8 and 4 bytes
                // asked for, "copy" yields 2 bytes and "copyfix" the same 2 followed by 2 zeros.
                // An offset outside the payload yields nothing or 4 zeros.
                n = std::min<int64_t>(n, context.length - at);
                out.append(context.data + at, size_t(n));
            }
            // A fixed field of the record: what the payload lacks is zeros.
            if (f.type == FieldType::CopyFixed) out.resize(start + size_t(field), '\0');
            break;
        }
        }
    }
    return out;
}

} // namespace testserver
