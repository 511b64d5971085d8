// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace flame {

inline constexpr int ItemCount = 70;
inline constexpr int SectionCount = 4;
inline constexpr int SloganCount = 10;
inline constexpr int GridItemCount = 21;   // items 1..21 live in the greeting grid
inline constexpr int OtherItem = 21;       // the grid box followed by free text

// Each section's first item, and one past the last item.
inline constexpr std::array<int, SectionCount + 1> SectionStarts{1, GridItemCount + 1, 46, 56, ItemCount + 1};

// The "Other:" field's text until the user changes it.
inline constexpr std::string_view InitialOtherText = "Total fuckup";

// Seventy tick flags addressed by item number 1..70; any other number throws std::out_of_range.
class CheckedItems
{
public:
    bool &operator[](int item) { return m_flags[index(item)]; }
    bool operator[](int item) const { return m_flags[index(item)]; }

    friend bool operator==(const CheckedItems &, const CheckedItems &) = default;

private:
    // Inline, as the writer asks for every item of every letter.
    static std::size_t index(int item)
    {
        if (item < 1 || item > ItemCount)
            throwOutOfRange(item);
        return std::size_t(item - 1);
    }
    [[noreturn]] static void throwOutOfRange(int item);

    std::array<bool, ItemCount> m_flags{};
};

// The user's choices at the moment a letter is written.
struct FlameSelection
{
    CheckedItems Checked;
    std::string OtherText;   // used only when item 21 is ticked
};

// One row of the catalogue.
struct FlameItem
{
    int number;                  // 1..70
    int section;                 // 1..4
    std::string_view caption;    // text of the item's check box
    std::string_view letterText; // text after the mark in the letter (sections 2..4)
    char mark;                   // character put between the brackets when ticked
    std::string_view markedLine;   // whole letter line when ticked: "[X] " and the letter text (2..4)
    std::string_view unmarkedLine; // whole letter line when not: "[ ] " and the letter text (2..4)
};

// All seventy items in item-number order.
extern const std::array<FlameItem, ItemCount> FlameCatalogue;

// The greeting grid: eight lines joined by CR LF, 380 characters, no final line end.
inline constexpr std::string_view GreetingGrid =
    "[ ] Clueless Newbie  [ ] Loser        [ ] Idiot savant\r\n"
    "[ ] indy.netter      [ ] Weenie       [ ] Jock\r\n"
    "[ ] Me too'er        [ ] Pervert      [ ] Geek\r\n"
    "[ ] Spammer          [ ] Nerd         [ ] Plimb\r\n"
    "[ ] Fed              [ ] Freak        [ ] FLAMENET\r\n"
    "[ ] AOLer/Euronetter/PIer/MSNetter    [ ] Marvolex member\r\n"
    "[ ] Cocksmoker       [ ] Glue-sniffer [ ] Script kitten\r\n"
    "[ ] Other: ";

// Zero-based offset in GreetingGrid of the blank inside box n (index n - 1).
inline constexpr std::array<std::size_t, GridItemCount> GridBoxOffsets{
    1, 22, 39, 57, 78, 95, 105, 126, 143, 153, 174,
    191, 202, 223, 240, 254, 292, 313, 334, 351, 370};

// Slogans used by the letter's signature and the about box's tagline.
extern const std::array<std::string_view, SloganCount> Slogans;

// Text the signature line starts with; the slogan follows directly.
inline constexpr std::string_view SignaturePrefix = "This flame made with Frimp v1.0 - ";

// The greeting grid with the ticked items' boxes marked, without the "Other:" text.
std::array<char, GreetingGrid.size()> markedGrid(const CheckedItems &checked);

// Heading line of section 1..4.
std::string_view heading(int section);

// Slogan i (0..9).
std::string_view slogan(int index);

} // namespace flame
