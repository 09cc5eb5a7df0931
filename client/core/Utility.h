// The utility object and the text table: every text the player reads comes from table "error" of ./media/error.dc by
// its text id. The lookups work before the utility object exists; the data tables join the class later.
#pragma once

#include <CEGUI/String.h>

#include "core/UtilityRecords.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDcDatabase;
namespace SDK {
class IEntity;
}

class CUtility {
public:
    CUtility();
    virtual ~CUtility();
    static CUtility* GetInstancePtr();

    // ---- Text table (no state of the object; usable before it exists)

    // The text of id replaces text (UTF-8), with its type and pos; true. A missing id appends the id's digits to
    // text, sets type and pos to 1 and gives false; so does a missing or unreadable ./media/error.dc (after one
    // warning in the debug log).
    static bool LookupText(int id, int& type, int& pos, std::string& text);
    // The text of BossSound for id; a NULL text gives the empty text, a missing id leaves text unchanged.
    static void GetBossSoundText(int id, std::string& text);
    // The holder of ./media/error.dc, opened by the first lookup; tests point it elsewhere through SetTextTablePath.
    static CDcDatabase& TextTable();
    // Closes the table and uses another file from the next lookup on ("./media/error.dc" again when path is null).
    static void SetTextTablePath(const char* path);

    // ---- Data tables (UtilityTables.cpp)

    // The controller's start-up, in this order. Each loader reads its database once; false when its query fails.
    bool LoadDataTables();  // enemies, pets, mounts, banned words, then the enumeration texts
    bool LoadSceneTables(); // emoticons, the quest and event databases, the map types
    bool LoadEnemies();
    bool LoadPets();
    bool LoadPetMounts();
    bool LoadStringFilter();
    bool LoadSmilies();
    bool LoadMapTypes();
    // Tables are opened by resource name, or from ./media before the resources exist; tests name a folder (null:
    // back to the default). Closes the kept npc.dc holder.
    static void SetTableFolder(const char* folder);

    bool FindEnemy(int32_t id, EnemyInfo*& info);
    bool HasPet(int32_t id) const { return m_mapPets.count(id) != 0; }
    bool HasPetMount(int32_t id) const { return m_mapPetMounts.count(id) != 0; }
    // An id not cached is logged and gives an empty record (the ids come from the server).
    const PetInfo& GetPet(int32_t nPetId);
    const PetMountInfo& GetPetMount(int32_t nPetId);
    // The first mount in id order whose column 4 is value, or null.
    const PetMountInfo* FindPetMountBySecondId(int32_t value) const;
    const std::vector<SmileyInfo>& GetSmilies() const { return m_vecSmilies; }

    // Lookups in npc.dc (a holder opened on first use and kept).
    bool GetNpcInfo(int32_t npcId, NpcInfoRow& row);
    // The one connection to npc.dc that the NPC queries share, opened on first use; null when it cannot open.
    static CDcDatabase* NpcDatabase();
    // The same for an NPC of one scene; the third flag is left as it was.
    bool GetNpcInfoInScene(int32_t npcId, int32_t sceneId, NpcInfoRow& row);
    void GetSceneNpcIds(int32_t sceneId, std::vector<int32_t>& ids);
    // The map_link row of a departure map; a missing row is logged and false.
    bool GetMapLink(int32_t mapId, MapLinkInfo& info);
    // True when the current map has that type; a map without a type is false.
    bool IsCurrentMapType(int32_t type) const;
    static bool IsMapOfType(int32_t mapId, int32_t type);
    // Where IsCurrentMapType reads the current map id (the scene control sets it; -1 until then).
    static void SetCurrentMapSource(int32_t (*source)());

    // Reads the monster parameters of a level; a level without a row keeps the values.
    void LoadMonsterParams(int32_t level);
    int32_t m_nDodge = 0;
    int32_t m_nRx = 0;
    int32_t m_nAcc = 0;
    int32_t m_nKcri = 0;
    int32_t m_nKacc = 0;
    int32_t m_nKdod = 0;

    // Weapon binding from Fight.dc (only once the fight data opened it); data without the table or a race without a
    // row is logged and keeps right and left as they are.
    void GetPhyleWeaponBind(int32_t phyle, int32_t& right, int32_t& left);
    void BindWeapon(SDK::IEntity* character, int32_t bindType, SDK::IEntity* weapon);
    void BindWeaponToBone(SDK::IEntity* character, int32_t bindType, SDK::IEntity* weapon);

    // ---- Names (buffers of 32 bytes, zeroed first, at most 31 characters)
    static char* FormatMeshName(char* buffer, int n);
    static char* FormatSexMeshName(char* buffer, int sex, int n);
    // The three mesh numbers of an item record: its item.dc columns 2, 4 and 3, in that order.
    static char* FormatPartMeshName(char* buffer, int column2, int column4, int column3);
    static char* FormatSexPartMeshName(char* buffer, int sex, int column2, int column4, int column3);
    static char* FormatSexPartTexture(char* buffer, int sex, int a, int b, int c);
    static char* FormatSexIconTexture(char* buffer, int flag, int a, int b);

    // ---- Texts
    static std::string ReplaceFirst(const std::string& text, const std::string& needle, const std::string& with);
    // Searching goes on after each inserted replacement, so a replacement holding the needle is not replaced again.
    static std::string ReplaceAll(const std::string& text, const std::string& needle, const std::string& with);
    // Banned words are matched on whole characters of the game code page (GBK), never across a character boundary.
    bool ContainsBannedWord(const std::string& text) const;
    void MaskBannedWords(std::string& text) const;
    const std::vector<std::string>& GetBannedWords() const { return m_vecBannedWords; }
    void SetBannedWords(std::vector<std::string> words);

    // ---- Other
    // The first network adapter's hardware address: bytes 0-3 the low half, 4-7 the high half; 0 without one.
    static uint64_t GetMacAddress();
    // A dotted IPv4 text as its 32-bit network-order value (INADDR_NONE when it does not parse).
    static uint32_t ConvertAddress(const char* text);

protected:
    std::map<int32_t, EnemyInfo> m_mapEnemies;
    std::vector<SmileyInfo> m_vecSmilies;
    std::map<int32_t, PetInfo> m_mapPets;
    std::map<int32_t, PetMountInfo> m_mapPetMounts;
    std::vector<std::string> m_vecBannedWords;
};

extern CUtility* pUtl;

// The text of id, or its decimal digits when the table lacks it.
CEGUI::String GetErrorText(int id);
// The same as UTF-8 bytes, for code that is not interface code.
std::string GetErrorTextUtf8(int id);

// ---- Checked formatting of text-table texts

// One argument of FormatText: an integer, a floating-point number or a text.
struct TextArg {
    enum class Kind { Integer, Real, Text } kind;
    int64_t integer = 0;
    double real = 0.0;
    const char* text = nullptr;

    TextArg(int value) : kind(Kind::Integer), integer(value) {}
    TextArg(unsigned value) : kind(Kind::Integer), integer(value) {}
    TextArg(long value) : kind(Kind::Integer), integer(value) {}
    TextArg(unsigned long value) : kind(Kind::Integer), integer(static_cast<int64_t>(value)) {}
    TextArg(long long value) : kind(Kind::Integer), integer(value) {}
    TextArg(unsigned long long value) : kind(Kind::Integer), integer(static_cast<int64_t>(value)) {}
    TextArg(double value) : kind(Kind::Real), real(value) {}
    TextArg(const char* value) : kind(Kind::Text), text(value ? value : "") {}
    TextArg(const std::string& value) : kind(Kind::Text), text(value.c_str()) {}
};

// printf-style formatting of a text that comes from data: each conversion is checked against its argument
// (%d %i %u %x %X %o %c take integers, %f %e %g %a real numbers, %s texts; flags, width, precision and length
// modifiers allowed, "*" not). A conversion without a fitting argument is written as it stands and logged once per
// call; spare arguments are ignored. Never reads an argument it was not given.
std::string FormatText(const std::string& format, std::initializer_list<TextArg> args);

// ---- Text constants: interface texts read once, at start-up or on first use (never by a static initialiser)

class CTextConstant {
public:
    // Only records the id: constants may be globals of any file.
    explicit CTextConstant(int id);
    CTextConstant(const CTextConstant&) = delete;
    CTextConstant& operator=(const CTextConstant&) = delete;

    int Id() const { return m_nId; }
    // The text; read from the table on first use if LoadTextConstants has not run yet.
    const CEGUI::String& Get() const;
    operator const CEGUI::String&() const { return Get(); }
    const char* c_str() const { return Get().c_str(); }

private:
    friend void LoadTextConstants();
    int m_nId;
    mutable bool m_bLoaded = false;
    mutable CEGUI::String m_text;
};

// Reads every text constant in one pass (the controller's start-up). Later calls read again (after a table change).
void LoadTextConstants();
// How many constants exist (tests).
size_t TextConstantCount();

// The three texts the shell shows: first connection failed, connection lost, the per-frame window title.
extern const CTextConstant gTextConnectFailed;  // 3000003
extern const CTextConstant gTextConnectionLost; // 3000326
extern const CTextConstant gTextWindowTitle;    // 3000340

// ---- Enumeration names, cached once by LoadEnumTexts

extern std::map<int, CEGUI::String> gEnumTextCache;

// The cached text of id; an id not cached is inserted with the empty text.
const CEGUI::String& GetEnumText(int id);
// Caches GetErrorText(base + v) under base + v for v = first..last (nothing when last < first).
void CacheEnumTextRange(int first, int last, int base);
// Fills the cache with every range the accessors below read.
void LoadEnumTexts();

// Each takes a small code and gives UTF-8 text that lives as long as the cache; an unknown code gives "".
const char* GetJobName(int profession);    // 0..28 -> 2010000 + v
const char* GetItemPropText(int property); // 1..32, 38, 39, 100..121, and six fixed pet/recipe labels
const char* GetEnumText205(int code);      // 1..5
// The value text of an item property: "<value>%" for 16, 105, 106 and 110, empty for 130..133, 212 and 213, else the
// decimal value. A text of its own per call: a tooltip holds several at once.
std::string FormatPropertyValue(int property, int value);
const char* GetEnumText206(int code); // 0..3 -> 2060000 + v; 20..23 -> 2070000 + v
const char* GetEnumText208(int code); // 1..4
const char* GetEnumText209(int code); // 0, 1, 30
const char* GetEnumText210(int code); // 0..7 (0 and 1 are never loaded: empty)
const char* GetEnumText211(int code); // 1..3

// The event database Event.dc (map event areas), opened read-only by the scene tables; an open one is closed first.
// False when it does not open: the maps then have no event areas.
bool OpenEventDb();
CDcDatabase& GetEventDb();
