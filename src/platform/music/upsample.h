// Doubling the sample rate of 16-bit interleaved sound (one to eight
// channels), for the music: the synthesizer renders at half the device's
// rate, which halves its cost, and this brings it up to the device's rate.
//
// The filter is a linear-phase half-band FIR (63 taps, Kaiser-windowed
// sinc). Every other tap of a half-band filter is zero and the middle one is
// one half, so an output frame on an input frame is that input frame itself
// (16 frames late) and only the frame between two inputs is filtered: 32
// taps, 16 by symmetry. From 22050 Hz to 44100 Hz: everything up to 9.5 kHz
// passes within 0.003 dB, and its mirror image (12.55 kHz and up) is 70 dB
// down; between the two the filter falls off, -6 dB at 11025 Hz.
//
// Nothing here allocates after construction: the music hook runs it on the
// audio thread. Process and Fill keep the filter's history between calls,
// so any split of the same input gives exactly the same output.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

class Upsampler2x {
public:
    static constexpr int kMaxChannels = 8;
    // Input frames filtered in one step (and rendered per step by Fill).
    static constexpr int kBlock = 256;
    // Distinct coefficients: the filter has 4 * kHalfTaps - 1 taps.
    static constexpr int kHalfTaps = 16;
    static constexpr int kTaps = 4 * kHalfTaps - 1;
    // Output frame 2n + 2 * kDelay is input frame n.
    static constexpr int kDelay = kHalfTaps;

    // `channels` from 1 to kMaxChannels (clamped).
    explicit Upsampler2x(int channels = 2);

    int Channels() const { return channels_; }

    // Forgets the history: the next output starts as after construction,
    // from silence.
    void Reset();

    // Writes 2 * frames output frames for `frames` input frames (both
    // interleaved, `Channels()` samples a frame). `in` and `out` must not
    // overlap.
    void Process(const int16_t* in, int frames, int16_t* out);

    // Writes exactly `outFrames` output frames, asking `render(int16_t* in,
    // int frames)` for the input as it needs it: `frames` interleaved frames
    // (at most kBlock) into a buffer of its own, which holds zeros in the
    // samples render leaves alone. For an odd count the last input frame's
    // second output frame is kept for the next call.
    template <class Render>
    void Fill(int16_t* out, int outFrames, Render&& render) {
        if (outFrames <= 0) return;
        if (spareFrame_) {
            for (int c = 0; c < channels_; ++c) out[c] = spare_[c];
            spareFrame_ = false;
            out += channels_;
            --outFrames;
        }
        while (outFrames >= 2) {
            const int frames = outFrames / 2 < kBlock ? outFrames / 2 : kBlock;
            render(input_.data(), frames);
            Process(input_.data(), frames, out);
            out += 2 * frames * channels_;
            outFrames -= 2 * frames;
        }
        if (outFrames == 1) {
            int16_t two[2 * kMaxChannels];
            render(input_.data(), 1);
            Process(input_.data(), 1, two);
            for (int c = 0; c < channels_; ++c) {
                out[c] = two[c];
                spare_[c] = two[channels_ + c];
            }
            spareFrame_ = true;
        }
    }

    // The filter's coefficients, from the first tap to the last (for the
    // tests: the output is the zero-stuffed input convolved with these).
    static std::array<double, kTaps> Taps();

private:
    // The history of each channel followed by the block being filtered.
    static constexpr int kHistory = 2 * kHalfTaps - 1;
    static constexpr int kLine = kHistory + kBlock;

    void ProcessBlock(const int16_t* in, int frames, int16_t* out);

    int channels_;
    std::array<float, kHalfTaps> coefficients_;  // nearest pair first
    std::vector<float> lines_;                   // channels_ * kLine
    std::vector<int16_t> delayed_;               // the same lines as they came in
    std::vector<float> sums_;                    // kBlock
    std::vector<int16_t> input_;                 // kBlock frames for Fill
    std::array<int16_t, kMaxChannels> spare_{};
    bool spareFrame_ = false;
};

}  // namespace platform
