// packtool OUT.pack DIR: packs every file below DIR (names relative to DIR, "/" between folders, in sorted order)
// into one ".pack" archive: a 32-byte header, the little-endian uint32 count N, N x 64 bytes of directory text
// ("name,size|" per file, zero after the last), then the files' bytes back to back.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: packtool OUT.pack DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path root = argv[2];
    std::error_code error;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file()) files.push_back(it->path());
    if (error) {
        fprintf(stderr, "packtool: cannot read %s: %s\n", root.c_str(), error.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    std::string directory;
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, root).generic_string();
        if (name.find_first_of("|,") != std::string::npos) {
            fprintf(stderr, "packtool: %s: names may not hold '|' or ','\n", name.c_str());
            return 1;
        }
        directory += name + "," + std::to_string(fs::file_size(file)) + "|";
    }
    const size_t area = files.size() * 64;
    // The directory text must leave its terminating zero inside the area.
    if (directory.size() >= area && !files.empty()) {
        fprintf(stderr, "packtool: names too long for a directory of %zu entries\n", files.size());
        return 1;
    }
    directory.resize(area, '\0');

    const fs::path temporary = out.string() + ".tmp";
    std::ofstream pack(temporary, std::ios::binary | std::ios::trunc);
    char header[32] = "SHPACK 1";
    pack.write(header, sizeof header);
    const uint32_t count = static_cast<uint32_t>(files.size());
    const unsigned char countBytes[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                         static_cast<unsigned char>(count >> 16),
                                         static_cast<unsigned char>(count >> 24)};
    pack.write(reinterpret_cast<const char*>(countBytes), 4);
    pack.write(directory.data(), static_cast<std::streamsize>(directory.size()));
    for (const fs::path& file : files) {
        if (fs::file_size(file) == 0) continue; // streaming an empty buffer would mark the pack as failed
        std::ifstream in(file, std::ios::binary);
        pack << in.rdbuf();
    }
    pack.close();
    if (!pack || (fs::rename(temporary, out, error), error)) {
        fprintf(stderr, "packtool: cannot write %s\n", out.c_str());
        fs::remove(temporary, error);
        return 1;
    }
    return 0;
}
