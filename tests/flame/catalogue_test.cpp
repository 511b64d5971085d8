// SPDX-License-Identifier: MIT
#include "flame/catalogue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace flame;

// The four ranges join without a gap, 21 + 24 + 10 + 15 = 70 items, so an item moved to another
// section or out of number order fails here. Item numbers and sections count from 1 but both
// arrays from 0, hence the n - 1 and s - 1.
TEST(Catalogue, SectionsHoldTheirItemsInOrder)
{
    const std::vector<std::pair<int, int>> sections{{1, 21}, {22, 45}, {46, 55}, {56, 70}};
    for (int s = 1; s <= SectionCount; ++s) {
        for (int n = sections[s - 1].first; n <= sections[s - 1].second; ++n) {
            EXPECT_EQ(FlameCatalogue[n - 1].number, n);
            EXPECT_EQ(FlameCatalogue[n - 1].section, s) << "item " << n;
        }
    }
    EXPECT_EQ(heading(1), "Dear:");
    EXPECT_EQ(heading(2), "You Are Being Flamed Because:");
    EXPECT_EQ(heading(3), "To Repent, You Must:");
    EXPECT_EQ(heading(4), "In Closing, I'd Like to Say:");
}

TEST(Catalogue, CaptionsAndLinesKeepTheirExactText)
{
    struct Case
    {
        int item;
        std::string_view caption;
        std::string marked;
        std::string unmarked;
    };
    // Rows where the letter's line departs from the caption: 35 loses its final "g", 62 ends in
    // "7" instead of the shoe size, and 70 is ticked with a small "x". The double space in 46
    // counts too. Tidying any of these in the catalogue changes the letter.
    const Case cases[] = {
        {28, "You posted a \"YOU ALL SUCK\" message", "[X] You posted a \"YOU ALL SUCK\" message",
         "[ ] You posted a \"YOU ALL SUCK\" message"},
        {29, "You said \"me too\" to something or \"Send ______\"",
         "[X] You said \"me too\" to something or \"Send ______\"",
         "[ ] You said \"me too\" to something or \"Send ______\""},
        {35, "You posted something totally uninteresting", "[X] You posted something totally uninterestin",
         "[ ] You posted something totally uninterestin"},
        {46, "Give up your  AOL/Euronet/MSN/Planet Internet account",
         "[X] Give up your  AOL/Euronet/MSN/Planet Internet account",
         "[ ] Give up your  AOL/Euronet/MSN/Planet Internet account"},
        {62, "I think your IQ must be less than your shoe size", "[X] I think your IQ must be 7",
         "[ ] I think your IQ must be 7"},
        {70, "All of the above", "[x] All of the above", "[ ] All of the above"},
    };
    for (const Case &c : cases) {
        const FlameItem &item = FlameCatalogue[c.item - 1];
        EXPECT_EQ(item.caption, c.caption);
        EXPECT_EQ(item.markedLine, c.marked);
        EXPECT_EQ(item.unmarkedLine, c.unmarked);
    }
    // Captions alone are compared here: WriteFlame takes the first GridItemCount items from
    // markedGrid, not from their lines.
    EXPECT_EQ(FlameCatalogue[16 - 1].caption, "AOLer/Euronetter/PIer/MSNetter");
    EXPECT_EQ(FlameCatalogue[21 - 1].caption, "Other:");
}

TEST(Catalogue, SlogansAndSignature)
{
    EXPECT_EQ(slogan(0), "Fuck dat sheet!");
    EXPECT_EQ(slogan(5).size(), 22u);
    EXPECT_EQ(slogan(9), "Made In America, Sadly Enough");
    // The trailing space matters, as WriteFlame puts the slogan straight after the prefix.
    EXPECT_EQ(SignaturePrefix, "This flame made with Frimp v1.0 - ");
}

TEST(Catalogue, OutOfRangeArgumentsThrow)
{
    FlameSelection selection;
    // Indexing through a const reference picks the const operator[], so reading and assigning are
    // both checked.
    const FlameSelection &constSelection = selection;
    // Each pair steps just outside the valid range: headings run 1 to 4, slogans 0 to 9, ticks 1
    // to 70.
    EXPECT_THROW(heading(0), std::out_of_range);
    EXPECT_THROW(heading(5), std::out_of_range);
    EXPECT_THROW(slogan(-1), std::out_of_range);
    EXPECT_THROW(slogan(10), std::out_of_range);
    EXPECT_THROW(selection.Checked[0] = true, std::out_of_range);
    EXPECT_THROW((void)constSelection.Checked[71], std::out_of_range);
}
