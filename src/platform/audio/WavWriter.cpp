/*
 * Streams mono float samples to disk behind a fixed-length header whose sizes are unknown until
 * the end. Open writes that header with a sample count of 0, Append puts raw floats after it and
 * counts them, and Close goes back to overwrite the header with the real count. A non-null file_
 * marks the writer as usable: a failed write or a Close clears it, and later calls return a
 * failure without touching the stream.
 */
#include "platform/audio/WavWriter.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// RIFF, the format chunk of IEEE floats, the fact chunk that float data must carry, then the
// data chunk's header: the samples follow at once.
constexpr size_t kHeaderBytes = 12 + 26 + 12 + 8;

// Low byte first, as RIFF stores numbers: 0x0102 goes out as 02 01. `at` is a reference, so each
// call leaves it on the next free byte.
void Put16(uint8_t*& at, uint16_t v) {
    *at++ = static_cast<uint8_t>(v);
    *at++ = static_cast<uint8_t>(v >> 8u);
}

void Put32(uint8_t*& at, uint32_t v) {
    for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(v >> (8u * static_cast<uint32_t>(i)));
}

void PutTag(uint8_t*& at, const char (&tag)[5]) {
    std::memcpy(at, tag, 4);
    at += 4;
}

// The puts below must add up to exactly kHeaderBytes, as nothing checks `at` against the array's
// end. For 100 samples dataBytes is 400 and the RIFF size 50 + 400 = 450, which leaves out the
// RIFF tag and the size field itself.
std::array<uint8_t, kHeaderBytes> Header(uint32_t sampleRate, uint32_t samples) {
    std::array<uint8_t, kHeaderBytes> h{};
    uint8_t* at = h.data();
    const uint32_t dataBytes = samples * 4u;
    PutTag(at, "RIFF");
    Put32(at, static_cast<uint32_t>(kHeaderBytes - 8) + dataBytes);
    PutTag(at, "WAVE");
    PutTag(at, "fmt ");
    Put32(at, 18);
    Put16(at, 3);  // IEEE float
    Put16(at, 1);  // mono
    Put32(at, sampleRate);
    // Bytes per second, followed by bytes per frame, bits per sample and an empty format
    // extension.
    Put32(at, sampleRate * 4u);
    Put16(at, 4);
    Put16(at, 32);
    Put16(at, 0);
    PutTag(at, "fact");
    Put32(at, 4);
    Put32(at, samples);
    PutTag(at, "data");
    Put32(at, dataBytes);
    return h;
}

}  // namespace

Expected<std::unique_ptr<WavWriter>> WavWriter::Open(const std::string& path, int sampleRate) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return Failure{"cannot write " + path + ": " + std::strerror(errno)};
    // The writer owns the file from here on. If the header fails, Fail closes the file and clears
    // file_, so the destructor does not close it again.
    auto writer = std::unique_ptr<WavWriter>(new WavWriter(file, path, sampleRate));
    const auto header = Header(static_cast<uint32_t>(sampleRate > 0 ? sampleRate : 0), 0);
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size())
        return Failure{writer->Fail("cannot write").error()};
    return writer;
}

WavWriter::~WavWriter() {
    if (file_) (void)Close();
}

Status WavWriter::Fail(const char* what) {
    // Built before fclose, which may overwrite errno.
    const std::string message = std::string(what) + " " + path_ + ": " + std::strerror(errno);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    return Failure{message};
}

Status WavWriter::Append(const float* samples, size_t count) {
    if (!file_) return Failure{path_ + " is closed"};
    // A WAV file counts its bytes in 32 bits.
    if (written_ + count > std::numeric_limits<uint32_t>::max() / 4u - kHeaderBytes) {
        // No library call has failed here, so errno is set by hand to give Fail's message its
        // reason.
        errno = EFBIG;
        return Fail("cannot write");
    }
    // The file's samples are little-endian IEEE floats, as this process holds them.
    static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559 &&
                  std::endian::native == std::endian::little);
    if (std::fwrite(samples, sizeof(float), count, file_) != count) return Fail("cannot write");
    written_ += count;
    return {};
}

Status WavWriter::Close() {
    if (!file_) return Failure{path_ + " is closed"};
    const auto header = Header(static_cast<uint32_t>(sampleRate_ > 0 ? sampleRate_ : 0),
                               static_cast<uint32_t>(written_));
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), file_) != header.size())
        return Fail("cannot finish");
    // fclose flushes what is still buffered, so a full disk may show only here. The stream is gone
    // even on failure, so file_ is cleared directly; going through Fail would close it twice.
    if (std::fclose(file_) != 0) {
        file_ = nullptr;
        return Failure{std::string("cannot finish ") + path_ + ": " + std::strerror(errno)};
    }
    file_ = nullptr;
    return {};
}
