// The instruments a standard MIDI file plays with, read from its bytes: so
// that the music worker can load them before a piece starts, instead of
// the synthesizer loading them from the disk on the audio thread when the
// piece first selects them.
#pragma once

#include <compare>
#include <cstddef>
#include <vector>

namespace platform {

struct MidiInstrument {
    int Bank = 0;     // 128 for the drum kits of channel 10
    int Program = 0;  // 0 to 127
    friend auto operator<=>(const MidiInstrument&, const MidiInstrument&) = default;
};

// Every instrument a program change of the file selects (with the bank its
// channel chose before, General MIDI's drum bank 128 on channel 10), and
// the first instrument of a channel that plays notes without any program
// change (program 0, or drum kit 0). Sorted, each once. A file that is not
// MIDI, or is cut or damaged, gives what its readable part selects.
std::vector<MidiInstrument> InstrumentsOf(const char* data, size_t size);

}  // namespace platform
