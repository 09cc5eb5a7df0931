// The utility object's data tables, lookups, name formats and text helpers.
#include "core/Utility.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"

#include "platform/netif/NetIf.h"
#include "platform/winsock/WinSock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Empty until LoadMapTypes succeeds, so IsMapOfType answers false for every map before then.
std::map<int32_t, int32_t> gMapTypes;

const std::string& EnemyInfo::GetSound(int kind) const {
    // The method returns a reference, so the empty text must outlive the call; a local or
    // temporary would dangle.
    static const std::string none;
    switch (kind) {
    case 0:
        return szSound10;
    case 1:
        return szSound9;
    case 2:
        return szSound11;
    default:
        return none;
    }
}

namespace {

// The id used while no source is set; IsCurrentMapType then looks up map -1, which matches only if
// the table lists it.
int32_t NoCurrentMap() {
    return -1;
}
// Never null: SetCurrentMapSource swaps a null for NoCurrentMap, so IsCurrentMapType calls it
// without a check.
int32_t (*g_currentMapSource)() = NoCurrentMap;

// Opens a data table by its resource name; outside a run (no resource groups yet) the runtime tree ./media is used,
// so the start-up order and the tests do not depend on the engine.
std::string& TableFolder() {
    // Built on first use, so a call from another static's constructor finds it ready. Empty means
    // that no folder was chosen.
    static std::string folder;
    return folder;
}

// A folder set by SetTableFolder is the only place searched: with "data" and "pet.dc" that is
// "data/pet.dc", with no fallback. Without one, the resource name is tried first and ./media
// second.
bool OpenTable(CDcDatabase& database, const char* name) {
    if (!TableFolder().empty()) return database.Open((TableFolder() + "/" + name).c_str(), DC_OPEN_READONLY, true);
    if (database.Open(name, DC_OPEN_READONLY, false)) return true;
    const std::string path = std::string("./media/") + name;
    return database.Open(path.c_str(), DC_OPEN_READONLY, true);
}

// Reads every row of a data file's query into a fresh table, handed over only when the file opens and the query
// prepares: a load that fails keeps the table read before.
template <class Table, class Row> bool LoadTable(const char* file, const char* sql, Table& table, Row readRow) {
    CDcDatabase database;
    Table rows;
    if (!OpenTable(database, file) ||
        !ReadRows(database, sql, [&](CDcStatement& statement) { readRow(statement, rows); }))
        return false;
    // The old rows die here, so pointers and references handed out earlier by FindEnemy, GetPet,
    // GetPetMount or FindPetMountBySecondId dangle after a successful reload.
    table = std::move(rows);
    return true;
}

// A table of records keyed by their first column, the id.
template <class Info>
bool LoadById(const char* file, const char* sql, std::map<int32_t, Info>& table, Info (*read)(CDcStatement&)) {
    return LoadTable(file, sql, table, [read](CDcStatement& statement, std::map<int32_t, Info>& rows) {
        Info info = read(statement);
        const int32_t id = info.nId;
        // When two rows share an id, the later one replaces the earlier.
        rows[id] = std::move(info);
    });
}

// The getters take no column index: each call reads the next column, so these lines must follow
// the table's order, not the struct's. Leaving one out or swapping two shifts values into the
// wrong fields.
EnemyInfo ReadEnemy(CDcStatement& statement) {
    EnemyInfo info;
    info.nId = statement.GetInt();
    info.szName = statement.GetText();
    info.nLevel = statement.GetInt();
    info.szMesh = statement.GetText();
    info.fSpeed = statement.GetFloat();
    info.fScale = statement.GetFloat();
    info.fValue6 = statement.GetFloat();
    info.fValue7 = statement.GetFloat();
    info.fValue8 = statement.GetFloat();
    info.szSound9 = statement.GetText();
    info.szSound10 = statement.GetText();
    info.szSound11 = statement.GetText();
    info.nElement1 = statement.GetInt();
    info.nElement2 = statement.GetInt();
    return info;
}

PetInfo ReadPet(CDcStatement& statement) {
    PetInfo info;
    info.nId = statement.GetInt();
    for (std::string& text : info.szText)
        text = statement.GetText();
    return info;
}

// The mount's list column holds up to ten comma-separated numbers.
PetMountInfo ReadPetMount(CDcStatement& statement) {
    PetMountInfo info;
    info.nId = statement.GetInt();
    info.szName = statement.GetText();
    info.nSpeed = statement.GetInt();
    info.nMountValue = statement.GetInt();
    info.nBuffId = statement.GetInt();
    // Column 5 is the length and column 6 the level, the reverse of the field order in
    // PetMountInfo.
    info.nTransformSeconds = statement.GetInt();
    info.nNeedLevel = statement.GetInt();
    const std::string list = statement.GetText();
    size_t start = 0;
    // Start may equal the size after a trailing comma; find and substr both accept that and give
    // an empty entry. "5,,7" is stored as 5, 0, 7 and the other seven entries stay 0; entries past
    // the tenth are ignored.
    for (int i = 0; i < 10 && start <= list.size(); ++i) {
        const size_t comma = list.find(',', start);
        const std::string entry = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        info.nList[i] = std::atoi(entry.c_str());
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    info.szText = statement.GetText();
    return info;
}

// One connection shared by all NPC lookups: the first lookup opens it, and it stays open until
// SetTableFolder closes it.
CDcDatabase& NpcDb() {
    static CDcDatabase database;
    return database;
}

// Fills the caller's row in place, so what is not read keeps its old value. Without withThirdFlag,
// that is bFlag3 and nSceneId.
void ReadNpcRow(CDcStatement& statement, NpcInfoRow& row, bool withThirdFlag) {
    row.nId = statement.GetInt();
    row.szMesh = statement.GetText();
    row.szName = statement.GetText();
    bool isNull = false;
    const std::string name = statement.GetText(isNull);
    // The cast selects CEGUI's UTF-8 constructor; the plain char one would take each byte as a
    // character of its own.
    if (!isNull) row.strName = CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(name.c_str()));
    row.nModelId = statement.GetInt();
    for (float& value : row.fValues)
        value = statement.GetFloat();
    row.bFlag1 = statement.GetInt() != 0;
    row.bFlag2 = statement.GetInt() != 0;
    if (withThirdFlag) row.bFlag3 = statement.GetInt() != 0;
    // Column 14 is the fifteenth, so it exists only when the count is above 14; a table with 14
    // columns leaves nSceneId as it was.
    if (withThirdFlag && statement.ColumnCount() > 14) row.nSceneId = statement.GetInt();
}

// Length in bytes of the game code-page character at text[i]: two for a GBK lead byte followed by a trail byte.
size_t CharLength(const std::string& text, size_t i) {
    // Plain char may be signed, and a lead byte such as 0xC4 would then be negative and fail the
    // range test.
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // Bytes C4 E3 give 2; C4 as the last byte, or C4 followed by a space, gives 1. The result is
    // never 0, so loops that step by it always advance.
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size()) {
        const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
        if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) return 2;
    }
    return 1;
}

// Whether word occurs at the character boundary i of text and ends on one.
bool MatchesAt(const std::string& text, size_t i, const std::string& word) {
    // The comparison stops at the end of text, so a word longer than the rest does not match. i
    // must not exceed the size of text, or compare throws.
    if (text.compare(i, word.size(), word) != 0) return false;
    const size_t end = i + word.size();
    // Steps through whole characters to see whether one straddles the end of the word. The
    // one-byte word D6 against the text D6 D0 steps to 2, past its end at 1, and is refused.
    size_t at = i;
    while (at < end)
        at += CharLength(text, at);
    return at == end;
}

const char* SexLetter(int sex) {
    return sex == 1 ? "W" : "M";
}

// The buffer must hold 32 bytes whatever the length of the name. Longer results are cut to 31
// characters and a zero, and the returned pointer is the buffer itself.
char* Format32(char* buffer, const char* format, auto... values) {
    std::memset(buffer, 0, 32);
    std::snprintf(buffer, 32, format, values...);
    return buffer;
}

} // namespace

// ---- Loading

void CUtility::SetTableFolder(const char* folder) {
    // Closed so that the next NPC lookup reopens npc.dc from the new folder. Tables already in
    // memory stay as they are until loaded again.
    NpcDb().Close();
    TableFolder() = folder ? folder : "";
}

bool CUtility::LoadDataTables() {
    // The first failure skips the loads after it, while tables read before it keep their new rows.
    if (!LoadEnemies() || !LoadPets() || !LoadPetMounts() || !LoadStringFilter()) return false;
    LoadEnumTexts();
    return true;
}

// Only the emoticons decide the result; a failure to open the quest database or to load the map
// types is not reported to the caller.
bool CUtility::LoadSceneTables() {
    if (!LoadSmilies()) return false;
    // The quest database is opened here by its owner once it exists.
    OpenEventDb();
    LoadMapTypes();
    return true;
}

CDcDatabase& GetEventDb() {
    static CDcDatabase database;
    return database;
}

bool OpenEventDb() {
    CDcDatabase& database = GetEventDb();
    // Closing first makes a repeated call follow the table folder set in the meantime.
    if (database.IsOpen()) database.Close();
    return OpenTable(database, "Event.dc");
}

bool CUtility::LoadEnemies() {
    // The data spells the table "ememy"; the query must keep that spelling to prepare.
    return LoadById("enemy.dc", "select * from ememy", m_mapEnemies, ReadEnemy);
}

bool CUtility::LoadPets() {
    return LoadById("pet.dc", "select * from pet", m_mapPets, ReadPet);
}

bool CUtility::LoadPetMounts() {
    return LoadById("petmount.dc", "select * from pet_mount", m_mapPetMounts, ReadPetMount);
}

bool CUtility::LoadStringFilter() {
    std::vector<std::string> words;
    if (!LoadTable(
            "StringFilter.dc", "select stringText from stringfilter", words,
            [](CDcStatement& statement, std::vector<std::string>& rows) { rows.push_back(statement.GetText()); }))
        return false;
    // Passed through SetBannedWords so that words too short to mask are logged on every load.
    SetBannedWords(std::move(words));
    return true;
}

// Short words stay in the list: ContainsBannedWord still finds a one-byte word, while
// MaskBannedWords passes over it.
void CUtility::SetBannedWords(std::vector<std::string> words) {
    m_vecBannedWords = std::move(words);
    for (size_t i = 0; i < m_vecBannedWords.size(); ++i) {
        // A one-byte word cannot be masked by the star rule; it is left out of the masking rather than ending the
        // client.
        if (m_vecBannedWords[i].size() < 2)
            DebugPrint("banned word %u is shorter than 2 bytes: it is not masked\n", static_cast<unsigned>(i));
    }
}

bool CUtility::LoadSmilies() {
    // The position in the vector is the emoticon's number, so dropping the rowid order could
    // renumber them.
    return LoadTable("Object.dc", "Select Text, Anim, Face From Smilies order by rowid", m_vecSmilies,
                     [](CDcStatement& statement, std::vector<SmileyInfo>& rows) {
                         SmileyInfo info;
                         info.szText = statement.GetText();
                         info.nAnim = statement.GetInt();
                         info.nFace = statement.GetInt();
                         rows.push_back(std::move(info));
                     });
}

bool CUtility::LoadMapTypes() {
    return LoadTable("map.dc", "select * from MapTypeDefine", gMapTypes,
                     [](CDcStatement& statement, std::map<int32_t, int32_t>& rows) {
                         // The type comes before the map in this table, but the map is the key: a
                         // row (3, 120) is stored as rows[120] = 3.
                         const int32_t type = statement.GetInt();
                         const int32_t map = statement.GetInt();
                         rows[map] = type;
                     });
}

// ---- Lookups

bool CUtility::FindEnemy(int32_t id, EnemyInfo*& info) {
    // On a miss info is left untouched, so the caller must test the result before using it. On a
    // hit it points at the shared record, not at a copy.
    const auto found = m_mapEnemies.find(id);
    if (found == m_mapEnemies.end()) return false;
    info = &found->second;
    return true;
}

// Pet ids come from the server: one the data lacks is logged and reads as an empty record.
const PetInfo& CUtility::GetPet(int32_t nPetId) {
    // Static because a reference to it is returned. Its nId is 0, which tells a miss from a hit
    // for any other id asked for.
    static const PetInfo empty{};
    const auto found = m_mapPets.find(nPetId);
    if (found != m_mapPets.end()) return found->second;
    DebugPrint("WARNING: can't find pet %d in the pet table\n", int(nPetId));
    return empty;
}

const PetMountInfo& CUtility::GetPetMount(int32_t nPetId) {
    static const PetMountInfo empty{};
    const auto found = m_mapPetMounts.find(nPetId);
    if (found != m_mapPetMounts.end()) return found->second;
    DebugPrint("WARNING: can't find pet mount %d in the pet table\n", int(nPetId));
    return empty;
}

// Scans in ascending mount id, so the lowest id wins when several mounts share a buff.
const PetMountInfo* CUtility::FindPetMountBySecondId(int32_t value) const {
    for (const auto& [id, info] : m_mapPetMounts)
        if (info.nBuffId == value) return &info;
    return nullptr;
}

CDcDatabase* CUtility::NpcDatabase() {
    // Opened on demand; after a failed open the next call tries again.
    if (!NpcDb().IsOpen() && !OpenTable(NpcDb(), "npc.dc")) return nullptr;
    return &NpcDb();
}

bool CUtility::GetNpcInfo(int32_t npcId, NpcInfoRow& row) {
    if (!NpcDb().IsOpen() && !OpenTable(NpcDb(), "npc.dc")) return false;
    CDcStatement statement;
    if (!NpcDb().Prepare("select * from npc where npc_id=?1", statement)) return false;
    statement.BindInt(1, npcId);
    // Only the first row returned is used, and row stays untouched when there is none.
    if (!statement.Step()) return false;
    ReadNpcRow(statement, row, true);
    return true;
}

bool CUtility::GetNpcInfoInScene(int32_t npcId, int32_t sceneId, NpcInfoRow& row) {
    if (!NpcDb().IsOpen() && !OpenTable(NpcDb(), "npc.dc")) return false;
    CDcStatement statement;
    if (!NpcDb().Prepare("select * from npc where npc_id=?1 and scene_id=?2", statement)) return false;
    statement.BindInt(1, npcId);
    statement.BindInt(2, sceneId);
    if (!statement.Step()) return false;
    // The caller already knows the scene, so the row is read without its last two fields: bFlag3
    // and nSceneId keep what the caller had in them.
    ReadNpcRow(statement, row, false);
    return true;
}

void CUtility::GetSceneNpcIds(int32_t sceneId, std::vector<int32_t>& ids) {
    // Cleared before anything can fail, so an early return leaves an empty list rather than the
    // ids of another scene.
    ids.clear();
    if (!NpcDb().IsOpen() && !OpenTable(NpcDb(), "npc.dc")) return;
    CDcStatement statement;
    if (!NpcDb().Prepare("select npc_id from npc where scene_id=?1", statement)) return;
    statement.BindInt(1, sceneId);
    while (statement.Step())
        ids.push_back(statement.GetInt());
}

bool CUtility::GetMapLink(int32_t mapId, MapLinkInfo& info) {
    CDcDatabase database;
    // Declared after the database so that it is destroyed before the connection it was prepared
    // on.
    CDcStatement statement;
    // The code names the file "map.dc"; the path rule finds "Map.dc".
    const bool found = OpenTable(database, "map.dc") &&
                       database.Prepare("select * from map_link where 出发地图ID=?1", statement) &&
                       statement.BindInt(1, mapId) && statement.Step();
    if (!found) {
        // The id may come from the server: the caller drops what named it, the client goes on.
        DebugPrint("WARNING: can't find map info from map.dc: map %d\n", int(mapId));
        return false;
    }
    // Fields are written only once a row is found, so a failed lookup leaves info as the caller
    // passed it.
    info.nMapId = statement.GetInt();
    info.szScene = statement.GetText();
    info.szText2 = statement.GetText();
    info.fValue3 = statement.GetFloat();
    info.fValue4 = statement.GetFloat();
    info.nValue5 = statement.GetInt();
    info.szText6 = statement.GetText();
    info.fValue7 = statement.GetFloat();
    info.fValue8 = statement.GetFloat();
    info.nSceneMode = statement.GetInt();
    return true;
}

bool CUtility::IsMapOfType(int32_t mapId, int32_t type) {
    const auto found = gMapTypes.find(mapId);
    return found != gMapTypes.end() && found->second == type;
}

bool CUtility::IsCurrentMapType(int32_t type) const {
    // The source is asked on each call, so the answer follows the player from map to map without a
    // cached id.
    return IsMapOfType(g_currentMapSource(), type);
}

void CUtility::SetCurrentMapSource(int32_t (*source)()) {
    g_currentMapSource = source ? source : NoCurrentMap;
}

void CUtility::LoadMonsterParams(int32_t level) {
    CDcDatabase database;
    CDcStatement statement;
    if (!OpenTable(database, "monsper.dc") ||
        !database.Prepare("select Dodge, Rx, Acc, kcri, kacc, kdod from monsper where LV = ?1", statement))
        return;
    statement.BindInt(1, level);
    // A level without a row keeps the values of the last level loaded, as does a file that fails
    // to open.
    if (!statement.Step()) return;
    m_nDodge = statement.GetInt();
    m_nRx = statement.GetInt();
    m_nAcc = statement.GetInt();
    m_nKcri = statement.GetInt();
    m_nKacc = statement.GetInt();
    m_nKdod = statement.GetInt();
}

// ---- Names

char* CUtility::FormatMeshName(char* buffer, int n) {
    return Format32(buffer, "%d.mesh", n);
}

// Sex 1 and n 5 give "W_5.mesh"; any sex other than 1 gives the letter M.
char* CUtility::FormatSexMeshName(char* buffer, int sex, int n) {
    return Format32(buffer, "%s_%d.mesh", SexLetter(sex), n);
}

// The fourth column comes before the third, both in the parameters and in the name: 2, 4, 3 gives
// "2_4_3.mesh".
char* CUtility::FormatPartMeshName(char* buffer, int column2, int column4, int column3) {
    return Format32(buffer, "%d_%d_%d.mesh", column2, column4, column3);
}

// No underscore follows the letter here, unlike in FormatSexMeshName: 1, 2, 4, 3 gives
// "W2_4_3.mesh".
char* CUtility::FormatSexPartMeshName(char* buffer, int sex, int column2, int column4, int column3) {
    return Format32(buffer, "%s%d_%d_%d.mesh", SexLetter(sex), column2, column4, column3);
}

char* CUtility::FormatSexPartTexture(char* buffer, int sex, int a, int b, int c) {
    return Format32(buffer, "%s%d_%d_%d.dds", SexLetter(sex), a, b, c);
}

// Any nonzero flag selects "SW", whereas SexLetter wants exactly 1. Flag 1 with 12 and 3 gives
// "SW12_3_1.dds".
char* CUtility::FormatSexIconTexture(char* buffer, int flag, int a, int b) {
    return Format32(buffer, "%s%d_%d_1.dds", flag != 0 ? "SW" : "SM", a, b);
}

// ---- Texts

std::string CUtility::ReplaceFirst(const std::string& text, const std::string& needle, const std::string& with) {
    // An empty needle is found at position 0 and would put the new text in front.
    if (needle.empty()) return text;
    std::string out = text;
    const size_t at = out.find(needle);
    if (at != std::string::npos) out.replace(at, needle.size(), with);
    return out;
}

std::string CUtility::ReplaceAll(const std::string& text, const std::string& needle, const std::string& with) {
    // An empty needle matches at every position, so the loop below would not end.
    if (needle.empty()) return text;
    std::string out = text;
    size_t at = 0;
    while ((at = out.find(needle, at)) != std::string::npos) {
        out.replace(at, needle.size(), with);
        // Skips what was just inserted, so replacing "a" with "aa" ends instead of matching its
        // own output.
        at += with.size();
    }
    return out;
}

bool CUtility::ContainsBannedWord(const std::string& text) const {
    // An empty text counts as banned, so a caller that rejects banned texts rejects empty ones
    // too.
    if (text.empty()) return true;
    for (const std::string& word : m_vecBannedWords) {
        if (word.empty()) continue; // would match every text
        // Stepping by whole characters keeps i on a boundary, so a word cannot match from the
        // second byte of a two-byte character.
        for (size_t i = 0; i + word.size() <= text.size(); i += CharLength(text, i))
            if (MatchesAt(text, i, word)) return true;
    }
    return false;
}

void CUtility::MaskBannedWords(std::string& text) const {
    if (text.empty()) return;
    // Each word works on the result of the one before, so the order of the list can matter.
    for (const std::string& word : m_vecBannedWords) {
        if (word.size() < 2) continue; // warned about when the list was set
        // The stars depend on the word's bytes, not its characters: 2 give one, 3 give two, 4 or
        // more give three. With the word "bad", "a bad day" becomes "a ** day".
        const char* stars = word.size() == 2 ? "*" : word.size() == 3 ? "**" : "***";
        std::string out;
        size_t i = 0;
        while (i < text.size()) {
            if (i + word.size() <= text.size() && MatchesAt(text, i, word)) {
                out += stars;
                i += word.size();
            } else {
                // Copies a two-byte character whole, so that the next comparison starts on a
                // boundary.
                const size_t length = CharLength(text, i);
                out.append(text, i, length);
                i += length;
            }
        }
        text = std::move(out);
    }
}

// ---- Other

uint64_t CUtility::GetMacAddress() {
    return platform::netif::FirstAdapterAddress();
}

uint32_t CUtility::ConvertAddress(const char* text) {
    // A null text is passed on as an empty one, so InetAddr never receives a null pointer.
    return platform::winsock::InetAddr(text ? text : "");
}
