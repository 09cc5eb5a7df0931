// Scenario files of the test server: rules that say what to send at a connection's start, on a received message,
// or after a login check. The format is described in data/scenarios/README.md.
#pragma once

#include "wirelink/LoginBlock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testserver {

// What a rule's expressions can read: the received message and the server's clocks.
struct EvalContext {
    uint32_t msgId = 0;
    int32_t param = 0;
    const char* data = nullptr;
    int32_t length = 0;
    int64_t tickMs = 0;     // since the server started
    int64_t unixTime = 0;   // seconds
    int32_t connection = 0; // number of the connection, from 1
    const std::map<std::string, int64_t>* vars = nullptr; // the connection's variables (var.NAME)
};

// A small expression: numbers, names of the context, in.i8/u8/i16/u16/i32/u32/f32(offset), + - * / and parentheses.
class Expr {
public:
    static std::unique_ptr<Expr> Parse(const std::string& text, std::string& error);
    virtual ~Expr() = default;
    virtual double Eval(const EvalContext& context) const = 0;
};

enum class FieldType { I8, U8, I16, U16, I32, U32, I64, F32, F64, Bytes, Copy, CopyFixed };

struct Field {
    FieldType type = FieldType::I32;
    std::shared_ptr<Expr> value;      // numeric fields
    std::string bytes;                // Bytes: literal content
    std::shared_ptr<Expr> copyOffset; // Copy: bytes of the received payload
    std::shared_ptr<Expr> copyLength;
};

struct Action {
    enum class Kind { Send, Close, Delay, Raw, Set, Stop } kind = Kind::Send;
    uint32_t msgId = 0;
    std::shared_ptr<Expr> param;
    std::vector<Field> fields;
    int64_t delayMs = 0;
    std::string rawPath; // Raw: a file of frames sent as they stand, read when the action runs
    std::string variable; // Set: the variable, param its value
};

struct Rule {
    enum class Trigger { Start, Message, Login, Signal } trigger = Trigger::Message;
    uint32_t msgId = 0;
    std::shared_ptr<Expr> paramEquals; // optional: the rule fires only for this parameter
    int32_t textOffset = -1;           // optional: ... only when the payload holds textEquals at this offset
    std::string textEquals;
    int32_t loginOffset = 0;           // Login: where the 64-byte block starts in the payload
    std::vector<Action> actions;       // Login: on success
    std::vector<Action> elseActions;   // Login: on failure
    std::string where;                 // file:line, for the log
};

class Scenario {
public:
    // Adds the rules and accounts of one file; false with a message naming the file and line on a syntax error.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, const std::string& name, std::string& error);

    const std::vector<Rule>& Rules() const { return m_rules; }
    const wirelink::Verifier* FindAccount(const std::string& account) const;

private:
    std::vector<Rule> m_rules;
    std::map<std::string, wirelink::Verifier> m_accounts;
};

// Whether a received payload satisfies the rule's text condition (true without one).
bool TextMatches(const Rule& rule, const std::string& payload);

// Encodes the payload of a send action.
std::string BuildPayload(const Action& action, const EvalContext& context);

} // namespace testserver
