/*
 * Converts between WAV files and a two-channel float signal. Reading loads the whole file, walks
 * its chunks to find the format and the sample bytes, and decodes only after that walk, so the two
 * chunks may come in either order. Writing emits a fixed header followed by interleaved floats.
 * Both directions build header integers byte by byte, lowest byte first, while float samples are
 * copied in the machine's own byte order.
 */
#include "WavFiles.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kyvpeers
{
namespace
{
    // The top byte is cast first because shifting a promoted int by 24 could run into its sign
    // bit.
    uint32_t le32 (const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t> (p[3]) << 24); }
    uint16_t le16 (const unsigned char* p) { return static_cast<uint16_t> (p[0] | (p[1] << 8)); }
    void put32 (std::ofstream& out, uint32_t v) { const char b[4] = { char (v), char (v >> 8), char (v >> 16), char (v >> 24) }; out.write (b, 4); }
    void put16 (std::ofstream& out, uint16_t v) { const char b[2] = { char (v), char (v >> 8) }; out.write (b, 2); }
} // namespace

StereoSignal readWav (const std::string& path, double& sampleRate)
{
    std::ifstream in (path, std::ios::binary);
    const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    // The size test must come first so the comparisons stay inside the buffer; a file that cannot
    // be opened yields no bytes and also ends here.
    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error (path + " is not a WAV file");
    uint16_t format = 0, channels = 0, bits = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const uint32_t size = le32 (&bytes[at + 4]);
        const unsigned char* body = &bytes[at + 8];
        // A chunk that declares more bytes than the file still holds is cut to what is there.
        const size_t available = std::min<size_t> (size, bytes.size() - at - 8);
        if (std::memcmp (&bytes[at], "fmt ", 4) == 0 && available >= 16)
        {
            format = le16 (body);
            channels = le16 (body + 2);
            sampleRate = le32 (body + 4);
            bits = le16 (body + 14);
            if (format == 0xfffe && available >= 26)
                format = le16 (body + 24); // the extensible format's sub-format
        }
        else if (std::memcmp (&bytes[at], "data", 4) == 0)
        {
            data = body;
            dataSize = available;
        }
        // Chunks are padded to even length: a 5-byte body advances 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    const bool ok = data != nullptr && (channels == 1 || channels == 2)
                 && ((format == 3 && bits == 32) || (format == 1 && (bits == 16 || bits == 24 || bits == 32)));
    if (! ok)
        throw std::runtime_error (path + ": only 16/24/32-bit PCM or 32-bit float, mono or stereo, is read");
    // The check above keeps the divisor above zero. An incomplete last frame is dropped: 10 bytes
    // of 16-bit stereo give 2 frames.
    const size_t width = bits / 8, frames = dataSize / (width * channels);
    StereoSignal signal;
    for (auto& channel : signal.channel)
        channel.resize (frames);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            // Integer samples scale to -1 up to just under 1. The 24-bit case fills the upper
            // three bytes so the sign lands in the top bit, then divides by 256: bytes 00 00 80
            // become -8388608, hence -1.0.
            const unsigned char* p = data + (i * channels + c) * width;
            float x = 0.0f;
            if (format == 3)
                std::memcpy (&x, p, 4);
            else if (bits == 16)
                x = static_cast<int16_t> (le16 (p)) / 32768.0f;
            else if (bits == 24)
                x = static_cast<float> (static_cast<int32_t> ((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t> (p[2]) << 24)) / 256) / 8388608.0f;
            else
                x = static_cast<float> (static_cast<int32_t> (le32 (p)) / 2147483648.0);
            signal.channel[c][i] = x;
        }
    if (channels == 1)
        signal.channel[1] = signal.channel[0];
    return signal;
}

void writeWav (const std::string& path, const StereoSignal& signal, double sampleRate)
{
    std::ofstream out (path, std::ios::binary);
    const auto frames = static_cast<uint32_t> (signal.frames());
    out.write ("RIFF", 4);
    // The 36 counts "WAVE" (4), the format chunk (24) and the data chunk's header (8); each frame
    // adds two 4-byte floats, so 100 frames give 836.
    put32 (out, 36 + frames * 8);
    out.write ("WAVEfmt ", 8);
    put32 (out, 16);
    put16 (out, 3);
    put16 (out, 2);
    put32 (out, static_cast<uint32_t> (sampleRate));
    put32 (out, static_cast<uint32_t> (sampleRate) * 8);
    put16 (out, 8);
    put16 (out, 32);
    out.write ("data", 4);
    put32 (out, frames * 8);
    for (uint32_t i = 0; i < frames; ++i)
        for (const auto& channel : signal.channel)
            out.write (reinterpret_cast<const char*> (&channel[i]), 4);
    // A failed open leaves the stream in a failed state through the later writes, so this one test
    // catches it too.
    if (! out)
        throw std::runtime_error ("could not write " + path);
}
} // namespace kyvpeers
