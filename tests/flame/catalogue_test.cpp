// SPDX-License-Identifier: MIT
#include "flame/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace flame;

namespace {

std::string lastGridLine(const std::string &grid)
{
    return grid.substr(grid.rfind("\r\n") + 2);
}

} // namespace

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
        EXPECT_EQ(caption(c.item), c.caption);
        EXPECT_EQ(line(c.item, true), c.marked);
        EXPECT_EQ(line(c.item, false), c.unmarked);
    }
    EXPECT_EQ(caption(16), "AOLer/Euronetter/PIer/MSNetter");
    EXPECT_EQ(caption(21), "Other:");
}

TEST(Catalogue, SlogansAndSignature)
{
    EXPECT_EQ(slogan(0), "Fuck dat sheet!");
    EXPECT_EQ(slogan(5).size(), 22u);
    EXPECT_EQ(slogan(9), "Made In America, Sadly Enough");
    EXPECT_EQ(SignaturePrefix, "This flame made with Frimp v1.0 - ");
}

TEST(Catalogue, OutOfRangeArgumentsThrow)
{
    FlameSelection selection;
    const FlameSelection &constSelection = selection;
    EXPECT_THROW(caption(0), std::out_of_range);
    EXPECT_THROW(caption(71), std::out_of_range);
    EXPECT_THROW(line(21, true), std::out_of_range);
    EXPECT_THROW(line(71, false), std::out_of_range);
    EXPECT_THROW(heading(0), std::out_of_range);
    EXPECT_THROW(heading(5), std::out_of_range);
    EXPECT_THROW(slogan(-1), std::out_of_range);
    EXPECT_THROW(slogan(10), std::out_of_range);
    EXPECT_THROW(selection.Checked[0] = true, std::out_of_range);
    EXPECT_THROW((void)constSelection.Checked[71], std::out_of_range);
}

TEST(RenderGrid, NothingTickedIsTheTemplate)
{
    FlameSelection selection;
    selection.OtherText = "ignored while item 21 is unticked";
    const std::string grid = renderGrid(selection);
    EXPECT_EQ(grid, GreetingGrid);
    EXPECT_EQ(lastGridLine(grid), "[ ] Other: ");
}

TEST(RenderGrid, EveryBoxTicked)
{
    FlameSelection selection;
    for (int n = 1; n <= GridItemCount; ++n)
        selection.Checked[n] = true;
    const std::string grid = renderGrid(selection);
    EXPECT_EQ(grid.size(), 380u);
    EXPECT_EQ(grid.find("[ ]"), std::string::npos);
    std::size_t marked = 0;
    for (std::size_t at = grid.find("[X]"); at != std::string::npos; at = grid.find("[X]", at + 1))
        ++marked;
    EXPECT_EQ(marked, 21u);
    EXPECT_EQ(lastGridLine(grid), "[X] Other: ");
}

TEST(RenderGrid, OtherTextFollowsOnlyATickedOtherBox)
{
    FlameSelection selection;
    selection.OtherText = "Total fuckup";
    selection.Checked[21] = true;
    EXPECT_EQ(lastGridLine(renderGrid(selection)), "[X] Other: Total fuckup");

    selection.OtherText.clear();
    EXPECT_EQ(lastGridLine(renderGrid(selection)), "[X] Other: ");

    selection.OtherText = "Total fuckup";
    selection.Checked[21] = false;
    EXPECT_EQ(renderGrid(selection), GreetingGrid);
}

TEST(RenderGrid, EachBoxChangesOnlyItsOwnOffset)
{
    for (int n = 1; n <= GridItemCount; ++n) {
        FlameSelection selection;
        selection.Checked[n] = true;
        const std::string grid = renderGrid(selection);
        ASSERT_EQ(grid.size(), GreetingGrid.size());
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            if (grid[i] != GreetingGrid[i])
                changed.push_back(i);
        }
        EXPECT_EQ(changed, std::vector<std::size_t>{GridBoxOffsets[n - 1]}) << "item " << n;
        EXPECT_EQ(grid[GridBoxOffsets[n - 1]], 'X');
    }
}
