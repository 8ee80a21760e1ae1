/*
 * Turns a list of Insomnia items into request and folder nodes with a depth-first walk over a
 * stack of open folders. Opening a folder pushes a frame with the headers and auth its contents
 * inherit; the folder becomes a node only when its last child is done, so children are finished
 * before their parent. `path` and `context.location` follow the walk, which puts notes and
 * unresolved tags under the entry being converted. Skipped and too deep items leave a note but no
 * node.
 */
#include "domain/import/insomnia/tree.h"

#include "domain/import/fields.h"
#include "domain/import/headers.h"
#include "domain/import/insomnia/auth.h"
#include "domain/import/insomnia/workspace.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import::insomnia {
namespace {

using platform::json::Value;
using Kind = InsomniaItem::Kind;

constexpr std::string_view kFolderDescription = "Folder description not imported";

// One list of items being converted; below the top, the folder they belong to.
struct TreeFrame {
    // Borrowed, as is `folder`: the item tree has to outlive the walk.
    std::vector<InsomniaItem> const* items = nullptr;
    std::size_t next = 0;
    InsomniaInherited inherited;
    Level level;
    // Null only in the bottom frame, which never reaches the code that builds a folder node.
    Value const* folder = nullptr;
    std::string name;
};

std::string trimmed_name(Value const& entry) {
    return std::string(platform::text::trim(text_field(entry, "name")));
}

// The item has no name on `path` yet, so its display name is appended here: path {"W", "F"} and
// name "Ping" give "W / F / Ping". A nameless item is shown by its url.
void note_skipped(InsomniaItem const& item, std::vector<std::string> const& path, ImportResult& result) {
    auto display = trimmed_name(*item.entry);
    if (display.empty()) display = text_field(*item.entry, "url");
    auto location = join_path(path);
    if (!location.empty()) location += " / ";
    location += display;
    std::string message = item.label == "unrecognised"
                              ? std::string("Skipped: not a request Velmor can read")
                              : "Skipped: " + std::string(item.label) + " request — Velmor sends HTTP only";
    result.notes.push_back(ImportNote{std::move(location), std::move(message), true});
}

// A folder's own authentication, which the requests below then inherit from it.
bool names_own_auth(platform::json::Value const* authentication) {
    if (!authentication || !authentication->is_object()) return false;
    std::string const field = text_field(*authentication, "type");
    auto const type = platform::text::trim(field);
    return !type.empty() && platform::ascii::lowered(type) != "inherit";
}

}  // namespace

void build_nodes(std::vector<InsomniaItem> const& items, std::vector<std::string>& path,
                 InsomniaInherited const& inherited, IdCounter& counter, Level& level, ImportResult& result,
                 InsomniaTemplateContext& context, std::size_t& description_count) {
    std::vector<TreeFrame> stack;
    stack.push_back(TreeFrame{&items, 0, inherited, {}, nullptr, {}});
    // The bottom frame's own level stays unused: top nodes and names go straight into the caller's
    // `level`.
    auto level_of = [&](std::size_t depth) -> Level& { return depth == 0 ? level : stack[depth].level; };

    while (!stack.empty()) {
        std::size_t depth = stack.size() - 1;
        TreeFrame& frame = stack.back();
        if (frame.next == frame.items->size()) {
            if (depth == 0) break;
            // Joined before the pop, while the path still ends in this folder's name.
            auto location = join_path(path);
            path.pop_back();
            std::vector<collection::EnvVar> variables;
            if (auto const* environment = frame.folder->find("environment")) {
                // The location may still be that of an entry inside the folder, so it is set back
                // before tags in the variables are recorded.
                context.location = location;
                variables = convert_variables(*environment, context);
            }
            collection::CollectionFolder node;
            // Drawn on closing, after the ids of everything inside the folder.
            node.id = counter.next("folder");
            node.name = std::move(frame.name);
            node.children = std::move(frame.level.nodes);
            node.variables = std::move(variables);
            // The requests below were already given the inherited auth from the frame; the node
            // itself carries auth only when the folder names its own.
            if (names_own_auth(frame.folder->find("authentication"))) node.auth = frame.inherited.auth;
            // `frame` is gone after this, so everything needed from it was moved into `node`
            // first.
            stack.pop_back();
            level_of(depth - 1).nodes.emplace_back(std::move(node));
            continue;
        }

        auto const& item = (*frame.items)[frame.next++];
        auto const& entry = *item.entry;
        Level& here = level_of(depth);
        if (item.kind == Kind::skipped) {
            note_skipped(item, path, result);
            continue;
        }
        // Skipped items were turned away above and claim no name, while too deep ones still do.
        auto name = unique_name(here.names, trimmed_name(entry));
        path.push_back(name);
        if (item.kind == Kind::too_deep) {
            result.add_note(join_path(path), std::string(kNestingLimitNote), true);
            path.pop_back();
            continue;
        }
        context.location = join_path(path);
        // Reached only by requests and folders that are converted, so scripts of skipped or too
        // deep items are not counted.
        if (has_scripts(entry)) ++context.script_count;

        if (item.kind == Kind::request) {
            if (!platform::text::is_blank(description_text(entry))) ++description_count;
            auto request = convert_request(entry, frame.inherited, context, path, result.notes);
            path.pop_back();
            here.nodes.push_back(
                saved_request_from_import(counter.next("request"), std::move(name), std::move(request)));
            ++result.request_count;
            continue;
        }

        InsomniaInherited below;
        // A copy, so that the parent's frame keeps its own headers for the siblings that follow.
        below.headers = frame.inherited.headers;
        if (auto const* headers = entry.find("headers"); headers && headers->is_array())
            merge_headers(below.headers, convert_rows(headers->as_array(), context));
        below.auth =
            convert_auth(entry.find("authentication"), frame.inherited.auth, context, path, result.notes);
        if (!below.auth.unsupported_scheme.empty())
            result.notes.push_back(ImportNote{join_path(path),
                                              "Folder auth scheme \"" + below.auth.unsupported_scheme +
                                                  "\" has no fields in Velmor — requests below it are sent "
                                                  "unauthenticated",
                                              false});
        if (!platform::text::is_blank(description_text(entry)))
            result.notes.push_back(ImportNote{join_path(path), std::string(kFolderDescription), false});
        // `frame` and `here` are not used past this point: the push may move them.
        stack.push_back(TreeFrame{&item.children, 0, std::move(below), {}, &entry, std::move(name)});
    }
}

}  // namespace domain::import::insomnia
