// The lowering driver: parses the script, turns parse errors into
// warnings, runs the prescans and the dialect's pass (the Postman
// implicit-globals prepass, or the Bruno missing-module check), and lowers
// the top-level statements.
#include <algorithm>
#include <array>

#include "domain/script/translate/chai.h"
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"
#include "platform/js/parse.h"
#include "platform/regex/regex.h"

namespace domain::script::translate {

namespace {

thread_local bool postman_dialect_flag = false;

struct DialectFlag {
    bool saved;
    explicit DialectFlag(bool postman) : saved(postman_dialect_flag) { postman_dialect_flag = postman; }
    ~DialectFlag() { postman_dialect_flag = saved; }
};

struct Prescan {
    NameSet getters;
    NameSet setters;
    NameSet constructors;
};

// Which of the words each pattern below needs stand somewhere right before
// what may be white space (an ASCII space or any byte beyond ASCII): most
// scripts have no such place for some of them, and that pattern's scan can
// be left out. One pass over the source answers for all the words.
struct WordsBeforeSpace {
    bool get = false;
    bool set = false;
    bool new_ = false;
    bool function = false;
};

// Per byte: 1 when it may be white space, 2 when a word above ends in it.
constexpr std::array<unsigned char, 256> kByteClass = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0x80; c < 256; ++c) table[c] = 1;
    for (int c = '\t'; c <= '\r'; ++c) table[c] = 1;
    table[' '] = 1;
    table['t'] = table['w'] = table['n'] = 2;
    return table;
}();

WordsBeforeSpace words_before_space(std::string_view source) {
    WordsBeforeSpace out;
    if (source.size() < 4) return out;
    auto const* bytes = reinterpret_cast<unsigned char const*>(source.data());
    unsigned previous = kByteClass[bytes[2]];
    for (std::size_t i = 3; i < source.size(); ++i) {
        // One table read and no branch per byte: the pair is rare, and only
        // it is looked at.
        unsigned current = kByteClass[bytes[i]];
        bool pair = current & (previous >> 1);
        previous = current;
        if (!pair) continue;
        char last = source[i - 1];
        auto before = source.substr(0, i);
        if (last == 't') {
            out.get = out.get || before.ends_with("get");
            out.set = out.set || before.ends_with("set");
        } else if (last == 'w') {
            out.new_ = out.new_ || before.ends_with("new");
        } else {
            out.function = out.function || before.ends_with("function");
        }
    }
    return out;
}

Prescan prescan(std::string_view source) {
    using platform::regex::compile_builtin;
    static auto const accessor =
        compile_builtin(R"((?m)(?:^|[\s{,;])(get|set)\s+([A-Za-z_$][\w$]*)\s*\()", {}, "accessor pattern");
    static auto const function =
        compile_builtin(R"(\bfunction\s+([A-Za-z_$][\w$]*)\s*\()", {}, "function pattern");
    static auto const constructor = compile_builtin(
        R"(\bnew\s+([A-Za-z_$][\w$]*)|\b([A-Za-z_$][\w$]*)\.prototype\b)", {}, "constructor pattern");
    Prescan out;
    auto words = words_before_space(source);
    if (words.get || words.set) {
        for (auto const& m : accessor.captures_all(source)) {
            auto kind = m.text(1);
            auto name = m.text(2);
            if (!kind || !name) continue;
            (*kind == "get" ? out.getters : out.setters).emplace(*name);
        }
    }
    // Function names only serve to pick out the constructors.
    if (!words.new_ && source.find(".prototype") == source.npos) return out;
    NameSet functions;
    if (words.function) {
        for (auto const& m : function.captures_all(source))
            if (auto name = m.text(1)) functions.emplace(*name);
    }
    if (functions.empty()) return out;
    for (auto const& m : constructor.captures_all(source)) {
        auto name = m.text(1) ? m.text(1) : m.text(2);
        if (name && functions.contains(*name)) out.constructors.emplace(*name);
    }
    return out;
}

std::unique_ptr<LowerContext> make_context(std::string_view source, LowerDialect dialect,
                                           std::vector<ScriptWarning>& warnings, NameSet known,
                                           Prescan const& scan) {
    auto ctx = std::make_unique<LowerContext>(source, dialect, warnings, std::move(known));
    ctx->getter_names = scan.getters;
    ctx->setter_names = scan.setters;
    ctx->constructor_functions = scan.constructors;
    return ctx;
}

// The top-level declaration that requires a module the Bruno dialect does
// not provide, and that module.
std::optional<std::pair<std::size_t, std::string_view>> missing_module(js::NodeList statements,
                                                                       std::string_view source) {
    static constexpr std::pair<std::string_view, std::string_view> kNeedles[] = {
        {"require('cheerio')", "cheerio"},
        {"require(\"cheerio\")", "cheerio"},
        {"require('form-data')", "form-data"},
        {"require(\"form-data\")", "form-data"},
    };
    for (std::size_t i = 0; i < statements.size(); ++i) {
        auto const* s = statements[i];
        if (s->kind != js::Kind::variable_declaration) continue;
        auto text = source.substr(s->span.start, s->span.end - s->span.start);
        for (auto const& [needle, module] : kNeedles) {
            auto at = text.find(needle);
            if (at == std::string_view::npos) continue;
            auto before = text.substr(0, at);
            if (before.find("=>") != std::string_view::npos ||
                before.find("function") != std::string_view::npos)
                continue;
            return std::pair{i, module};
        }
    }
    return std::nullopt;
}

}  // namespace

bool in_postman_dialect() { return postman_dialect_flag; }

LowerOutput lower_script(std::string_view source, LowerDialect dialect) {
    DialectFlag flag(dialect == LowerDialect::postman);
    ChaiNamesScope chai_names;
    LowerOutput out;
    auto module = js::parse_module(source);
    for (auto const& e : module.errors) out.warnings.push_back({std::nullopt, e.message});
    auto const& body = module.program->body;
    auto scan = prescan(module.source);
    if (dialect == LowerDialect::postman) {
        std::vector<ScriptWarning> first_warnings;
        // Rhai text runs about twice the length of its script.
        std::string first_text;
        first_text.reserve(2 * source.size() + 64);
        auto pre = make_context(module.source, dialect, first_warnings, {}, scan);
        lower_body(*pre, body, first_text);
        NameSet assigned = std::move(pre->assigned_postman_globals);
        // The second pass differs from the first only where it asks about a
        // name the first saw assigned, or where the first left chai names or
        // parse warnings behind; otherwise the first pass's text is kept.
        bool same = module.errors.empty() && !chai_names.noted_any() &&
                    std::none_of(pre->queried_postman_globals.begin(), pre->queried_postman_globals.end(),
                                 [&](auto const& name) { return assigned.contains(name); });
        pre.reset();
        std::vector<std::string> declared;
        for (auto const& name : assigned)
            if (!is_sandbox_reserved_name(name)) declared.push_back(name);
        std::sort(declared.begin(), declared.end());
        for (auto const& name : declared)
            out.text += "pm_global_declare(" + rhai_string_literal(name) + ");\n";
        if (same) {
            if (out.text.empty())
                out.text = std::move(first_text);
            else
                out.text += first_text;
            out.warnings = std::move(first_warnings);
            return out;
        }
        auto ctx = make_context(module.source, dialect, out.warnings, std::move(assigned), scan);
        lower_body(*ctx, body, out.text);
        return out;
    }
    auto ctx = make_context(module.source, dialect, out.warnings, {}, scan);
    if (auto missing = missing_module(body, module.source)) {
        lower_body(*ctx, body.subspan(0, missing->first), out.text);
        out.text += "throw \"Error: Cannot find module " + std::string(missing->second) + "\";\n";
        return out;
    }
    lower_body(*ctx, body, out.text);
    return out;
}

ImportedScriptTranslation lower_script_for_import(std::string_view source) {
    auto lowered = lower_script(source, LowerDialect::bruno);
    ImportedScriptTranslation out;
    std::size_t marked = 0;
    std::string_view text = lowered.text;
    while (!text.empty()) {
        auto cut = text.find('\n');
        if (text.substr(0, cut).find("TODO (script)") != std::string_view::npos) ++marked;
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    out.attention = lowered.warnings.size() + marked;
    out.text = std::move(lowered.text);
    out.warnings = std::move(lowered.warnings);
    return out;
}

}  // namespace domain::script::translate
