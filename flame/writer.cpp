// SPDX-License-Identifier: MIT
#include "writer.h"

#include "random.h"
#include "textfile.h"

#include <span>

namespace flame {

void WriteFlame(const std::filesystem::path &fileName, const FlameSelection &selection)
{
    TextFile file(fileName);
    file.rewrite();

    file.writeLine(heading(1));
    file.writeLine();
    // The grid's own CR LFs make it eight lines.
    const auto grid = markedGrid(selection.Checked);
    file.write({grid.data(), grid.size()});
    if (selection.Checked[OtherItem])
        file.write(selection.OtherText);
    file.writeLine();

    // Straight from the catalogue, whose items are in section order and whose lines are ready made.
    int section = 1;
    for (const FlameItem &item : std::span(FlameCatalogue).subspan(GridItemCount)) {
        if (item.section != section) {
            section = item.section;
            file.writeLine();
            file.writeLine();
            file.writeLine(heading(section));
            file.writeLine();
        }
        // Picked by index, not by a branch: ticks follow no pattern a processor could guess.
        const std::string_view lines[] = {item.unmarkedLine, item.markedLine};
        file.writeLine(lines[selection.Checked[item.number]]);
    }

    file.write("\r\n\r\n\r\n\r\n");
    file.writeLine();

    randomize();
    file.write(SignaturePrefix);
    file.writeLine(slogan(randomBelow(SloganCount)));
    file.close();
}

} // namespace flame
