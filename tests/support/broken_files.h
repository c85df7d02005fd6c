#pragma once
// Small damaged or hostile files for the content tests: a picture that
// declares a huge size, an Ogg chained into a long one. Each is a well-formed
// container (checksums right).

#include <algorithm>
#include <cstdint>
#include <string>

namespace testing_support {

namespace broken_files_detail {

inline void PutBigEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xff));
}

// CRC-32 of PNG chunks (reflected, polynomial 0xEDB88320).
inline std::uint32_t PngCrc(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = crc & 1u ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xffffffffu;
}

inline void PutChunk(std::string& png, const std::string& type, const std::string& body) {
    PutBigEndian32(png, static_cast<std::uint32_t>(body.size()));
    png += type + body;
    PutBigEndian32(png, PngCrc(type + body));
}

// CRC-32 of Ogg pages (not reflected, polynomial 0x04C11DB7, checksum field zeroed).
inline std::uint32_t OggCrc(const std::string& page) {
    std::uint32_t crc = 0;
    for (const char c : page) {
        crc ^= static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

}  // namespace broken_files_detail

// An RGBA PNG whose header declares `width` x `height` and whose pixel data is
// a few bytes: a decoder that believes the header asks for width * height * 4.
inline std::string PngDeclaring(std::uint32_t width, std::uint32_t height) {
    using namespace broken_files_detail;
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian32(header, width);
    PutBigEndian32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter variant, not interlaced
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", std::string("\x78\x01\x01\x01\x00\xfe\xff\x00\x00\x01\x00\x01", 12));
    PutChunk(png, "IEND", "");
    return png;
}

// `copies` of `ogg` one after the other as one chained stream (each copy a
// logical stream of its own serial number, checksums mended): a file that
// plays `copies` times as long as `ogg`.
inline std::string OggChain(const std::string& ogg, int copies) {
    using namespace broken_files_detail;
    std::string chain;
    for (int copy = 0; copy < copies; ++copy) {
        std::string part = ogg;
        for (std::size_t at = 0; at + 27 <= part.size();) {
            const std::size_t segments = static_cast<std::uint8_t>(part[at + 26]);
            std::size_t body = 0;
            for (std::size_t k = 0; k < segments && at + 27 + k < part.size(); ++k) {
                body += static_cast<std::uint8_t>(part[at + 27 + k]);
            }
            const std::size_t length = std::min(part.size() - at, 27 + segments + body);
            part[at + 14] = static_cast<char>(static_cast<std::uint8_t>(part[at + 14]) + copy + 1);
            for (int i = 22; i < 26; ++i) part[at + i] = 0;
            const std::uint32_t crc = OggCrc(part.substr(at, length));
            for (int i = 0; i < 4; ++i) part[at + 22 + i] = static_cast<char>(crc >> (8 * i) & 0xff);
            at += length;
        }
        chain += part;
    }
    return chain;
}

}  // namespace testing_support
