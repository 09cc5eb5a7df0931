// Writes the sample sounds into the folder given: short effects and two loops, all made of simple tones, 16-bit PCM.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>; // mono, -1..1

bool Write(const std::string& path, const Samples& samples) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "soundgen: %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::fmax(-1.0, std::fmin(1.0, samples[i])) * 32000.0));
    const bool ok =
        sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size())) == static_cast<sf_count_t>(pcm.size());
    sf_close(file);
    return ok;
}

// A sine note with a short attack and release, so that notes join without clicks.
void AddNote(Samples& out, size_t start, double seconds, double frequency, double level) {
    const size_t count = static_cast<size_t>(seconds * kRate);
    const size_t ramp = kRate / 100;
    if (out.size() < start + count) out.resize(start + count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        double envelope = 1.0;
        if (i < ramp) envelope = double(i) / ramp;
        if (count - i < ramp) envelope = double(count - i) / ramp;
        const double t = double(i) / kRate;
        out[start + i] +=
            level * envelope * (std::sin(2 * kPi * frequency * t) + 0.3 * std::sin(4 * kPi * frequency * t));
    }
}

Samples Click() {
    Samples out(static_cast<size_t>(0.04 * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = 0.6 * std::exp(-t * 120.0) * std::sin(2 * kPi * 1800.0 * t);
    }
    return out;
}

Samples Hit() {
    Samples out(static_cast<size_t>(0.18 * kRate));
    unsigned noise = 12345;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        noise = noise * 1103515245u + 12345u;
        const double white = (static_cast<double>((noise >> 16) & 0x7fff) / 16383.5) - 1.0;
        const double thump = std::sin(2 * kPi * (140.0 - 200.0 * t) * t);
        out[i] = std::exp(-t * 25.0) * (0.5 * thump + 0.35 * white * std::exp(-t * 40.0));
    }
    return out;
}

// Eight bars of a plain tune over a bass line; whole notes end where the file ends, so it loops cleanly.
Samples Music() {
    const double beat = 0.25;
    const int melody[] = {0, 4, 7, 12, 7,  4, 2, 5, 9, 5, 2, -1, 0, 4, 7, 4,  5,  9, 12, 9, 7,  4, 2,  0,
                          0, 4, 7, 12, 11, 7, 5, 2, 4, 7, 4, 0,  2, 5, 7, 11, 12, 7, 4,  0, -1, 0, -1, 0};
    const int bass[] = {0, 0, 5, 5, 0, 0, 7, 7, 0, 0, 5, 5};
    Samples out;
    const int notes = static_cast<int>(sizeof melody / sizeof melody[0]);
    for (int i = 0; i < notes; ++i)
        if (melody[i] >= 0)
            AddNote(out, static_cast<size_t>(i * beat * kRate), beat, 440.0 * std::pow(2.0, melody[i] / 12.0), 0.3);
    for (int i = 0; i < notes / 4; ++i)
        AddNote(out, static_cast<size_t>(i * 4 * beat * kRate), 4 * beat, 110.0 * std::pow(2.0, bass[i % 12] / 12.0),
                0.25);
    out.resize(static_cast<size_t>(notes * beat * kRate), 0.0);
    return out;
}

// A soft hum of two close tones (a slow beat), for scene sounds; a whole number of periods loops cleanly.
Samples Ambient() {
    Samples out(static_cast<size_t>(2 * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = 0.25 * std::sin(2 * kPi * 220.0 * t) + 0.2 * std::sin(2 * kPi * 221.0 * t) +
                 0.1 * std::sin(2 * kPi * 330.0 * t);
    }
    return out;
}

// Short notes one after another, semitones above 660 Hz.
Samples Chime(std::initializer_list<int> steps) {
    Samples out;
    size_t at = 0;
    for (int step : steps) {
        AddNote(out, at, 0.12, 660.0 * std::pow(2.0, step / 12.0), 0.35);
        at += static_cast<size_t>(0.1 * kRate);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = Write(folder + "/click.wav", Click()) && Write(folder + "/hit.wav", Hit()) &&
              Write(folder + "/music.wav", Music()) && Write(folder + "/ambient.wav", Ambient());
    // The monsters bite and fall with the hit sound; the NPCs greet with the click.
    for (const char* beast : {"boar", "wolf", "golem"})
        for (const char* kind : {"_attack.wav", "_hit.wav", "_die.wav"})
            ok = ok && Write(folder + "/" + beast + kind, Hit());
    for (const char* npc : {"npc_46001.wav", "npc_46003.wav"})
        ok = ok && Write(folder + "/" + npc, Click());
    // The boss speeches' voices and the item mall's present chime.
    for (const char* voice : {"boss_1.wav", "boss_2.wav"})
        ok = ok && Write(folder + "/" + voice, Hit());
    ok = ok && Write(folder + "/market_present.wav", Click());
    // Items gained, a quest taken (a rising pair) and a quest done (a rising triad).
    ok = ok && Write(folder + "/4.wav", Click()) && Write(folder + "/task_receive.wav", Chime({0, 7})) &&
         Write(folder + "/task_complete.wav", Chime({0, 4, 7, 12}));
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
