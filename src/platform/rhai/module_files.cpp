// The ".rhai" file module resolver an engine starts with.
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "platform/fs/read_file.h"
#include "platform/rhai/engine.h"

namespace platform::rhai {

namespace {

// A module file larger than this is not read.
constexpr std::uint64_t kMaxModuleBytes = 16 * 1024 * 1024;

// Texts read so far, keyed by normalized path. They are kept until the last copy of the resolver
// goes, so a file changed on disk is not read again.
struct ModuleTexts {
    std::mutex module_texts_lock;
    std::unordered_map<std::string, std::string> by_path;
};

}  // namespace

ModuleResolver file_module_resolver(std::filesystem::path base) {
    // Held by shared_ptr so that copies of the returned resolver use one cache and one lock.
    auto texts = std::make_shared<ModuleTexts>();
    return [base = std::move(base), texts](std::string_view import) -> expected<std::string, EvalError> {
        std::filesystem::path p{std::string(import)};
        // Replaces an extension rather than adding one: `a.txt` and `a` both lead to `a.rhai`.
        p.replace_extension(".rhai");
        if (p.is_relative() && !base.empty()) p = base / p;
        std::string key = p.lexically_normal().string();
        {
            std::lock_guard lock(texts->module_texts_lock);
            if (auto it = texts->by_path.find(key); it != texts->by_path.end()) return it->second;
        }
        // The lock is not held while reading, so a slow file does not stall other imports.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec))
            return platform::unexpected(make_error(ErrorKind::ModuleNotFound, std::string(import)));
        fs::ReadLimits limits;
        limits.max_bytes = kMaxModuleBytes;
        auto text = fs::read_file(p, limits);
        if (!text)
            return platform::unexpected(make_error(
                ErrorKind::System, "Cannot open script file '" + key + "': " + text.error().message));
        std::lock_guard lock(texts->module_texts_lock);
        // Two threads may read the same file at once; emplace keeps the first text and both return
        // it.
        return texts->by_path.emplace(key, std::move(*text)).first->second;
    };
}

}  // namespace platform::rhai
