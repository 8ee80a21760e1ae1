// Time to read a generated collection folder of 10,000 request files in 200
// folders (with folder documents and environments), as a linked folder is
// read at start-up. Prints the best and median of several reads.
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "domain/opencollection/read_collection.h"

namespace fs = std::filesystem;

namespace {

// Writes a collection tree to the temp directory, reads it seven times in one process, removes it
// and prints the times. Only read_collection is timed, not the generating or the clean-up. The
// files were written just before, so the reads are likely to be served from the system's file
// cache and say little about a cold disk.
constexpr int kFolders = 200;
// Times kFolders this gives the 10,000 requests: 200 * 50.
constexpr int kRequestsPerFolder = 50;
// An odd count has a true middle: of 7 sorted times the median is index 3.
constexpr int kRuns = 7;

// Binary mode keeps line ends as given. The stream creates the file but not its folder, which must
// exist, and closes on return, before any read starts.
void write(fs::path const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A request file of the shape users keep: params, headers, a body, auth,
// a script and an assertion.
std::string request_text(int folder, int n) {
    // The text is a format string, so doubled braces come out single: four around baseUrl leave
    // the two of a variable, two around id leave the one of a path parameter. The seq runs against
    // the file numbers, 50 for request 0 down to 1 for request 49, so sequence order differs from
    // creation order.
    return fmt::format(R"(info:
  name: Request {1} of folder {0}
  type: http
  seq: {2}
http:
  method: POST
  url: "{{{{baseUrl}}}}/api/v1/folder-{0}/items/{{id}}?verbose=true"
  params:
    - name: id
      value: "{1}"
      type: path
    - name: verbose
      value: "true"
      type: query
  headers:
    - name: Accept
      value: application/json
    - name: X-Request-Id
      value: req-{0}-{1}
      description: traced
  body:
    type: json
    data: |-
      {{"folder": {0}, "item": {1}, "tags": ["a", "b", "c"]}}
  auth: inherit
settings:
  timeout: 30000
  followRedirects: true
runtime:
  scripts:
    - type: after-response
      code: |-
        test("ok", res.status == 200);
        set_var("last", res.body.id);
  assertions:
    - expression: res.status
      operator: eq
      value: "200"
)",
                       folder, n, kRequestsPerFolder - n);
}

// The process id in the name keeps runs at the same time apart; a folder left under the same id is
// removed first, so stale files cannot change the count.
fs::path generate() {
    auto root = fs::temp_directory_path() / fmt::format("velmor-bench-collection-{}", ::getpid());
    fs::remove_all(root);
    fs::create_directories(root / "environments");
    // Not a format string, so the braces around token are written as they stand.
    write(root / "opencollection.yml",
          "info:\n  name: Bench\nrequest:\n  auth:\n    type: bearer\n    token: \"{{token}}\"\n"
          "variables:\n  - name: baseUrl\n    value: https://api.example.test\n");
    write(root / "environments/dev.yml", "name: dev\nvariables:\n  - name: token\n    value: abc\n");
    for (int f = 0; f < kFolders; ++f) {
        // Nested two deep, as folders of folders are common.
        auto folder = root / fmt::format("group-{}", f / 20) / fmt::format("folder-{}", f);
        // Creates the group folder as well. Folders 0 to 19 fall in group-0 and 180 to 199 in
        // group-9; the groups get no folder.yml.
        fs::create_directories(folder);
        write(folder / "folder.yml", fmt::format("info:\n  name: Folder {}\n  type: folder\n"
                                                 "variables:\n  - name: folderVar\n    value: v{}\n",
                                                 f, f));
        for (int n = 0; n < kRequestsPerFolder; ++n)
            write(folder / fmt::format("request-{}.yml", n), request_text(f, n));
    }
    return root;
}

}  // namespace

int main() {
    auto root = generate();
    std::vector<double> times;
    std::size_t count = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        auto result = domain::opencollection::read_collection(root);
        // Taken while the result is still alive, so freeing the collection is not counted.
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!result) {
            std::fprintf(stderr, "read failed: %s\n", result.error().message.c_str());
            fs::remove_all(root);
            return 1;
        }
        count = result->request_count;
        times.push_back(ms);
    }
    fs::remove_all(root);
    std::ranges::sort(times);
    fmt::print("collection_read: {} requests in {} folders, best {:.1f} ms, median {:.1f} ms ({} runs)\n",
               count, kFolders, times.front(), times[times.size() / 2], kRuns);
    return 0;
}
