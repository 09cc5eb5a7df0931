// Texts and names the interface code shares: colours, imagesets, slot frames, window types and name prefixes.
#pragma once

#include <cstdint>

namespace ui {

// One ARGB value per corner (top left, top right, bottom left, bottom right), the text form CEGUI
// parses into a colour rectangle; four equal corners give a flat colour. FFFF0000 reads as alpha
// 255, red 255, green 0, blue 0.
inline constexpr const char* kColourRed = "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000";
inline constexpr const char* kColourWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
inline constexpr const char* kColourBlack = "tl:FF000000 tr:FF000000 bl:FF000000 br:FF000000";

inline constexpr const char* kGameImageset = "GameUI2";
inline constexpr const char* kMainImageset = "MainUI2";
// Selection and input background: imageset "GameUI2", image "InputBack".
inline constexpr const char* kInputBackImage = "InputBack";

inline constexpr const char* kSlotFrame = "SlotFrame";
inline constexpr const char* kSlot = "Slot";
// The imageset half repeats kMainImageset and the image half repeats kSlot, so a change to either
// name has to be made here as well.
inline constexpr const char* kSlotImageText = "set:MainUI2 image:Slot";
inline constexpr const char* kSlotFrameImageText = "set:MainUI2 image:SlotFrame";
inline constexpr const char* kDisableFrameImageText = "set:MainUI2 image:DisableFrame";
inline constexpr const char* kCoolDownMask = "cdmask.png";

// IsEditBoxType in UIModule.cpp compares against this text and the next one as its own literals;
// change them together or key presses in edit boxes stop counting as text.
inline constexpr const char* kTypeEditbox = "GameUI2/Editbox";
inline constexpr const char* kTypeMultiLineEditbox = "GameUI2/MultiLineEditbox";
inline constexpr const char* kTypeStaticImage = "GameUI2/StaticImage";
inline constexpr const char* kTypeListbox = "GameUI2/Listbox";
inline constexpr const char* kTypeCheckboxBtn = "GameUI2/CheckboxBtn";
inline constexpr const char* kTypeDefaultWindow = "DefaultWindow";

inline constexpr const char* kLeftAligned = "LeftAligned";
inline constexpr const char* kTopAligned = "TopAligned";

// The first four characters of a window name as one number, compared against the prefixes below.
constexpr uint32_t NamePrefix(const char* name) {
    // The first character lands in the lowest byte: "DEL/" is 44 45 4C 2F in hex and gives
    // 0x2F4C4544. The cast to unsigned char keeps a character above 0x7F from spreading its sign
    // into the higher bytes. Four bytes are read without a length check, so the name needs at
    // least three characters and its terminator.
    return static_cast<uint32_t>(static_cast<unsigned char>(name[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(name[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(name[3])) << 24;
}
inline constexpr uint32_t kPrefixDelete = NamePrefix("DEL/");
// The comparison is by exact bytes, so case counts: "BaG/" and "BAG/" are different numbers.
inline constexpr uint32_t kPrefixBag = NamePrefix("BaG/");
inline constexpr uint32_t kPrefixSlot = NamePrefix("SLT/");
inline constexpr uint32_t kPrefixBar = NamePrefix("BAR/");
inline constexpr uint32_t kPrefixSkill = NamePrefix("SKI/");
inline constexpr uint32_t kPrefixPicture = NamePrefix("PIC/");
inline constexpr uint32_t kPrefixTexture = NamePrefix("TEX/");
inline constexpr uint32_t kPrefixText = NamePrefix("TXT/");
inline constexpr uint32_t kPrefixJoy = NamePrefix("JoY/");
inline constexpr uint32_t kPrefixPfh = NamePrefix("PFH/");
// Without a slash, this matches any name that begins with these four letters.
inline constexpr uint32_t kPrefixPetList = NamePrefix("PETL");
inline constexpr uint32_t kPrefixEquipHead = NamePrefix("EQH/");
inline constexpr uint32_t kPrefixExq = NamePrefix("EXQ/");
inline constexpr uint32_t kPrefixEdk = NamePrefix("EDK/");
inline constexpr uint32_t kPrefixPls = NamePrefix("PLS/");
inline constexpr uint32_t kPrefixPfs = NamePrefix("PFS/");

} // namespace ui
