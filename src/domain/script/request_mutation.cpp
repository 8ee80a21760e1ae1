/*
 * Gives scripts functions that change the request without touching it: each call only records its
 * change in the run's journal, and `apply_request_changes` later folds the record into the request
 * in a fixed order. The function table is built once and shared between engines, so it holds
 * nothing of a single run; a call finds its journal through the run data of the engine it runs on.
 * Bytes kept in the journal are counted as text is added and given back when it is replaced or
 * cleared.
 */
#include "domain/script/request_mutation.h"

#include <algorithm>

#include "domain/script/helpers/header_lists.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/registration.h"
#include "domain/script/translate/translate.h"
#include "platform/ascii.h"
#include "platform/rhai/kept_bytes.h"
#include "platform/text/white_space.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using Args = std::span<rhai::Value* const>;

// Reading text is valid because the functions using this register the argument with a `text()`
// parameter.
std::string arg_text(rhai::Value const* arg) { return arg->deref().text(); }

rhai::Map const& map_of(rhai::Value const* arg) { return arg->deref().entries(); }

// What the journal keeps of a script's request changes counts against the
// run's memory limit until the phase applies them.
std::int64_t bytes_of(std::vector<HeaderPair> const& pairs) {
    std::size_t n = 0;
    for (auto const& [name, value] : pairs) n += name.size() + value.size();
    return static_cast<std::int64_t>(n);
}

std::int64_t bytes_of(std::vector<std::string> const& names) {
    std::size_t n = 0;
    for (auto const& name : names) n += name.size();
    return static_cast<std::int64_t>(n);
}

void add_pairs(std::vector<HeaderPair>& into, std::vector<HeaderPair> const& pairs) {
    rhai::count_kept_bytes(bytes_of(pairs));
    into.insert(into.end(), pairs.begin(), pairs.end());
}

void add_pair(std::vector<HeaderPair>& into, std::string const& name, std::string const& value) {
    rhai::count_kept_bytes(static_cast<std::int64_t>(name.size() + value.size()));
    into.emplace_back(name, value);
}

void add_removals(JournalContents& j, std::vector<std::string> const& names) {
    rhai::count_kept_bytes(bytes_of(names));
    j.header_removals.insert(j.header_removals.end(), names.begin(), names.end());
}

// Only the difference is counted, since the old text goes away: replacing 10 bytes with 4 counts
// -6. The last call wins.
void replace_text(std::optional<std::string>& slot, std::string const& text) {
    auto const before = static_cast<std::int64_t>(slot ? slot->size() : 0);
    rhai::count_kept_bytes(static_cast<std::int64_t>(text.size()) - before);
    slot = text;
}

// The pending sets have to go as well as the names, because sets are applied after removals and
// would bring the headers back. Their bytes are given back first, while the list can still be
// measured.
void clear_and_remove(JournalContents& j, std::vector<std::string> const& names) {
    rhai::count_kept_bytes(-bytes_of(j.header_sets));
    j.header_sets.clear();
    add_removals(j, names);
}

// What the shared mutation functions read back of the engine's run.
struct MutationRun {
    SharedJournal journal;
};

// A journal recorder over the journal of the engine's run.
template <class Make>
rhai::NativeFn recorder(Make make) {
    // Work is split in two: `make` reads and converts the arguments into copies before the lock is
    // taken, and the closure it returns only edits the journal under the lock.
    return [make](rhai::CallContext& ctx, Args a) {
        auto change = make(a);
        // Needs the run data that `register_request_mutation_fns` sets on each engine.
        ScriptVarJournal& journal = *ctx.engine().run_data<MutationRun const>()->journal;
        std::lock_guard lock(journal.journal_lock);
        change(journal.contents);
        return rhai::NativeResult(rhai::Value());
    };
}

void register_shared_mutation_fns(rhai::Engine& engine) {
    using namespace js::param;
    auto reg = [&](char const* name, std::vector<rhai::ParamType> params, rhai::NativeFn fn) {
        engine.register_fn(name, std::move(params), std::move(fn));
    };
    reg("set_header", {text(), text()}, recorder([](Args a) {
            return [name = arg_text(a[0]), value = arg_text(a[1])](JournalContents& j) {
                add_pair(j.header_sets, name, value);
            };
        }));
    reg("remove_header", {text()}, recorder([](Args a) {
            return [name = arg_text(a[0])](JournalContents& j) { add_removals(j, {name}); };
        }));
    reg("set_param", {text(), text()}, recorder([](Args a) {
            return [name = arg_text(a[0]), value = arg_text(a[1])](JournalContents& j) {
                add_pair(j.param_sets, name, value);
            };
        }));
    reg("set_url", {text()}, recorder([](Args a) {
            return [url = arg_text(a[0])](JournalContents& j) { replace_text(j.pending_url, url); };
        }));
    reg("set_method", {text()}, recorder([](Args a) {
            return [method = arg_text(a[0])](JournalContents& j) { replace_text(j.pending_method, method); };
        }));
    reg("set_body", {text()}, recorder([](Args a) {
            return [body = arg_text(a[0])](JournalContents& j) { replace_text(j.pending_body, body); };
        }));
    // Values are converted to text here, so a number given for a header is recorded as its text.
    reg("set_headers", {map()}, recorder([](Args a) {
            std::vector<HeaderPair> pairs;
            for (auto const& [key, value] : map_of(a[0]).items())
                pairs.emplace_back(key, js::to_plain_string(value));
            return [pairs = std::move(pairs)](JournalContents& j) { add_pairs(j.header_sets, pairs); };
        }));
    // Scripts written for other clients set a timeout; sends keep their own.
    reg("set_timeout", {any()}, [](rhai::CallContext&, Args) { return rhai::NativeResult(rhai::Value()); });
    reg("set_header_object", {any()}, recorder([](Args a) {
            return [pairs = helpers::header_pairs_from_value(*a[0])](JournalContents& j) {
                add_pairs(j.header_sets, pairs);
            };
        }));
    // The names come from the map the script passes, so a request header missing from that map is
    // not marked for removal.
    reg("clear_headers", {map()}, recorder([](Args a) {
            return [names = helpers::headers_from_map(map_of(a[0]))](JournalContents& j) {
                clear_and_remove(j, names);
            };
        }));
    reg("repopulate_headers", {map(), any()}, recorder([](Args a) {
            return [names = helpers::headers_from_map(map_of(a[0])),
                    pairs = helpers::header_pairs_from_value(*a[1])](JournalContents& j) {
                // Clearing must come first, or it would wipe the new pairs too. Both steps run
                // under one lock, so the journal is not seen between them.
                clear_and_remove(j, names);
                add_pairs(j.header_sets, pairs);
            };
        }));
}

}  // namespace

void register_request_mutation_fns(rhai::Engine& engine, SharedJournal const& journal) {
    // Set per engine, because the table shared below is the same one for every run.
    engine.set_run_data<MutationRun const>(std::make_shared<MutationRun const>(MutationRun{journal}));
    // Registering them for every script cost more than most scripts.
    static auto const table = rhai::Engine::build_shared_natives(register_shared_mutation_fns);
    engine.share_natives_ahead(table);
}

// An unset optional leaves its field alone, while an empty string is still a value: `set_body("")`
// empties the body.
void apply_request_changes(request::RequestState& request, JournalContents const& recorded) {
    if (recorded.pending_method)
        request.method = platform::ascii::uppered(platform::text::trim(*recorded.pending_method));
    // Replaces the URL text only. The param rows stay, and recorded param sets are applied to them
    // below.
    if (recorded.pending_url) request.url = *recorded.pending_url;
    if (recorded.pending_body) request.body = *recorded.pending_body;
    // Matches names in any case and erases every row that fits, duplicates included. Removals run
    // before the sets, which `repopulate_headers` needs: a name it both removes and sets ends up
    // with the new value.
    for (auto const& name : recorded.header_removals)
        std::erase_if(request.headers,
                      [&](auto const& row) { return platform::ascii::equals_ignoring_case(row.key, name); });
    for (auto const& [name, value] : recorded.header_sets)
        translate::upsert_request_row(request.headers, name, value);
    for (auto const& [name, value] : recorded.param_sets)
        translate::upsert_request_row(request.params, name, value);
}

}  // namespace domain::script
