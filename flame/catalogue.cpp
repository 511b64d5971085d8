// SPDX-License-Identifier: MIT
#include "catalogue.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace flame {

namespace {

// Walks the grid for the text "[ ]" and compares each find, in order, with the next listed offset.
// A bracket found at i has its blank at i + 1, so the second box, whose bracket is at 21, must be
// listed as 22. A box too many, a wrong offset and, through the final count, a box too few each
// give false.
constexpr bool boxesMatchOffsets()
{
    std::size_t box = 0;
    for (std::size_t i = 0; i + 2 < GreetingGrid.size(); ++i) {
        if (GreetingGrid.substr(i, 3) != "[ ]")
            continue;
        if (box == GridBoxOffsets.size() || GridBoxOffsets[box] != i + 1)
            return false;
        ++box;
    }
    return box == GridBoxOffsets.size();
}

// The last box opens at 369 and "[ ] Other: " takes 11 characters, which makes 380; an edit to the
// grid's text has to keep this sum and the offsets in step.
static_assert(GreetingGrid.size() == 380);
// Text appended to the grid lands directly behind this label, so nothing, not even a line end, may
// follow it.
static_assert(GreetingGrid.ends_with("Other: "));
static_assert(boxesMatchOffsets(), "every box of the grid must sit at its listed offset");

struct Row
{
    // A row may give its caption alone: an empty letterText falls back to the caption. The caption
    // has no default, so a table with fewer than ItemCount rows does not compile.
    constexpr Row(std::string_view caption, std::string_view letterText = {}, char mark = 'X')
        : caption(caption), letterText(letterText.empty() ? caption : letterText), mark(mark)
    {
    }

    std::string_view caption;
    std::string_view letterText;
    char mark;
};

// Counts the section starts that are not above the item. With starts 1, 22, 46, 56 and 71, item 21
// gives 1, item 22 gives 2 and item 70 gives 4. Numbers outside 1..70 are not caught: 0 gives 0
// and 71 gives 5.
constexpr int sectionOf(int item)
{
    return int(std::upper_bound(SectionStarts.begin(), SectionStarts.end(), item) - SectionStarts.begin());
}

// Indexed by item number - 1.
constexpr std::array<Row, ItemCount> Rows{{
    // Greeting grid
    {"Clueless Newbie"}, {"Loser"}, {"Idiot savant"},
    {"indy.netter"}, {"Weenie"}, {"Jock"},
    {"Me too'er"}, {"Pervert"}, {"Geek"},
    {"Spammer"}, {"Nerd"}, {"Plimb"},
    {"Fed"}, {"Freak"}, {"FLAMENET"},
    {"AOLer/Euronetter/PIer/MSNetter"}, {"Marvolex member"},
    {"Cocksmoker"}, {"Glue-sniffer"}, {"Script kitten"},
    {"Other:"},
    // Reasons
    {"You posted a message in a newsgroup other than your topic"},
    {"You posted a binary in pieces LESS than 5000 lines"},
    {"You posted a binary in a non-binaries group"},
    {"You quoted an ENTIRE post in your reply"},
    {"You continued a long, stupid thread"},
    {"You started an off-topic thread"},
    {"You posted a \"YOU ALL SUCK\" message"},
    {"You said \"me too\" to something or \"Send ______\""},
    {"You don't know which group to post in"},
    {"You suck"},
    {"You brag about things that never happened"},
    {"Your sig/alias/server sucks"},
    {"You posted a (phone-sex or a make money fast) ad"},
    {"You posted something totally uninteresting", "You posted something totally uninterestin"},
    {"You crossposted"},
    {"You posted a message all written in CAPS"},
    {"You posted racist shit"},
    {"I don't like your tone of voice"},
    {"I think you might be a member of CO$"},
    {"I think you might be a fed"},
    {"You advertised me something not available in the US"},
    {"You junkmailed me"},
    {"You just plain suck"},
    {"Your stupidity is astounding"},
    // Demands
    {"Give up your  AOL/Euronet/MSN/Planet Internet account"},
    {"Bust up your modem with a hammer and eat it"},
    {"Jump into a bathtub while holding your monitor"},
    {"Actually post something relevant"},
    {"Read the fucking FAQ"},
    {"Become Bill Gates' love slave"},
    {"Be the guest of honor in alt.flame for a month"},
    {"Apologize to everybody in this newsgroup"},
    {"Post your tests to alt.test/misc.test"},
    {"Go fuck yourself with a big rusty garden rake"},
    // Closing
    {"Blow me"},
    {"Bite me"},
    {"Get a life"},
    {"Never post again"},
    {"I pity your dog"},
    {"Go to hell"},
    {"I think your IQ must be less than your shoe size", "I think your IQ must be 7"},
    {"Take your shit somewhere else"},
    {"Learn to post or fuck off"},
    {"Do us all a favor and jump into some industrial equipment"},
    {"See how far your tongue will fit into the electric outlet"},
    {"May all your sexual encounters result in major surgery"},
    {"Feel free to fuck off at any time"},
    {"Please die a silent death, you're loud enough as it is"},
    {"All of the above", "", 'x'},
}};

// In section order, section 1 at index 0. A missing entry would still compile and leave an empty
// heading at the end.
constexpr std::array<std::string_view, SectionCount> Headings{
    "Dear:",
    "You Are Being Flamed Because:",
    "To Repent, You Must:",
    "In Closing, I'd Like to Say:",
};

// Must equal the number of characters the ItemLines loop writes before the letter text, as
// buildCatalogue cuts its views by this size.
constexpr std::size_t LineStartSize = 4; // "[X] "

// Each item past the grid needs room for two lines: "Get a life" has 10 characters and so takes 2
// * (4 + 10) = 28.
constexpr std::size_t itemLinesSize()
{
    std::size_t size = 0;
    for (int n = GridItemCount + 1; n <= ItemCount; ++n)
        size += 2 * (LineStartSize + Rows[n - 1].letterText.size());
    return size;
}

// The letter lines of items 22 to 70, each marked and then unmarked, one after the other: made
// when the program is compiled, so that a letter takes them as they stand.
constexpr std::array<char, itemLinesSize()> ItemLines = [] {
    std::array<char, itemLinesSize()> text{};
    std::size_t at = 0;
    for (int n = GridItemCount + 1; n <= ItemCount; ++n) {
        const Row &row = Rows[n - 1];
        // Marked before unmarked: buildCatalogue expects this order when it cuts the two views.
        for (const char mark : {row.mark, ' '}) {
            for (const char c : {'[', mark, ']', ' '})
                text[at++] = c;
            for (const char c : row.letterText)
                text[at++] = c;
        }
    }
    return text;
}();

// Joins each row with its number, its section and, past the grid, views into ItemLines. The views
// own nothing; they stay valid because ItemLines and the literals last as long as the program.
std::array<FlameItem, ItemCount> buildCatalogue()
{
    std::array<FlameItem, ItemCount> items{};
    std::size_t at = 0;
    for (int n = 1; n <= ItemCount; ++n) {
        const Row &row = Rows[n - 1];
        // Grid items keep both line views empty, since their marks go into the grid itself.
        items[n - 1] = FlameItem{n, sectionOf(n), row.caption, row.letterText, row.mark, {}, {}};
        if (n > GridItemCount) {
            // Retraces the layout of ItemLines: item 22 has 57 characters of text, so its size is
            // 61, its marked line starts at 0, its unmarked one at 61, and item 23 begins at 122.
            const std::size_t size = LineStartSize + row.letterText.size();
            items[n - 1].markedLine = std::string_view(ItemLines.data() + at, size);
            items[n - 1].unmarkedLine = std::string_view(ItemLines.data() + at + size, size);
            at += 2 * size;
        }
    }
    return items;
}

// Builds messages such as "slogan 10 is outside 0..9".
[[noreturn]] void throwOutOfRange(int value, int low, int high, const char *what)
{
    throw std::out_of_range(std::string(what) + " " + std::to_string(value) + " is outside "
                            + std::to_string(low) + ".." + std::to_string(high));
}

// Both bounds are included in the range.
void requireInRange(int value, int low, int high, const char *what)
{
    if (value < low || value > high)
        throwOutOfRange(value, low, high, what);
}

} // namespace

// buildCatalogue is not constexpr, so this may be filled at program start; static objects in other
// source files cannot rely on it in their own initialisation.
const std::array<FlameItem, ItemCount> FlameCatalogue = buildCatalogue();

const std::array<std::string_view, SloganCount> Slogans{
    "Fuck dat sheet!",
    "Better than a kick in the cock!",
    "You know you want it!",
    "OBEY",
    "Better than sex.",
    "https://frimp.example/",
    "Who'z yo daddy?",
    "Come to Butthead...",
    "AND PROUD OF IT!",
    "Made In America, Sadly Enough",
};

void CheckedItems::throwOutOfRange(int item)
{
    // The qualifier is needed: inside the class the plain name finds the one-argument member
    // instead.
    flame::throwOutOfRange(item, 1, ItemCount, "item");
}

// Marks boxes by overwriting their blanks, so the length and the other offsets stay the same:
// ticking item 2 sets offset 22 and gives "[X] Loser". Items past the grid are ignored here.
std::array<char, GreetingGrid.size()> markedGrid(const CheckedItems &checked)
{
    std::array<char, GreetingGrid.size()> grid;
    std::copy(GreetingGrid.begin(), GreetingGrid.end(), grid.begin());
    for (int n = 1; n <= GridItemCount; ++n) {
        if (checked[n])
            grid[GridBoxOffsets[n - 1]] = 'X';
    }
    return grid;
}

// Sections count from 1, hence the shift by one; a number outside 1..4 throws std::out_of_range.
std::string_view heading(int section)
{
    requireInRange(section, 1, SectionCount, "section");
    return Headings[section - 1];
}

// Unlike sections and items, slogans count from 0, so SloganCount itself is already out of range
// and throws.
std::string_view slogan(int index)
{
    requireInRange(index, 0, SloganCount - 1, "slogan");
    return Slogans[index];
}

} // namespace flame
