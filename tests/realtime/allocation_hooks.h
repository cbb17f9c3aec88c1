#pragma once
// Counts every heap call (operator new and delete in all their forms, and the
// C allocator: malloc, calloc, realloc, free and the aligned ones) made on a
// thread while it is marked as the audio thread. This binary replaces the
// global allocation functions (allocation_hooks.cpp); the counts are the
// program's own, whatever library made the call.

#include <cstddef>

namespace realtime {

// Marks the calling thread while the scope lives.
class AudioThreadScope {
public:
    AudioThreadScope() noexcept;
    ~AudioThreadScope();
    AudioThreadScope(const AudioThreadScope&) = delete;
    AudioThreadScope& operator=(const AudioThreadScope&) = delete;
};

std::size_t allocationsOnAudioThread() noexcept;   // new, malloc, calloc, realloc, aligned
std::size_t deallocationsOnAudioThread() noexcept; // delete, free

} // namespace realtime
