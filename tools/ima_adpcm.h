// IMA-ADPCM WAV files (format tag 0x0011): four bits a sample, the music a
// quarter of its 16-bit size, and a format SDL_LoadWAV decodes by itself, so
// a platform that cannot run the synthesizer plays the rendered music
// through the game's mixer like any effect.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// Bytes of one channel in a block. The block holds this many bytes for
// every channel: 4 of them a header (the first sample as it is, and the
// step index), the rest two samples a byte.
constexpr int kAdpcmBytesPerChannelBlock = 1024;

// Sample frames of one block: one in each channel's header and two in each
// of its data bytes.
constexpr int kAdpcmFramesPerBlock = (kAdpcmBytesPerChannelBlock - 4) * 2 + 1;

// The whole WAV file for `frames` interleaved 16-bit frames of `channels`
// channels (1 or 2) at `rate` frames a second. The last block is filled up
// with silence to its full size, because SDL drops a block that is cut
// short; the fact chunk still names the true number of frames for a reader
// that heeds it.
std::vector<uint8_t> EncodeImaAdpcmWav(const int16_t* samples, int64_t frames, int channels, int rate);

}  // namespace tools
