// The entity records of a written DXF file: POINT, LINE, CIRCLE, ARC, POLYLINE with its
// VERTEX and SEQEND records, TEXT, INSERT, BLOCK and ENDBLK, and the plain lines, circles and
// arcs a decomposed line type turns into. Each record takes its handle from the job's counter.
#include "formats/DxfFile.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawStyles.h"
#include "draw/LineType.h"
#include "draw/LineTypeExport.h"

#include "geometry/ElementTransform.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double AngleEpsilon = 1.1920929e-7;

std::string Real(double v) {
    return CDxfFile::RealText(v);
}

// A colour number after five blanks, as the entity records carry it.
std::string ColorValue(int color) {
    return "     " + std::to_string(color);
}

void Pair(DxfPairList& out, const char* code, std::string value) {
    out.emplace_back(code);
    out.push_back(std::move(value));
}

void Point(DxfPairList& out, const char* codeX, const char* codeY, const char* codeZ, double x,
           double y) {
    Pair(out, codeX, Real(x));
    Pair(out, codeY, Real(y));
    Pair(out, codeZ, "0.0");
}

} // namespace

void CDxfFile::WriteCommonHead(DxfPairList& out, std::string_view name, int color,
                               std::string_view lineType, std::string_view layer) {
    Pair(out, "0", std::string(name));
    Pair(out, "5", NextHandle());
    Pair(out, "8", std::string(layer));
    Pair(out, "6", std::string(lineType));
    if (color != 0) {
        Pair(out, "62", ColorValue(color));
    }
}

int CDxfFile::WritePoint(DxfPairList& out, int color, std::string_view lineType,
                         std::string_view layer, double x, double y) {
    WriteCommonHead(out, "POINT", color, lineType, layer);
    Point(out, "10", "20", "30", x, y);
    return 1;
}

int CDxfFile::WriteLine(DxfPairList& out, int color, std::string_view lineType,
                        std::string_view layer, double x1, double y1, double x2, double y2) {
    WriteCommonHead(out, "LINE", color, lineType, layer);
    Point(out, "10", "20", "30", x1, y1);
    Point(out, "11", "21", "31", x2, y2);
    return 1;
}

int CDxfFile::WriteCircle(DxfPairList& out, int color, std::string_view lineType,
                          std::string_view layer, double cx, double cy, double r) {
    WriteCommonHead(out, "CIRCLE", color, lineType, layer);
    Point(out, "10", "20", "30", cx, cy);
    Pair(out, "40", Real(r));
    return 1;
}

int CDxfFile::WriteArc(DxfPairList& out, int color, std::string_view lineType,
                       std::string_view layer, double cx, double cy, double r, double start,
                       double end) {
    WriteCommonHead(out, "ARC", color, lineType, layer);
    Point(out, "10", "20", "30", cx, cy);
    Pair(out, "40", Real(r));
    Pair(out, "50", Real(start * DegreesPerRadian));
    Pair(out, "51", Real(end * DegreesPerRadian));
    return 1;
}

int CDxfFile::WritePolyline(DxfPairList& out, int color, std::string_view lineType,
                            std::string_view layer, int count, const double* xs, const double* ys) {
    WriteCommonHead(out, "POLYLINE", color, lineType, layer);
    Pair(out, "66", "     1");
    out.insert(out.end(), {"10", "0.0", "20", "0.0", "30", "0.0"});
    for (int i = 0; i < count; ++i) {
        WriteCommonHead(out, "VERTEX", color, lineType, layer);
        Point(out, "10", "20", "30", xs[i], ys[i]);
    }
    WriteCommonHead(out, "SEQEND", color, lineType, layer);
    return 1;
}

namespace {

// A text as a TEXT value that reads back as written: percent signs that stand two or more in a
// row would be read as "%%" codes, so each is written as the code for a percent sign ("%%%"); a
// backslash before "U+" is written as the code for a backslash; a caret would start a caret
// code (a control character), so it is written as the code for a caret ("^ "). A double-byte
// character is copied whole.
std::string EscapeTextCodes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (cp932::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
            out += text.substr(i, 2);
            ++i;
        } else if (c == '%' &&
                   ((i + 1 < text.size() && text[i + 1] == '%') || (i > 0 && text[i - 1] == '%'))) {
            out += "%%%";
        } else if (c == '\\' && i + 2 < text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') &&
                   text[i + 2] == '+') {
            out += "\\U+005C";
        } else if (c == '^') {
            out += "^ ";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

int CDxfFile::WriteText(DxfPairList& out, std::string_view layer, const TextStyle& style, double x,
                        double y, std::string_view text, std::string_view styleName) {
    const CDrawSettings& s = WriteSettings();
    bool plain = true;
    for (char c : text) {
        if (cp932::IsLeadByte(static_cast<unsigned char>(c))) {
            plain = false;
            break;
        }
    }
    const int color = style.m_Color > 31 ? 0 : ExportColor(style.m_Color);
    const double height = style.m_Height / s.m_DXFTextFactor;
    double widthFactor = style.m_Width / height;
    if (plain && s.m_DXFTextHalfPitch != 0) {
        widthFactor *= 0.5;
    }
    const int position = style.m_Position;
    const int horizontal = (position == 1 || position == 4 || position == 7)   ? 1
                           : (position == 2 || position == 5 || position == 8) ? 2
                                                                               : 0;
    const int vertical = (position >= 3 && position <= 5)   ? 2
                         : (position >= 6 && position <= 8) ? 3
                                                            : 0;

    Pair(out, "0", "TEXT");
    Pair(out, "5", NextHandle());
    Pair(out, "8", std::string(layer));
    Pair(out, "62", std::to_string(color));
    Point(out, "10", "20", "30", x, y);
    Pair(out, "40", Real(height));
    Pair(out, "41", Real(widthFactor));
    Pair(out, "1", EscapeTextCodes(text));
    Pair(out, "7", std::string(styleName) + (style.m_Direction != 0 ? "_V" : ""));
    if (style.m_Angle != 0.0f) {
        Pair(out, "50", Real(style.m_Angle * DegreesPerRadian));
    }
    if (style.m_Italic != 0) {
        Pair(out, "51", "20.0");
    }
    Pair(out, "72", std::to_string(horizontal));
    Point(out, "11", "21", "31", x, y);
    Pair(out, "73", std::to_string(vertical));
    return 1;
}

int CDxfFile::WriteInsert(DxfPairList& out, std::string_view layer, std::string_view partName,
                          double x, double y, const ElementTransform& placement) {
    GeomPoint translation{};
    double angle = 0.0, sx = 1.0, sy = 1.0;
    unsigned int mirror = 0;
    GeomDecomposeTransform(placement, &translation, &angle, &sx, &sy, &mirror);
    const double degrees = angle * DegreesPerRadian;
    std::string rotation = std::abs(angle) > AngleEpsilon ? Real(degrees) : "0.0";
    if (mirror != 0) {
        // A mirrored placement flips the local y axis; turned by 180 degrees or more the same
        // placement is a flipped x axis and an angle 180 degrees smaller.
        if (degrees >= 180.0) {
            sx = -sx;
            rotation = Real(degrees - 180.0);
        } else {
            sy = -sy;
        }
    }
    Pair(out, "0", "INSERT");
    Pair(out, "5", NextHandle());
    Pair(out, "8", std::string(layer));
    Pair(out, "2", std::string(partName));
    Point(out, "10", "20", "30", x, y);
    Pair(out, "41", Real(sx));
    Pair(out, "42", Real(sy));
    Pair(out, "50", std::move(rotation));
    return 1;
}

int CDxfFile::WriteBlockHeader(DxfPairList& out, std::string_view layer, std::string_view blockName,
                               int mode) {
    NextHandle(); // a block takes a handle that its record does not carry
    const char* flags = mode == 2 ? "0" : (!blockName.empty() && blockName[0] == '*' ? "1" : "64");
    Pair(out, "0", "BLOCK");
    Pair(out, "8", std::string(layer));
    Pair(out, "2", std::string(blockName));
    Pair(out, "70", flags);
    out.insert(out.end(), {"10", "0.0", "20", "0.0", "30", "0.0"});
    Pair(out, "3", std::string(blockName));
    Pair(out, "1", "");
    return 1;
}

int CDxfFile::WriteEndBlock(DxfPairList& out, int layer) {
    Pair(out, "0", "ENDBLK");
    Pair(out, "5", NextHandle());
    Pair(out, "8", std::to_string(layer));
    return 1;
}

int CDxfFile::WriteDashPieces(DxfPairList& out, int lineType, int color,
                              std::string_view /*lineTypeName*/, std::string_view layer,
                              const LineDecompLists& pieces) {
    const std::size_t points = std::min(pieces.m_X.size(), pieces.m_Y.size());
    for (std::size_t k = 0; k + 1 < points; k += 2) {
        WriteLine(out, color, "CONTINUOUS", layer, pieces.m_X[k], pieces.m_Y[k], pieces.m_X[k + 1],
                  pieces.m_Y[k + 1]);
    }
    const int figureColorIndex = GetLineTypeFigColor(WriteSettings(), lineType);
    const int figureColor = figureColorIndex >= 0 ? ExportColor(figureColorIndex) : color;
    const std::vector<double>& v = pieces.m_Coords;
    std::size_t at = 0;
    for (std::int32_t kind : pieces.m_Kinds) {
        const std::size_t need = kind == LineFigureLine     ? 4
                                 : kind == LineFigureCircle ? 3
                                 : kind == LineFigureArc    ? 5
                                                            : 0;
        if (need == 0) {
            continue;
        }
        if (at + need > v.size()) {
            break; // the value list ends early: nothing is invented for the missing values
        }
        if (kind == LineFigureLine) {
            WriteLine(out, figureColor, "CONTINUOUS", layer, v[at], v[at + 1], v[at + 2],
                      v[at + 3]);
        } else if (kind == LineFigureCircle) {
            WriteCircle(out, figureColor, "CONTINUOUS", layer, v[at], v[at + 1], v[at + 2]);
        } else {
            WriteArc(out, figureColor, "CONTINUOUS", layer, v[at], v[at + 1], v[at + 2], v[at + 3],
                     v[at + 4]);
        }
        at += need;
    }
    return 1;
}
