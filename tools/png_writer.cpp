#include "png_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace tools {

namespace {

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Writes the low `count` bits of `value`, least significant first.
    void Bits(uint32_t value, int count) {
        acc_ |= static_cast<uint64_t>(value) << fill_;
        fill_ += count;
        while (fill_ >= 8) {
            out_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            fill_ -= 8;
        }
    }
    // Writes a Huffman code, most significant bit first.
    void Code(uint32_t code, int length) {
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1U) << (length - 1 - i);
        Bits(reversed, length);
    }
    void Flush() {
        if (fill_ > 0) out_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
        acc_ = 0;
        fill_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int fill_ = 0;
};

constexpr std::array<int, 29> kLenBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLenExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase{1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                        33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed literal/length code of deflate.
void Symbol(BitWriter& bw, int sym) {
    if (sym < 144) bw.Code(static_cast<uint32_t>(0x30 + sym), 8);
    else if (sym < 256) bw.Code(static_cast<uint32_t>(0x190 + sym - 144), 9);
    else if (sym < 280) bw.Code(static_cast<uint32_t>(sym - 256), 7);
    else bw.Code(static_cast<uint32_t>(0xC0 + sym - 280), 8);
}

void Match(BitWriter& bw, int length, int distance) {
    int li = 28;
    while (kLenBase[static_cast<size_t>(li)] > length) --li;
    Symbol(bw, 257 + li);
    if (kLenExtra[static_cast<size_t>(li)] > 0)
        bw.Bits(static_cast<uint32_t>(length - kLenBase[static_cast<size_t>(li)]), kLenExtra[static_cast<size_t>(li)]);
    int di = 29;
    while (kDistBase[static_cast<size_t>(di)] > distance) --di;
    bw.Code(static_cast<uint32_t>(di), 5);
    if (kDistExtra[static_cast<size_t>(di)] > 0)
        bw.Bits(static_cast<uint32_t>(distance - kDistBase[static_cast<size_t>(di)]), kDistExtra[static_cast<size_t>(di)]);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>((v >> s) & 0xFF));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
    PutU32(png, static_cast<uint32_t>(body.size()));
    size_t start = png.size();
    for (int i = 0; i < 4; ++i) png.push_back(static_cast<uint8_t>(type[i]));
    png.insert(png.end(), body.begin(), body.end());
    PutU32(png, Crc32(png.data() + start, png.size() - start));
}

int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFU] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521U;
        b = (b + a) % 65521U;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out{0x78, 0x01};
    BitWriter bw(out);
    bw.Bits(1, 1);  // the final block
    bw.Bits(1, 2);  // with the fixed codes

    constexpr int kWindow = 32768, kHashSize = 1 << 15, kMaxChain = 48;
    std::vector<int> head(kHashSize, -1), prev(kWindow, -1);
    const int n = static_cast<int>(data.size());
    auto hash = [&](int i) {
        uint32_t h = (static_cast<uint32_t>(data[static_cast<size_t>(i)]) << 16) ^
                     (static_cast<uint32_t>(data[static_cast<size_t>(i) + 1]) << 8) ^ data[static_cast<size_t>(i) + 2];
        return static_cast<int>((h * 2654435761U) >> 17) & (kHashSize - 1);
    };
    auto insert = [&](int i) {
        if (i + 2 >= n) return;
        int h = hash(i);
        prev[static_cast<size_t>(i & (kWindow - 1))] = head[static_cast<size_t>(h)];
        head[static_cast<size_t>(h)] = i;
    };
    int i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (i + 2 < n) {
            int cand = head[static_cast<size_t>(hash(i))];
            for (int chain = 0; cand >= 0 && i - cand <= kWindow - 1 && chain < kMaxChain; ++chain) {
                int len = 0;
                const int maxLen = std::min(258, n - i);
                while (len < maxLen && data[static_cast<size_t>(cand + len)] == data[static_cast<size_t>(i + len)]) ++len;
                if (len > bestLen) {
                    bestLen = len, bestDist = i - cand;
                    if (len == maxLen) break;
                }
                int next = prev[static_cast<size_t>(cand & (kWindow - 1))];
                if (next >= cand) break;
                cand = next;
            }
        }
        if (bestLen >= 3) {
            Match(bw, bestLen, bestDist);
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            Symbol(bw, data[static_cast<size_t>(i)]);
            insert(i);
            ++i;
        }
    }
    Symbol(bw, 256);
    bw.Flush();
    PutU32(out, Adler32(data));
    return out;
}

std::vector<uint8_t> EncodePng(const platform::Image& image) {
    if (image.Empty()) return {};
    const int w = image.Width(), h = image.Height();
    const size_t stride = static_cast<size_t>(w) * 3;
    std::vector<uint8_t> raw, prevRow(stride, 0), row(stride), best(stride), trial(stride);
    raw.reserve((stride + 1) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = image.At(x, y);
            row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(platform::RedOf(c));
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(platform::GreenOf(c));
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(platform::BlueOf(c));
        }
        // Pick the filter with the smallest sum of residuals.
        long bestScore = -1;
        uint8_t bestType = 0;
        for (uint8_t type = 0; type < 5; ++type) {
            long score = 0;
            for (size_t k = 0; k < stride; ++k) {
                int a = k >= 3 ? row[k - 3] : 0, b = prevRow[k], c = k >= 3 ? prevRow[k - 3] : 0;
                int pred = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : Paeth(a, b, c);
                trial[k] = static_cast<uint8_t>(row[k] - pred);
                score += trial[k] < 128 ? trial[k] : 256 - trial[k];
            }
            if (bestScore < 0 || score < bestScore) bestScore = score, bestType = type, best = trial;
        }
        raw.push_back(bestType);
        raw.insert(raw.end(), best.begin(), best.end());
        prevRow = row;
    }
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    PutU32(ihdr, static_cast<uint32_t>(w));
    PutU32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive, not interlaced
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", ZlibCompress(raw));
    Chunk(png, "IEND", {});
    return png;
}

bool WritePng(const std::string& path, const platform::Image& image) {
    std::vector<uint8_t> png = EncodePng(image);
    if (png.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace tools
