// The seed run of a fuzz target in every build: each file of the folders (or each file) given is handed once to the
// target's LLVMFuzzerTestOneInput, as libFuzzer's -runs=0 does, under AddressSanitizer and UndefinedBehaviorSanitizer
// with the build's own compiler. Fails when no seed was found.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path at = argv[i];
        if (std::filesystem::is_directory(at)) {
            for (const auto& entry : std::filesystem::directory_iterator(at))
                if (entry.is_regular_file()) seeds.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(at)) {
            seeds.push_back(at);
        }
    }
    std::sort(seeds.begin(), seeds.end());
    for (const auto& seed : seeds) {
        std::ifstream in(seed, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("seed %s (%zu bytes)\n", seed.filename().c_str(), bytes.size());
        std::fflush(stdout);
        // A buffer of the input's own size, so that a read past its end shows.
        std::vector<uint8_t> input(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
    }
    std::printf("%zu seeds passed\n", seeds.size());
    return seeds.empty() ? 1 : 0;
}
