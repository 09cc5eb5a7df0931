// Texts for TinyXML that end inside a UTF-8 sequence: the library steps over the terminating zero there and reads on,
// so the text is parsed from a zero-padded copy. Each text is placed right before an unreadable page.
#include "core/XmlText.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// size bytes of text ending exactly where a page that cannot be read begins.
class GuardedText {
public:
    explicit GuardedText(const std::string& text) {
        m_page = size_t(sysconf(_SC_PAGESIZE));
        m_map = static_cast<char*>(mmap(nullptr, m_page * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(m_map + m_page, m_page, PROT_NONE);
        m_text = m_map + m_page - text.size();
        std::memcpy(m_text, text.data(), text.size());
    }
    ~GuardedText() { munmap(m_map, m_page * 2); }
    const char* Text() const { return m_text; }

private:
    size_t m_page = 0;
    char* m_map = nullptr;
    char* m_text = nullptr;
};

const std::string kBom = "\xEF\xBB\xBF";

} // namespace

TEST(XmlText, TextsEndingInsideASequenceStayInBounds) {
    const char* tails[] = {"<a>\xE4", "<a>x\xE4\xB8", "<a b='\xF0\x9F\x98", "<a>&\xC3", "<a b='x\xEF"};
    for (const char* tail : tails) {
        const std::string text = kBom + tail;
        GuardedText guarded(text);
        TiXmlDocument document;
        EXPECT_FALSE(ParseXmlText(document, guarded.Text(), text.size())) << tail;
    }
}

TEST(XmlText, WholeDocumentsParse) {
    const std::string text = kBom + "<scene name='\xE6\x9D\x91'><node x='1'/></scene>";
    GuardedText guarded(text);
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlText(document, guarded.Text(), text.size()));
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_STREQ(document.RootElement()->Attribute("name"), "\xE6\x9D\x91");
    EXPECT_NE(document.RootElement()->FirstChildElement("node"), nullptr);
    TiXmlDocument empty;
    EXPECT_FALSE(ParseXmlText(empty, "", 0));
}

// Why the copy: the library itself reads past the zero of such a text.
TEST(XmlTextDeathTest, TheLibraryAloneReadsPastTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string text = kBom + "<a>\xE4" + std::string(1, '\0');
    EXPECT_DEATH(
        {
            GuardedText guarded(text);
            TiXmlDocument document;
            document.Parse(guarded.Text());
        },
        "");
}
