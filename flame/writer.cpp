#include "writer.h"

#include "random.h"
#include "textfile.h"

namespace flame {

void WriteFlame(const std::filesystem::path &fileName, const FlameSelection &selection)
{
    TextFile file(fileName);
    file.rewrite();

    file.writeLine(heading(1));
    file.writeLine();
    file.writeLine(renderGrid(selection)); // the grid's own CR LFs make it eight lines

    for (int section = 2; section <= SectionCount; ++section) {
        file.writeLine();
        file.writeLine();
        file.writeLine(heading(section));
        file.writeLine();
        for (const FlameItem &item : FlameCatalogue) {
            if (item.section == section)
                file.writeLine(line(item.number, selection.Checked[item.number]));
        }
    }

    file.write("\r\n\r\n\r\n\r\n");
    file.writeLine();

    randomize();
    file.write(SignaturePrefix);
    file.writeLine(slogan(randomBelow(SloganCount)));
    file.close();
}

} // namespace flame
