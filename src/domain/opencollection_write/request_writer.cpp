#include "domain/opencollection_write/request_writer.h"

#include <algorithm>

#include "domain/opencollection/request_file.h"
#include "domain/opencollection/to_request.h"
#include "domain/opencollection_write/auth.h"
#include "domain/opencollection_write/document.h"
#include "domain/opencollection_write/foreign_keys.h"
#include "domain/opencollection_write/patch.h"
#include "domain/opencollection_write/values.h"
#include "domain/persistence/overlay.h"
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

// The Content-Type row that reading the written body adds by itself.
std::optional<std::string_view> implied_content_type(RequestState const& r) {
    if (r.body_mode != request::BodyMode::raw) return std::nullopt;
    if (r.raw_format == request::RawFormat::json) return "application/json";
    if (r.raw_format == request::RawFormat::xml) return "application/xml";
    return std::nullopt;
}

bool names_content_type(std::string_view name) {
    return platform::ascii::equals_ignoring_case(name, "content-type");
}

// Whether the file's own header rows hold an enabled Content-Type.
bool file_has_content_type(yaml::Mapping const& http) {
    auto const* rows = http.find("headers");
    if (!rows || !rows->is_sequence()) return false;
    for (auto const& row : rows->as_sequence()) {
        if (!row.is_mapping()) continue;
        auto const* name = row.as_mapping().find("name");
        auto const* disabled = row.as_mapping().find("disabled");
        bool const off = disabled && disabled->is_bool() && disabled->as_bool();
        if (name && name->is_string() && names_content_type(name->as_string()) && !off) return true;
    }
    return false;
}

// The header rows to write into an existing file: the Content-Type row that
// reading adds to the file's own rows is left for reading to add again, also
// when rows were added after it, so that a file without one does not gain it
// when another header changes.
std::vector<request::KeyValue> written_headers(RequestState const& r, yaml::Mapping const& old_http) {
    std::vector<request::KeyValue> rows(r.headers);
    auto const implied = implied_content_type(r);
    if (!implied || file_has_content_type(old_http)) return rows;
    auto const types = std::ranges::count_if(
        rows, [](auto const& row) { return row.enabled && names_content_type(row.key); });
    auto const added = std::ranges::find_if(rows, [&](auto const& row) {
        return row.key == "Content-Type" && row.value == *implied && row.description.empty() && row.enabled;
    });
    if (types == 1 && added != rows.end()) rows.erase(added);
    return rows;
}

// What the old file says beside what is to be written: `old` as the file
// reads, `filled` the same with the entered secrets put where the file left
// them empty (none when no entered request is given). A key differs only when
// the new value differs from the file's and the entered one from the filled.
struct Olds {
    RequestState const* old = nullptr;
    RequestState const* filled = nullptr;
    RequestState const* entered = nullptr;

    template <class Differs>
    bool differs(RequestState const& r, Differs const& d) const {
        if (!old) return true;
        if (!d(*old, r)) return false;
        return !(filled && entered && !d(*filled, *entered));
    }
};

bool headers_differ(RequestState const& a, RequestState const& b) {
    return !key_value_rows_equal(a.headers, b.headers);
}
bool body_differs(RequestState const& a, RequestState const& b) { return body_value(a) != body_value(b); }
bool request_auth_differs(RequestState const& a, RequestState const& b) {
    return auth_differs(a.auth, b.auth);
}
bool settings_differ(RequestState const& a, RequestState const& b) { return a.settings != b.settings; }
bool runtime_differs(RequestState const& a, RequestState const& b) {
    return a.runtime != b.runtime || a.vars != b.vars;
}

// Whether the request's auth is the one its place gives (as written), so
// that its file says `auth: inherit` and it goes on following that one.
bool inherits(RequestWrite const& in, RequestState const& r) {
    if (!in.inherited) return false;
    auto const& given = *in.inherited;
    if (given.kind == auth::AuthKind::none && given.unsupported_scheme.empty()) return false;
    auto const& own = in.entered ? in.entered->auth : r.auth;
    return !auth_differs(given, own);
}

std::optional<RequestState> read_request(yaml::Mapping const& doc, auth::AuthState const& inherited) {
    auto file = opencollection::parse_request_value(yaml::Value(doc));
    if (!file) return std::nullopt;
    return opencollection::request_state_from_file(std::move(*file), inherited);
}

// The file as it was, to tell the keys it reads from those of other tools
// that a value rebuilt by an edit carries on.
struct FileReading {
    yaml::Mapping const* before = nullptr;
    std::optional<RequestState> reading;
    auth::AuthState const* inherited = nullptr;

    // Whether the file reads otherwise without that key of the value at
    // `prefix`, below it at `path`. Without a reading every key the writer
    // writes somewhere counts as read.
    ReadsKey at(KeyPath prefix) const {
        if (!before || !reading) return {};
        return [this, prefix = std::move(prefix)](KeyPath const& path, std::string_view key) {
            auto probe = *before;
            yaml::Value* place = nullptr;
            for (auto const* steps : {&prefix, &path})
                for (auto const& step : *steps) {
                    if (auto const* name = std::get_if<std::string>(&step)) {
                        auto* mapping =
                            place ? (place->is_mapping() ? &place->as_mapping() : nullptr) : &probe;
                        place = mapping ? mapping->find(*name) : nullptr;
                    } else {
                        auto const at = std::get<std::size_t>(step);
                        bool const row = place && place->is_sequence() && at < place->as_sequence().size();
                        place = row ? &place->as_sequence()[at] : nullptr;
                    }
                    if (!place) return true;
                }
            if (!place || !place->is_mapping() || !place->as_mapping().remove(key)) return true;
            return read_request(probe, *inherited) != reading;
        };
    }
};

void update_http(yaml::Mapping& http, RequestWrite const& in, RequestState const& r, Olds const& olds,
                 Marks& marks, FileReading const* kept) {
    auto const* old = olds.old;
    auto changed = [&](std::string_view key) { marks.emplace_back(key); };
    auto method = normalised_method(r.method);
    if (!old || old->method != method) {
        http.set(yaml::Value("method"), yaml::Value(method));
        changed("method");
    }
    // The query stays where the file keeps it; compared as written. A new
    // file keeps it in `params`, as every later save of it will.
    auto const place = old ? opencollection::query_place(http) : opencollection::QueryPlace::params;
    auto const query = opencollection::query_for_file(r, place);
    auto const old_query = old ? opencollection::query_for_file(*old, place) : opencollection::FileQuery{};
    if (!old || old_query.url != query.url) {
        http.set(yaml::Value("url"), yaml::Value(query.url));
        changed("url");
    }
    if (!old || !key_value_rows_equal(old_query.params, query.params) ||
        !key_value_rows_equal(old->path_params, r.path_params)) {
        auto const old_rows = value_before(http, "params");
        set_or_remove(http, "params", params_value(query.params, r.path_params));
        if (kept) keep_foreign_keys(old_rows, http, "params", kept->at({"http", "params"}));
        changed("params");
    }
    if (olds.differs(r, headers_differ)) {
        auto const old_rows = value_before(http, "headers");
        set_or_remove(http, "headers", key_value_rows(old ? written_headers(r, http) : r.headers));
        if (kept) keep_foreign_keys(old_rows, http, "headers", kept->at({"http", "headers"}));
        changed("headers");
    }
    // Compared as written: only the selected mode's data reaches the file.
    if (olds.differs(r, body_differs)) {
        auto const old_body = value_before(http, "body");
        set_or_remove(http, "body", body_value(r));
        if (kept) keep_foreign_keys(old_body, http, "body", kept->at({"http", "body"}));
        changed("body");
    }
    // A foreign scheme the application cannot use stays in the file as it is.
    bool const foreign = r.auth.kind == auth::AuthKind::none && !r.auth.unsupported_scheme.empty();
    if (!foreign && olds.differs(r, request_auth_differs)) {
        if (inherits(in, r)) {
            http.set(yaml::Value("auth"), yaml::Value("inherit"));
        } else {
            auto const old_auth = value_before(http, "auth");
            set_or_remove(http, "auth", write_auth(r.auth));
            if (kept) keep_foreign_keys(old_auth, http, "auth", kept->at({"http", "auth"}));
        }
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

// Every setting into a new file; into an existing one only those that
// changed, so that one the file leaves out stays out.
void update_settings(yaml::Mapping& settings, request::RequestSettings const& now,
                     request::RequestSettings const* old) {
    yaml::Mapping all;
    fill_settings(all, now);
    if (!old) {
        fill_settings(settings, now);
        return;
    }
    std::pair<std::string_view, bool> const changed[] = {
        {"followRedirects", old->follow_redirects != now.follow_redirects},
        {"maxRedirects", old->max_redirects != now.max_redirects},
        {"timeout", old->timeout_secs != now.timeout_secs},
        {"verifySsl", old->verify_ssl != now.verify_ssl},
        {"encodeUrl", old->encode_url != now.encode_url},
        {"proxy", platform::text::trim(old->proxy_url) != platform::text::trim(now.proxy_url)},
    };
    for (auto const& [key, differs] : changed)
        if (differs) set_or_remove(settings, key, value_before(all, key));
}

// Sets in `doc` every key that differs from what `old` (the old file's
// text as read) says, marking each top-level key set and each one of http.
// A `fresh` file (none yet, or blank) also gets its type and place, a
// placed one its place; true when the place is what changed.
bool update_document(yaml::Mapping& doc, RequestWrite const& in, std::optional<ReadRequest> const& old,
                     RequestState const* filled, bool fresh, Marks& marks, Marks& http_marks,
                     FileReading const* kept) {
    bool moved = false;
    RequestState const empty_request;
    auto const& r = in.request ? *in.request : empty_request;
    Olds const olds{old ? &old->request : nullptr, filled, in.entered};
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
            // Tags the file already gives, in whatever form it wrote them,
            // stay as written.
            std::vector<std::string> held_tags;
            if (auto const* held = info.find("tags"))
                (void)opencollection::TagsCodec::yaml_value(*held, held_tags);
            if (!std::ranges::equal(held_tags, *in.tags)) {
                yaml::Sequence tags;
                for (auto const& tag : *in.tags) tags.emplace_back(tag);
                set_or_remove(info, "tags",
                              tags.empty() ? std::nullopt : std::optional<yaml::Value>(std::move(tags)));
                if (marks.empty() || marks.back() != "info") marks.emplace_back("info");
            }
        }
    }
    update_http(ensure_mapping(doc, "http"), in, r, olds, http_marks, kept);
    if (!http_marks.empty()) marks.emplace_back("http");

    if (olds.differs(r, settings_differ)) {
        if (doc.contains("settings") || r.settings != request::RequestSettings{}) {
            update_settings(ensure_mapping(doc, "settings"), r.settings,
                            old ? &old->request.settings : nullptr);
            marks.emplace_back("settings");
        }
    }
    if (olds.differs(r, runtime_differs)) {
        if (!(runtime_empty(r) && (!old || runtime_empty(old->request)))) {
            auto const old_runtime = value_before(doc, "runtime");
            write_runtime(doc, r.runtime, r.vars);
            if (kept) keep_foreign_keys(old_runtime, doc, "runtime", kept->at({"runtime"}));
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

namespace overlay = persistence::secret_overlay;

struct KnownSecrets {
    // The old request with the entered secrets where the file leaves them empty.
    std::optional<RequestState> filled;
    // The request to write with the secrets the file already holds itself,
    // as the user still has them, put back: they stay where the user put them.
    std::optional<RequestState> to_write;
};

// Whether the file's own text holds this secret: a header row of the same
// name and value anywhere (rows move when one is added), any other field at
// the same place.
bool held_by_file(std::string const& path, std::string const& value, RequestState const& entered,
                  RequestState const& own, overlay::FieldMap const& own_secrets) {
    constexpr std::string_view kHeaderPath = "headers[";
    if (path.starts_with(kHeaderPath)) {
        auto const index = std::stoul(path.substr(kHeaderPath.size()));
        if (index >= entered.headers.size()) return false;
        auto const& key = entered.headers[index].key;
        return std::ranges::any_of(own.headers,
                                   [&](auto const& h) { return h.key == key && h.value == value; });
    }
    auto it = own_secrets.find(path);
    return it != own_secrets.end() && it->second == value;
}

KnownSecrets secrets_beside(RequestState const& stored, RequestState const& entered, RequestState const& old,
                            std::string_view existing, std::string_view fallback_name) {
    KnownSecrets out;
    auto split = overlay::split_request(entered);
    if (auto merged = overlay::merge_request(old, split.secrets, split.device_paths))
        out.filled = std::move(*merged);
    // Read with nothing to inherit, so that `auth: inherit` holds no secret of its own.
    auto own = parse_request_text(existing, auth::AuthState{}, fallback_name);
    if (!own) return out;
    auto own_split = overlay::split_request(own->request);
    overlay::FieldMap kept, kept_paths;
    for (auto const& [path, value] : split.secrets)
        if (held_by_file(path, value, entered, own->request, own_split.secrets)) kept.emplace(path, value);
    for (auto const& [path, value] : split.device_paths)
        if (auto it = own_split.device_paths.find(path);
            it != own_split.device_paths.end() && it->second == value)
            kept_paths.emplace(path, value);
    if (kept.empty() && kept_paths.empty()) return out;
    if (auto merged = overlay::merge_request(stored, kept, kept_paths)) out.to_write = std::move(*merged);
    return out;
}

}  // namespace

yaml::Mapping new_request_document(RequestWrite const& in) {
    yaml::Mapping doc;
    Marks marks, http_marks;
    FileReading const nothing;
    update_document(doc, in, std::nullopt, nullptr, true, marks, http_marks, &nothing);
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
    auto const secrets =
        old && in.entered && in.request
            ? secrets_beside(*in.request, *in.entered, old->request, existing, in.fallback_name)
            : KnownSecrets{};
    RequestWrite to_write = in;
    if (secrets.to_write) to_write.request = &*secrets.to_write;
    auto plain = doc;
    auto const* filled = secrets.filled ? &*secrets.filled : nullptr;
    FileReading const reading{&plain, old ? read_request(plain, inherited) : std::nullopt, &inherited};
    bool const moved = update_document(doc, to_write, old, filled, fresh, marks, http_marks, &reading);
    if (marks.empty() && in.existing) return std::optional<std::string>{};
    if (old) {
        // The foreign keys kept must not change what the file says.
        Marks plain_marks, plain_http_marks;
        update_document(plain, to_write, old, filled, fresh, plain_marks, plain_http_marks, nullptr);
        if (!same_mapping(doc, plain) && read_request(doc, inherited) != read_request(plain, inherited))
            doc = std::move(plain);
    }

    std::string text;
    if (!platform::text::is_blank(existing)) {
        // Without an old request every key is marked; the file may say it all already.
        if (!old && reads_as(existing, doc)) return std::optional<std::string>{};
        text = TRY(merged_text(existing, doc, marks, http_marks));
        if (!parse_request_text(text, inherited, in.fallback_name))
            text = with_old_line_ends(TRY(serialise_document(doc)), existing, doc);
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
