#include "ima_adpcm.h"

#include <algorithm>

namespace tools {

namespace {

// The step sizes of the 89 quantizer levels, the same in every IMA-ADPCM
// coder: each about 1.1 times the one before.
constexpr int16_t kSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// How a code's magnitude (its low three bits) moves the level: small codes
// step down, large ones up, so the steps follow the signal's loudness.
constexpr int kIndexMoves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// One channel's coder: the sample the decoder will have made so far and the
// level it will be at.
struct Channel {
    int predicted = 0;
    int index = 0;

    // The four-bit code that brings the decoder nearest `target`, and the
    // decoder's own step taken with it, in its own integer arithmetic (it
    // drops the low bits of each part of the step), so that both sides stay
    // on the same sample to the end of the block.
    uint8_t Encode(int target) {
        const int step = kSteps[index];
        int diff = target - predicted;
        uint8_t code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        if (diff >= step) {
            code |= 4;
            diff -= step;
        }
        if (diff >= step >> 1) {
            code |= 2;
            diff -= step >> 1;
        }
        if (diff >= step >> 2) code |= 1;

        int delta = step >> 3;
        if (code & 4) delta += step;
        if (code & 2) delta += step >> 1;
        if (code & 1) delta += step >> 2;
        if (code & 8) delta = -delta;
        predicted = std::clamp(predicted + delta, -32768, 32767);
        index = std::clamp(index + kIndexMoves[code & 7], 0, 88);
        return code;
    }
};

void Put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> EncodeImaAdpcmWav(const int16_t* samples, int64_t frames, int channels, int rate) {
    const int blockAlign = kAdpcmBytesPerChannelBlock * channels;
    const int64_t blocks = (frames + kAdpcmFramesPerBlock - 1) / kAdpcmFramesPerBlock;
    const uint32_t dataBytes = static_cast<uint32_t>(blocks * blockAlign);
    // The sample of a channel at a frame; past the end, silence.
    auto at = [&](int64_t frame, int c) -> int { return frame < frames ? samples[frame * channels + c] : 0; };

    std::vector<uint8_t> out;
    out.reserve(60 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, 4 + (8 + 20) + (8 + 4) + (8 + dataBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 20);
    Put16(out, 0x0011);  // IMA-ADPCM
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(static_cast<int64_t>(rate) * blockAlign / kAdpcmFramesPerBlock));
    Put16(out, blockAlign);
    Put16(out, 4);  // bits a sample
    Put16(out, 2);  // the size of what follows
    Put16(out, kAdpcmFramesPerBlock);
    PutTag(out, "fact");
    Put32(out, 4);
    Put32(out, static_cast<uint32_t>(frames));
    PutTag(out, "data");
    Put32(out, dataBytes);

    std::vector<Channel> coders(static_cast<size_t>(channels));
    for (int64_t b = 0; b < blocks; ++b) {
        const int64_t first = b * kAdpcmFramesPerBlock;
        // The header: the block's first sample as it is, where the decoder
        // starts afresh, and the level carried over from the block before.
        for (int c = 0; c < channels; ++c) {
            Channel& coder = coders[static_cast<size_t>(c)];
            coder.predicted = at(first, c);
            Put16(out, coder.predicted);
            out.push_back(static_cast<uint8_t>(coder.index));
            out.push_back(0);
        }
        // Then eight samples of one channel in four bytes, the first sample
        // in the low half of a byte, the channels taking turns.
        for (int64_t group = first + 1; group < first + kAdpcmFramesPerBlock; group += 8) {
            for (int c = 0; c < channels; ++c) {
                Channel& coder = coders[static_cast<size_t>(c)];
                for (int k = 0; k < 8; k += 2) {
                    const uint8_t low = coder.Encode(at(group + k, c));
                    const uint8_t high = coder.Encode(at(group + k + 1, c));
                    out.push_back(static_cast<uint8_t>(low | (high << 4)));
                }
            }
        }
    }
    return out;
}

}  // namespace tools
