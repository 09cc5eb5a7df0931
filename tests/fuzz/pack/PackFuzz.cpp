// libFuzzer target of the ".pack" reader: any bytes give either a refusal or entries that lie inside the file, and
// every entry read through an archive stream gives exactly its own bytes.
#include "engine/PackArchive.h"
#include "core/DebugLog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SUNHOLLOW_NONINTERACTIVE", "1", 1);
    // The report path keeps converters it opens for the whole run: open them once here, so that the leak check of
    // the first input does not count them.
    DebugPrint("fuzzing the pack reader\n");
    try {
        pErrorReporter->ReportAssert("warm-up", __FILE__, __LINE__, true);
    } catch (const FatalReport&) {
    }
    pErrorReporter->ResetForTest();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<pack::Entry> entries;
    if (pack::ParseDirectory(data, size, size, entries) == pack::Error::None) {
        for (const pack::Entry& entry : entries)
            if (entry.offset > size || entry.size > size - entry.offset) __builtin_trap();
    }

    static const std::string path = "/tmp/fuzz_pack_" + std::to_string(getpid()) + ".pack";
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    CPackArchive archive(path, "Pack");
    try {
        archive.load();
    } catch (const FatalReport&) {
        pErrorReporter->ResetForTest();
        if (archive.IsOpen()) __builtin_trap();
        return 0;
    }
    const auto& all = archive.Entries();
    for (const pack::Entry& entry : all) {
        // The first entry of the same base name (case ignored) is the one a stream opens.
        const std::string base = pack::BaseName(entry.name);
        const pack::Entry* expected = &entry;
        for (const pack::Entry& other : all) {
            if (strcasecmp(pack::BaseName(other.name).c_str(), base.c_str()) == 0) {
                expected = &other;
                break;
            }
        }
        try {
            Ogre::DataStreamPtr stream = archive.open(entry.name);
            if (!stream || stream->size() != expected->size) __builtin_trap();
            std::string bytes(static_cast<size_t>(expected->size) + 16, '\0');
            bytes.resize(stream->read(bytes.data(), bytes.size()));
            if (bytes.size() != expected->size || std::memcmp(bytes.data(), data + expected->offset, bytes.size()) != 0)
                __builtin_trap();
        } catch (const FatalReport&) {
            // A base name with characters that strcasecmp and the archive fold differently: reported, not read.
            pErrorReporter->ResetForTest();
        }
    }
    return 0;
}
