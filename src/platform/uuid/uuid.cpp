#include "platform/uuid/uuid.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/encoding/hex.h"
#include "platform/random/random.h"

namespace platform::uuid {
namespace {

constexpr std::uint16_t kCounterMax = 0x0fff;

void set_version_and_variant(Uuid& id, int version) {
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0f) | (version << 4));
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3f) | 0x80);  // variant 10xx
}

bool is_dash_position(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

std::mutex v7_mutex;  // guards v7_sequence
V7Sequence v7_sequence;

}  // namespace

Result<Uuid> uuid_v4() {
    Uuid id;
    TRY(random::fill_random(id.bytes));
    set_version_and_variant(id, 4);
    return id;
}

Uuid next_v7(V7Sequence& seq, std::uint64_t now_ms, std::array<std::uint8_t, 10> const& noise) {
    if (!seq.started || now_ms > seq.last_ms) {
        seq.started = true;
        seq.last_ms = now_ms;
        // A random start keeps the counter from telling how many ids came
        // before; the top bit stays clear so a busy millisecond still has at
        // least 2048 steps left.
        seq.counter = static_cast<std::uint16_t>((noise[0] << 8 | noise[1]) & 0x07ff);
    } else if (seq.counter < kCounterMax) {
        // Same millisecond, or the clock stepped back: keep the last timestamp
        // and count on, so order follows creation.
        ++seq.counter;
    } else {
        // Counter spent: borrow the next millisecond (RFC 9562 section 6.2).
        ++seq.last_ms;
        seq.counter = 0;
    }
    Uuid id;
    std::uint64_t ms = seq.last_ms & 0xffffffffffffULL;
    for (int i = 0; i < 6; ++i) id.bytes[i] = static_cast<std::uint8_t>(ms >> (40 - 8 * i));
    id.bytes[6] = static_cast<std::uint8_t>(seq.counter >> 8);
    id.bytes[7] = static_cast<std::uint8_t>(seq.counter & 0xff);
    for (int i = 0; i < 8; ++i) id.bytes[8 + i] = noise[2 + i];
    set_version_and_variant(id, 7);
    return id;
}

Result<Uuid> uuid_v7() {
    std::array<std::uint8_t, 10> noise{};
    TRY(random::fill_random(noise));
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    std::lock_guard lock(v7_mutex);
    return next_v7(v7_sequence, ms < 0 ? 0 : static_cast<std::uint64_t>(ms), noise);
}

std::string to_string(Uuid const& id) {
    std::string hex =
        encoding::hex_encode(std::string_view(reinterpret_cast<char const*>(id.bytes.data()), 16));
    for (std::size_t at : {8, 13, 18, 23}) hex.insert(at, 1, '-');
    return hex;
}

Result<Uuid> parse_uuid(std::string_view text) {
    if (text.size() != 36) return fail(std::string(kUuidBadText));
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_dash_position(i) != (text[i] == '-')) return fail(std::string(kUuidBadText));
        if (!is_dash_position(i)) digits.push_back(text[i]);
    }
    auto bytes = encoding::hex_decode(digits);
    if (!bytes) return fail(std::string(kUuidBadText));
    Uuid id;
    std::copy(bytes->begin(), bytes->end(), id.bytes.begin());
    return id;
}

}  // namespace platform::uuid
