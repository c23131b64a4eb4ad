/*
 * Converts between WAV bytes and clip samples. read() loads the whole file and hands it to
 * decode(), which walks the chunks once, notes the format and where the data lies, and converts
 * only when both are known. Errors travel back as text through fail(), with read() adding the
 * path. In the other direction encode() builds the complete image, a 44-byte header and the
 * samples, before write() opens the target.
 */
#include "engine/audio/WavFile.h"

#include <fstream>
#include <string_view>

namespace eng {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Nothing the game ships comes near this; a larger file is a mistake, not a sound.
constexpr uint64_t kMaxFileBytes = 256ull << 20;

// WAV stores numbers low byte first; assembling them by shifts works on any host byte order and
// alignment. The bytes 44 AC (hex) give 0xAC44 = 44100.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void putTag(std::vector<uint8_t>& v, const char* tag) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(tag[i]));
}

// Keeps the promise that a failed decode leaves no samples, and returns false so callers can
// report and leave in one statement.
bool fail(std::string& error, SoundClip& out, std::string why) {
    error = std::move(why);
    out.samples.clear();
    return false;
}

}  // namespace

bool WavFile::decode(std::span<const uint8_t> bytes, SoundClip& out, std::string& error) {
    out.samples.clear();
    if (bytes.empty()) return fail(error, out, "empty file");
    if (bytes.size() < 12) return fail(error, out, "truncated RIFF header");
    if (std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "RIFF")
        return fail(error, out, "not a RIFF file");
    if (std::string_view(reinterpret_cast<const char*>(bytes.data() + 8), 4) != "WAVE")
        return fail(error, out, "RIFF file is not WAVE");
    // The size field leaves out the 8 bytes of tag and size before it. The sum is 64-bit because a
    // field near 0xFFFFFFFF would wrap in 32 bits.
    uint64_t riffEnd = uint64_t(u32(bytes.data() + 4)) + 8;
    // Only a size past the end is refused; bytes after riffEnd are ignored.
    if (riffEnd > bytes.size())
        return fail(error, out,
                    "RIFF size " + std::to_string(riffEnd - 8) + " runs past the end of the file (" +
                        std::to_string(bytes.size()) + " bytes)");

    bool haveFormat = false;
    uint16_t channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    uint64_t dataSize = 0;

    uint64_t at = 12;
    while (at < riffEnd) {
        // The loop condition keeps at below riffEnd, so this unsigned subtraction cannot wrap.
        if (riffEnd - at < 8) return fail(error, out, "truncated chunk header");
        const uint8_t* chunk = bytes.data() + at;
        std::string tag(reinterpret_cast<const char*>(chunk), 4);
        uint64_t size = u32(chunk + 4);
        uint64_t bodyStart = at + 8;
        // Compared with what remains, so everything read from the body below lies inside the
        // buffer.
        if (size > riffEnd - bodyStart)
            return fail(error, out,
                        "chunk '" + tag + "' declares " + std::to_string(size) + " bytes but only " +
                            std::to_string(riffEnd - bodyStart) + " remain");
        const uint8_t* body = bytes.data() + bodyStart;
        if (tag == "fmt ") {
            if (size < 16) return fail(error, out, "format chunk too short (" + std::to_string(size) + " bytes)");
            uint16_t format = u16(body);
            if (format == kFormatExtensible) {
                // The sub-format's first two bytes carry the real format code.
                if (size < 40) return fail(error, out, "extensible format chunk too short");
                // The sub-format starts at offset 24: 16 bytes of basic format, then 2 for the
                // extension size, 2 for valid bits and 4 for the speaker mask.
                format = u16(body + 24);
            }
            if (format != kFormatPcm) return fail(error, out, "not PCM (format " + std::to_string(format) + ")");
            channels = u16(body + 2);
            rate = u32(body + 4);
            blockAlign = u16(body + 12);
            bits = u16(body + 14);
            if (channels != 1 && channels != 2)
                return fail(error, out, "unsupported channel count " + std::to_string(channels));
            if (bits != 8 && bits != 16)
                return fail(error, out, "unsupported sample size " + std::to_string(bits) + " bits");
            if (rate < 1000 || rate > 192000)
                return fail(error, out, "implausible sample rate " + std::to_string(rate));
            // Stereo at 16 bits must give 2 * 16 / 8 = 4. Passing this also guarantees a non-zero
            // divisor for the frame check after the loop.
            if (blockAlign != channels * bits / 8)
                return fail(error, out, "block size " + std::to_string(blockAlign) + " does not match format");
            haveFormat = true;
        } else if (tag == "data") {
            // Only noted here, since the format chunk may still follow. If there are several data
            // chunks, the last one counts.
            data = body;
            dataSize = size;
        }
        // A 5-byte chunk moves on by 8 + 5 + 1 = 14. If the final pad byte is absent, at lands one
        // past riffEnd and the loop simply ends.
        at = bodyStart + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail(error, out, "no format chunk");
    if (!data) return fail(error, out, "no data chunk");
    if (dataSize % blockAlign != 0)
        return fail(error, out, "data size " + std::to_string(dataSize) + " is not a whole number of frames");

    out.sampleRate = rate;
    out.channels = channels;
    // Counts values, not frames: 8 bytes of 16-bit stereo are 4 values, or 2 frames.
    size_t count = size_t(dataSize / (bits / 8));
    out.samples.resize(count);
    if (bits == 16) {
        for (size_t i = 0; i < count; ++i) out.samples[i] = int16_t(u16(data + 2 * i));
    } else {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
        // and 255 becomes 32512.
        for (size_t i = 0; i < count; ++i) out.samples[i] = int16_t((int(data[i]) - 128) << 8);
    }
    error.clear();
    return true;
}

bool WavFile::read(const std::string& path, SoundClip& out, std::string& error) {
    out.samples.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return fail(error, out, "cannot open " + path);
    // The stream was opened at its end, so the position is the file size.
    std::streamoff size = in.tellg();
    if (size < 0) return fail(error, out, "cannot read " + path);
    if (uint64_t(size) > kMaxFileBytes) return fail(error, out, path + ": file too large");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file skips the read and gets its error message from decode().
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        return fail(error, out, "cannot read " + path);
    if (!decode(bytes, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<uint8_t> WavFile::encode(const SoundClip& clip, int bitsPerSample) {
    // Any request other than 8 yields 16 bits.
    const uint16_t bits = bitsPerSample == 8 ? 8 : 16;
    const uint16_t channels = clip.channels ? clip.channels : 1;
    const uint16_t blockAlign = uint16_t(channels * bits / 8);
    // Rounds down, so an incomplete last frame is dropped: 5 stereo values give 2 frames.
    const size_t frames = clip.samples.size() / channels;
    const uint32_t dataSize = uint32_t(frames * blockAlign);

    std::vector<uint8_t> v;
    v.reserve(44 + dataSize + 1);
    putTag(v, "RIFF");
    // 36 is the WAVE tag (4), the format chunk (24) and the data header (8). The pad byte counts
    // here but not in the data chunk's own size: 3 data bytes give 40 here and 3 there.
    put32(v, 36 + dataSize + (dataSize & 1));
    putTag(v, "WAVE");
    putTag(v, "fmt ");
    put32(v, 16);
    put16(v, kFormatPcm);
    put16(v, channels);
    put32(v, clip.sampleRate);
    put32(v, clip.sampleRate * blockAlign);
    put16(v, blockAlign);
    put16(v, bits);
    putTag(v, "data");
    put32(v, dataSize);
    for (size_t i = 0; i < frames * channels; ++i) {
        int16_t s = clip.samples[i];
        // For 8 bits only the high byte is kept and shifted to unsigned: -32768 becomes 0, and 255
        // becomes 128, the same as silence.
        if (bits == 16)
            put16(v, uint16_t(s));
        else
            v.push_back(uint8_t((s >> 8) + 128));
    }
    if (dataSize & 1) v.push_back(0);
    return v;
}

bool WavFile::write(const std::string& path, const SoundClip& clip, std::string& error, int bitsPerSample) {
    std::vector<uint8_t> bytes = encode(clip, bitsPerSample);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot create " + path;
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Pushes buffered bytes out now, so that a failed write shows up before success is reported.
    if (!f.flush()) {
        error = "cannot write " + path;
        return false;
    }
    error.clear();
    return true;
}

}  // namespace eng
