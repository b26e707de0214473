// A small PNG writer for the developer tools: 24-bit RGB, each row filtered,
// compressed with our own deflate (LZ77 with the fixed Huffman codes),
// checked with CRC-32 and Adler-32. No library needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace tools {

// The zlib stream (RFC 1950) of `data`, compressed with fixed-code deflate
// (RFC 1951).
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data);
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const std::vector<uint8_t>& data);

// The PNG file of an image; empty images give an empty result.
std::vector<uint8_t> EncodePng(const platform::Image& image);
// Writes the PNG file; false when the image is empty or the file cannot be
// written.
bool WritePng(const std::string& path, const platform::Image& image);

}  // namespace tools
