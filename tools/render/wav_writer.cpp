/*
 * Builds a 32-bit float WAV header in memory, opens the file and writes that header, then appends
 * interleaved frames and checks the total on closing. open must come first, because the header
 * already holds the announced frame count and sizes. The ok flag is shared by all three methods:
 * once any write fails, later writes are refused and close reports the failure.
 */
#include "wav_writer.h"

#include <cstring>
#include <vector>

namespace {

void put16(std::vector<uint8_t>& b, uint32_t v)
{
    // Low byte first, as RIFF fields are little-endian.
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

void tag(std::vector<uint8_t>& b, const char* fourcc)
{
    b.insert(b.end(), fourcc, fourcc + 4);
}

} // namespace

WavWriter::~WavWriter()
{
    if (file != nullptr)
        std::fclose(file);
}

bool WavWriter::open(const std::string& path, int numChannels, int rate, uint64_t frames)
{
    channels = numChannels;
    framesAnnounced = frames;
    framesWritten = 0;
    const uint64_t dataBytes = frames * static_cast<uint64_t>(channels) * 4u;
    // The 0xFFFF0000 limit leaves room for the header (at most 72 bytes), so the RIFF size
    // computed below still fits in 32 bits.
    if (channels < 1 || rate < 1 || dataBytes > 0xFFFF0000ull)
        return false; // a RIFF file holds at most 4 GB

    const bool extensible = channels > 2;
    std::vector<uint8_t> h;
    tag(h, "RIFF");
    const uint32_t fmtSize = extensible ? 40 : 18;
    // The RIFF size counts everything after its own 8 bytes; for 2 channels and 100 frames: 4 + 26
    // + 12 + 808 = 850.
    put32(h, static_cast<uint32_t>(4 + (8 + fmtSize) + (8 + 4) + (8 + dataBytes)));
    tag(h, "WAVE");
    tag(h, "fmt ");
    put32(h, fmtSize);
    put16(h, extensible ? 0xFFFE : 3); // WAVE_FORMAT_EXTENSIBLE or WAVE_FORMAT_IEEE_FLOAT
    put16(h, static_cast<uint32_t>(channels));
    put32(h, static_cast<uint32_t>(rate));
    // Bytes per second, e.g. 48000 × 2 × 4 = 384000.
    put32(h, static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * 4u);
    put16(h, static_cast<uint32_t>(channels) * 4u);
    put16(h, 32);
    if (extensible) {
        // 22 extension bytes follow: valid bits (2), channel mask (4) and subformat (16).
        put16(h, 22);
        put16(h, 32);  // valid bits
        put32(h, 0x3); // front left and right; the probe channels have no speaker position
        // KSDATAFORMAT_SUBTYPE_IEEE_FLOAT
        const uint8_t guid[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                  0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
        h.insert(h.end(), guid, guid + 16);
    } else {
        // An empty extension keeps the plain fmt chunk at 18 bytes.
        put16(h, 0);
    }
    tag(h, "fact");
    put32(h, 4);
    put32(h, static_cast<uint32_t>(frames));
    tag(h, "data");
    put32(h, static_cast<uint32_t>(dataBytes));

    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    ok = std::fwrite(h.data(), 1, h.size(), file) == h.size();
    return ok;
}

bool WavWriter::write(const float* interleaved, size_t frames)
{
    if (file == nullptr || !ok)
        return false;
    // Little-endian IEEE floats: the in-memory layout on every platform the instrument builds for.
    static_assert(sizeof(float) == 4);
    const size_t count = frames * static_cast<size_t>(channels);
    ok = std::fwrite(interleaved, sizeof(float), count, file) == count;
    framesWritten += frames;
    return ok;
}

bool WavWriter::close()
{
    if (file == nullptr)
        return false;
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    // A successful close also requires exactly the announced frame count.
    return ok && flushed && closed && framesWritten == framesAnnounced;
}
