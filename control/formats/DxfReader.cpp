// The DXF import: the frame over the sections, the layer and style tables, the block
// headers, the entity dispatch with the mapping of layer, colour, width and line type onto the
// current attributes, the entity readers, and the binding of part instances at the end.
#include "formats/DxfReader.h"

#include "formats/DxfFile.h"
#include "formats/DxfImportState.h"

#include "draw/CDrawSettings.h"
#include "draw/TextFonts.h"
#include "geometry/ElementTransform.h"
#include "geometry/GeomPrimitives.h"
#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/PartExpansion.h"
#include "model/CSplineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace dxfimport {

// Bulges up to this size count as straight. DxfBulgeElements also uses it as the shortest chord
// that can still carry an arc, which keeps its division by the chord length away from zero.
constexpr double BulgeZero = 0.00002;
// Longer chains are cut into pieces of at most this many points. Neighbouring pieces share their
// joint point, so 1500 points become pieces of 1000 and 501.
constexpr int MaxPolylinePoints = 1000;
// The most lines of a multiline style (DXF allows 16).
constexpr std::size_t MaxMLineLines = 16;
// The most copies a block array (MINSERT) is laid out in.
constexpr std::int64_t MaxArrayCopies = 65536;
// "ＭＳ 明朝" in CP932: the font of texts whose style names no usable font.
const std::string DefaultFont = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";

// The values that GetEntityKind hands to ReadEntity. KindNone and KindVertex have no reader and
// are passed over in silence, while KindUnknown is reported to the host.
enum DxfEntityKind {
    KindNone = 0,
    KindPoint = 1,
    KindLine = 2,
    KindCircle = 3,
    KindArc = 4,
    KindEllipse = 5,
    KindSpline = 8,
    KindText = 9,
    KindDimension = 10,
    KindPolyline = 11,
    KindLwPolyline = 12,
    KindInsert = 15,
    KindMText = 16,
    KindLeader = 17,
    KindVertex = 19,
    KindSolid = 20,
    KindHatch = 22,
    KindAttrib = 23,
    KindMLine = 24,
    KindUnknown = -1,
};

// POLYLINE flag 64: a polyface mesh.
constexpr int PolyfaceMeshFlag = 64;

// Looks the name up without regard to case. ReadSection sends structural names such as ENDBLK and
// ENDSEC through here as well, so they need an entry in the table; without one they would be
// reported to the host as unreadable entities.
int GetEntityKind(std::string_view name) {
    struct Entry {
        const char* name;
        int kind;
    };
    static constexpr Entry Kinds[] = {
        {"LINE", KindLine},
        {"CIRCLE", KindCircle},
        {"ARC", KindArc},
        {"DIMENSION", KindDimension},
        {"POINT", KindPoint},
        {"ELLIPSE", KindEllipse},
        {"POLYLINE", KindPolyline},
        {"VERTEX", KindVertex},
        {"LWPOLYLINE", KindLwPolyline},
        {"SPLINE", KindSpline},
        {"TEXT", KindText},
        {"ATTRIB", KindAttrib},
        {"INSERT", KindInsert},
        {"MTEXT", KindMText},
        {"LEADER", KindLeader},
        {"SOLID", KindSolid},
        {"HATCH", KindHatch},
        {"ENDBLK", KindNone},
        // A trace is a filled quadrilateral like a solid; a multiline is read as its lines.
        {"TRACE", KindSolid},
        {"MLINE", KindMLine},
        {"ENDTAB", KindNone},
        {"ENDSEC", KindNone},
        // Closes the attributes of an INSERT, which are read as entities of their own.
        {"SEQEND", KindNone},
        // No drawing of their own: an attribute definition is the form of the attributes an
        // INSERT carries (which are read), a viewport a window of a sheet onto the model.
        {"ATTDEF", KindNone},         {"VIEWPORT", KindNone},
    };
    for (const auto& e : Kinds) {
        if (CDxfFile::CompareNoCase(name, e.name) == 0) {
            return e.kind;
        }
    }
    return KindUnknown;
}

int HexDigit(char c) {
    if (c >= '1' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    // The digit 0 ends here too, together with any character that is no hex digit. A malformed
    // code therefore yields some value instead of an error.
    return 0;
}

// The caller must pass at least four characters, as nothing is checked here. The first one is the
// highest digit: "82A0" gives 0x82A0.
int Hex4(std::string_view s) {
    return (HexDigit(s[0]) << 12) | (HexDigit(s[1]) << 8) | (HexDigit(s[2]) << 4) | HexDigit(s[3]);
}

// `at` must not lie beyond the end of the text: the difference is unsigned and would wrap to a
// huge length.
bool StartsNoCase(std::string_view text, std::size_t at, std::string_view what) {
    return text.size() - at >= what.size() &&
           CDxfFile::CompareNoCase(text.substr(at, what.size()), what) == 0;
}

// Fits a font name into a text style's face name without splitting a character.
std::string CutFontName(const std::string& name) {
    return cp932::TruncateBytes(name, 63);
}

// Folds an angle in radians into one positive turn, so -Pi/2 becomes 3*Pi/2. Infinite and NaN
// values become 0 instead of spreading into the geometry.
double NormalizeAngle(double a) {
    if (!std::isfinite(a)) {
        return 0.0;
    }
    a = std::fmod(a, TwoPi);
    // fmod keeps the sign of its first argument, so a negative angle still lacks one turn here.
    if (a < 0.0) {
        a += TwoPi;
    }
    return a;
}

// Moves to the next group and leaves it in m_code and m_value, where the readers look for it. On
// failure m_ended is set and stays set until a caller clears it, and m_code still holds the code
// of the group before, so the result or m_ended has to be tested first.
bool DxfReader::Next() {
    if (!m_file.ReadGroup(m_codeLine, sizeof m_codeLine, m_value, sizeof m_value)) {
        m_ended = true;
        return false;
    }
    m_code = CDxfFile::ParseInt(m_codeLine);
    return true;
}

// Runs the whole import and returns 1 only when it went through to the end. The order is fixed:
// unit, tables, blocks, entities, then binding, the check of the parts and the hiding of layers,
// since each of these steps uses what the ones before it collected. A result of 0 covers missing
// data, a cut file, a cancel by the host and refused parts.
int DxfReader::Load() {
    // Elements from this index on belong to this import. The rollbacks and HideFrozenLayers start
    // here, so what the database held before is left alone.
    m_firstIndex = m_db.GetCount();
    // The entity readers write into the current drawing attributes. The values found here are the
    // ones RestoreAttributes puts back after an entity and before Load returns.
    m_saved = {m_s.m_LineColor, m_s.m_LineWidth, m_s.m_LineType, m_s.m_LineFactor,
               m_s.m_CurrentLayer};
    std::int32_t header = -1;
    std::int32_t tables = -1;
    std::int32_t blocks = -1;
    std::int32_t entities = -1;
    // The search for the sections runs over the data without progress reports; they are switched
    // on again once the real reading starts.
    m_file.SetProgress(false);
    m_file.SetReadPosition(0);
    m_file.FindSections(header, tables, blocks, entities);
    // Data without a single section (an empty file, a lone group) holds no drawing; and one
    // without an ENTITIES section is whole only when its EOF group is there.
    if ((header == -1 && tables == -1 && blocks == -1 && entities == -1) ||
        (entities == -1 && !HasEofGroup())) {
        return 0;
    }
    m_file.SetLastPercent(-1);
    m_file.SetProgress(true);

    if (header != -1) {
        // The drawing's unit is the one header variable taken: a plan drawn in metres comes
        // in as millimetres, as every other plan is kept.
        m_file.SetReadPosition(header);
        bool units = false;
        for (;;) {
            if (!Next()) {
                return 0;
            }
            if (m_code == 0 && IsName("ENDSEC")) {
                break;
            }
            // `units` tells that the group just before was the $INSUNITS variable, so only a 70
            // that follows it directly is taken. Other header variables use group 70 too and must
            // not be mistaken for the unit.
            if (units && m_code == 70) {
                m_insUnits = CDxfFile::ParseInt(m_value);
            }
            // Set last in the round, so that it describes the previous group when the next one is
            // tested.
            units = m_code == 9 && IsName("$INSUNITS");
        }
        // Unit 6 (metres) gives a factor of 1000, so a wall 3.5 long comes in as 3500.
        m_unitScale = DxfMillimetresPerUnit(m_insUnits);
    }
    if (tables != -1) {
        m_file.SetReadPosition(tables);
        if (!ReadTables()) {
            return 0;
        }
        // ReadTables also reports success when the host cancelled inside an entry, and then
        // m_ended is still set. It is cleared so that the load can go on with the blocks.
        m_ended = false;
    }
    // Blocks are read before the entities wherever the two sections stand in the file. The second
    // argument of ReadSection below is true for the first of them, which sends its elements into
    // block definitions instead of the drawing.
    const std::int32_t sections[2] = {blocks, entities};
    for (int i = 0; i < 2; ++i) {
        if (sections[i] == -1) {
            continue;
        }
        if (!ReadSection(sections[i], i == 0)) {
            // The data ended inside the section (a cut file): what was read of it is not
            // kept, and no entity is made of the groups that were missing. A host that
            // cancelled keeps what was read so far.
            if (DataExhausted()) {
                DropLoadedElements(m_db, m_firstIndex);
            }
            RestoreAttributes();
            return 0;
        }
        if (m_file.ReadPosition() >= m_file.Size()) {
            break;
        }
    }
    // m_modelStored counts what Store put outside blocks. If it is zero although paper space
    // entities were passed over, the ENTITIES section is read a second time with the roles of
    // model and paper exchanged.
    if (entities != -1 && m_modelStored == 0 && !m_paperSpaceSkipped.empty()) {
        // A drawing only in paper space (a sheet drawn without a model): read from the paper.
        m_paperSpaceSkipped.clear();
        m_readPaperSpace = true;
        // The second pass meets the same entities again. Without this the host would hear twice of
        // each one that cannot be read.
        m_quiet = true;
        const bool whole = ReadSection(entities, false);
        m_quiet = false;
        if (!whole) {
            if (DataExhausted()) {
                DropLoadedElements(m_db, m_firstIndex);
            }
            RestoreAttributes();
            return 0;
        }
    }
    for (const std::string& name : m_paperSpaceSkipped) {
        Report(DxfLoadPaperSpace, name);
    }
    // Instances are created without a definition and receive it here, so the check of how blocks
    // nest has to follow. Hiding comes last, when it is settled which elements stay.
    BindInstances();
    if (!CheckParts()) {
        RestoreAttributes();
        return 0;
    }
    HideFrozenLayers();
    RestoreAttributes();
    // The host hears of the scaling only when the load has succeeded and the factor really changed
    // something.
    if (m_unitScale != 1.0 && m_file.Host() != nullptr) {
        m_file.Host()->FireOnDXFLoadStatus(DxfLoadUnitsScaled, std::to_string(m_insUnits));
    }
    return 1;
}

// Tests how the blocks place each other. Each cycle that was cut is reported once and the load
// goes on; only an expansion over the limit gives false, after the elements of this import have
// been dropped.
bool DxfReader::CheckParts() {
    const PartExpansionResult parts = CheckPartExpansion(m_db, m_firstIndex);
    DxfReadHost* host = m_file.Host();
    if (host != nullptr) {
        for (int i = 0; i < parts.m_CyclesCut; ++i) {
            host->FireOnDXFLoadStatus(-1, "INSERT");
        }
    }
    if (!parts.OverLimit()) {
        return true;
    }
    // Blocks that place each other so often that no redraw would end: nothing of the file is
    // kept, and the host hears why.
    DropLoadedElements(m_db, m_firstIndex);
    if (host != nullptr) {
        host->FireOnDXFLoadStatus(DxfLoadRefusedParts, "INSERT");
    }
    return false;
}

// Collects the layers and text styles into parallel lists, which the attribute mapping and the
// text readers later search by name. Only group 0 is compared with LAYER and STYLE, since a table
// header names its table in group 2 and must not be taken for an entry.
bool DxfReader::ReadTables() {
    // False when the data ended (or the host cancelled) before the section's ENDSEC.
    for (;;) {
        if (!Next()) {
            return false;
        }
        if (m_code != 0) {
            continue;
        }
        if (IsName("ENDSEC")) {
            return true;
        }
        const bool layer = IsName("LAYER");
        const bool style = IsName("STYLE");
        if (!layer && !style) {
            continue;
        }
        // These defaults stand when the entry lacks the group. `text` serves both kinds of entry:
        // it is the line type of a layer and the font of a style.
        std::string name = layer ? "" : " ";
        std::string text = layer ? "" : "EXTFONT";
        std::uint16_t color = 15;
        bool off = false;
        std::int32_t flags = layer ? 0 : 64;
        for (;;) {
            if (!Next()) {
                // The data ended inside the entry: a cut file. A host that cancelled drops
                // the entry and the load goes on with the blocks.
                return !DataExhausted();
            }
            if (m_code == 0) {
                break;
            }
            if (m_code == 2) {
                name = m_value;
            } else if (layer && m_code == 62) {
                const std::int32_t number = CDxfFile::ParseInt(m_value);
                color = static_cast<std::uint16_t>(number);
                off = number < 0; // a layer switched off keeps its colour negated
            } else if (layer && m_code == 6) {
                text = m_value;
            } else if (!layer && m_code == 4) {
                text = m_value;
            } else if (m_code == 70) {
                flags = CDxfFile::ParseInt(m_value);
            }
        }
        if (layer) {
            m_layerNames.push_back(name);
            m_layerColors.push_back(color);
            m_layerLineTypes.push_back(text);
            // A frozen layer (flag 1) and one switched off are treated alike. The name is kept in
            // upper case because OnHiddenDxfLayer compares it exactly.
            if ((flags & 1) != 0 || off) {
                m_hiddenLayers.push_back(CDxfFile::UpperNoCase(name));
            }
        } else {
            m_styleNames.push_back(name);
            m_styleFonts.push_back(text);
            m_styleFlags.push_back(static_cast<std::uint16_t>(flags));
        }
        // The group 0 that ended this entry already opens the next one or closes the section. It
        // is put back so that the outer loop sees it.
        m_file.UngetGroup();
    }
}

// Reads one section from its start to its ENDSEC or the file's EOF. With `inBlock` the elements go
// to the definition opened by the last BLOCK header, otherwise to the drawing. It returns false
// only when the data ran out; a cancel counts as a normal end and keeps what was read.
bool DxfReader::ReadSection(std::int32_t position, bool inBlock) {
    m_inBlock = inBlock;
    // Entities of the BLOCKS section before the first named BLOCK header belong to no
    // definition: they are skipped.
    m_currentDef = nullptr;
    m_file.SetReadPosition(position);
    m_ended = false;
    for (;;) {
        if (!Next()) {
            return false;
        }
        // ReadBlockHeader stops on the group 0 after the header and does not put it back. That
        // group, usually the block's first entity, is dispatched further down in the same round;
        // skipping ReadEntity after a header would lose it.
        if (m_code == 0 && IsName("BLOCK")) {
            ReadBlockHeader();
        } else if (m_code == 0 && IsName("ENDBLK")) {
            // Entities between ENDBLK and the next BLOCK belong to no definition.
            m_currentDef = nullptr;
        }
        if (!m_ended && m_code == 0) {
            ReadEntity(GetEntityKind(m_value));
        }
        if (m_ended) {
            // A cancel ends the section; data that ends before the section's ENDSEC or the
            // file's EOF is a cut file.
            return !DataExhausted();
        }
        // This is tested after the entity as well, because a reader can stop on the section's
        // ENDSEC and leave it in m_value.
        if (m_code == 0 && (IsName("ENDSEC") || IsName("EOF"))) {
            return true;
        }
    }
}

// Next fails both at the end of the data and when the host cancels. The read position tells the
// two apart: only a real end has it at the file's size.
bool DxfReader::DataExhausted() const {
    return m_file.ReadPosition() >= m_file.Size();
}

// Walks the file from its start until the EOF group turns up. It moves the read position, so the
// caller must set it again before reading a section, and it clears m_ended because running out of
// data is an expected answer here.
bool DxfReader::HasEofGroup() {
    m_file.SetReadPosition(0);
    bool found = false;
    while (!found && Next()) {
        found = m_code == 0 && IsName("EOF");
    }
    m_ended = false;
    return found;
}

// Reads name and base point up to the next group 0 and opens a new definition. That group stays in
// m_code and m_value for ReadSection.
void DxfReader::ReadBlockHeader() {
    std::string name;
    double x = 0.0;
    double y = 0.0;
    while (Next() && m_code != 0) {
        if (m_code == 2) {
            name = m_value;
        } else if (m_code == 10) {
            x = CDxfFile::ParseDouble(m_value);
        } else if (m_code == 20) {
            y = CDxfFile::ParseDouble(m_value);
        }
    }
    if (name.empty()) {
        // A block without a name defines nothing: its entities are skipped rather than
        // joined to the definition before it.
        m_currentDef = nullptr;
        return;
    }
    // The definition gets a single base point. BindInstances later maps this point onto the
    // insertion point of each instance.
    auto def = std::make_unique<CPartDefElement>(name, 1, &x, &y);
    CPartDefElement* raw = def.get();
    m_db.AddElement(std::move(def));
    // Has to run before the push below, as the present size is the index the definition will get.
    // For a repeated name the first entry stays, so instances are bound to the first block of that
    // name while the later one is still stored.
    m_blockIndex.try_emplace(CDxfFile::UpperNoCase(name), m_blockDefs.size());
    m_blockNames.push_back(name);
    m_blockDefs.push_back(raw);
    m_currentDef = raw;
}

// Dispatches one entity to its reader. The common groups start afresh each time, so that layer,
// colour or paper space flag of the entity before cannot leak into this one.
void DxfReader::ReadEntity(int kind) {
    m_common = DxfEntityCommon{};
    // The readers overwrite m_value with the groups that follow, so the name is copied while it is
    // still there.
    const std::string name = m_value;
    switch (kind) {
    case KindPoint:
        ReadPoint();
        break;
    case KindLine:
        ReadLine();
        break;
    case KindCircle:
        ReadCircle();
        break;
    case KindArc:
        ReadArc();
        break;
    case KindEllipse:
        ReadEllipse();
        break;
    case KindSpline:
        ReadSpline();
        break;
    case KindText:
        ReadText(false);
        break;
    case KindAttrib:
        ReadText(true);
        break;
    case KindPolyline:
        ReadPolyline();
        break;
    case KindLwPolyline:
        ReadLwPolyline();
        break;
    case KindInsert:
        ReadInsert();
        break;
    case KindLeader:
        ReadLeader();
        break;
    case KindSolid:
        ReadSolid();
        break;
    case KindMText:
        ReadMText();
        break;
    case KindHatch:
        ReadHatch();
        break;
    case KindDimension:
        ReadDimension();
        break;
    case KindMLine:
        ReadMLine();
        break;
    // None of its groups are read, so nothing is known about its layout. ReadSection passes over
    // them, as they do not have code 0.
    case KindUnknown:
        Report(-1, m_value);
        return;
    default:
        break;
    }
    // Store() dropped it: the drawing takes the model, or the paper when the model is empty.
    if (m_common.m_PaperSpace && !m_inBlock && !m_readPaperSpace) {
        m_paperSpaceSkipped.push_back(name);
    }
}

// Reports one entity to the host, except during the second pass over the ENTITIES section, when
// Load has set m_quiet.
void DxfReader::Report(std::int32_t code, std::string_view name) const {
    if (!m_quiet && m_file.Host() != nullptr) {
        m_file.Host()->FireOnDXFLoadStatus(code, name);
    }
}

// ---- Common groups and attribute mapping ----

void DxfReader::ReadCommonGroup() {
    switch (m_code) {
    case 8:
        m_common.m_LayerName = m_value;
        m_common.m_LayerNumber = CDxfFile::ParseInt(m_value);
        break;
    case 62:
        m_common.m_ColorNumber = CDxfFile::ParseInt(m_value);
        break;
    case 370:
        m_common.m_LineWeight = CDxfFile::ParseInt(m_value);
        break;
    case 6:
        m_common.m_LineTypeName = m_value;
        break;
    case 48:
        m_common.m_LineTypeScale = static_cast<float>(CDxfFile::ParseDouble(m_value));
        break;
    case 67:
        m_common.m_PaperSpace = CDxfFile::ParseInt(m_value) == 1;
        break;
    case 230:
        // Group 230 is the z part of the extrusion direction. At -1 the entity's plane is seen
        // from behind, which turns its x axis round, so readers that handle the flag negate x or
        // reverse a direction of turning.
        m_common.m_Mirror = std::fabs(CDxfFile::ParseDouble(m_value) + 1.0) < 0.00002 ? 1 : 0;
        break;
    default:
        break;
    }
}

// Turns the collected groups into the current drawing attributes, and so has to run before the
// element is made. Mode 0 sets colour, width, line type and layer. The text readers pass 2, which
// sets only the layer, because they carry the colour in their text style.
void DxfReader::ApplyEntityAttributes(int mode) {
    const std::string& layerName = m_common.m_LayerName;
    if (mode == 0) {
        int color = 15;
        const int c = m_common.m_ColorNumber;
        // 0 (by block) and 256 (by layer) are no colours of their own, so the layer table decides.
        // Numbers from 1 to 255 go through the import colour table, and whatever is left becomes
        // 15.
        if (c != 0 && c != 256) {
            color = (c >= 1 && c <= 255) ? m_s.m_DxfImportColor[static_cast<std::size_t>(c)] : 15;
        } else if (!m_layerNames.empty()) {
            for (std::size_t i = 0; i < m_layerNames.size(); ++i) {
                if (CDxfFile::CompareNoCase(m_layerNames[i], layerName) == 0) {
                    const int lc = m_layerColors[i];
                    color = lc < 256 ? m_s.m_DxfImportColor[static_cast<std::size_t>(lc)] : 15;
                    break;
                }
            }
        }
        if (color < 0 || color > 31) {
            color = 15;
        }
        m_s.m_LineColor = static_cast<std::int16_t>(color);

        // When set, a line type name that the import table lacks leaves the current line type as
        // it is instead of making it 0. That holds when the entity states a line weight or the
        // file has no layer table.
        bool keep = false;
        int width = 0;
        if (m_common.m_LineWeight != 0) {
            // DXF states weights in hundredths of a millimetre and uses negative values for by
            // layer, by block and default. A weight of 25 gives width 2, 200 is capped at 15 and
            // -1 gives 0.
            width = m_common.m_LineWeight > 0 ? std::min(m_common.m_LineWeight / 10, 15) : 0;
            keep = true;
        } else if (m_layerNames.empty()) {
            keep = true;
        }
        m_s.m_LineWidth = static_cast<std::int16_t>(width);

        // Searches two parallel lists and stops at the end of the shorter one. `out` is untouched
        // when the name is not found, which lets the callers below fall back on the current line
        // type.
        auto lookUp = [&](const std::string& name, int& out) {
            for (std::size_t i = 0;
                 i < m_s.m_DxfImportLineNames.size() && i < m_s.m_DxfImportLineNumbers.size();
                 ++i) {
                if (CDxfFile::CompareNoCase(m_s.m_DxfImportLineNames[i], name) == 0) {
                    out = m_s.m_DxfImportLineNumbers[i];
                    return true;
                }
            }
            return false;
        };
        const std::string& t = m_common.m_LineTypeName;
        int lineType = m_s.m_LineType;
        if (t == "BYBLOCK" || t == "ByBlock") {
            lineType = 0;
        } else if (!t.empty() && t != "BYLAYER" && t != "byLayer") {
            if (!lookUp(t, lineType) && !keep) {
                lineType = 0;
            }
        } else if (m_layerNames.empty()) {
            lineType = 0;
        } else {
            bool hit = false;
            // The loop goes on after a hit, so of several entries with the same name the last one
            // with a known line type counts. The colour above takes the first entry instead.
            for (std::size_t i = 0; i < m_layerNames.size(); ++i) {
                if (CDxfFile::CompareNoCase(m_layerNames[i], layerName) == 0 &&
                    lookUp(m_layerLineTypes[i], lineType)) {
                    hit = true;
                    keep = true;
                }
            }
            if (!hit && !keep) {
                lineType = 0;
            }
        }
        if (lineType < 0 || lineType > 31) {
            lineType = 0;
        }
        m_s.m_LineType = static_cast<std::int16_t>(lineType);
    }

    // The first wildcard rule that fits replaces the layer name; without one the name of the file
    // is used.
    std::string target = layerName;
    for (std::size_t i = 0;
         i < m_s.m_DxfImportLayerFrom.size() && i < m_s.m_DxfImportLayerTo.size(); ++i) {
        if (WildcardMatch(m_s.m_DxfImportLayerFrom[i], layerName) != 0) {
            target = m_s.m_DxfImportLayerTo[i];
            break;
        }
    }
    // Cut before the search, not after it, so that a long name finds the layer it was stored under
    // the last time.
    const std::string cut = cp932::TruncateBytes(target, 255);
    int layer = -1;
    for (int i = 0; i < CDrawSettings::LayerCount; ++i) {
        if (CDxfFile::CompareNoCase(m_s.m_Layers[static_cast<std::size_t>(i)].m_Name, cut) == 0) {
            layer = i;
            break;
        }
    }
    // A new name takes the first layer that has none yet, and the name stays there after the
    // import, since RestoreAttributes does not undo it. When no layer is free, the element goes to
    // layer 0.
    if (layer < 0) {
        for (int i = 0; i < CDrawSettings::LayerCount; ++i) {
            if (m_s.m_Layers[static_cast<std::size_t>(i)].m_Name.empty()) {
                m_s.m_Layers[static_cast<std::size_t>(i)].m_Name = cut;
                layer = i;
                break;
            }
        }
    }
    m_s.m_CurrentLayer = static_cast<std::int16_t>(layer < 0 ? 0 : layer);
}

// Puts the drawing attributes back to what Load found. The paper space flag and the layer name are
// left alone on purpose of order: ReadEntity still tests the flag after the reader has returned.
void DxfReader::RestoreAttributes() {
    m_s.m_LineColor = m_saved.m_Color;
    m_s.m_LineWidth = m_saved.m_Width;
    m_s.m_LineType = m_saved.m_LineType;
    m_s.m_LineFactor = m_saved.m_Factor;
    m_s.m_CurrentLayer = m_saved.m_Layer;
    m_common.m_ColorNumber = 0;
    m_common.m_LineWeight = 0;
    m_common.m_LayerNumber = 0;
    m_common.m_LineTypeName.clear();
}

// The same colour mapping as for lines, given as a value for a text style instead of being written
// to the settings. It must be called before RestoreAttributes, which clears the entity's colour
// number.
int DxfReader::TextColor() const {
    const int c = m_common.m_ColorNumber;
    int color = 15;
    if (c == 0 || c == 256) {
        for (std::size_t i = 0; i < m_layerNames.size(); ++i) {
            if (CDxfFile::CompareNoCase(m_layerNames[i], m_common.m_LayerName) == 0 &&
                m_layerColors[i] < 256) {
                color = m_s.m_DxfImportColor[m_layerColors[i]];
                break;
            }
        }
    } else if (c >= 1 && c <= 255) {
        color = m_s.m_DxfImportColor[static_cast<std::size_t>(c)];
    }
    return (color < 0 || color > 31) ? 15 : color;
}

// Translates a font name through the wildcard rules, the first match winning. A name that no rule
// covers is not kept: it becomes the default font, as does a rule whose target is empty or a
// single blank.
std::string DxfReader::MapFont(const std::string& candidate) const {
    std::string font;
    if (!candidate.empty()) {
        for (std::size_t i = 0;
             i < m_s.m_DxfImportFontFrom.size() && i < m_s.m_DxfImportFontTo.size(); ++i) {
            if (WildcardMatch(m_s.m_DxfImportFontFrom[i], candidate) != 0) {
                font = m_s.m_DxfImportFontTo[i];
                break;
            }
        }
    }
    if (font.empty() || font == " ") {
        font = DefaultFont;
    }
    return CutFontName(font);
}

// Elements made by the entity readers pass through here into the drawing or the open block. It
// takes ownership and returns the stored element, or null when it was dropped and destroyed. It
// must run before RestoreAttributes, because the colour number is still needed for the tag.
CDrawElement* DxfReader::Store(std::unique_ptr<CDrawElement> element, bool tagRule) {
    if (!element) {
        return nullptr;
    }
    // Inside blocks the flag is ignored. Elsewhere the first pass keeps the model's entities and
    // the second pass the paper's.
    if (!m_inBlock && m_common.m_PaperSpace != m_readPaperSpace) {
        return nullptr; // a layout's, not the model's (or, read from the paper, the model's)
    }
    // Elements inside a block stay in the file's units as well, because the placement of the
    // block's instance carries the factor. Scaling them here would apply it twice.
    if (!m_inBlock && m_unitScale != 1.0 && element->GetType() != ElementType::Part) {
        // Into millimetres about the origin. A part instance is scaled when it is bound.
        ElementTransform scale{};
        GeomMakeTransform(GeomPoint{0.0, 0.0}, 0.0, m_unitScale, m_unitScale, 0,
                          GeomPoint{0.0, 0.0}, &scale);
        // Scaling gives a new element, so the pointer a caller took before the call does not lead
        // to the stored one. `raw` is therefore taken only after this step.
        std::unique_ptr<CDrawElement> scaled = element->Clone(scale, 0.0);
        if (!scaled) {
            return nullptr;
        }
        element = std::move(scaled);
    }
    CDrawElement* raw = element.get();
    if (m_inBlock && m_currentDef == nullptr) {
        return nullptr; // outside every named block: dropped
    }
    const std::size_t layer = raw->GetLayer();
    // The element is hidden one by one and counted per layer. HideFrozenLayers uses the two counts
    // at the end to decide whether the whole layer can be hidden instead.
    if (OnHiddenDxfLayer()) {
        raw->SetColor(static_cast<std::uint8_t>(raw->GetColor() | ElementHiddenBit));
        ++m_hiddenOnLayer[layer];
    } else {
        ++m_shownOnLayer[layer];
    }
    if (!m_inBlock) {
        ++m_modelStored;
    }
    if (m_inBlock) {
        // Marks children without a colour number of their own, that is by block or by layer. The
        // readers of splines, leaders and inserts switch this off through `tagRule`.
        if (tagRule && (m_common.m_ColorNumber == 0 || m_common.m_ColorNumber == 256)) {
            raw->SetTag(1);
        }
        m_currentDef->AddChild(std::move(element));
    } else {
        m_db.AddElement(std::move(element));
    }
    return raw;
}

// One polyline may become several lines, arcs and polylines. Each is stored by itself and gets the
// same attributes, as these are restored only after this call.
void DxfReader::StoreBulgePolyline(const std::vector<double>& xs, const std::vector<double>& ys,
                                   const std::vector<double>& bulges) {
    std::vector<std::unique_ptr<CDrawElement>> made;
    DxfBulgeElements(xs, ys, bulges, made);
    for (auto& e : made) {
        Store(std::move(e), true);
    }
}

// ---- Entity readers ----

void DxfReader::ReadPoint() {
    double x = 0.0;
    double y = 0.0;
    ReadEntityGroups([&] {
        if (m_code == 10) {
            x = CDxfFile::ParseDouble(m_value);
        } else if (m_code == 20) {
            y = CDxfFile::ParseDouble(m_value);
        }
    });
    ApplyEntityAttributes(0);
    Store(std::make_unique<CPointElement>(x, y), true);
    RestoreAttributes();
}

void DxfReader::ReadLine() {
    // Start x, start y, end x, end y. A group that is missing leaves 0 in its place.
    double v[4] = {};
    ReadEntityGroups([&] {
        switch (m_code) {
        case 10:
            v[0] = CDxfFile::ParseDouble(m_value);
            break;
        case 20:
            v[1] = CDxfFile::ParseDouble(m_value);
            break;
        case 11:
            v[2] = CDxfFile::ParseDouble(m_value);
            break;
        case 21:
            v[3] = CDxfFile::ParseDouble(m_value);
            break;
        default:
            break;
        }
    });
    ApplyEntityAttributes(0);
    Store(std::make_unique<CLineElement>(v[0], v[1], v[2], v[3]), true);
    RestoreAttributes();
}

void DxfReader::ReadCircle() {
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
    ReadEntityGroups([&] {
        switch (m_code) {
        case 10:
            x = CDxfFile::ParseDouble(m_value);
            break;
        case 20:
            y = CDxfFile::ParseDouble(m_value);
            break;
        case 40:
            r = CDxfFile::ParseDouble(m_value);
            break;
        default:
            break;
        }
    });
    // DXF gives a circle's centre in the entity's own plane, so a reversed plane needs its x
    // negated. Points and lines are given in world coordinates and do not need this.
    if (m_common.m_Mirror != 0) {
        x = -x;
    }
    ApplyEntityAttributes(0);
    Store(std::make_unique<CCircleElement>(x, y, r), true);
    RestoreAttributes();
}

void DxfReader::ReadArc() {
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
    double s = 0.0;
    double e = 0.0;
    ReadEntityGroups([&] {
        switch (m_code) {
        case 10:
            x = CDxfFile::ParseDouble(m_value);
            break;
        case 20:
            y = CDxfFile::ParseDouble(m_value);
            break;
        case 40:
            r = CDxfFile::ParseDouble(m_value);
            break;
        case 50:
            s = CDxfFile::ParseDouble(m_value);
            break;
        case 51:
            e = CDxfFile::ParseDouble(m_value);
            break;
        default:
            break;
        }
    });
    double start = s * DegToRad;
    double end = e * DegToRad;
    if (m_common.m_Mirror != 0) {
        x = -x;
        // Negating x turns an angle w into 180 - w and reverses the direction of travel, so start
        // and end also change places. An arc from 0 to 90 degrees becomes one from 90 to 180.
        start = std::atan2(std::sin(e * DegToRad), -std::cos(e * DegToRad));
        end = std::atan2(std::sin(s * DegToRad), -std::cos(s * DegToRad));
    }
    ApplyEntityAttributes(0);
    Store(std::make_unique<CArcElement>(x, y, r, start, end), true);
    RestoreAttributes();
}

void DxfReader::ReadEllipse() {
    double cx = 0.0;
    double cy = 0.0;
    double mx = 0.0;
    double my = 0.0;
    double ratio = 0.0;
    double p0 = 0.0;
    double p1 = TwoPi;
    ReadEntityGroups([&] {
        switch (m_code) {
        case 10:
            cx = CDxfFile::ParseDouble(m_value);
            break;
        case 20:
            cy = CDxfFile::ParseDouble(m_value);
            break;
        case 11:
            mx = CDxfFile::ParseDouble(m_value);
            break;
        case 21:
            my = CDxfFile::ParseDouble(m_value);
            break;
        case 40:
            ratio = CDxfFile::ParseDouble(m_value);
            break;
        case 41:
            p0 = CDxfFile::ParseDouble(m_value);
            break;
        case 42:
            p1 = CDxfFile::ParseDouble(m_value);
            break;
        default:
            break;
        }
    });
    // Groups 11 and 21 are the end of the major axis relative to the centre. Its length is the
    // first radius, its direction the rotation, and the ratio gives the second radius.
    const double a = GeomDistance2P(cx, cy, cx + mx, cy + my);
    const double b = a * ratio;
    const double rotation = GeomVectorAngle(GeomPoint{mx, my});
    ApplyEntityAttributes(0);
    // Compares the parameter range in degrees with a full turn. Within a tenth of a degree it is a
    // whole ellipse, which is also the result when both parameters are missing, as they default to
    // 0 and one turn.
    const double span = p1 * 57.29577951308232 - (p0 * 57.29577951308232 + 360.0);
    if (span >= -0.1 && span <= 0.1) {
        Store(std::make_unique<CEllipseElement>(cx, cy, a, b, rotation), true);
    } else {
        // DXF gives the ends as parameters of the ellipse equation, while the element wants true
        // angles at the centre. With a ratio of 0.5 the parameter 45 degrees lies at about 26.6
        // degrees.
        auto angleOf = [&](double t) {
            t = NormalizeAngle(t);
            return GeomVectorAngle(GeomPoint{100.0 * std::cos(t), 100.0 * ratio * std::sin(t)});
        };
        double start = rotation + angleOf(p0);
        double end = rotation + angleOf(p1);
        // Seen from behind, the parameter runs the other way round. With no rotation and
        // parameters 0 and 90 degrees the arc goes from 270 to 360 degrees instead, so the two
        // ends are exchanged and negated.
        if (m_common.m_Mirror != 0) {
            start = rotation - angleOf(p1);
            end = rotation - angleOf(p0);
        }
        Store(std::make_unique<CEllipseArcElement>(cx, cy, a, b, rotation, NormalizeAngle(start),
                                                   NormalizeAngle(end)),
              true);
    }
    RestoreAttributes();
}

void DxfReader::ReadSpline() {
    std::vector<double> controls;
    std::vector<double> fits;
    std::vector<double> knots;
    std::vector<double> weights;
    int degree = 0;
    ReadEntityGroups([&] {
        switch (m_code) {
        case 10:
        // x and y go into one list in the order they arrive, which relies on each x being followed
        // by its y.
        case 20:
            controls.push_back(CDxfFile::ParseDouble(m_value));
            break;
        case 11:
        case 21:
            fits.push_back(CDxfFile::ParseDouble(m_value));
            break;
        case 40:
            knots.push_back(CDxfFile::ParseDouble(m_value));
            break;
        case 41:
            weights.push_back(CDxfFile::ParseDouble(m_value));
            break;
        case 71:
            degree = CDxfFile::ParseInt(m_value);
            break;
        default:
            break;
        }
    });
    ApplyEntityAttributes(0);
    // Joins the flat list into points; a last x without a y is left out.
    auto pairs = [](const std::vector<double>& v) {
        std::vector<GeomPoint> out;
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            out.push_back(GeomPoint{v[i], v[i + 1]});
        }
        return out;
    };
    // The form with control points needs knots and a degree of at least 1. When a part of that is
    // missing, the fit points are used, if there are any.
    if (!knots.empty() && !controls.empty() && degree >= 1) {
        const std::vector<GeomPoint> cps = pairs(controls);
        const std::vector<GeomPoint> fps = pairs(fits);
        // The element reads one weight per control point. If the file gives none or a different
        // number, all of them become 1, which is a spline without weighting.
        if (weights.size() != controls.size() / 2) {
            weights.assign(controls.size() / 2, 1.0);
        }
        Store(std::make_unique<CSplineElement>(degree, static_cast<int>(knots.size()), knots.data(),
                                               static_cast<int>(cps.size()), cps.data(),
                                               static_cast<int>(fps.size()), fps.data(),
                                               weights.data()),
              false);
    } else if (fits.size() >= 3) {
        const std::vector<GeomPoint> fps = pairs(fits);
        Store(std::make_unique<CSplineElement>(static_cast<int>(fps.size()), fps.data()), false);
    }
    RestoreAttributes();
}

// Reads TEXT and ATTRIB, which differ mainly in the group of the vertical justification: 73 for a
// text and 74 for an attribute. The text is converted, then the justification chooses the anchor
// point and position code, and underlined texts become string elements.
void DxfReader::ReadText(bool attrib) {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double height = 0.0;
    double widthFactor = 0.0;
    double rotation = 0.0;
    double oblique = 0.0;
    int vJust = 0;
    int flags = 0;
    int plain = 0;
    bool underline = false;
    std::string styleName;
    std::string text;
    m_hJust = 0;
    ReadEntityGroups([&] {
        switch (m_code) {
        case 10:
            x1 = CDxfFile::ParseDouble(m_value);
            break;
        case 20:
            y1 = CDxfFile::ParseDouble(m_value);
            break;
        case 11:
            x2 = CDxfFile::ParseDouble(m_value);
            break;
        case 21:
            y2 = CDxfFile::ParseDouble(m_value);
            break;
        case 40:
            height = CDxfFile::ParseDouble(m_value);
            break;
        case 41:
            widthFactor = CDxfFile::ParseDouble(m_value);
            break;
        case 50:
            rotation = CDxfFile::ParseDouble(m_value);
            break;
        case 51:
            oblique = CDxfFile::ParseDouble(m_value);
            break;
        case 72:
            m_hJust = CDxfFile::ParseInt(m_value);
            break;
        case 73:
            if (!attrib) {
                vJust = CDxfFile::ParseInt(m_value);
            }
            break;
        case 74:
            if (attrib) {
                vJust = CDxfFile::ParseInt(m_value);
            }
            break;
        case 70:
            flags = CDxfFile::ParseInt(m_value);
            break;
        case 7:
            styleName = m_value;
            break;
        case 1:
            text = DxfConvertMultibyteCodes(DxfConvertPercentCodes(m_value), plain);
            // Tested on the raw value, because DxfConvertPercentCodes drops the underline code and
            // the converted text no longer shows it.
            if (std::strstr(m_value, "%%u") != nullptr || std::strstr(m_value, "%%U") != nullptr) {
                underline = true;
            }
            break;
        default:
            break;
        }
    });
    const int hJust = m_hJust;
    // ReadMText takes m_hJust as its default attachment. It is cleared here so that this text's
    // justification does not reach the next MTEXT.
    m_hJust = 0;
    // Flag 1 marks an invisible attribute, which makes no element.
    if (attrib && (flags & 1) != 0) {
        RestoreAttributes();
        return;
    }
    if (m_common.m_Mirror != 0) {
        x2 = -x2;
    }
    ApplyEntityAttributes(2);
    const int color = TextColor();
    if (std::fabs(rotation) > 0.001) {
        rotation *= DegToRad;
    }
    if (styleName.empty()) {
        styleName = "STANDARD";
    }
    std::string candidate = DefaultFont;
    bool vertical = false;
    for (std::size_t i = 0; i < m_styleNames.size(); ++i) {
        if (CDxfFile::CompareNoCase(m_styleNames[i], styleName) == 0) {
            candidate = m_styleFonts[i];
            vertical = m_styleFlags[i] == 68;
            break;
        }
    }
    int position = 0;
    bool second = false;
    // The row of the position code: baseline and bottom are 0, middle is 1 and top is 2. Other
    // values give -1 and leave the position at 0.
    const int v = (vJust == 0 || vJust == 1) ? 0 : (vJust == 2 ? 1 : (vJust == 3 ? 2 : -1));
    if (hJust >= 0 && hJust <= 2) {
        if (v < 0) {
            second = hJust != 0;
        } else {
            // Position codes count the columns left, centre and right within the rows from the
            // bottom up. Centred at the top is 1 + 3 * 2 = 7. Apart from left on the baseline, DXF
            // places the text by its second point.
            position = hJust + 3 * v;
            second = !(hJust == 0 && v == 0);
        }
    } else if (hJust == 4) {
        // Justification 4 is the middle of the text, the same code as centred in the middle row: 1
        // + 3 * 1.
        position = 4;
        second = true;
    }
    TextStyle style;
    style.m_Color = static_cast<std::uint8_t>(color);
    style.m_Position = static_cast<std::uint8_t>(position);
    style.m_Height = static_cast<float>(height * m_s.m_DXFTextFactor);
    double width = 0.0;
    // A fitted text fills the distance between its two points. The style width is that of a
    // double-byte character and a single byte takes half of it, hence the factor 2: ten bytes over
    // a length of 50 give a width of 10.
    if (hJust == 5) {
        width = text.empty()
                    ? 0.0
                    : GeomDistance2P(x1, y1, x2, y2) / static_cast<double>(text.size()) * 2.0;
    } else {
        width = widthFactor != 0.0 ? widthFactor * height : style.m_Height * 0.8;
        if (plain != 0 && m_s.m_DXFTextHalfPitch != 0) {
            width *= 2.0;
        }
    }
    style.m_Width = static_cast<float>(width);
    style.m_Angle = static_cast<float>(rotation);
    style.m_Italic = oblique > 5.0 ? 1 : 0;
    style.m_Pitch = 0.0f;
    style.m_LinePitch = 0.0f;
    style.m_Direction = vertical ? 1 : 0;
    style.m_FontName = MapFont(candidate);

    // The trimmed copy only serves the test below. A text of nothing but blanks makes no element,
    // while a stored text keeps its trailing blanks.
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == ' ') {
        trimmed.pop_back();
    }
    if (!trimmed.empty() && !CDxfFile::IsTitleMarker(trimmed.c_str())) {
        const double px = second ? x2 : x1;
        const double py = second ? y2 : y1;
        if (!underline) {
            Store(std::make_unique<CTextElement>(px, py, &style, text), true);
        } else {
            // Works on a copy of the leader frame, so the settings stay as they are. Only the line
            // under the text is wanted, so the frame type is 0.
            LeaderFrameStyle frame = m_s.m_LeaderFrame;
            frame.m_FrameType = 0;
            frame.m_UnderLine = 1;
            frame.m_FrameColor = style.m_Color;
            frame.m_FrameLineType = 0;
            Store(std::make_unique<CStringElement>(1, &px, &py, text, 1, &style, &frame), true);
        }
    }
    RestoreAttributes();
}

void DxfReader::ReadPolyline() {
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> bulges;
    bool inHeader = true;
    int flags = 0;
    // Not ReadEntityGroups: the VERTEX entities and the SEQEND that follow the header are part
    // of this polyline, and its layer is the first one named, not a vertex's.
    while (Next()) {
        if (m_code == 0) {
            if (IsName("SEQEND")) {
                break;
            }
            if (IsName("VERTEX")) {
                // A vertex starts at zero and its following groups fill it in through back(). The
                // three lists grow together, so they have the same length at any time.
                xs.push_back(0.0);
                ys.push_back(0.0);
                bulges.push_back(0.0);
                inHeader = false;
                continue;
            }
            // Another entity begins without a SEQEND before it. It is put back so that ReadSection
            // can read it.
            m_file.UngetGroup();
            break;
        }
        if (m_code != 8 || m_common.m_LayerName.empty()) {
            ReadCommonGroup();
        }
        // Groups 10 and 20 of the header belong to no vertex. They are passed over because the
        // lists are still empty then.
        if (!xs.empty()) {
            if (m_code == 10) {
                xs.back() = CDxfFile::ParseDouble(m_value);
            } else if (m_code == 20) {
                ys.back() = CDxfFile::ParseDouble(m_value);
            } else if (m_code == 42) {
                bulges.back() = CDxfFile::ParseDouble(m_value);
            }
        }
        if (inHeader && m_code == 70) {
            flags = CDxfFile::ParseInt(m_value);
        }
    }
    if ((flags & PolyfaceMeshFlag) != 0) {
        // Its vertices are mesh points and face records, not a path: drawn as a chain they
        // would run through the origin. Not read, like the other entities the drawing lacks.
        Report(-1, "POLYLINE");
        // No attributes have been applied yet, so there is nothing to restore.
        return;
    }
    ApplyEntityAttributes(0);
    if (xs.size() >= 2) {
        // A closed polyline repeats its first point at the end. The bulge of the last real vertex
        // bends the closing segment; the added point starts no segment and gets 0. Four vertices
        // give five points and four segments.
        if (flags == 1) {
            xs.push_back(xs.front());
            ys.push_back(ys.front());
            bulges.push_back(0.0);
        }
        StoreBulgePolyline(xs, ys, bulges);
    }
    RestoreAttributes();
}

void DxfReader::ReadLwPolyline() {
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> bulges;
    int flags = 0;
    ReadEntityGroups([&] {
        if (m_code == 10) {
            xs.push_back(CDxfFile::ParseDouble(m_value));
            // Each x opens a vertex with a straight segment. A bulge that follows replaces the 0,
            // so vertices without group 42 keep the lists in step.
            bulges.push_back(0.0);
        } else if (m_code == 20) {
            ys.push_back(CDxfFile::ParseDouble(m_value));
        } else if (m_code == 42 && !bulges.empty()) {
            bulges.back() = CDxfFile::ParseDouble(m_value);
        } else if (m_code == 70) {
            flags = CDxfFile::ParseInt(m_value);
        }
    });
    ApplyEntityAttributes(0);
    if (xs.size() >= 2 && ys.size() >= 2) {
        if (m_common.m_Mirror != 0) {
            for (double& x : xs) {
                x = -x;
            }
        }
        if (flags == 1) {
            xs.push_back(xs.front());
            ys.push_back(ys.front());
            bulges.push_back(0.0);
        }
        StoreBulgePolyline(xs, ys, bulges);
    }
    RestoreAttributes();
}

// Makes an instance for each copy of the block and notes it in m_pending. The block is only known
// by name here; BindInstances looks up the definition and sets the final placement when all
// sections have been read.
void DxfReader::ReadInsert() {
    std::string name;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
    double sx = 1.0;
    double sy = 1.0;
    double sz = 1.0;
    // An array of the block (MINSERT): columns along the placement's angle, rows across it.
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    double columnSpacing = 0.0;
    double rowSpacing = 0.0;
    ReadEntityGroups([&] {
        switch (m_code) {
        case 2:
            name = m_value;
            break;
        case 70:
            columns = CDxfFile::ParseInt(m_value);
            break;
        case 71:
            rows = CDxfFile::ParseInt(m_value);
            break;
        case 44:
            columnSpacing = CDxfFile::ParseDouble(m_value);
            break;
        case 45:
            rowSpacing = CDxfFile::ParseDouble(m_value);
            break;
        case 10:
            x = CDxfFile::ParseDouble(m_value);
            break;
        case 20:
            y = CDxfFile::ParseDouble(m_value);
            break;
        case 50:
            angle = CDxfFile::ParseDouble(m_value);
            break;
        case 41:
            sx = CDxfFile::ParseDouble(m_value);
            break;
        case 42:
            sy = CDxfFile::ParseDouble(m_value);
            break;
        case 43:
            sz = CDxfFile::ParseDouble(m_value);
            break;
        default:
            break;
        }
    });
    ApplyEntityAttributes(0);
    // The array's steps run along the block's turned axes, whatever the scales' signs.
    const double arrayTurn = angle * DegToRad;
    int mirror = 0;
    // The placement takes positive scales, a turn and a mirror flag. Two negative scales are the
    // same as half a turn, and a negative x alone is half a turn with y mirrored.
    if (sx < 0.0 && sy < 0.0) {
        angle += 180.0;
        sx = -sx;
        sy = -sy;
    } else if (sx < 0.0) {
        angle += 180.0;
        sx = -sx;
        mirror = 1;
    } else if (sy < 0.0) {
        sy = -sy;
        mirror = 1;
    }
    if (sz < 0.0) {
        x = -x;
        mirror = 1;
    }
    // A missing, zero or negative count means a single copy.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // The product is formed in 64 bits, since two large counts would overflow 32. An array of 256
    // by 256 is just within the limit, one of 300 by 300 is not.
    if (static_cast<std::int64_t>(columns) * rows > MaxArrayCopies) {
        // An array beyond what a drawing can take is not laid out: its first copy stands for
        // it, and the host hears that the rest was not read.
        columns = rows = 1;
        Report(-1, "MINSERT");
    }
    // Without a name there is nothing to bind to, and outside a named block there is no definition
    // to hold the instance.
    if (!name.empty() && !(m_inBlock && m_currentDef == nullptr)) {
        const double turn = angle * DegToRad;
        for (std::int32_t row = 0; row < rows; ++row) {
            for (std::int32_t column = 0; column < columns; ++column) {
                const double along = column * columnSpacing;
                const double across = row * rowSpacing;
                // Keeps the values the placement was made from. BindInstances needs them again, as
                // the block's base point enters the placement only then.
                PendingInsert record;
                record.m_Angle = turn;
                record.m_ScaleX = sx;
                record.m_ScaleY = sy;
                record.m_Mirror = mirror;
                // Turns the step of the array by the insertion angle. At 90 degrees with a column
                // spacing of 10, the second column lies at x, y + 10.
                record.m_X = x + along * std::cos(arrayTurn) - across * std::sin(arrayTurn);
                record.m_Y = y + along * std::sin(arrayTurn) + across * std::cos(arrayTurn);
                ElementTransform placement{};
                // A provisional placement with the origin as base point, replaced when the
                // instance is bound.
                GeomMakeTransform(GeomPoint{0.0, 0.0}, record.m_Angle, sx, sy, mirror,
                                  GeomPoint{record.m_X, record.m_Y}, &placement);
                auto instance = std::make_unique<CPartElement>(nullptr, name, record.m_X,
                                                               record.m_Y, placement);
                CPartElement* raw = instance.get();
                CCompositeElement* parent = m_inBlock ? m_currentDef : nullptr;
                // Only a stored instance is noted, because a dropped one is already destroyed.
                // `raw` remains right after the call, as Store does not replace part instances by
                // a scaled copy.
                if (Store(std::move(instance), false) != nullptr) {
                    m_pending.push_back(PendingInstance{raw, parent, record});
                }
            }
        }
    }
    RestoreAttributes();
}

void DxfReader::ReadLeader() {
    std::vector<double> xs;
    std::vector<double> ys;
    ReadEntityGroups([&] {
        if (m_code == 10) {
            xs.push_back(CDxfFile::ParseDouble(m_value));
        } else if (m_code == 20) {
            ys.push_back(CDxfFile::ParseDouble(m_value));
        }
    });
    ApplyEntityAttributes(0);
    if (xs.size() >= 2 && ys.size() >= 2) {
        // Only whole pairs are used: a leader with more x than y values (or the other way
        // round) keeps the vertices that have both.
        const std::size_t n = std::min(xs.size(), ys.size());
        // Left set for the MTEXT that follows a leader: ReadMText uses it as the attachment when
        // its own group is missing. The value depends on whether the last segment runs to the
        // left.
        m_hJust = xs[n - 1] < xs[n - 2] ? 2 : 0;
        std::size_t start = 0;
        while (start + 1 < n) {
            // A long leader is stored in pieces. The next piece begins on the last point of this
            // one, so no gap appears, and the loop ends when only that shared point is left.
            const std::size_t count = std::min<std::size_t>(MaxPolylinePoints, n - start);
            auto piece = std::make_unique<CPolylineElement>(static_cast<int>(count),
                                                            xs.data() + start, ys.data() + start);
            if (piece->IsValid()) {
                Store(std::move(piece), false);
            }
            start += count - 1;
        }
    }
    RestoreAttributes();
}

void DxfReader::ReadSolid() {
    double v[8] = {};
    ReadEntityGroups([&] {
        switch (m_code) {
        case 10:
            v[0] = CDxfFile::ParseDouble(m_value);
            break;
        case 20:
            v[1] = CDxfFile::ParseDouble(m_value);
            break;
        case 11:
            v[2] = CDxfFile::ParseDouble(m_value);
            break;
        case 21:
            v[3] = CDxfFile::ParseDouble(m_value);
            break;
        case 12:
            v[4] = CDxfFile::ParseDouble(m_value);
            break;
        case 22:
            v[5] = CDxfFile::ParseDouble(m_value);
            break;
        case 13:
            v[6] = CDxfFile::ParseDouble(m_value);
            break;
        case 23:
            v[7] = CDxfFile::ParseDouble(m_value);
            break;
        default:
            break;
        }
    });
    // A fourth corner equal to the third is how DXF writes a filled triangle.
    const bool triangle = GeomDistance2P(v[6], v[7], v[4], v[5]) < 0.00002;
    if (m_common.m_Mirror != 0) {
        for (int i = 0; i < 8; i += 2) {
            v[i] = -v[i];
        }
    }
    ApplyEntityAttributes(0);
    std::vector<GeomPoint> polygon = {{v[0], v[1]}, {v[2], v[3]}};
    if (triangle) {
        polygon.push_back({v[4], v[5]});
    } else {
        // DXF lists the corners of a solid in zigzag order, so the fourth comes before the third
        // here. In file order the outline would cross itself.
        polygon.push_back({v[6], v[7]});
        polygon.push_back({v[4], v[5]});
    }
    // The fill takes the palette entry of the mapped line colour, so the attributes must have been
    // applied before.
    Store(std::make_unique<CPaintElement>(polygon, m_s.PaletteColor(m_s.m_LineColor)), true);
    RestoreAttributes();
}

// Reads a multiline as separate polylines, one per line of its style. For each line the vertices
// are shifted along their miter direction by that line's distance.
void DxfReader::ReadMLine() {
    // Each vertex of the multiline, its miter direction and, per line of the style, the
    // parameters of that line there: the first is its distance from the vertex along the
    // miter.
    struct Vertex {
        double m_X = 0.0;
        double m_Y = 0.0;
        double m_MiterX = 0.0;
        double m_MiterY = 0.0;
        std::vector<std::vector<double>> m_Lines;
    };
    std::vector<Vertex> vertices;
    int flags = 0;
    ReadEntityGroups([&] {
        switch (m_code) {
        case 71:
            flags = CDxfFile::ParseInt(m_value);
            break;
        // Group 11 opens a vertex and the groups after it fill in the last one opened. Values that
        // arrive before the first vertex are ignored.
        case 11:
            vertices.emplace_back();
            vertices.back().m_X = CDxfFile::ParseDouble(m_value);
            break;
        case 21:
            if (!vertices.empty()) {
                vertices.back().m_Y = CDxfFile::ParseDouble(m_value);
            }
            break;
        case 13:
            if (!vertices.empty()) {
                vertices.back().m_MiterX = CDxfFile::ParseDouble(m_value);
            }
            break;
        case 23:
            if (!vertices.empty()) {
                vertices.back().m_MiterY = CDxfFile::ParseDouble(m_value);
            }
            break;
        case 74:
            // Group 74 opens the parameters of the next line at this vertex. Past the limit no
            // line is added, and the values that follow are ignored because the last line already
            // has its distance.
            if (!vertices.empty() && vertices.back().m_Lines.size() < MaxMLineLines) {
                vertices.back().m_Lines.emplace_back();
            }
            break;
        case 41:
            // Only the first value of each line is kept, since that is its distance; the ones
            // after it are not used.
            if (!vertices.empty() && !vertices.back().m_Lines.empty() &&
                vertices.back().m_Lines.back().empty()) {
                vertices.back().m_Lines.back().push_back(CDxfFile::ParseDouble(m_value));
            }
            break;
        default:
            break;
        }
    });
    ApplyEntityAttributes(0);
    std::size_t lineCount = 0;
    for (const Vertex& v : vertices) {
        // Vertices may carry different numbers of lines, so the largest number is taken.
        lineCount = std::max(lineCount, v.m_Lines.size());
    }
    if (vertices.size() >= 2) {
        const bool closed = (flags & 2) != 0;
        for (std::size_t line = 0; line < lineCount; ++line) {
            std::vector<double> xs;
            std::vector<double> ys;
            for (const Vertex& v : vertices) {
                // A vertex that lacks this line uses distance 0, which is the vertex itself.
                const double offset = line < v.m_Lines.size() && !v.m_Lines[line].empty()
                                          ? v.m_Lines[line].front()
                                          : 0.0;
                // A vertex at (10, 0) with miter (0, 1) and distance 0.5 gives the point (10,
                // 0.5).
                xs.push_back(v.m_X + v.m_MiterX * offset);
                ys.push_back(v.m_Y + v.m_MiterY * offset);
            }
            if (closed) {
                xs.push_back(xs.front());
                ys.push_back(ys.front());
            }
            StoreBulgePolyline(xs, ys, std::vector<double>(xs.size(), 0.0));
        }
    }
    RestoreAttributes();
}

// ---- MTEXT ----

namespace mtext {

// Attachment point (group 71) to position code.
int PositionOfAttachment(int attachment) {
    // Attachments count from the top left, position codes from the bottom left, as in ReadText.
    // Top left (1) becomes 6, the middle (5) becomes 4 and bottom right (9) becomes 2. Values
    // outside 1 to 9 give 0.
    static constexpr int Codes[] = {6, 7, 8, 3, 4, 5, 0, 1, 2};
    return (attachment >= 1 && attachment <= 9) ? Codes[attachment - 1] : 0;
}

// The MTEXT's style and 30 nested braces.
constexpr std::size_t MaxStyles = 31;

// A stretch of text in one style, or a line break. A break carries neither text nor a usable
// style; it only tells AddMText to go to the next line.
struct Run {
    bool m_Break = false;
    std::string m_Text;
    TextStyle m_Style;
};

// Splits at the carriage returns that ParseMTextCode puts into stacked text. Double-byte
// characters are copied as a pair. There is at least one line in the result, and an empty last
// line after a final return is dropped.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (cp932::IsLeadByte(c) && i + 1 < text.size()) {
            lines.back() += text.substr(i, 2);
            ++i;
        } else if (c == '\r') {
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    if (lines.size() > 1 && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// Measures in half widths: a double-byte character counts 2 and a single byte 1.
double LongestLine(const std::string& text) {
    double longest = 0.0;
    double count = 0.0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (cp932::IsLeadByte(c) && i + 1 < text.size()) {
            count += 2.0;
            ++i;
        } else if (c == '\r') {
            count = 1.0;
        } else {
            count += 1.0;
        }
        longest = std::max(longest, count);
    }
    return longest;
}

// Adds up the runs from `i` to the next break, which is the length of a line when `i` is its first
// run. A run "ABCD" of width 8 without pitch adds 8 * 4 / 2 = 16.
double MeasureRun(const std::vector<Run>& runs, std::size_t i) {
    double width = 0.0;
    for (; i < runs.size() && !runs[i].m_Break; ++i) {
        const TextStyle& st = runs[i].m_Style;
        width += (st.m_Pitch + st.m_Width) * LongestLine(runs[i].m_Text) / 2.0;
    }
    return width;
}

} // namespace mtext

// Collects the text, which may be spread over several groups, and builds the base style. AddMText
// then takes the formatting codes apart.
void DxfReader::ReadMText() {
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    double dirX = 1.0;
    double dirY = 0.0;
    int italic = 0;
    // The value a leader left behind, or 0. Group 71 replaces it when the text states its own
    // attachment.
    int attachment = m_hJust;
    std::string styleName;
    std::string text;
    ReadEntityGroups([&] {
        int plain = 0;
        switch (m_code) {
        case 10:
            x = CDxfFile::ParseDouble(m_value);
            break;
        case 20:
            y = CDxfFile::ParseDouble(m_value);
            break;
        case 40:
            height = CDxfFile::ParseDouble(m_value);
            break;
        case 11:
        case 41:
            dirX = CDxfFile::ParseDouble(m_value);
            break;
        case 21:
            dirY = CDxfFile::ParseDouble(m_value);
            break;
        case 51:
            italic = CDxfFile::ParseDouble(m_value) != 0.0 ? 1 : 0;
            break;
        case 71:
            attachment = CDxfFile::ParseInt(m_value);
            break;
        case 7:
            styleName = m_value;
            break;
        case 1:
        // Long texts come in several groups 3 with the rest in group 1. They are joined in file
        // order, because a formatting code can reach from one into the next.
        case 3:
            text += DxfConvertMultibyteCodes(DxfConvertPercentCodes(m_value), plain);
            break;
        default:
            break;
        }
    });
    if (m_common.m_Mirror != 0) {
        dirX = -dirX;
    }
    ApplyEntityAttributes(2);
    std::string candidate = DefaultFont;
    for (std::size_t i = 0; i < m_styleNames.size(); ++i) {
        if (CDxfFile::CompareNoCase(m_styleNames[i], styleName) == 0) {
            candidate = m_styleFonts[i];
            break;
        }
    }
    TextStyle style;
    style.m_Color = static_cast<std::uint8_t>(TextColor());
    style.m_Position = static_cast<std::uint8_t>(mtext::PositionOfAttachment(attachment));
    style.m_Height = static_cast<float>(height * m_s.m_DXFTextFactor);
    style.m_Width = style.m_Height * 0.8f;
    // The direction vector gives the angle; without one it is (1, 0), a horizontal text.
    style.m_Angle = static_cast<float>(GeomVectorAngle(GeomPoint{dirX, dirY}));
    style.m_Italic = italic;
    style.m_Pitch = 0.0f;
    style.m_LinePitch = 0.0f;
    style.m_Direction = 0;
    style.m_FontName = MapFont(candidate);
    if (!text.empty()) {
        AddMText(x, y, style, text);
    }
    RestoreAttributes();
    // The side of a leader counts for one MTEXT only.
    m_hJust = 0;
}

void DxfReader::AddMText(double x, double y, const TextStyle& style, const std::string& value) {
    using mtext::Run;
    // Codes of an earlier MTEXT must not align the stacked text of this one.
    m_stackAlign = 0;
    // GD&T symbols of the gdt font become the code page's characters.
    struct Gdt {
        const char* code;
        const char* replacement;
    };
    static constexpr Gdt Symbols[] = {{"{\\Fgdt;n}", "\x83\xd3"},
                                      {"{\\Fgdt;`}", "\x81\x7d"},
                                      {"{\\Fgdt;~}", "\x81\x8b"},
                                      {"{\\Fgdt;'}", "\x81\x8c"},
                                      {"{\\Fgdt;\"}", "\x81\x8d"}};
    std::string text;
    for (std::size_t i = 0; i < value.size();) {
        bool hit = false;
        // The symbol codes in the table are all 9 bytes long, so one length serves both the
        // comparison and the step.
        if (value.size() - i >= 9) {
            for (const Gdt& g : Symbols) {
                if (CDxfFile::CompareNoCase(std::string_view(value).substr(i, 9), g.code) == 0) {
                    text += g.replacement;
                    i += 9;
                    hit = true;
                    break;
                }
            }
        }
        if (!hit) {
            text += value[i++];
        }
    }

    // For "ab;c" the distances are 2, 1, 0 and none, filled in from the back. The 3 extra entries
    // let ParseMTextCode look two places ahead of any position in the text.
    std::vector<std::size_t> semiAhead(text.size() + 3, std::string_view::npos);
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == ';') {
            semiAhead[i] = 0;
        } else if (semiAhead[i + 1] != std::string_view::npos) {
            semiAhead[i] = semiAhead[i + 1] + 1;
        }
    }

    std::vector<Run> runs;
    // The bottom entry is the style of the MTEXT itself and is never popped, so back() is valid
    // throughout.
    std::vector<TextStyle> stack{style};
    // Braces past the stack's bound are counted, so that their "}" close nothing real.
    int overflow = 0;
    std::string runText;
    auto isBreakAt = [&](std::size_t q) { return text.compare(q, 2, "\\P") == 0; };
    std::size_t q = 0;
    while (q < text.size()) {
        const auto c = static_cast<unsigned char>(text[q]);
        // The second byte of such a character can have the value of a backslash or a brace, so the
        // pair is copied without being looked at.
        if (cp932::IsLeadByte(c)) {
            runText += text.substr(q, 2);
            q += 2;
            continue;
        }
        if (c == '\\' && q + 1 < text.size() && text[q + 1] == '~') {
            // A space that does not break the line: a space of the run, not a code that ends it.
            runText += ' ';
            q += 2;
            continue;
        }
        // ParseMTextCode changes the top style in place. The text collected up to the code still
        // belongs to the old style, so that one is kept for its run.
        const TextStyle before = stack.back();
        if (c == '}') {
            if (!runText.empty()) {
                runs.push_back(Run{false, runText, stack.back()});
            }
            runText.clear();
            if (overflow > 0) {
                --overflow;
            } else if (stack.size() > 1) {
                stack.pop_back(); // a stray "}" leaves the MTEXT's own style in place
            }
        } else if (c == '{') {
            // An opening brace only copies the style, so the run goes on. The closing brace above
            // ends it, because the style may change there.
            if (stack.size() < mtext::MaxStyles) {
                stack.push_back(stack.back());
            } else {
                ++overflow;
            }
        } else {
            std::string stacked;
            const int used = ParseMTextCode(stack.back(), std::string_view(text).substr(q), stacked,
                                            0, semiAhead.data() + q);
            if (used < 1) {
                runText += text[q];
            } else {
                if (!runText.empty()) {
                    runs.push_back(Run{false, runText, before});
                    // A break is noted once: here when text stands before it, or below when
                    // another code does. In "A\P\PB" the first \P ends the run A with one break,
                    // and the test after it finds the second \P, which makes two.
                    if (isBreakAt(q)) {
                        runs.push_back(Run{true, {}, {}});
                    }
                }
                runText.clear();
                q += static_cast<std::size_t>(used);
                if (isBreakAt(q)) {
                    runs.push_back(Run{true, {}, {}});
                }
                if (!stacked.empty()) {
                    // Works on a copy, so the shifted position applies to the stacked text alone
                    // and the text after it keeps its own.
                    TextStyle st = stack.back();
                    int pos = st.m_Position;
                    // Moves the row of the position code by the alignment last set with \A, while
                    // the column stays. With alignment 2, for example, 1 becomes 4 and then 7, the
                    // top row.
                    if (m_stackAlign == 0) {
                        pos = pos >= 3 ? pos - 3 : pos;
                    } else if (m_stackAlign == 1) {
                        pos = pos >= 6 ? pos - 3 : pos;
                    } else if (m_stackAlign == 2) {
                        pos = pos < 6 ? pos + 3 : pos;
                        pos = pos < 6 ? pos + 3 : pos;
                    }
                    st.m_Position = static_cast<std::uint8_t>(pos);
                    runs.push_back(Run{false, stacked, st});
                }
                continue;
            }
        }
        ++q;
    }
    if (!runText.empty()) {
        runs.push_back(Run{false, runText, stack.back()});
    }
    // Closes the last line. The height loop below stops before it, so only breaks between lines
    // count.
    runs.push_back(Run{true, {}, {}});

    // A break is as high as the last run before it. Three lines of height 5 have two breaks and
    // give a block height of 10.
    double pitch = style.m_LinePitch + style.m_Height;
    double blockHeight = 0.0;
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
        if (runs[i].m_Break) {
            blockHeight += pitch;
        } else {
            pitch = runs[i].m_Style.m_LinePitch + runs[i].m_Style.m_Height;
        }
    }
    double a = style.m_Angle;
    double px = x;
    double py = y;
    // Moves the start so that the block lies rightly around the insertion point: up by its whole
    // height for the bottom row and by half for the middle row. For the top row it stays. Up is
    // measured across the text's angle.
    if (style.m_Position <= 2) {
        px -= blockHeight * std::sin(a);
        py += blockHeight * std::cos(a);
    } else if (style.m_Position <= 5) {
        px -= blockHeight / 2.0 * std::sin(a);
        py += blockHeight / 2.0 * std::cos(a);
    }
    bool lineStart = true;
    pitch = style.m_LinePitch + style.m_Height;
    // ox, oy is the start of the current line, cx, cy the pen that moves along it. A break steps
    // the first one down and sets the pen back to it.
    double ox = px;
    double oy = py;
    double cx = px;
    double cy = py;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Run& run = runs[i];
        if (run.m_Break) {
            lineStart = true;
            ox += pitch * std::sin(a);
            oy -= pitch * std::cos(a);
            cx = ox;
            cy = oy;
            continue;
        }
        const int pos = run.m_Style.m_Position;
        if (lineStart) {
            lineStart = false;
            const double w = mtext::MeasureRun(runs, i);
            // Centred and right-aligned lines begin half or all of their width before the start
            // point. The width covers all runs of the line, so this is done once, at its first
            // run.
            const double back = (pos == 1 || pos == 4 || pos == 7)   ? w / 2.0
                                : (pos == 2 || pos == 5 || pos == 8) ? w
                                                                     : 0.0;
            cx -= back * std::cos(run.m_Style.m_Angle);
            cy -= back * std::sin(run.m_Style.m_Angle);
        }
        // Keeps the row and makes the column left, so 8 becomes 6. The line has already been moved
        // as a whole, and aligning each run again would make the runs overlap.
        run.m_Style.m_Position = static_cast<std::uint8_t>(pos / 3 * 3);
        // Advances cx and cy past the run, so the next one on this line continues there.
        AddMTextLines(cx, cy, run.m_Style, run.m_Text);
        pitch = run.m_Style.m_LinePitch + run.m_Style.m_Height;
        a = run.m_Style.m_Angle;
    }
}

// `semiAhead[i]` is the distance from t[i] to the next ";" (npos when there is none), so that
// a text full of codes without ";" is not scanned again for every code.
int DxfReader::ParseMTextCode(TextStyle& style, std::string_view t, std::string& stacked, int depth,
                              const std::size_t* semiAhead) {
    if (t.size() < 2) {
        return (!t.empty() && t[0] == '\\') ? 1 : 0;
    }
    const char c0 = t[0];
    const char c1 = t[1];
    const char u1 = static_cast<char>((c1 >= 'a' && c1 <= 'z') ? c1 - 'a' + 'A' : c1);
    // The return value is the number of bytes used, with 0 for an ordinary character. A backslash
    // that starts no readable code counts as 1, so the backslash is dropped and reading continues
    // behind it.
    const int fallback = c0 == '\\' ? 1 : 0;
    if (c0 == '^' && u1 == 'M') {
        return 2;
    }
    if (c0 != '\\') {
        return 0;
    }
    // Only the capital letter is a line break, which AddMText notices by itself. The small p sets
    // paragraph options that run up to a ";" and is handled further down.
    if (c1 == 'P') {
        return 2;
    }
    // Overline and underline, on and off, are read over. They have no ";" and so must be caught
    // before the search for one.
    if (u1 == 'O' || u1 == 'L') {
        return 2;
    }
    if (u1 == 'S') {
        // Stacked text: "^" breaks the line, braces only nest. Without a ";" ahead it cannot
        // end; inside another stacked code it is taken as a plain backslash.
        if (depth > 0 || semiAhead[2] == std::string_view::npos) {
            return fallback;
        }
        int braces = 0;
        std::string out;
        for (std::size_t i = 2; i < t.size();) {
            const auto b = static_cast<unsigned char>(t[i]);
            const bool escaped = t[i - 1] == '\\';
            if (cp932::IsLeadByte(b) && i + 1 < t.size()) {
                out += t.substr(i, 2);
                i += 2;
                continue;
            }
            // A code inside the stacked text is parsed only for its length. The style copy and the
            // spare string take up its effect, and at least one byte is used, so the loop moves
            // on. The greater depth keeps a stacked code from nesting in another.
            if (b == '\\' && !escaped) {
                std::size_t used = 1;
                TextStyle scratch = style;
                std::string discarded;
                used = static_cast<std::size_t>(std::max(
                    1, ParseMTextCode(scratch, t.substr(i), discarded, depth + 1, semiAhead + i)));
                i += used;
                continue;
            }
            if ((b == '{' || b == '}') && !escaped) {
                braces += b == '{' ? 1 : -1;
                ++i;
                continue;
            }
            if (braces == 0 && b == ';') {
                stacked = out;
                return static_cast<int>(i + 1);
            }
            if (braces == 0 && b == '^') {
                out += '\r';
                ++i;
                if (i < t.size() && t[i] == ' ') {
                    ++i;
                }
                continue;
            }
            out += static_cast<char>(b);
            ++i;
        }
        // The text ended before a ";" outside braces was found, so nothing is stacked.
        return fallback;
    }
    // The codes below have a value between the letter and the ";". For "\H2.5x;" the ";" is at 6,
    // the value is "2.5x" and 7 bytes are used.
    const std::size_t semi =
        semiAhead[2] == std::string_view::npos ? std::string_view::npos : 2 + semiAhead[2];
    if (semi == std::string_view::npos) {
        return fallback;
    }
    const std::string value(t.substr(2, semi - 2));
    const int used = static_cast<int>(semi + 1);
    // Paragraph options, colour, tracking and slant are read over without effect, so their values
    // do not appear as text.
    if (c1 == 'p' || u1 == 'C' || u1 == 'T' || u1 == 'Q') {
        return used;
    }
    if (u1 == 'F') {
        std::string name;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const auto b = static_cast<unsigned char>(value[i]);
            if (cp932::IsLeadByte(b) && i + 1 < value.size()) {
                name += value.substr(i, 2);
                ++i;
                continue;
            }
            // The name ends at a file extension or at the options after a bar: "abc|b1" gives
            // "abc".
            if (b == '.' || b == '|') {
                break;
            }
            name += value[i];
        }
        // A longer name leaves the font in force as it is.
        if (name.size() < 64) {
            style.m_FontName = MapFont(name);
        }
        return used;
    }
    if (u1 == 'H') {
        const double v = CDxfFile::ParseDouble(value.c_str());
        // A trailing x makes the number a factor of the height in force; otherwise it is a height
        // in the file's terms and takes the text factor.
        if (!value.empty() && (value.back() == 'x' || value.back() == 'X')) {
            style.m_Height = static_cast<float>(style.m_Height * v);
        } else {
            style.m_Height = static_cast<float>(v * m_s.m_DXFTextFactor);
        }
        // The width follows the new height, so a width set by an earlier \W is lost.
        style.m_Width = style.m_Height * 0.8f;
        return used;
    }
    if (u1 == 'W') {
        style.m_Width =
            static_cast<float>(CDxfFile::ParseDouble(value.c_str()) * style.m_Height * 1.2);
        return used;
    }
    if (u1 == 'A') {
        // Kept outside the style, so a closing brace does not take it back. AddMText uses it when
        // the next stacked text arrives.
        m_stackAlign = static_cast<std::int16_t>(CDxfFile::ParseInt(value.c_str()));
        return used;
    }
    return fallback;
}

void DxfReader::AddMTextLines(double& x, double& y, const TextStyle& runStyle,
                              const std::string& text) {
    // Nothing is stored for an empty run and the pen stays where it is.
    if (text.empty()) {
        return;
    }
    TextStyle style = runStyle;
    if (style.m_FontName.empty()) {
        style.m_FontName = DefaultFont;
    }
    const std::vector<std::string> lines = mtext::SplitLines(text);
    std::size_t longest = 0;
    for (const std::string& line : lines) {
        longest = std::max(longest, line.size());
    }
    const double n = static_cast<double>(lines.size());
    const double h = style.m_Height;
    const double s = style.m_LinePitch;
    const double a = style.m_Angle;
    // Raises the first line of a run with several lines, so that the last one lies on the pen in
    // the bottom row, or the group is centred on it in the middle row. With a single line this is
    // 0 in both cases.
    double up = 0.0;
    if (style.m_Position <= 2) {
        up = (s + h) * (n - 1.0);
    } else if (style.m_Position <= 5) {
        up = ((n - 1.0) * s + n * h) / 2.0 - h / 2.0;
    }
    double sx = x + up * std::cos(a + Pi / 2.0);
    double sy = y + up * std::sin(a + Pi / 2.0);
    for (const std::string& line : lines) {
        Store(std::make_unique<CTextElement>(sx, sy, &style, line), true);
        // The next line goes down across the text's angle by 0.8 of the line height, which sets
        // stacked lines closer than ordinary ones.
        sx += (h + s) * 0.8 * std::cos(a + 3.0 * Pi / 2.0);
        sy += (h + s) * 0.8 * std::sin(a + 3.0 * Pi / 2.0);
    }
    const double l = static_cast<double>(longest);
    // Moves the pen by the longest line, where each byte is half a width, and a quarter width as a
    // gap. Width 8, no pitch and 4 bytes give 2 + 16 = 18.
    const double advance =
        (l - 1.0) * style.m_Pitch + style.m_Width / 4.0 + l * style.m_Width / 2.0;
    x += advance * std::cos(a);
    y += advance * std::sin(a);
}

// ---- After the sections ----

void DxfReader::BindInstances() {
    std::vector<std::int32_t> drawingUnbound;
    std::unordered_map<CCompositeElement*, std::vector<CDrawElement*>> childUnbound;
    for (const PendingInstance& p : m_pending) {
        const auto it = m_blockIndex.find(CDxfFile::UpperNoCase(p.m_Instance->GetPartName()));
        // A definition that a dimension used up is deleted: an instance must not hold on to it,
        // since it is not saved with the drawing and may be freed with the undo history.
        if (it != m_blockIndex.end() &&
            !m_db.IsDeleted(ElementNumber{m_blockDefs[it->second]->GetElementNumber()})) {
            CPartDefElement* def = m_blockDefs[it->second];
            std::string name;
            int count = 0;
            double bx[CPartDefElement::MaxBasePoints] = {};
            double by[CPartDefElement::MaxBasePoints] = {};
            def->GetData(name, count, bx, by);
            ElementTransform placement{};
            // The block's base point comes to lie on the insertion point. Only now is it known, so
            // the placement is computed afresh from the record.
            GeomMakeTransform(GeomPoint{bx[0], by[0]}, p.m_Record.m_Angle, p.m_Record.m_ScaleX,
                              p.m_Record.m_ScaleY, p.m_Record.m_Mirror,
                              GeomPoint{p.m_Record.m_X, p.m_Record.m_Y}, &placement);
            // Store left the instances of the drawing unscaled, so the unit factor is added after
            // the placement. Instances inside a definition get none, because the instance that
            // places their parent already carries it.
            if (p.m_Parent == nullptr && m_unitScale != 1.0) {
                ElementTransform scale{};
                GeomMakeTransform(GeomPoint{0.0, 0.0}, 0.0, m_unitScale, m_unitScale, 0,
                                  GeomPoint{0.0, 0.0}, &scale);
                GeomComposeTransform(placement, scale, &placement);
            }
            p.m_Instance->SetPlacement(placement);
            p.m_Instance->SetPartDef(def);
        } else if (p.m_Parent == nullptr) {
            drawingUnbound.push_back(p.m_Instance->GetElementNumber());
        } else {
            childUnbound[p.m_Parent].push_back(p.m_Instance);
        }
    }
    // Collected and deleted in one call instead of one by one.
    if (!drawingUnbound.empty()) {
        m_db.Delete(drawingUnbound);
    }
    // One pass over each definition's children for all its unbound instances.
    for (auto& [parent, children] : childUnbound) {
        // Sorted so that each child can be looked up with a binary search, which keeps the pass
        // short for large blocks.
        std::sort(children.begin(), children.end());
        // From the back, since removing a child shifts only the indices that have already been
        // visited.
        for (int i = parent->GetChildCount() - 1; i >= 0; --i) {
            CDrawElement* child = nullptr;
            parent->GetChild(i, &child);
            if (std::binary_search(children.begin(), children.end(), child)) {
                parent->RemoveChild(i);
            }
        }
    }
    // The records point to instances that may just have been removed, so they are not kept.
    m_pending.clear();
}

// Tests the layer name of the file, not the drawing layer it is mapped to, because several file
// layers can end up on the same drawing layer.
bool DxfReader::OnHiddenDxfLayer() const {
    if (m_hiddenLayers.empty()) {
        return false;
    }
    const std::string name = CDxfFile::UpperNoCase(m_common.m_LayerName);
    return std::find(m_hiddenLayers.begin(), m_hiddenLayers.end(), name) != m_hiddenLayers.end();
}

// Store hid the elements of frozen and switched off layers one by one. Where that is true of all
// elements that came onto a layer, the mark moves from the elements to the layer itself.
void DxfReader::HideFrozenLayers() {
    std::array<bool, 256> ownLayer{};
    bool any = false;
    for (std::size_t layer = 0; layer < ownLayer.size(); ++layer) {
        // A layer that also received visible elements stays visible, and its hidden elements keep
        // their own mark. With 5 hidden and 1 shown element nothing changes on that layer.
        ownLayer[layer] = m_hiddenOnLayer[layer] > 0 && m_shownOnLayer[layer] == 0;
        any = any || ownLayer[layer];
    }
    if (!any) {
        return;
    }
    // The layer is hidden instead of its elements, which it shows again when it is shown.
    const auto unhide = [&](CDrawElement& e) {
        // The value for elements that are never drawn contains the hidden bit too. Clearing it
        // there would turn it into an ordinary colour, so it is left out.
        if (ownLayer[e.GetLayer()] && (e.GetColor() & ElementHiddenBit) != 0 &&
            e.GetColor() != ElementNeverDrawn) {
            e.SetColor(static_cast<std::uint8_t>(e.GetColor() & ~ElementHiddenBit));
        }
    };
    for (std::int32_t i = m_firstIndex; i < m_db.GetCount(); ++i) {
        CDrawElement* e = m_db.GetElementAt(ElementIndex{i});
        if (e == nullptr || m_db.IsDeletedIndex(ElementIndex{i})) {
            continue;
        }
        unhide(*e);
        // Children of a definition were counted by Store as well but are not in the list of the
        // database, so they are reached through their definition.
        if (e->GetType() == ElementType::PartDef) {
            auto& def = static_cast<CCompositeElement&>(*e);
            for (int c = 0; c < def.GetChildCount(); ++c) {
                CDrawElement* child = nullptr;
                def.GetChild(c, &child);
                if (child != nullptr) {
                    unhide(*child);
                }
            }
        }
    }
    for (std::size_t layer = 0; layer < ownLayer.size(); ++layer) {
        if (ownLayer[layer]) {
            m_s.m_Layers[layer].m_Visible = 0;
            m_s.m_Layers[layer].m_Selectable = 0;
        }
    }
}

} // namespace dxfimport

using namespace dxfimport;

// ---- Shared conversions ----

double DxfMillimetresPerUnit(std::int32_t insUnits) {
    // Inches, feet, miles, millimetres, centimetres, metres, kilometres, microinches, mils,
    // yards, angstroms, nanometres, micrometres, decimetres, decametres, hectometres.
    static constexpr double PerUnit[] = {1.0,    25.4, 304.8,   1609344.0, 1.0,     10.0,
                                         1000.0, 1e6,  2.54e-5, 0.0254,    914.4,   1e-7,
                                         1e-6,   1e-3, 100.0,   10000.0,   100000.0};
    // The index is the $INSUNITS value: 1 gives 25.4 and 6 gives 1000. No unit (0) and values
    // beyond the table give 1, which leaves the drawing unscaled.
    return insUnits >= 0 && insUnits < static_cast<std::int32_t>(std::size(PerUnit))
               ? PerUnit[insUnits]
               : 1.0;
}

// Replaces the percent codes, the caret escape and the \U+ codes by characters of the code page.
// "45%%d" becomes 45 with a degree sign. Texts pass through here before DxfConvertMultibyteCodes.
std::string DxfConvertPercentCodes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t j = 0;
    while (j < text.size()) {
        const std::size_t left = text.size() - j;
        // A double-byte character is no code, though its second byte may be a backslash.
        if (left >= 2 && cp932::IsLeadByte(static_cast<unsigned char>(text[j]))) {
            out += text.substr(j, 2);
            j += 2;
            continue;
        }
        // A caret and a space are the caret itself; other caret codes stay as they are.
        if (left >= 2 && text[j] == '^' && text[j + 1] == ' ') {
            out += '^';
            j += 2;
            continue;
        }
        if (left >= 3) {
            struct Code {
                const char* code;
                const char* replacement;
            };
            static constexpr Code Codes[] = {
                {"%%c", "\x83\xd3"}, // φ
                {"%%d", "\x81\x8b"}, // °
                {"%%p", "\x81\x7d"}, // ±
                {"%%o", ""},         {"%%%", "%"},
            };
            bool matched = false;
            for (const Code& c : Codes) {
                if (StartsNoCase(text, j, c.code)) {
                    out += c.replacement;
                    matched = true;
                    break;
                }
            }
            // Other codes, such as the one for underline, are dropped together with their letter.
            // ReadText therefore looks for the underline in the raw value.
            if (!matched && text.compare(j, 2, "%%") == 0) {
                matched = true;
            }
            if (matched) {
                j += 3;
                continue;
            }
        }
        if (left >= 7 && StartsNoCase(text, j, "\\U+")) {
            // The empty set sign gets the same character as the diameter code %%c.
            if (StartsNoCase(text, j, "\\U+2205")) {
                out += "\x83\xd3";
            } else {
                const char16_t wide = static_cast<char16_t>(Hex4(text.substr(j + 3, 4)));
                // A zero character, which also results when none of the digits can be read, would
                // put a NUL into the text and is left out.
                if (wide != 0) {
                    out += cp932::FromWide(std::u16string_view(&wide, 1));
                }
            }
            j += 7;
            continue;
        }
        out += text[j];
        ++j;
    }
    return out;
}

// Replaces \M+1 codes by the two bytes they spell: "\M+182A0" gives 0x82 0xA0. `plain` comes back
// as 1 when the text holds neither such a code nor a double-byte character; ReadText chooses the
// character width by it.
std::string DxfConvertMultibyteCodes(std::string_view text, int& plain) {
    plain = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (cp932::IsLeadByte(static_cast<unsigned char>(text[i])) ||
            (text.size() - i >= 8 && text.compare(i, 4, "\\M+1") == 0)) {
            plain = 0;
            break;
        }
    }
    // Without such codes there is nothing to replace, so the text goes back as it came.
    if (plain != 0) {
        return std::string(text);
    }
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (cp932::IsLeadByte(c)) {
            out += text[i];
            if (i + 1 < text.size()) {
                out += text[i + 1];
            }
            i += 2;
            continue;
        }
        if (text.size() - i >= 8 && text.compare(i, 4, "\\M+1") == 0) {
            const int code = Hex4(text.substr(i + 4, 4));
            const auto b1 = static_cast<char>((code >> 8) & 0xFF);
            const auto b2 = static_cast<char>(code & 0xFF);
            // Zero bytes are left out, so a code for a single-byte character such as "\M+10041"
            // gives just "A".
            if (b1 != 0) {
                out += b1;
            }
            if (b2 != 0) {
                out += b2;
            }
            i += 8;
            continue;
        }
        out += text[i];
        ++i;
    }
    return out;
}

// Cuts a chain of points into elements. The bulge at a point bends the segment to the next one, so
// that of the last point is not used. Bent segments become arcs, single straight ones lines, and
// runs of straight ones polylines. The results are appended to `out`.
void DxfBulgeElements(std::span<const double> xs, std::span<const double> ys,
                      std::span<const double> bulges,
                      std::vector<std::unique_ptr<CDrawElement>>& out) {
    const std::size_t n = std::max(xs.size(), ys.size());
    auto X = [&](std::size_t i) { return i < xs.size() ? xs[i] : 0.0; };
    auto Y = [&](std::size_t i) { return i < ys.size() ? ys[i] : 0.0; };
    auto B = [&](std::size_t i) { return i < bulges.size() ? bulges[i] : 0.0; };
    if (n < 2) {
        return;
    }
    std::size_t i = 0;
    while (i < n - 1) {
        const double bulge = B(i);
        if (std::fabs(bulge) > BulgeZero) {
            GeomPoint s{X(i), Y(i)};
            GeomPoint e{X(i + 1), Y(i + 1)};
            // Arcs run counterclockwise from start to end, while a negative bulge means clockwise.
            // Exchanging the ends gives the same curve.
            if (bulge < 0.0) {
                std::swap(s, e);
            }
            // A bulge is the tangent of a quarter of the arc's angle, so `h` is half of that
            // angle. A bulge of 1 gives 90 degrees, which is a half circle.
            const double h = 2.0 * std::atan(std::fabs(bulge));
            // Up to one degree the arc is so flat that a line stands for it. This also keeps the
            // sine in the radius away from zero.
            if (h <= 0.0017453292519943296) {
                out.push_back(std::make_unique<CLineElement>(s.x, s.y, e.x, e.y));
            } else {
                const double c = GeomDistance2P(s, e);
                // Two points on the same spot define no arc; the segment is left out.
                if (c > BulgeZero) {
                    // `d` is the way from the middle of the chord to the centre along the left
                    // normal, negative for bulges above 1. From (0, 0) to (10, 0) with bulge
                    // 0.4142, `h` is 45 degrees, the radius 7.07, `d` is 5 and the centre (5, 5).
                    const double r = (c / 2.0) / std::sin(h);
                    const double d = r * std::cos(h);
                    const double mx = (s.x + e.x) / 2.0;
                    const double my = (s.y + e.y) / 2.0;
                    const double nx = -(e.y - s.y) / c;
                    const double ny = (e.x - s.x) / c;
                    const GeomPoint centre{mx + nx * d, my + ny * d};
                    const double start = GeomVectorAngle(GeomPoint{s.x - centre.x, s.y - centre.y});
                    const double end = GeomVectorAngle(GeomPoint{e.x - centre.x, e.y - centre.y});
                    out.push_back(std::make_unique<CArcElement>(centre.x, centre.y, r, start, end));
                }
            }
            ++i;
            continue;
        }
        std::size_t k = i + 1;
        // Extends the run to the next point that starts a bent segment, or to the last point.
        while (k < n - 1 && std::fabs(B(k)) <= BulgeZero) {
            ++k;
        }
        if (k - i == 1) {
            out.push_back(std::make_unique<CLineElement>(X(i), Y(i), X(k), Y(k)));
        } else {
            std::size_t start = i;
            while (start < k) {
                // Neighbouring pieces share a point, as in ReadLeader. A run of 2000 points gives
                // pieces of 1000, 1000 and 2 points.
                const std::size_t count = std::min<std::size_t>(MaxPolylinePoints, k - start + 1);
                std::vector<double> px;
                std::vector<double> py;
                for (std::size_t m = start; m < start + count; ++m) {
                    px.push_back(X(m));
                    py.push_back(Y(m));
                }
                auto piece = std::make_unique<CPolylineElement>(static_cast<int>(count), px.data(),
                                                                py.data());
                if (piece->IsValid()) {
                    out.push_back(std::move(piece));
                }
                start += count - 1;
            }
        }
        // The run ended on point k, which is also the start of the next segment.
        i = k;
    }
}

namespace {

// The groups of a binary source as the text DXF they stand for; false when the source could
// not be read whole or its groups are cut short.
bool BinarySourceAsText(DxfByteSource& source, std::string& text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(std::max<std::int64_t>(source.Size(), 0)));
    for (;;) {
        // An empty piece means the end of the source or a failure. The loop cannot tell which, so
        // both are checked after it.
        const auto piece = source.ReadAt(static_cast<std::int64_t>(bytes.size()));
        if (piece.empty()) {
            break;
        }
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    if (source.Failed() || static_cast<std::int64_t>(bytes.size()) != source.Size()) {
        return false;
    }
    return DxfBinaryToText(bytes, text);
}

// Only a view: the text must outlive the source that is built on it.
std::span<const std::uint8_t> TextBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

// Loads a text or binary DXF into the database and returns 1 on success. It needs the current draw
// settings, because the import maps onto them, and returns 0 without them.
int DxfLoad(DxfByteSource& source, CDrawDatabase& database, DxfReadHost* host) {
    if (CurrentDrawSettings == nullptr) {
        return 0;
    }
    if (CDxfFile::OpensAsBinary(source)) {
        std::string text;
        if (!BinarySourceAsText(source, text)) {
            return 0;
        }
        // The converted text is loaded by the same function, which now takes the text path. `text`
        // must stay alive until that call returns, since the source only refers to it.
        DxfMemorySource converted(TextBytes(text));
        return DxfLoad(converted, database, host);
    }
    CDxfFile file(host);
    if (!file.Open(source)) {
        return 0;
    }
    // Taken before the load, so that a rollback touches only what this call added.
    const std::int32_t first = database.GetCount();
    DxfReader reader(file, database, *CurrentDrawSettings);
    const int result = reader.Load();
    // To the reader a source that fails looks like the end of the data, so its result alone cannot
    // be relied on, not even when it is 1.
    if (file.ReadFailed()) {
        // The file could not be read to its end: a part of a drawing is not kept.
        DropLoadedElements(database, first);
        return 0;
    }
    return result;
}

int DxfLoad(std::span<const std::uint8_t> bytes, CDrawDatabase& database, DxfReadHost* host) {
    DxfMemorySource source(bytes);
    return DxfLoad(source, database, host);
}

int DxfReadLayerNames(std::span<const std::uint8_t> bytes, bool all,
                      std::vector<std::string>& names, DxfReadHost* host) {
    DxfMemorySource source(bytes);
    return DxfReadLayerNames(source, all, names, host);
}

namespace {

// Walks the TABLES section for layer names alone, without a drawing or settings. A file without
// tables is a success with no names; 0 means that the data ended before the section did.
int ReadLayerTable(CDxfFile& file, bool all, std::vector<std::string>& names) {
    std::int32_t header = -1;
    std::int32_t tables = -1;
    std::int32_t blocks = -1;
    std::int32_t entities = -1;
    file.FindSections(header, tables, blocks, entities);
    if (tables == -1) {
        return 1;
    }
    file.SetReadPosition(tables);
    char code[CDxfFile::LineBufferSize];
    char value[CDxfFile::LineBufferSize];
    for (;;) {
        if (!file.ReadGroup(code, sizeof code, value, sizeof value)) {
            return 0;
        }
        if (CDxfFile::ParseInt(code) != 0) {
            continue;
        }
        // The start of another section also ends the table, in case the ENDSEC is missing.
        if (CDxfFile::CompareNoCase(value, "SECTION") == 0 ||
            CDxfFile::CompareNoCase(value, "ENDSEC") == 0) {
            return 1;
        }
        if (CDxfFile::CompareNoCase(value, "LAYER") != 0) {
            continue;
        }
        std::string name;
        std::int32_t flags = 0;
        for (;;) {
            if (!file.ReadGroup(code, sizeof code, value, sizeof value)) {
                return 1; // the data ended inside the entry: dropped
            }
            const int c = CDxfFile::ParseInt(code);
            if (c == 0) {
                break;
            }
            if (c == 2) {
                name = value;
            } else if (c == 70) {
                flags = CDxfFile::ParseInt(value);
            }
        }
        // Without `all`, frozen layers are left out. Only flag 1 is looked at, so a layer that is
        // merely switched off is still listed.
        if (all || (flags & 1) == 0) {
            names.push_back(name);
        }
        // The group that ended this entry may open the next layer, so the outer loop has to see it
        // again.
        file.UngetGroup();
    }
}

} // namespace

int DxfReadLayerNames(DxfByteSource& source, bool all, std::vector<std::string>& names,
                      DxfReadHost* host) {
    // Names left from an earlier call are removed first, whatever the outcome of this one.
    names.clear();
    if (CDxfFile::OpensAsBinary(source)) {
        std::string text;
        if (!BinarySourceAsText(source, text)) {
            return 0;
        }
        DxfMemorySource converted(TextBytes(text));
        return DxfReadLayerNames(converted, all, names, host);
    }
    CDxfFile file(host);
    if (!file.Open(source)) {
        return 0;
    }
    const int result = ReadLayerTable(file, all, names);
    if (file.ReadFailed()) {
        // Names of a file that could not be read to its end are not given.
        names.clear();
        return 0;
    }
    return result;
}
