// Test sounds written by hand (16-bit PCM WAV), and the null output that every sound test uses.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace sound_test {

// Before the first OpenAL call: the null output, so that tests play on any machine.
inline void UseNullOutput() {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
}

inline std::filesystem::path Folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sound_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

inline void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A tone of the given length; returns its path.
inline std::string WriteWav(const std::string& name, double seconds, int rate = 22050, int channels = 1) {
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = frames * channels * 2;
    std::string out = "RIFF";
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, channels, 2);
    Put(out, rate, 4);
    Put(out, rate * channels * 2, 4);
    Put(out, channels * 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            Put(out, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))), 2);
    const std::filesystem::path path = Folder() / name;
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
    return path.string();
}

inline std::string WriteText(const std::string& name, const std::string& text) {
    const std::filesystem::path path = Folder() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

} // namespace sound_test
