#pragma once
// A streaming writer of 32-bit float WAV files: the header first (the length
// is known in advance), then interleaved frames. Two channels use the plain
// IEEE-float format; more use the extensible format, as readers expect.

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Opens the file and writes the header for `frames` frames. False on failure.
    bool open(const std::string& path, int channels, int rate, uint64_t frames);
    // Appends interleaved frames. False on a write error.
    bool write(const float* interleaved, size_t frames);
    // Flushes and closes; false when anything failed or fewer frames were written than announced.
    bool close();

  private:
    std::FILE* file = nullptr;
    int channels = 0;
    uint64_t framesAnnounced = 0;
    uint64_t framesWritten = 0;
    bool ok = true;
};
