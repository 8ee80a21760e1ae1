/*
 * Builds a minidump of another process in memory and writes it to a descriptor. write_minidump
 * reads the memory map, attaches to the threads, copies registers and stacks while they stand
 * still, and detaches before it lays out any bytes. The parsed mappings bound the stack reads,
 * decide which stack words survive masking, and yield the module list. The dump grows in one Out
 * buffer whose current size is the next file offset, so data that others point at goes in first
 * and directory entries are patched afterwards. The descriptor is touched only by the last loop,
 * so an earlier failure writes nothing to it.
 */
#include "app/crash_capture/minidump.h"

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <map>
#include <thread>

#include <fmt/format.h>

namespace app::crash_capture {

namespace {

constexpr std::uint32_t kThreadListStream = 3;
constexpr std::uint32_t kModuleListStream = 4;
constexpr std::uint32_t kExceptionStream = 6;
constexpr std::uint32_t kSystemInfoStream = 7;
constexpr std::uint32_t kContextSize = 1232;
// No floating-point bit is set, which matches write_context leaving mx_csr and everything after
// rip at zero.
constexpr std::uint32_t kContextAmd64Flags = 0x00100000u | 0x1u | 0x2u | 0x4u;  // control, integer, segments
// Bytes of stack kept below and above the stack pointer.
constexpr std::uint64_t kRedZone = 128;
// The cap counts the red zone too: with an aligned stack pointer, 128 bytes lie below it and at
// most 65408 from it upwards.
constexpr std::uint64_t kStackBytes = 64 * 1024;
// Small integers (counts, flags, file descriptors, negative error codes) stay.
constexpr std::int64_t kSmallMin = -4096;
// Both limits are inclusive: 65535 and -4096 stay, while 65536 and -4097 stay only if they fall
// inside a mapping.
constexpr std::int64_t kSmallMax = 65535;

std::string os_error(int e) { return fmt::format("{} (os error {})", std::strerror(e), e); }

// One register set for both sources, ptrace and the signal context. Fields that neither source
// fills stay zero.
struct Regs {
    std::uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0, rbp = 0, rsp = 0;
    std::uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    std::uint64_t rip = 0, eflags = 0, cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
};

Regs from_ptrace(user_regs_struct const& u) {
    Regs r;
    r.rax = u.rax, r.rbx = u.rbx, r.rcx = u.rcx, r.rdx = u.rdx, r.rsi = u.rsi, r.rdi = u.rdi;
    r.rbp = u.rbp, r.rsp = u.rsp, r.r8 = u.r8, r.r9 = u.r9, r.r10 = u.r10, r.r11 = u.r11;
    r.r12 = u.r12, r.r13 = u.r13, r.r14 = u.r14, r.r15 = u.r15, r.rip = u.rip, r.eflags = u.eflags;
    r.cs = u.cs, r.ss = u.ss, r.ds = u.ds, r.es = u.es, r.fs = u.fs, r.gs = u.gs;
    return r;
}

// The signal handler's gregs, in the kernel's order R8..CR2.
Regs from_gregs(std::uint64_t const* g, Regs segments) {
    // Starts from the ptrace values because ss, ds and es are not assigned below and must come
    // from there.
    Regs r = segments;
    r.r8 = g[0], r.r9 = g[1], r.r10 = g[2], r.r11 = g[3], r.r12 = g[4], r.r13 = g[5], r.r14 = g[6];
    r.r15 = g[7], r.rdi = g[8], r.rsi = g[9], r.rbp = g[10], r.rbx = g[11], r.rdx = g[12];
    r.rax = g[13], r.rcx = g[14], r.rsp = g[15], r.rip = g[16], r.eflags = g[17];
    // Slot 18 packs 16-bit selectors: 0x002b000000000033 gives cs 0x33 and gs and fs 0; the top 16
    // bits are not used here.
    r.cs = g[18] & 0xffff, r.gs = (g[18] >> 16) & 0xffff, r.fs = (g[18] >> 32) & 0xffff;
    return r;
}

// Append-only buffer in host byte order, which is little-endian on AMD64 as the format needs.
// Offsets are 32 bits wide, so the content has to stay below 4 GiB.
class Out {
public:
    std::uint32_t rva() const { return static_cast<std::uint32_t>(bytes_.size()); }
    void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v) { raw(&v, 2); }
    void u32(std::uint32_t v) { raw(&v, 4); }
    void u64(std::uint64_t v) { raw(&v, 8); }
    void raw(void const* p, std::size_t n) { bytes_.append(static_cast<char const*>(p), n); }
    void zeros(std::size_t n) { bytes_.append(n, '\0'); }
    void align(std::size_t to) {
        while (bytes_.size() % to) bytes_.push_back('\0');
    }
    // Overwrites in place, so the four bytes must already have been reserved with zeros or u32.
    void patch32(std::uint32_t at, std::uint32_t v) { std::memcpy(bytes_.data() + at, &v, 4); }
    std::string const& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

void write_context(Out& o, Regs const& r) {
    auto const start = o.rva();
    o.zeros(48);  // home addresses
    o.u32(kContextAmd64Flags);
    o.u32(0);  // mx_csr
    for (auto seg : {r.cs, r.ds, r.es, r.fs, r.gs, r.ss}) o.u16(static_cast<std::uint16_t>(seg));
    o.u32(static_cast<std::uint32_t>(r.eflags));
    o.zeros(48);  // debug registers
    // This is the record's own register order (rcx, rdx, rbx, rsp and so on), not the order of
    // Regs; readers find values by position alone.
    for (auto v : {r.rax, r.rcx, r.rdx, r.rbx, r.rsp, r.rbp, r.rsi, r.rdi, r.r8, r.r9, r.r10, r.r11, r.r12,
                   r.r13, r.r14, r.r15, r.rip})
        o.u64(v);
    // The fields above take 256 bytes, so 976 zero bytes follow in place of the floating-point and
    // vector state, which is not captured.
    o.zeros(kContextSize - (o.rva() - start));
}

// MINIDUMP_STRING: byte length, UTF-16LE text, a terminating NUL.
std::uint32_t write_string(Out& o, std::string_view utf8) {
    std::u16string text;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = 0xFFFD;
        // The lead byte's high bits give the sequence length; a stray continuation byte such as
        // 0x80 counts as length 1 and becomes U+FFFD.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (len == 1) {
            cp = c < 0x80 ? c : 0xFFFD;
        } else if (i + len <= utf8.size()) {
            // The mask keeps the lead byte's payload bits. For 0xC3 0xA9 it is 0x1F, leaving 3;
            // then 3 << 6 | 0x29 gives 0xE9.
            cp = c & (0x7F >> len);
            for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        // For a sequence cut off by the end of the text, cp is still U+FFFD and this step moves
        // past the end, which closes the loop.
        i += static_cast<std::size_t>(len);
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(cp));
        }
    }
    o.align(4);
    auto const at = o.rva();
    // The length is in bytes and leaves out the terminating NUL: "/a" is stored as 4.
    o.u32(static_cast<std::uint32_t>(text.size() * 2));
    for (char16_t ch : text) o.u16(static_cast<std::uint16_t>(ch));
    o.u16(0);
    return at;
}

platform::Result<std::string> read_file(std::string const& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return platform::fail(os_error(errno));
    std::string out;
    char buf[16384];
    // Reads to the end instead of asking for the size first, since files under /proc report a size
    // of zero.
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

std::vector<pid_t> list_threads(pid_t pid) {
    std::vector<pid_t> tids;
    auto const dir = fmt::format("/proc/{}/task", pid);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return tids;
    while (dirent* e = ::readdir(d)) {
        pid_t tid = 0;
        auto const name = std::string_view(e->d_name);
        // Entries that do not start with a number, "." and ".." among them, fail to parse and drop
        // out.
        if (std::from_chars(name.data(), name.data() + name.size(), tid).ec == std::errc{} && tid > 0)
            tids.push_back(tid);
    }
    ::closedir(d);
    std::sort(tids.begin(), tids.end());
    return tids;
}

// Stops every thread; on failure the ones already stopped are let go.
platform::Result<std::vector<pid_t>> stop_threads(pid_t pid) {
    std::vector<pid_t> stopped;
    for (pid_t tid : list_threads(pid)) {
        if (::ptrace(PTRACE_ATTACH, tid, nullptr, nullptr) != 0) {
            // Saved at once, because the detach calls below may overwrite errno before the message
            // is made.
            int const e = errno;
            if (e == ESRCH) continue;  // the thread ended meanwhile
            for (pid_t t : stopped) ::ptrace(PTRACE_DETACH, t, nullptr, nullptr);
            return platform::fail("ptrace refused: " + os_error(e));
        }
        int status = 0;
        // PTRACE_ATTACH only requests the stop; registers can be read once waitpid has seen it.
        // __WALL is needed because threads made with clone are not reported by a plain wait.
        while (::waitpid(tid, &status, __WALL) < 0 && errno == EINTR) {}
        stopped.push_back(tid);
    }
    if (stopped.empty()) return platform::fail("the crashed process has no threads left");
    // The threads returned are still attached and stopped; the caller has to detach each of them.
    return stopped;
}

// Ranges are half open, so an address equal to m.end does not belong to m. The pointer is valid
// only as long as maps is left unchanged.
Mapping const* mapping_of(std::vector<Mapping> const& maps, std::uint64_t address) {
    for (auto const& m : maps)
        if (address >= m.start && address < m.end) return &m;
    return nullptr;
}

struct Stack {
    std::uint64_t start = 0;
    std::string bytes;
};

Stack read_stack(pid_t pid, std::uint64_t sp, std::vector<Mapping> const& maps) {
    Stack s;
    auto const* m = mapping_of(maps, sp);
    if (!m) return s;
    // Rounded down to 8 because masking works on whole words: sp 0x7ffc00001234 gives
    // 0x7ffc000011b0. The max keeps the start inside the mapping when sp is close to its lower
    // end.
    std::uint64_t const from = std::max(m->start, (sp - kRedZone) & ~std::uint64_t{7});
    std::uint64_t const to = std::min(m->end, from + kStackBytes);
    std::string raw(to - from, '\0');
    iovec local{raw.data(), raw.size()};
    iovec remote{reinterpret_cast<void*>(from), raw.size()};
    ssize_t const n = ::process_vm_readv(pid, &local, 1, &remote, 1, 0);
    // An unreadable stack gives an empty one and not an error, so the dump still lists the thread.
    if (n <= 0) return s;
    // The read may come up short. A partial word at the end could not be judged by
    // mask_stack_word, so it is cut off: 4099 bytes become 4096.
    raw.resize(static_cast<std::size_t>(n) & ~std::size_t{7});
    for (std::size_t i = 0; i < raw.size(); i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, raw.data() + i, 8);
        w = mask_stack_word(w, maps);
        std::memcpy(raw.data() + i, &w, 8);
    }
    s.start = from;
    s.bytes = std::move(raw);
    return s;
}

struct Module {
    std::uint64_t base = 0;
    std::uint64_t size = 0;
    std::string path;
};

// Folds the mappings of one file into one module, in the order their first accepted mapping
// appears.
std::vector<Module> modules_of(std::vector<Mapping> const& maps) {
    std::vector<Module> mods;
    std::map<std::string, std::size_t> index;
    for (auto const& m : maps) {
        if (m.path.empty() || m.path[0] != '/') continue;
        auto it = index.find(m.path);
        if (it == index.end()) {
            // A module begins at the mapping of file offset 0, where the ELF header lies; mappings
            // of the file met before that one are left out.
            if (m.offset != 0) continue;
            char magic[4] = {};
            int fd = ::open(m.path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            // Checks the file itself, so that mapped data files such as fonts or caches do not
            // turn into modules.
            bool const elf = ::pread(fd, magic, 4, 0) == 4 && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
            ::close(fd);
            if (!elf) continue;
            index.emplace(m.path, mods.size());
            mods.push_back({m.start, m.end - m.start, m.path});
        } else {
            auto& mod = mods[it->second];
            // The size spans gaps too: base 0x1000 with a later mapping 0x3000-0x5000 gives
            // 0x4000.
            if (m.end > mod.base) mod.size = std::max(mod.size, m.end - mod.base);
        }
    }
    return mods;
}

void write_system_info(Out& o) {
    utsname u{};
    ::uname(&u);
    unsigned major = 0, minor = 0, build = 0;
    // A release such as "6.8.0-45-generic" gives 6, 8 and 0; parts that do not parse stay 0.
    std::sscanf(u.release, "%u.%u.%u", &major, &minor, &build);
    auto const cpus = std::thread::hardware_concurrency();
    o.u16(9);  // AMD64
    o.u16(6);
    o.u16(0);
    // The field is one byte, so the count is capped; a plain cast would turn 300 into 44.
    o.u8(static_cast<std::uint8_t>(std::min(cpus, 255u)));
    o.u8(0);
    o.u32(major);
    o.u32(minor);
    o.u32(build);
    o.u32(0x8201);  // Linux
    auto const csd_at = o.rva();
    o.u32(0);
    o.u16(0);
    o.u16(0);
    o.zeros(24);  // CPU information
    // The text goes behind the 56-byte fixed record, so its offset is known only now and is
    // patched into the slot kept at csd_at.
    auto const text = write_string(o, fmt::format("{} {} {} {}", u.sysname, u.release, u.version, u.machine));
    o.patch32(csd_at, text);
}

}  // namespace

// Takes the text of /proc/<pid>/maps. A line "7f00-8f00 r-xp 00001000 08:01 42   /usr/lib/x.so"
// gives start 0x7f00, end 0x8f00, perms "r-xp", offset 0x1000 and the path. Lines without a
// readable range are skipped; anonymous mappings are kept with an empty path, since masking and
// stack reads need them.
std::vector<Mapping> parse_maps(std::string_view text) {
    std::vector<Mapping> maps;
    while (!text.empty()) {
        auto const nl = text.find('\n');
        auto line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        Mapping m;
        auto const* p = line.data();
        auto const* end = line.data() + line.size();
        auto r = std::from_chars(p, end, m.start, 16);
        if (r.ec != std::errc{} || r.ptr == end || *r.ptr != '-') continue;
        r = std::from_chars(r.ptr + 1, end, m.end, 16);
        if (r.ec != std::errc{} || r.ptr == end) continue;
        std::string_view rest(r.ptr + 1, static_cast<std::size_t>(end - r.ptr - 1));
        m.perms = std::string(rest.substr(0, rest.find(' ')));
        rest.remove_prefix(std::min(rest.size(), m.perms.size() + 1));
        auto const off_end = rest.find(' ');
        std::from_chars(rest.data(), rest.data() + std::min(rest.size(), off_end), m.offset, 16);
        // dev and inode, then the path after the padding.
        for (int field = 0; field < 3 && !rest.empty(); ++field) {
            auto const sp = rest.find(' ');
            rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
        }
        // Only the leading padding is skipped, so a path that contains spaces stays whole.
        auto const path_at = rest.find_first_not_of(' ');
        if (path_at != std::string_view::npos) m.path = std::string(rest.substr(path_at));
        maps.push_back(std::move(m));
    }
    return maps;
}

std::uint64_t mask_stack_word(std::uint64_t word, std::vector<Mapping> const& maps) {
    // The signed view lets negative error codes through: 0xffffffffffffffea is -22 and stays. The
    // text "password" reads as 0x64726f7773736170, which is neither small nor a mapped user
    // address, and is masked.
    auto const s = static_cast<std::int64_t>(word);
    if (s >= kSmallMin && s <= kSmallMax) return word;
    if (mapping_of(maps, word)) return word;
    return kMaskedWord;
}

std::vector<std::uint8_t> elf_build_id(std::string const& path) {
    std::vector<std::uint8_t> id;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return id;
    Elf64_Ehdr eh{};
    if (::pread(fd, &eh, sizeof eh, 0) == static_cast<ssize_t>(sizeof eh) &&
        std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 && eh.e_ident[EI_CLASS] == ELFCLASS64 &&
        eh.e_phentsize == sizeof(Elf64_Phdr) && eh.e_phnum < 256) {
        for (unsigned i = 0; i < eh.e_phnum && id.empty(); ++i) {
            Elf64_Phdr ph{};
            if (::pread(fd, &ph, sizeof ph, static_cast<off_t>(eh.e_phoff + i * sizeof ph)) != sizeof ph)
                break;
            // The size comes from the file, so the limit also bounds the allocation below.
            if (ph.p_type != PT_NOTE || ph.p_filesz > 65536) continue;
            std::string notes(ph.p_filesz, '\0');
            if (::pread(fd, notes.data(), notes.size(), static_cast<off_t>(ph.p_offset)) !=
                static_cast<ssize_t>(notes.size()))
                continue;
            std::size_t at = 0;
            while (at + sizeof(Elf64_Nhdr) <= notes.size()) {
                Elf64_Nhdr nh{};
                std::memcpy(&nh, notes.data() + at, sizeof nh);
                std::size_t const name_at = at + sizeof nh;
                // Name and descriptor are each padded to 4 bytes: a note at 0 with a 4-byte name
                // and a 20-byte id has its id at 16 and the next note at 36.
                std::size_t const desc_at = name_at + ((nh.n_namesz + 3) & ~3u);
                std::size_t const next = desc_at + ((nh.n_descsz + 3) & ~3u);
                // Both tests are needed: rounding happens in 32 bits, so a descriptor size of
                // 0xffffffff rounds to 0 and passes the first, and only the second stops it.
                if (next > notes.size() || desc_at + nh.n_descsz > notes.size()) break;
                // The name length of 4 counts the NUL, which memcmp compares as well.
                if (nh.n_type == NT_GNU_BUILD_ID && nh.n_namesz == 4 &&
                    std::memcmp(notes.data() + name_at, "GNU", 4) == 0) {
                    auto const* d = reinterpret_cast<std::uint8_t const*>(notes.data() + desc_at);
                    id.assign(d, d + nh.n_descsz);
                    break;
                }
                at = next;
            }
        }
    }
    ::close(fd);
    return id;
}

platform::Result<void> write_minidump(int fd, pid_t pid, DumpRequest const& request) {
    auto const maps_text = TRY(read_file(fmt::format("/proc/{}/maps", pid)));
    auto const maps = parse_maps(maps_text);
    // From here to the detach loop nothing returns early; a return in between would skip the
    // detach for threads already stopped.
    auto const tids = TRY(stop_threads(pid));

    struct ThreadState {
        pid_t tid;
        Regs regs;
        Stack stack;
    };
    std::vector<ThreadState> threads;
    for (pid_t tid : tids) {
        user_regs_struct u{};
        Regs regs;
        // If this fails the registers stay zero, and a zero rsp normally lies in no mapping, so
        // the stack comes out empty.
        if (::ptrace(PTRACE_GETREGS, tid, nullptr, &u) == 0) regs = from_ptrace(u);
        // The crashing thread is by now waiting inside its handler, so ptrace shows the handler's
        // registers. The request's context holds the interrupted state, and its rsp makes
        // read_stack copy the stack that matters.
        if (static_cast<std::uint32_t>(tid) == request.tid && request.has_context)
            regs = from_gregs(request.gregs, regs);
        threads.push_back({tid, regs, read_stack(pid, regs.rsp, maps)});
    }
    for (pid_t tid : tids) ::ptrace(PTRACE_DETACH, tid, nullptr, nullptr);

    Out o;
    // Must equal the number of stream() calls below, since the directory is reserved before any
    // stream is written.
    constexpr std::uint32_t kStreams = 5;
    o.u32(kMinidumpSignature);
    o.u32(0xa793);
    o.u32(kStreams);
    o.u32(32);  // directory right after the header
    o.u32(0);
    o.u32(static_cast<std::uint32_t>(std::time(nullptr)));
    o.u64(0);
    auto const dir_at = o.rva();
    o.zeros(kStreams * 12);
    std::uint32_t stream_index = 0;
    // The size is whatever was appended since `at`, so call this right after a stream's last byte.
    // Entries are 12 bytes after the 32-byte header: the third one lies at offset 56.
    auto stream = [&](std::uint32_t type, std::uint32_t at) {
        auto const entry = dir_at + stream_index++ * 12;
        o.patch32(entry, type);
        o.patch32(entry + 4, o.rva() - at);
        o.patch32(entry + 8, at);
    };

    // Contexts and stacks first, so the thread list can point at them.
    std::vector<std::uint32_t> ctx_at, stack_at;
    std::uint32_t crash_ctx = 0;
    for (auto const& t : threads) {
        o.align(16);
        ctx_at.push_back(o.rva());
        write_context(o, t.regs);
        if (static_cast<std::uint32_t>(t.tid) == request.tid) crash_ctx = ctx_at.back();
        o.align(16);
        stack_at.push_back(o.rva());
        o.raw(t.stack.bytes.data(), t.stack.bytes.size());
    }
    // Zero is free to mean "not found" because the header occupies that offset. If the crashing
    // thread was not among those stopped, the exception points at the first thread's context.
    if (crash_ctx == 0 && !ctx_at.empty()) crash_ctx = ctx_at.front();

    o.align(8);
    auto at = o.rva();
    o.u32(static_cast<std::uint32_t>(threads.size()));
    for (std::size_t i = 0; i < threads.size(); ++i) {
        o.u32(static_cast<std::uint32_t>(threads[i].tid));
        o.u32(0);  // suspend count
        o.u32(0);  // priority class
        o.u32(0);  // priority
        o.u64(0);  // thread environment block
        o.u64(threads[i].stack.start);
        o.u32(static_cast<std::uint32_t>(threads[i].stack.bytes.size()));
        o.u32(stack_at[i]);
        o.u32(kContextSize);
        o.u32(ctx_at[i]);
    }
    stream(kThreadListStream, at);

    // Module names and build-id records, then the list that points at them.
    auto const mods = modules_of(maps);
    std::vector<std::uint32_t> name_at, cv_at, cv_size;
    for (auto const& m : mods) {
        name_at.push_back(write_string(o, m.path));
        auto const id = elf_build_id(m.path);
        o.align(4);
        cv_at.push_back(o.rva());
        o.u32(kBuildIdCvSignature);
        o.raw(id.data(), id.size());
        // Covers the signature and the id: a 20-byte id gives 24, a file without one gives 4.
        cv_size.push_back(o.rva() - cv_at.back());
    }
    o.align(8);
    at = o.rva();
    o.u32(static_cast<std::uint32_t>(mods.size()));
    for (std::size_t i = 0; i < mods.size(); ++i) {
        o.u64(mods[i].base);
        o.u32(static_cast<std::uint32_t>(mods[i].size));
        o.u32(0);  // checksum
        o.u32(0);  // time stamp
        o.u32(name_at[i]);
        o.zeros(52);  // version information
        o.u32(cv_size[i]);
        o.u32(cv_at[i]);
        o.zeros(8);   // misc record
        o.zeros(16);  // reserved
    }
    stream(kModuleListStream, at);

    o.align(8);
    at = o.rva();
    o.u32(request.tid);
    o.u32(0);
    o.u32(static_cast<std::uint32_t>(request.signo));
    o.u32(static_cast<std::uint32_t>(request.code));
    o.u64(0);  // nested record
    o.u64(request.fault_address);
    o.u32(0);  // parameters
    o.u32(0);
    // The record has fixed room for 15 parameters, which must be there even though the count is
    // zero.
    o.zeros(15 * 8);
    o.u32(kContextSize);
    o.u32(crash_ctx);
    stream(kExceptionStream, at);

    o.align(8);
    at = o.rva();
    write_system_info(o);
    // The stream is the fixed part only; its text sits inside the range.
    stream(kSystemInfoStream, at);

    at = o.rva();
    o.raw(maps_text.data(), maps_text.size());
    stream(kLinuxMapsStream, at);

    auto const& bytes = o.bytes();
    std::size_t done = 0;
    // A write may take only part of the buffer; the loop goes on from where it stopped.
    while (done < bytes.size()) {
        ssize_t const w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return platform::fail("could not write the dump: " + os_error(errno));
        done += static_cast<std::size_t>(w);
    }
    return {};
}

}  // namespace app::crash_capture
