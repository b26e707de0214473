#include "platform/music/midi_programs.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

namespace {

constexpr int kDrumChannel = 9;  // channel 10 as players count
constexpr int kDrumBank = 128;

// Reads big-endian numbers and variable-length quantities, never past the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Has(size_t n) const { return static_cast<size_t>(end_ - p_) >= n; }
    bool AtEnd() const { return p_ >= end_; }
    uint8_t Peek() const { return *p_; }
    uint8_t Byte() { return *p_++; }
    uint32_t Be32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        return v;
    }
    // A variable-length quantity of at most four bytes; false when cut.
    bool VarLen(uint32_t* v) {
        *v = 0;
        for (int i = 0; i < 4; ++i) {
            if (!Has(1)) return false;
            const uint8_t b = Byte();
            *v = (*v << 7) | (b & 0x7f);
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }
    bool Skip(size_t n) {
        if (!Has(n)) return false;
        p_ += n;
        return true;
    }
    const uint8_t* Here() const { return p_; }
    size_t Left() const { return static_cast<size_t>(end_ - p_); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

struct Scan {
    std::vector<MidiInstrument> chosen;
    std::array<bool, 16> changesProgram{};  // anywhere in the file
    std::array<bool, 16> plays{};           // has a note with a velocity
};

// One track's events: program changes with their bank, and which channels play.
void ScanTrack(Reader r, Scan& scan) {
    std::array<int, 16> bank{};
    uint8_t status = 0;
    while (!r.AtEnd()) {
        uint32_t delta = 0;
        if (!r.VarLen(&delta) || !r.Has(1)) return;
        if (r.Peek() >= 0x80) status = r.Byte();
        if (status == 0xff) {  // meta event: type, length, data
            uint32_t length = 0;
            if (!r.Skip(1) || !r.VarLen(&length) || !r.Skip(length)) return;
            status = 0;
            continue;
        }
        if (status == 0xf0 || status == 0xf7) {  // system exclusive: length, data
            uint32_t length = 0;
            if (!r.VarLen(&length) || !r.Skip(length)) return;
            status = 0;
            continue;
        }
        if (status < 0x80 || status >= 0xf0) return;  // no running status to go on with
        const int kind = status & 0xf0, channel = status & 0x0f;
        const size_t dataBytes = kind == 0xc0 || kind == 0xd0 ? 1 : 2;
        if (!r.Has(dataBytes)) return;
        const uint8_t a = r.Byte(), b = dataBytes == 2 ? r.Byte() : 0;
        if ((a | b) & 0x80) return;  // data bytes are seven-bit
        if (kind == 0xb0 && a == 0) bank[static_cast<size_t>(channel)] = b;
        if (kind == 0x90 && b > 0) scan.plays[static_cast<size_t>(channel)] = true;
        if (kind == 0xc0) {
            scan.changesProgram[static_cast<size_t>(channel)] = true;
            scan.chosen.push_back({channel == kDrumChannel ? kDrumBank : bank[static_cast<size_t>(channel)],
                                   static_cast<int>(a)});
        }
    }
}

}  // namespace

std::vector<MidiInstrument> InstrumentsOf(const char* data, size_t size) {
    Reader r(reinterpret_cast<const uint8_t*>(data), size);
    Scan scan;
    if (!r.Has(14) || std::equal(r.Here(), r.Here() + 4, "MThd") == false) return {};
    r.Skip(4);
    const uint32_t headerLength = r.Be32();
    if (!r.Skip(headerLength)) return {};
    while (r.Has(8)) {
        const bool track = std::equal(r.Here(), r.Here() + 4, "MTrk");
        r.Skip(4);
        const uint32_t length = r.Be32();
        Reader body(r.Here(), std::min<size_t>(length, r.Left()));  // a cut track: what there is
        if (track) ScanTrack(body, scan);
        if (!r.Skip(length)) break;
    }
    for (int c = 0; c < 16; ++c)
        if (scan.plays[static_cast<size_t>(c)] && !scan.changesProgram[static_cast<size_t>(c)])
            scan.chosen.push_back({c == kDrumChannel ? kDrumBank : 0, 0});
    std::sort(scan.chosen.begin(), scan.chosen.end());
    scan.chosen.erase(std::unique(scan.chosen.begin(), scan.chosen.end()), scan.chosen.end());
    return scan.chosen;
}

}  // namespace platform
