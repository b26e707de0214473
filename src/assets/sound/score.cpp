/*
 * Turns text scores into Standard MIDI File bytes. ParseVoice reads one voice's
 * whitespace-separated tokens (bar lines, dynamics, velocity and octave settings, notes, chords
 * and rests) into timed NoteEvents, checking that each bar holds exactly beatsPerBar beats.
 * WriteSmf parses every voice of every part before writing anything, requires all voices to share
 * one bar count, then emits a format-1 file: a conductor track with title, time signature, key and
 * tempo, and one track per part with program, controllers and note edges. TrackWriter remembers
 * the last tick, so each track's events must be added in nondecreasing time. Repeat and Roll build
 * score text for callers.
 */
#include "assets/sound/score.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <sstream>

#include "platform/arith.h"

namespace assets::sound {

namespace {

// Returns -1 for anything but a dynamic mark, so ParseVoice's `v > 0` test lets every other token
// fall through to the next checks.
int Velocity(const std::string& dynamic) {
    static const std::map<std::string, int> kDynamics = {{"pp", 36}, {"p", 50},   {"mp", 64},  {"mf", 80},
                                                         {"f", 96},  {"ff", 110}, {"fff", 122}};
    auto it = kDynamics.find(dynamic);
    return it == kDynamics.end() ? -1 : it->second;
}

// Succeeds only if the whole string is consumed: "1.5x" fails because from_chars stops before the
// end.
bool ParseNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

// Skipping one leading '+' lets "oct+1" parse as 1; "+" alone leaves nothing to parse and fails.
bool ParseInt(const std::string& text, int* out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    if (*begin == '+') ++begin;  // from_chars takes no plus sign
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, *out);
    return ec == std::errc() && ptr == end;
}

// Empty pieces are kept: "A3++C4" gives "A3", "", "C4", and an empty text gives one empty string;
// PitchKey and DrumKey then reject the empty name.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}

// --- SMF bytes ----------------------------------------------------------

void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
    // MIDI variable-length quantity: 7 bits per byte, most significant group first, high bit set
    // on all but the last. For 200 (0xC8), buf gets 0x48 then 0x81, written as 0x81 0x48; five
    // bytes cover 32 bits.
    uint8_t buf[5];
    int n = 0;
    buf[n++] = static_cast<uint8_t>(v & 0x7F);
    while ((v >>= 7) != 0) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
    while (n > 0) out.push_back(buf[--n]);
}

// Writes the low `bytes` bytes of v, most significant first: (0x1234, 2) gives 0x12 0x34.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// One track's events in time order, written with delta times.
class TrackWriter {
public:
    // Writes the bytes exactly as given, with no running status.
    void Event(int64_t tick, std::initializer_list<uint8_t> bytes) {
        Delta(tick);
        data_.insert(data_.end(), bytes.begin(), bytes.end());
    }
    // Meta events are FF, type, variable-length size, payload.
    void Meta(int64_t tick, uint8_t type, const std::vector<uint8_t>& payload) {
        Delta(tick);
        data_.push_back(0xFF);
        data_.push_back(type);
        PutVarLen(data_, static_cast<uint32_t>(payload.size()));
        data_.insert(data_.end(), payload.begin(), payload.end());
    }
    void Text(int64_t tick, uint8_t type, const std::string& text) {
        Meta(tick, type, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void End(int64_t tick) { Meta(tick, 0x2F, {}); }

    // Can be called after End; the chunk length is the byte count of the delta-timed events.
    void AppendChunk(std::vector<uint8_t>& file) const {
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        PutBigEndian(file, static_cast<uint32_t>(data_.size()), 4);
        file.insert(file.end(), data_.begin(), data_.end());
    }

private:
    // Out-of-order ticks throw instead of wrapping into a huge unsigned delta.
    void Delta(int64_t tick) {
        if (tick < last_) throw ScoreError("internal: events out of order");
        PutVarLen(data_, static_cast<uint32_t>(tick - last_));
        last_ = tick;
    }
    std::vector<uint8_t> data_;
    // Starts at 0, so the first event's delta is its absolute tick.
    int64_t last_ = 0;
};

}  // namespace

// Scientific pitch with C4 = 60: "F#3" takes F's 5, adds 1 for the sharp, gives (3+1)*12+6 = 54.
// "C#" with no octave fails in ParseInt; "C-1" is 0.
int PitchKey(const std::string& name) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw ScoreError("not a pitch: \"" + name + "\"");
    int key = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++key;
        ++i;
    } else if (name[i] == 'b') {
        --key;
        ++i;
    }
    int octave = 0;
    if (!ParseInt(name.substr(i), &octave)) throw ScoreError("not a pitch: \"" + name + "\"");
    int midi = (octave + 1) * 12 + key;
    if (midi < 0 || midi > 127) throw ScoreError("pitch out of range: \"" + name + "\"");
    return midi;
}

// Names must match exactly, case included ("tomL", not "toml").
int DrumKey(const std::string& name) {
    // General MIDI percussion keys.
    static const std::map<std::string, int> kDrums = {
        {"bassdrum", 35}, {"kick", 36},  {"rim", 37},    {"snare", 38}, {"clap", 39}, {"tomL", 41},
        {"hat", 42},      {"tomM", 45},  {"phat", 44},   {"ohat", 46},  {"tomH", 48}, {"crash", 49},
        {"ride", 51},     {"china", 52}, {"splash", 55}, {"crash2", 57}};
    auto it = kDrums.find(name);
    if (it == kDrums.end()) throw ScoreError("not a drum: \"" + name + "\"");
    return it->second;
}

// Velocity starts at 80 and octave shift at 0; both persist across bars until changed. Tokens are
// tried in order: bar line, dynamic, "v" number, "oct" shift, then note, chord or rest.
ParsedVoice ParseVoice(const std::string& text, int beatsPerBar, double gate, bool drums) {
    ParsedVoice out;
    const int64_t barTicks = static_cast<int64_t>(beatsPerBar) * kTicksPerBeat;
    int64_t now = 0;
    int64_t barStart = 0;
    int velocity = 80;
    int octaveShift = 0;
    bool openBar = false;

    auto fail = [&](const std::string& token, const std::string& what) {
        throw ScoreError("bar " + std::to_string(out.Bars + 1) + ", \"" + token + "\": " + what);
    };

    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "|") {
            // In 4/4, a bar like "G5:1.5 F#5:0.5 E5:2" sums to exactly 4 beats; any other total
            // fails at the bar line.
            if (now - barStart != barTicks) {
                fail(token, "the bar holds " +
                                std::to_string(static_cast<double>(now - barStart) / kTicksPerBeat) +
                                " beats");
            }
            ++out.Bars;
            barStart = now;
            openBar = false;
            continue;
        }
        if (int v = Velocity(token); v > 0) {
            velocity = v;
            continue;
        }
        // A "v" must be followed by a digit; a bare "v" falls through to note parsing and fails
        // there.
        if (token.size() > 1 && token[0] == 'v' && std::isdigit(static_cast<unsigned char>(token[1]))) {
            if (!ParseInt(token.substr(1), &velocity) || velocity < 1 || velocity > 127)
                fail(token, "velocity must be 1..127");
            continue;
        }
        // "oct-1" shifts later pitched notes down an octave until "oct+0" resets it.
        if (token.rfind("oct", 0) == 0) {
            if (!ParseInt(token.substr(3), &octaveShift) || octaveShift < -4 || octaveShift > 4)
                fail(token, "octave shift must be -4..+4");
            continue;
        }

        // A note, chord or rest: <pitches>:<beats>[' or ~]
        std::string body = token;
        bool accent = false;
        // An accent must come first; it adds 16 to the velocity, capped at 127 below.
        if (body[0] == '>') {
            accent = true;
            body.erase(0, 1);
        }
        double noteGate = gate;
        // Only one trailing mark is read: "'" halves the note, "~" holds it full, otherwise the
        // part's gate applies.
        if (!body.empty() && body.back() == '\'') {
            noteGate = 0.5;
            body.pop_back();
        } else if (!body.empty() && body.back() == '~') {
            noteGate = 1.0;
            body.pop_back();
        }
        size_t colon = body.find(':');
        if (colon == std::string::npos) fail(token, "expected <pitch>:<beats>");
        double beats = 0;
        if (!ParseNumber(body.substr(colon + 1), &beats) || beats <= 0) fail(token, "bad length");
        // Extremely short lengths can round to zero ticks and are rejected.
        const int64_t length = platform::RoundHalfEven(beats * kTicksPerBeat);
        if (length <= 0) fail(token, "length too short");
        const std::string pitches = body.substr(0, colon);
        // A rest only advances time.
        if (pitches != "r") {
            // The sounding part is the gate fraction of the written length, at least one tick, so
            // notes of a repeated key leave a gap unless the gate is 1.
            const int64_t sounding =
                std::max<int64_t>(1, platform::RoundHalfEven(static_cast<double>(length) * noteGate));
            const int vel = std::min(127, velocity + (accent ? 16 : 0));
            // A chord such as "A3+C4+E4" becomes one event per pitch, all with the same start and
            // length.
            for (const std::string& p : Split(pitches, '+')) {
                int key = 0;
                try {
                    // On the drum channel the octave shift is ignored.
                    key = drums ? DrumKey(p) : PitchKey(p) + 12 * octaveShift;
                } catch (const ScoreError& e) {
                    fail(token, e.what());
                }
                if (key < 0 || key > 127) fail(token, "pitch out of range");
                out.Notes.push_back({now, sounding, key, vel});
            }
        }
        now += length;
        openBar = true;
    }
    // Text after the last bar line is an error; an empty text gives zero bars.
    if (openBar) fail("", "the text must end with a bar line");
    out.Ticks = now;
    return out;
}

std::vector<uint8_t> WriteSmf(const Piece& piece) {
    if (piece.Tempo.empty() || piece.Tempo.front().Bar != 0)
        throw ScoreError(piece.Title + ": the tempo map must start at bar 0");
    if (piece.Parts.empty()) throw ScoreError(piece.Title + ": no parts");

    // Parse everything first: all voices must agree on the length.
    std::vector<std::vector<NoteEvent>> partNotes;
    // The first voice parsed sets the count that every other voice of every part must match. If no
    // part has a voice it stays -1, and the tempo check below rejects the piece.
    int bars = -1;
    for (const Part& part : piece.Parts) {
        // Program 0 means no program change; 1..128 are written as 0..127.
        if (part.Channel < 0 || part.Channel > 15 || part.Program < 0 || part.Program > 128)
            throw ScoreError(piece.Title + ", " + part.Name + ": bad channel or program");
        std::vector<NoteEvent> notes;
        for (size_t v = 0; v < part.Voices.size(); ++v) {
            ParsedVoice voice;
            try {
                voice =
                    ParseVoice(part.Voices[v], piece.BeatsPerBar, part.Gate, part.Channel == kDrumChannel);
            } catch (const ScoreError& e) {
                throw ScoreError(piece.Title + ", " + part.Name + ", voice " + std::to_string(v + 1) + ": " +
                                 e.what());
            }
            if (bars < 0) bars = voice.Bars;
            if (voice.Bars != bars) {
                throw ScoreError(piece.Title + ", " + part.Name + ", voice " + std::to_string(v + 1) + ": " +
                                 std::to_string(voice.Bars) + " bars where the piece has " +
                                 std::to_string(bars));
            }
            notes.insert(notes.end(), voice.Notes.begin(), voice.Notes.end());
        }
        partNotes.push_back(std::move(notes));
    }
    const int64_t barTicks = static_cast<int64_t>(piece.BeatsPerBar) * kTicksPerBeat;
    const int64_t endTick = static_cast<int64_t>(bars) * barTicks;

    // Header chunk id and its fixed length of 6.
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    PutBigEndian(file, 1, 2);  // format 1
    // One track per part plus the conductor track.
    PutBigEndian(file, static_cast<uint32_t>(piece.Parts.size() + 1), 2);
    PutBigEndian(file, kTicksPerBeat, 2);

    // The conductor track.
    TrackWriter conductor;
    conductor.Text(0, 0x03, piece.Title);
    // Numerator, denominator as a power of two (2 means quarter notes), 24 clocks per click, 8
    // thirty-seconds per quarter.
    conductor.Meta(0, 0x58, {static_cast<uint8_t>(piece.BeatsPerBar), 2, 24, 8});
    // Sharps as a signed byte, so negative values mean flats.
    conductor.Meta(0, 0x59,
                   {static_cast<uint8_t>(static_cast<int8_t>(piece.KeySharps)),
                    static_cast<uint8_t>(piece.Minor ? 1 : 0)});
    for (const TempoChange& t : piece.Tempo) {
        // Changes must come in nondecreasing bar order, or TrackWriter throws.
        if (t.Bpm <= 0 || t.Bar < 0 || t.Bar >= bars) throw ScoreError(piece.Title + ": bad tempo change");
        // At 150 bpm this is 400000 microseconds per beat, written as three bytes 0x06 0x1A 0x80.
        const auto usPerBeat = static_cast<uint32_t>(platform::RoundHalfEven(60000000.0 / t.Bpm));
        conductor.Meta(t.Bar * barTicks, 0x51,
                       {static_cast<uint8_t>(usPerBeat >> 16), static_cast<uint8_t>(usPerBeat >> 8),
                        static_cast<uint8_t>(usPerBeat)});
    }
    // Ends every track at the full bar length, so trailing rests still count.
    conductor.End(endTick);
    conductor.AppendChunk(file);

    for (size_t i = 0; i < piece.Parts.size(); ++i) {
        const Part& part = piece.Parts[i];
        const auto ch = static_cast<uint8_t>(part.Channel);
        TrackWriter track;
        track.Text(0, 0x03, part.Name);
        if (part.Program > 0)
            track.Event(0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(part.Program - 1)});
        // Controllers 7 (volume), 10 (pan), 91 (reverb) and 93 (chorus, set to 0).
        track.Event(0, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(part.Volume)});
        track.Event(0, {static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(part.Pan)});
        track.Event(0, {static_cast<uint8_t>(0xB0 | ch), 91, static_cast<uint8_t>(part.Reverb)});
        track.Event(0, {static_cast<uint8_t>(0xB0 | ch), 93, 0});

        // Note-ons and note-offs in time order; at the same tick the offs
        // come first, so a repeated key is released before it strikes again.
        struct Edge {
            int64_t Tick;
            bool On;
            int Key, Velocity;
        };
        std::vector<Edge> edges;
        for (const NoteEvent& n : partNotes[i]) {
            edges.push_back({n.Start, true, n.Key, n.Velocity});
            edges.push_back({n.Start + n.Length, false, n.Key, 0});
        }
        // Offs sort before ons at the same tick; otherwise stable_sort keeps insertion order.
        std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
            if (a.Tick != b.Tick) return a.Tick < b.Tick;
            return !a.On && b.On;
        });
        for (const Edge& e : edges) {
            if (e.On) {
                track.Event(e.Tick, {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(e.Key),
                                     static_cast<uint8_t>(e.Velocity)});
            } else {
                // Note-offs use release velocity 64.
                track.Event(e.Tick, {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(e.Key), 64});
            }
        }
        track.End(endTick);
        track.AppendChunk(file);
    }
    return file;
}

// Each copy ends with a space so joined pieces still tokenize; no bar line is added.
std::string Repeat(const std::string& bars, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += bars + " ";
    return out;
}

// Roll("snare", 4, 45, 80, 0.5) gives 8 strokes with velocities 45, 50, 55, 60, 65, 70, 75, 80; a
// single stroke uses fromVelocity. If beats is not a multiple of step, the rounded stroke count
// changes the total length.
std::string Roll(const std::string& pitch, double beats, int fromVelocity, int toVelocity, double step) {
    const int strokes = platform::RoundHalfEven(beats / step);
    const std::string length = ":" + std::to_string(step);
    std::string out;
    for (int i = 0; i < strokes; ++i) {
        const double share = strokes > 1 ? static_cast<double>(i) / (strokes - 1) : 0.0;
        const int v = platform::RoundHalfEven(fromVelocity + (toVelocity - fromVelocity) * share);
        out += "v" + std::to_string(std::clamp(v, 1, 127)) + " " + pitch + length + " ";
    }
    return out;
}

}  // namespace assets::sound
