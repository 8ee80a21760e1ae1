// Member chains: the flat form of an access path (`bru.getVar("a").length`,
// `expect(x).to.equal(1)`), the rendering of a chain's tail, and the
// lowering of chains rooted at the Bruno objects `bru`, `req` and `res`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/translate/context.h"

namespace domain::script::translate {

// A property (a computed member is "[" + the lowered index + "]") or a call
// with its lowered argument texts.
struct ChainLink {
    bool call = false;
    std::string name;
    std::vector<std::string> args;

    bool is_property(std::string_view n) const { return !call && name == n; }
};

struct MemberChain {
    std::vector<ChainLink> links;
    // A call in the chain had a spread argument, which the links leave out.
    bool dropped_spread = false;
};

// With `regex_arguments`, argument texts keep regular-expression literals
// as the marked pattern forms.
MemberChain flatten_member_chain(LowerContext& ctx, js::Node const& node, bool regex_arguments = false);

std::string append_member_chain(std::string base, std::span<ChainLink const> links);

std::optional<std::string> lower_bru_chain(std::span<ChainLink const> links, bool bruno);

std::optional<std::string> lower_req_res_chain(std::string_view root, std::span<ChainLink const> links);

// Whether `text` is only the accessor prefix of the first n - 1 links
// followed by the plain call of link n - 1.
bool accessor_call_matches(std::span<ChainLink const> links, std::size_t n, std::string_view text,
                           bool bruno);

std::string join_args(std::span<std::string const> args);

}  // namespace domain::script::translate
