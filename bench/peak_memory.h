// The process's resident memory, now and at its peak since the last reset,
// for the bench programs that print what a phase needed.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace bench_memory {

// A line of /proc/self/status, in MB.
inline double status_mb(char const* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + std::strlen(key), nullptr) / 1024.0;
    return 0;
}
inline double rss_mb() { return status_mb("VmRSS:"); }
inline double peak_mb() { return status_mb("VmHWM:"); }
// The peak starts again from what the process holds now.
inline void reset_peak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

}  // namespace bench_memory
