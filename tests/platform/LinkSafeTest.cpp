// The link-safe file calls: nothing a link leads to is written, replaced or removed.
#include "platform/files/LinkSafe.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
namespace disk = platform::files;

namespace {

// A throwaway folder with two halves: "inside", where the tests work, and "outside", which the
// links in "inside" lead to. There is one link to a file, one to a folder and one to a name that
// doesn't exist. A test takes a snapshot of "outside", acts on "inside", and compares the two
// states.
struct Tree {
    Tree() {
        // This has to be a writable array, because mkdtemp puts the generated name over the X
        // characters.
        char pattern[] = "/tmp/linksafe-XXXXXX";
        root = mkdtemp(pattern);
        fs::create_directories(root + "/inside/sub");
        fs::create_directories(root + "/outside/folder");
        Write(root + "/outside/target.txt", "outside");
        Write(root + "/outside/folder/kept.txt", "kept");
        fs::create_symlink(root + "/outside/target.txt", root + "/inside/file-link");
        fs::create_symlink(root + "/outside/folder", root + "/inside/folder-link");
        fs::create_symlink(root + "/outside/missing.txt", root + "/inside/dangling");
    }
    // remove_all deletes links themselves and doesn't follow them.
    ~Tree() { fs::remove_all(root); }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // A file that can't be opened reads as empty text, so absence is checked with KindAt instead.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // What the outside folder holds, so that any change there shows.
    std::string Outside() const {
        std::string state;
        // The path is part of each entry, so a file created through the dangling link would show
        // up just as a changed or deleted one would.
        for (auto& e : fs::recursive_directory_iterator(root + "/outside"))
            state += e.path().string() + "=" + (e.is_regular_file() ? Read(e.path()) : "<dir>") + "\n";
        return state;
    }
    std::string In(const std::string& name) const { return root + "/inside/" + name; }
    std::string root;
};

} // namespace

TEST(LinkSafe, NothingIsWrittenThroughALink) {
    Tree tree;
    const std::string outside = tree.Outside();
    // The dangling link matters for "wb" and "ab": an ordinary open would follow it and create the
    // missing target outside.
    for (const char* name : {"file-link", "dangling", "folder-link"}) {
        for (const char* mode : {"rb", "r+b", "wb", "ab"}) {
            errno = 0;
            EXPECT_EQ(disk::OpenNoFollow(tree.In(name), mode), nullptr) << name << " " << mode;
        }
        // Cleared so that the ELOOP below can only come from this call.
        errno = 0;
        EXPECT_FALSE(disk::ReplaceFileWith(tree.In(name), "new")) << name;
        EXPECT_EQ(errno, ELOOP) << name;
        EXPECT_FALSE(disk::CanReplaceFile(tree.In(name))) << name;
        EXPECT_EQ(disk::KindAt(tree.In(name)), disk::Kind::Link) << name;
    }
    EXPECT_FALSE(disk::ReplaceFileFrom(tree.In("copy"), tree.In("file-link"), 0644)); // a linked source
    // The refused copy must not leave even an empty destination behind.
    EXPECT_EQ(disk::KindAt(tree.In("copy")), disk::Kind::Missing);
    EXPECT_EQ(tree.Outside(), outside);
}

TEST(LinkSafe, ALinkAtTheTemporaryNameIsRemovedNotFollowed) {
    Tree tree;
    const std::string outside = tree.Outside();
    // The new text is first written to the record's name plus ".tmp". A link planted there would
    // send "fresh" into the outside file if the write followed it.
    fs::create_symlink(tree.root + "/outside/target.txt", tree.In("record.tmp"));
    ASSERT_TRUE(disk::ReplaceFileWith(tree.In("record"), "fresh"));
    EXPECT_EQ(Tree::Read(tree.In("record")), "fresh");
    EXPECT_EQ(disk::KindAt(tree.In("record.tmp")), disk::Kind::Missing);
    EXPECT_EQ(tree.Outside(), outside);

    // A folder at the temporary name makes the write fail and leaves the record as it was.
    fs::create_directory(tree.In("record.tmp"));
    EXPECT_FALSE(disk::ReplaceFileWith(tree.In("record"), "lost"));
    // The advance check covers the temporary name too, so it gives the same answer as the write
    // that just failed.
    EXPECT_FALSE(disk::CanReplaceFile(tree.In("record")));
    EXPECT_EQ(Tree::Read(tree.In("record")), "fresh");
}

TEST(LinkSafe, RemovalsTakeLinksAwayAsLinks) {
    Tree tree;
    const std::string outside = tree.Outside();
    // This link sits below the folder being removed and leads back out. A removal that descended
    // through it would empty "outside".
    fs::create_symlink(tree.root + "/outside", tree.In("sub/up"));
    EXPECT_TRUE(disk::RemoveEntry(tree.In("folder-link")));
    EXPECT_TRUE(disk::RemoveTree(tree.In("file-link")));
    EXPECT_TRUE(disk::RemoveTree(tree.In("sub")));
    EXPECT_EQ(disk::KindAt(tree.In("sub")), disk::Kind::Missing);
    EXPECT_EQ(tree.Outside(), outside);
    // Removing something that isn't there counts as success.
    EXPECT_TRUE(disk::RemoveTree(tree.In("never-there")));
}

// On failure the fault is the path as written, up to and including the first segment that isn't a
// plain folder. For "sub/../folder-link/x" that is "sub/../folder-link", with the ".." kept. On
// success it stays empty.
TEST(LinkSafe, ParentsArePlainFoldersWalksEverySegment) {
    Tree tree;
    struct Case {
        const char* relative;
        bool plain;
        const char* fault;
    };
    const Case cases[] = {
        {"sub/new/file.txt", true, ""}, // missing folders are fine: they are made later
        {"file-link", true, ""},        // the last segment is the caller's to judge
        {"folder-link/kept.txt", false, "folder-link"},
        {"sub/../folder-link/x", false, "sub/../folder-link"},
        {"dangling/x", false, "dangling"},
        {"sub/file.txt/x", true, ""}, // missing file: nothing stands in the way yet
    };
    Tree::Write(tree.In("plain.txt"), "p");
    for (const Case& c : cases) {
        std::string fault;
        EXPECT_EQ(disk::ParentsArePlainFolders(tree.root + "/inside", c.relative, &fault), c.plain) << c.relative;
        EXPECT_EQ(fault, c.fault) << c.relative;
    }
    std::string fault;
    // An ordinary file in a parent's place is refused just as a link is, while a missing one was
    // accepted above.
    EXPECT_FALSE(disk::ParentsArePlainFolders(tree.root + "/inside", "plain.txt/x", &fault));
    EXPECT_EQ(fault, "plain.txt");
}
