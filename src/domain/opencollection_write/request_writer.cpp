#include "domain/opencollection_write/request_writer.h"

#include "domain/opencollection/request_file.h"
#include "domain/opencollection/to_request.h"
#include "domain/opencollection_write/auth.h"
#include "domain/opencollection_write/document.h"
#include "domain/opencollection_write/patch.h"
#include "domain/opencollection_write/values.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::opencollection_write {

namespace {

using request::RequestState;

std::string normalised_method(std::string_view method) {
    std::string out(platform::text::trim(method));
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool runtime_empty(RequestState const& r) {
    return r.runtime.scripts.empty() && r.runtime.assertions.empty() && r.runtime.skip_inherited.empty() &&
           r.vars.pre_request.empty() && r.vars.post_response.empty();
}

// Whether the `auth` key would change. The blocks are compared as they
// would be written, so a field that the file never holds (a bearer token
// left over under basic auth) cannot mark it changed on every save.
bool auth_differs(auth::AuthState const& old_auth, auth::AuthState const& new_auth) {
    return write_auth(auth_for_comparison(old_auth)) != write_auth(auth_for_comparison(new_auth));
}

void update_http(yaml::Mapping& http, RequestState const& r, RequestState const* old, Marks& marks) {
    auto changed = [&](std::string_view key) { marks.emplace_back(key); };
    auto method = normalised_method(r.method);
    if (!old || old->method != method) {
        http.set(yaml::Value("method"), yaml::Value(method));
        changed("method");
    }
    // The query stays where the file keeps it; compared as written.
    auto const place = opencollection::query_place(http);
    auto const query = opencollection::query_for_file(r, place);
    auto const old_query = old ? opencollection::query_for_file(*old, place) : opencollection::FileQuery{};
    if (!old || old_query.url != query.url) {
        http.set(yaml::Value("url"), yaml::Value(query.url));
        changed("url");
    }
    if (!old || !key_value_rows_equal(old_query.params, query.params) ||
        !key_value_rows_equal(old->path_params, r.path_params)) {
        set_or_remove(http, "params", params_value(query.params, r.path_params));
        changed("params");
    }
    if (!old || !key_value_rows_equal(old->headers, r.headers)) {
        set_or_remove(http, "headers", key_value_rows(r.headers));
        changed("headers");
    }
    // Compared as written: only the selected mode's data reaches the file.
    auto body = body_value(r);
    if (!old || body_value(*old) != body) {
        set_or_remove(http, "body", std::move(body));
        changed("body");
    }
    // A foreign scheme the application cannot use stays in the file as it is.
    bool const foreign = r.auth.kind == auth::AuthKind::none && !r.auth.unsupported_scheme.empty();
    if (!foreign && (!old || auth_differs(old->auth, r.auth))) {
        set_or_remove(http, "auth", write_auth(r.auth));
        changed("auth");
    }
}

}  // namespace

std::optional<ReadRequest> parse_request_text(std::string_view text, auth::AuthState const& inherited,
                                              std::string_view fallback_name) {
    if (platform::text::is_blank(text)) return std::nullopt;
    auto file = opencollection::read_request_yaml(text);
    if (!file) return std::nullopt;
    std::string name(fallback_name);
    if (file->info.name && !platform::text::is_blank(*file->info.name)) name = *file->info.name;
    auto state = opencollection::request_state_from_file(std::move(*file), inherited);
    if (!state) return std::nullopt;
    opencollection::show_query_both_ways(*state);
    return ReadRequest{std::move(name), std::move(*state)};
}

namespace {

// Sets in `doc` every key that differs from what `old` (the old file's
// text as read) says, marking each top-level key set and each one of http.
// A `fresh` file (none yet, or blank) also gets its type and place, a
// placed one its place; true when the place is what changed.
bool update_document(yaml::Mapping& doc, RequestWrite const& in, std::optional<ReadRequest> const& old,
                     bool fresh, Marks& marks, Marks& http_marks) {
    bool moved = false;
    RequestState const empty_request;
    auto const& r = in.request ? *in.request : empty_request;
    RequestState const* old_request = old ? &old->request : nullptr;
    {
        auto& info = ensure_mapping(doc, "info");
        if (!old || old->name != in.name) {
            info.set(yaml::Value("name"), yaml::Value(in.name));
            if (fresh) {
                info.set(yaml::Value("type"), yaml::Value("http"));
                if (in.seq) info.set(yaml::Value("seq"), yaml::Value(*in.seq));
            }
            marks.emplace_back("info");
        }
        if (in.placed && !fresh && place_info(info, in.seq, false)) {
            moved = true;
            if (marks.empty() || marks.back() != "info") marks.emplace_back("info");
        }
        if (in.tags) {
            yaml::Sequence tags;
            for (auto const& tag : *in.tags) tags.emplace_back(tag);
            auto const* held = info.find("tags");
            yaml::Sequence const none;
            if ((held && held->is_sequence() ? held->as_sequence() : none) != tags) {
                set_or_remove(info, "tags",
                              tags.empty() ? std::nullopt : std::optional<yaml::Value>(std::move(tags)));
                if (marks.empty() || marks.back() != "info") marks.emplace_back("info");
            }
        }
    }
    update_http(ensure_mapping(doc, "http"), r, old_request, http_marks);
    if (!http_marks.empty()) marks.emplace_back("http");

    if (!old || old->request.settings != r.settings) {
        if (doc.contains("settings") || r.settings != request::RequestSettings{}) {
            fill_settings(ensure_mapping(doc, "settings"), r.settings);
            marks.emplace_back("settings");
        }
    }
    if (!old || old->request.runtime != r.runtime || old->request.vars != r.vars) {
        if (!(runtime_empty(r) && (!old || runtime_empty(old->request)))) {
            write_runtime(doc, r.runtime, r.vars);
            marks.emplace_back("runtime");
        }
    }
    if (!old || old->request.examples != r.examples) {
        if (!r.examples.empty()) {
            doc.set(yaml::Value("examples"), *examples_value(r.examples));
            marks.emplace_back("examples");
        } else if (old && !old->request.examples.empty()) {
            doc.remove("examples");
            marks.emplace_back("examples");
        }
    }
    return moved;
}

}  // namespace

yaml::Mapping new_request_document(RequestWrite const& in) {
    yaml::Mapping doc;
    Marks marks, http_marks;
    update_document(doc, in, std::nullopt, true, marks, http_marks);
    return doc;
}

WriteResult write_request_file(RequestWrite const& in) {
    auth::AuthState const no_inherited;
    auto const& inherited = in.inherited ? *in.inherited : no_inherited;
    std::string_view const existing = in.existing.value_or(std::string_view());

    auto doc = TRY(read_existing_yaml(existing));
    auto old = parse_request_text(existing, inherited, in.fallback_name);
    // A file emptied outside gets all a new one has: without its type and
    // place it would read back at the end of its folder.
    bool const fresh = platform::text::is_blank(existing);
    Marks marks;
    Marks http_marks;
    bool const moved = update_document(doc, in, old, fresh, marks, http_marks);
    if (marks.empty() && in.existing) return std::optional<std::string>{};

    std::string text;
    if (!platform::text::is_blank(existing)) {
        // Without an old request every key is marked; the file may say it all already.
        if (!old && reads_as(existing, doc)) return std::optional<std::string>{};
        text = TRY(merged_text(existing, doc, marks, http_marks));
        if (!parse_request_text(text, inherited, in.fallback_name)) text = TRY(serialise_document(doc));
    } else {
        text = TRY(serialise_document(doc));
    }

    if (old && !moved) {
        auto reread = parse_request_text(text, inherited, in.fallback_name);
        if (reread && reread->name == old->name && reread->request == old->request)
            return std::optional<std::string>{};
    }
    // Nothing to write when the splice gives back the very same text.
    if (in.existing && text == existing) return std::optional<std::string>{};
    return std::optional<std::string>(std::move(text));
}

}  // namespace domain::opencollection_write
