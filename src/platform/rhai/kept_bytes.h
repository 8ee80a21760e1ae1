// Bytes the host keeps for the scripts running on this thread, outside their
// values: the console lines they wrote and the variables they set, held as
// text until the run's results are taken. They count against a run's memory
// limit beside its values (interp.h).
#pragma once

#include <cstdint>

namespace platform::rhai {

// Never given back as a whole: a run compares it with where it stood when
// the run began.
inline thread_local int64_t t_kept_bytes = 0;

// `delta` more bytes kept (less, when negative: a replaced variable).
inline void count_kept_bytes(int64_t delta) { t_kept_bytes += delta; }

}  // namespace platform::rhai
