// The hatch pattern file of the list tests' program folder.
#pragma once

#include "../window/ListFixture.h"

#include "platform/text/Cp932.h"

#include <fstream>
#include <string>

namespace listtest {

// The program's hatch patterns: "なし" (its hatches are made and hidden) and two line
// patterns. A pattern the file does not define, or one that draws no line in the area, makes
// no hatch at all: the row is then drawn by its outline lines only.
inline void WritePatterns(ListDrawing& d) {
    const std::string text = cp932::FromWide(
        u"[ハッチングパターン名]\r\n0=なし\r\n1=横線\r\n2=斜線\r\n"
        u"[なし]\r\nPatternCount=1\r\nBlank1=-1\r\nSolid1=0\r\nAngle1=0\r\nOffsetX1=0\r\n"
        u"OffsetY1=0\r\nPitchX1=0\r\nPitchY1=200\r\n"
        u"[横線]\r\nPatternCount=1\r\nBlank1=-1\r\nSolid1=0\r\nAngle1=0\r\nOffsetX1=0\r\n"
        u"OffsetY1=0\r\nPitchX1=0\r\nPitchY1=20\r\n"
        u"[斜線]\r\nPatternCount=1\r\nBlank1=-1\r\nSolid1=0\r\nAngle1=45\r\nOffsetX1=0\r\n"
        u"OffsetY1=0\r\nPitchX1=0\r\nPitchY1=20\r\n");
    std::ofstream(d.Program().ProgramFolderPath() / "HATCH.INI", std::ios::binary) << text;
}

} // namespace listtest
