/*
 * Turns the console calls of a script into text lines and appends them to the run's journal. A
 * call reaches js_console with a level and an array of arguments; js_console_line joins their
 * texts behind the level's prefix and append_line stores the line under the journal's lock. The
 * methods of the console object end in js_console too, while the bare functions such as log and
 * warn take one value and write its plain text directly. The registered functions hold no journal:
 * they fetch it from the run data of the calling engine, which register_console_fns sets.
 */
#include "domain/script/flag_tables.h"
#include "domain/script/js/inspect.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/variables_api.h"
#include "platform/rhai/kept_bytes.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using rhai::Value;
using Args = std::span<Value* const>;

// A level without a prefix of its own, such as "log", gives an empty one, so its lines carry the
// message alone.
std::string_view prefix_of(std::string_view level) {
    if (level == "error") return "[ERROR] ";
    if (level == "debug") return "[DEBUG] ";
    if (level == "warn") return "[WARN] ";
    if (level == "info") return "[INFO] ";
    return "";
}

// A string at the top is written raw, without quotes; arrays, maps and the other kinds not handled
// in the switch go through the JSON writer.
std::string console_text(Value const& value, bool bruno) {
    Value const* v = rhai::readable(value);
    if (!v) return "undefined";
    if (bruno && v->is_unit()) return "null";
    switch (v->kind()) {
        case rhai::Kind::String: return v->text();
        // Goes through double, as a script number would: 9007199254740993 is rounded to
        // 9007199254740992 before it is formatted.
        case rhai::Kind::Int: return js::js_number_to_string(double(v->as_int()));
        case rhai::Kind::Float: return js::js_number_to_string(v->as_float());
        case rhai::Kind::Fn: {
            // As node's console shows a function.
            std::string name = js::function_display_name(v->fn_ptr().name);
            if (name.empty() || name.starts_with("anon$")) return "[Function (anonymous)]";
            return "[Function: " + name + "]";
        }
        default: break;
    }
    std::string json;
    // A false result means the value has no JSON text, and whatever is in `json` is then ignored.
    if (!js::json_stringify_into(*v, "", "", json)) return "undefined";
    return json;
}

void append_line(ScriptVarJournal& journal, std::string line) {
    // Kept until the run ends: it counts against the run's memory limit.
    rhai::count_kept_bytes(static_cast<std::int64_t>(line.size()));
    // Only the push needs the lock; the size was read earlier because the move below leaves `line`
    // unspecified.
    std::lock_guard lock(journal.journal_lock);
    journal.contents.console_lines.push_back(std::move(line));
}

}  // namespace

// Puts one space between arguments and the prefix once in front: level "warn" with "a" and 1 gives
// "[WARN] a 1". No arguments leave just the prefix.
std::string js_console_line(std::string_view level, std::vector<Value> const& args, bool bruno) {
    std::string message;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) message += ' ';
        message += console_text(args[i], bruno);
    }
    return std::string(prefix_of(level)) + message;
}

namespace {

// The hidden member that tells the console object from other values.
constexpr std::string_view kConsoleMark = "__js_console";

bool is_console_object(Value const& value) {
    return value.kind() == rhai::Kind::Map && value.entries().find(kConsoleMark) != nullptr;
}

// The run's journal, read back by the shared console functions.
struct ConsoleRun {
    SharedJournal journal;
};

ScriptVarJournal& journal_of(rhai::CallContext& ctx) {
    return *ctx.engine().run_data<ConsoleRun const>()->journal;
}

// Only `bruno` may be captured here. The table is shared, so anything belonging to one run has to
// come through the call context.
void register_shared_console_fns(rhai::Engine& e, bool bruno) {
    e.register_fn("js_console",
                  {rhai::ParamType::of(rhai::Kind::String), rhai::ParamType::of(rhai::Kind::Array)},
                  [bruno](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                      std::vector<Value> args = a[1]->deref().items();
                      append_line(journal_of(ctx), js_console_line(a[0]->deref().text(), args, bruno));
                      return Value();
                  });
    // `console` as a value (`const log = console`, `{ logger: console }`):
    // its methods write as the calls `console.log(...)` do. Called as a
    // method, a method gets the object first, which is no argument.
    e.register_fn("js_console_object", {}, [](rhai::CallContext&, Args) -> rhai::NativeResult {
        rhai::Map object;
        object.set(std::string(kConsoleMark), Value::boolean(true));
        for (std::string_view level : {"log", "info", "warn", "error", "debug", "trace"}) {
            // Trace has no prefix and is written as a plain log line; the method still keeps its
            // own name, "trace".
            std::string written(level == "trace" ? "log" : level);
            object.set(std::string(level),
                       rhai::native_fn_ptr(std::string(level),
                                           [written](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                                               std::vector<Value> args;
                                               // Dereferenced so that a console object held in a
                                               // shared cell is recognised by the check below.
                                               for (auto* v : a) args.push_back(v->deref());
                                               // Drops the first argument only:
                                               // `console.log(console)` arrives as two console
                                               // objects, and the second is still written.
                                               if (!args.empty() && is_console_object(args.front()))
                                                   args.erase(args.begin());
                                               return ctx.call_fn(
                                                   "js_console",
                                                   {Value::string(written), Value::array(std::move(args))});
                                           }));
        }
        return Value::map(std::move(object));
    });
    // Makes a one-argument writer with its prefix fixed. It uses to_plain_string rather than
    // console_text, so the bruno flag has no effect on it.
    auto line_fn = [](std::string prefix) {
        return [prefix](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            append_line(journal_of(ctx), prefix + js::to_plain_string(*a[0]));
            return Value();
        };
    };
    e.register_fn("log", {rhai::ParamType::any_value()}, line_fn(""));
    // Numbers get the same writer under their exact types, so a call with one number logs it as
    // any other value.
    e.register_fn("log", {rhai::ParamType::of(rhai::Kind::Float)}, line_fn(""));
    e.register_fn("log", {rhai::ParamType::of(rhai::Kind::Int)}, line_fn(""));
    e.register_fn("warn", {rhai::ParamType::any_value()}, line_fn("[WARN] "));
    e.register_fn("info", {rhai::ParamType::any_value()}, line_fn("[INFO] "));
    e.register_fn("debug", {rhai::ParamType::any_value()}, line_fn("[DEBUG] "));
    e.register_fn("error", {rhai::ParamType::any_value()}, line_fn("[ERROR] "));
}

}  // namespace

void register_console_fns(rhai::Engine& e, SharedJournal const& journal, bool bruno) {
    // The functions dereference this data when called, so it must be set before a script runs.
    e.set_run_data<ConsoleRun const>(std::make_shared<ConsoleRun const>(ConsoleRun{journal}));
    // Registering them for every script cost more than the scripts that log.
    e.share_natives(flag_table<register_shared_console_fns>(bruno));
}

}  // namespace domain::script
