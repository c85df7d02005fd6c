#pragma once
// Small damaged or hostile files for the content tests: a picture that
// declares a huge size, an Ogg chained or repeated into a long one. Each is a
// well-formed container (checksums right).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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

// `ogg` (one stream: header pages, then sound pages) with its sound pages
// played `times` over in the same stream: page numbers and granule positions
// run on, checksums mended, and only the last page ends the stream. A long
// sound made from a short file.
inline std::string OggRepeatingSound(const std::string& ogg, int times) {
    using namespace broken_files_detail;
    std::vector<std::string> pages;
    for (std::size_t at = ogg.find("OggS"); at != std::string::npos && at + 27 <= ogg.size();) {
        const std::size_t segments = static_cast<std::uint8_t>(ogg[at + 26]);
        std::size_t body = 0;
        for (std::size_t k = 0; k < segments; ++k) body += static_cast<std::uint8_t>(ogg[at + 27 + k]);
        pages.push_back(ogg.substr(at, 27 + segments + body));
        at += 27 + segments + body;
    }
    const auto granuleOf = [](const std::string& page) {
        std::uint64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | static_cast<std::uint8_t>(page[6 + i]);
        return granule;
    };
    std::size_t firstSound = 0;
    while (firstSound < pages.size() && granuleOf(pages[firstSound]) == 0) ++firstSound;
    const std::uint64_t length = pages.empty() ? 0 : granuleOf(pages.back());
    std::string out;
    for (std::size_t i = 0; i < firstSound; ++i) out += pages[i];
    std::uint32_t sequence = static_cast<std::uint32_t>(firstSound);
    for (int copy = 0; copy < times; ++copy) {
        for (std::size_t i = firstSound; i < pages.size(); ++i) {
            std::string page = pages[i];
            const std::uint64_t granule = granuleOf(page) + length * static_cast<std::uint64_t>(copy);
            for (int k = 0; k < 8; ++k) page[6 + k] = static_cast<char>(granule >> (8 * k) & 0xff);
            for (int k = 0; k < 4; ++k) page[18 + k] = static_cast<char>(sequence >> (8 * k) & 0xff);
            ++sequence;
            const bool last = copy == times - 1 && i + 1 == pages.size();
            page[5] = static_cast<char>(last ? page[5] | 0x04 : page[5] & ~0x04);
            for (int k = 22; k < 26; ++k) page[k] = 0;
            const std::uint32_t crc = OggCrc(page);
            for (int k = 0; k < 4; ++k) page[22 + k] = static_cast<char>(crc >> (8 * k) & 0xff);
            out += page;
        }
    }
    return out;
}

}  // namespace testing_support
