// From the parsed documents of a collection folder to the request model: a
// request file becomes a `RequestState` (settings, rows, body, auth, runtime,
// variables, examples), folder and root documents give their runtime, and
// the request defaults along a request's path fold into the auth it
// inherits; where a file keeps its query. Pure functions; the folder reader
// and the profile loader hand the texts over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/auth/auth_state.h"
#include "domain/opencollection/collection.h"
#include "domain/opencollection/request_file.h"
#include "domain/opencollection/runtime_section.h"
#include "domain/request/request_state.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace domain::opencollection {

// One `folder.yml` or collection root text read as a folder document.
platform::Result<FolderFile> read_folder_yaml(std::string_view text);

// Nothing for a document without `http` or whose `info.type` is not "http"
// (any ASCII case), and for one whose multipart values would repeat their
// item's texts past 64 MiB in all. A request without its own auth block gets the default
// auth; only the block `inherit` takes `inherited`.
std::optional<request::RequestState> request_state_from_file(OcRequestFile file,
                                                             auth::AuthState const& inherited);
// The same with the default auth as the inherited one.
std::optional<request::RequestState> request_from_file(OcRequestFile file);

// A collection file may keep a request's query in `params`, in its url or in
// both; read for editing, the request shows it both ways (in its URL text and
// in its rows), as one typed in a tab does, without changing what it sends.
// The folder reader, the profile's collection files and the collection file
// writer read requests so; history keeps what was sent as it was written.
void show_query_both_ways(request::RequestState& r);

// Where a request file keeps its query, so that a request written back keeps
// it there: the collection file writer undoes `show_query_both_ways` for the
// file it updates.
enum class QueryPlace {
    url_and_params,  // as a new file is written
    params,          // a url without '?' and query rows in `params`
    url,             // a url with '?' and no query row in `params` that is sent
};

// Read off the `http` block of a request file as it stands.
QueryPlace query_place(platform::yaml::Mapping const& http);

struct FileQuery {
    std::string url;
    std::vector<request::KeyValue> params;
};

// The url text and query rows for the file: the query left where the file
// keeps it, when that reads back as this very url and these rows; else both
// as they are.
FileQuery query_for_file(request::RequestState const& r, QueryPlace place);

// The document's top-level runtime, else the one in its `request` block.
RequestRuntime folder_runtime(FolderFile const& folder);
RequestRuntime folder_runtime(CollectionRoot const& root);

// The auth a request inherits from the documents on its path, outermost
// first (the collection root, then each folder). Texts that do not read, or
// carry no request auth, are passed over.
auth::AuthState read_request_defaults(std::vector<std::string> const& texts);

}  // namespace domain::opencollection
