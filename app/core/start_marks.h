#pragma once

// Moments of the start that the start-time benchmark waits for. In builds made for benchmarks
// each moment is written once to standard error as "velmora-mark <moment> <ms>", the time read
// from the monotonic clock; in every other build this does nothing.
namespace StartMarks {
void mark(const char* moment);
} // namespace StartMarks
