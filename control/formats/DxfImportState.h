// The state of one DXF import shared by the files that hold its entity readers: the common
// groups of the entity being read, the records of part instances waiting for their definitions,
// and the reader object itself (DxfReader.cpp holds the frame and most readers,
// DxfHatchImport.cpp and DxfDimensionImport.cpp the HATCH and DIMENSION readers).
#pragma once

#include "geometry/GeomPrimitives.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/DxfFile.h"

class CCompositeElement;
class CDimensionElement;
class CDrawDatabase;
class CDrawElement;
class CDrawSettings;
class CPartDefElement;
class CPartElement;
struct TextStyle;

namespace dxfimport {

inline constexpr double Pi = 3.141592653589793;
inline constexpr double TwoPi = 6.283185307179586;
inline constexpr double DegToRad = 0.017453292519943295;

// The angle brought into 0 to 2 pi; 0 for a value that is not finite.
double NormalizeAngle(double a);

struct DxfEntityCommon {
    std::string m_LayerName;
    std::int32_t m_LayerNumber = 0;
    std::int32_t m_ColorNumber = 0;
    std::int32_t m_LineWeight = 0;
    std::string m_LineTypeName;
    float m_LineTypeScale = 1.0f;
    std::int32_t m_Mirror = 0;
    // Group 67 = 1: the entity belongs to a paper-space layout, not to the model.
    bool m_PaperSpace = false;
};

struct PendingInsert {
    double m_BaseX = 0.0;
    double m_BaseY = 0.0;
    double m_Angle = 0.0;
    double m_ScaleX = 1.0;
    double m_ScaleY = 1.0;
    std::int32_t m_Mirror = 0;
    double m_X = 0.0;
    double m_Y = 0.0;
};

struct PendingInstance {
    CPartElement* m_Instance = nullptr;
    CCompositeElement* m_Parent = nullptr; // null: an element of the drawing
    PendingInsert m_Record;
};

struct SavedAttributes {
    std::int16_t m_Color = 0;
    std::int16_t m_Width = 0;
    std::int16_t m_LineType = 0;
    float m_Factor = 1.0f;
    std::int16_t m_Layer = 0;
};

class DxfReader {
public:
    DxfReader(CDxfFile& file, CDrawDatabase& database, CDrawSettings& settings)
        : m_file(file), m_db(database), m_s(settings) {}

    int Load();

private:
    bool Next();
    bool IsName(std::string_view name) const { return CDxfFile::CompareNoCase(m_value, name) == 0; }
    bool ReadTables();
    bool ReadSection(std::int32_t position, bool inBlock);
    // True when the data holds an EOF group (read from the start, without progress).
    bool HasEofGroup();
    // True when a failed group read met the end of the data (rather than a cancel).
    bool DataExhausted() const;
    void ReadBlockHeader();
    void ReadEntity(int kind);
    void BindInstances();
    // Cuts block placements that would place a block inside itself and refuses (drops) the
    // whole load when its blocks would place more than a redraw can take. False: refused.
    bool CheckParts();
    // Elements of frozen and switched-off DXF layers stay hidden: a drawing layer that took
    // only such elements is hidden as a layer (and shows them when it is shown again); on a
    // layer shared with shown DXF layers (an import list that puts several on one) each such
    // element is hidden.
    void HideFrozenLayers();
    bool OnHiddenDxfLayer() const;

    void ReadCommonGroup();
    // The one loop over an entity's groups: reads up to the group 0 that starts the next
    // entity (put back for the section loop) or the end of the data, passes every group to
    // ReadCommonGroup and then to `onGroup`, which reads m_code and m_value. Here rather than
    // in DxfReader.cpp because the HATCH and DIMENSION readers in their own files use it too.
    template <class OnGroup> void ReadEntityGroups(OnGroup&& onGroup) {
        while (Next()) {
            if (m_code == 0) {
                m_file.UngetGroup();
                return;
            }
            ReadCommonGroup();
            onGroup();
        }
    }
    void ApplyEntityAttributes(int mode);
    void RestoreAttributes();
    int TextColor() const;
    std::string MapFont(const std::string& candidate) const;
    CDrawElement* Store(std::unique_ptr<CDrawElement> element, bool tagRule);
    void StoreBulgePolyline(const std::vector<double>& xs, const std::vector<double>& ys,
                            const std::vector<double>& bulges);

    void ReadPoint();
    void ReadLine();
    void ReadCircle();
    void ReadArc();
    void ReadEllipse();
    void ReadSpline();
    void ReadText(bool attrib);
    void ReadPolyline();
    void ReadLwPolyline();
    void ReadInsert();
    void ReadLeader();
    void ReadSolid();
    void ReadMLine();
    void ReadMText();
    void AddMText(double x, double y, const TextStyle& style, const std::string& text);
    int ParseMTextCode(TextStyle& style, std::string_view text, std::string& stacked, int depth,
                       const std::size_t* semiAhead);
    void AddMTextLines(double& x, double& y, const TextStyle& style, const std::string& text);

    // HATCH (DxfHatchImport.cpp).
    void ReadHatch();
    // DIMENSION (DxfDimensionImport.cpp): the reader, and the dimension element built from the
    // block `blockName` (points p[0] to p[7] already moved by `offset`); null when the block is
    // not a live definition or the type is not one a dimension element can take.
    void ReadDimension();
    std::unique_ptr<CDimensionElement> MakeDimension(const std::string& blockName, int type,
                                                     const GeomPoint* p, GeomPoint offset);

    CDxfFile& m_file;
    CDrawDatabase& m_db;
    CDrawSettings& m_s;
    char m_codeLine[CDxfFile::LineBufferSize] = {};
    char m_value[CDxfFile::LineBufferSize] = {};
    int m_code = 0;
    bool m_ended = false; // the last ReadGroup reported the end of data or a cancel

    SavedAttributes m_saved;
    std::vector<std::string> m_layerNames;
    std::vector<std::uint16_t> m_layerColors;
    std::vector<std::string> m_layerLineTypes;
    // The DXF layers whose entities the drawing's author did not see: frozen (flag bit 0) or
    // switched off (negative colour number); upper-cased names.
    std::vector<std::string> m_hiddenLayers;
    // Per drawing layer: elements stored from shown DXF layers, and from hidden ones.
    std::array<std::int32_t, 256> m_shownOnLayer{};
    std::array<std::int32_t, 256> m_hiddenOnLayer{};
    std::vector<std::string> m_styleNames;
    std::vector<std::string> m_styleFonts;
    std::vector<std::uint16_t> m_styleFlags;

    std::int32_t m_firstIndex = 0; // the database's first index this load appends
    bool m_inBlock = false;
    CPartDefElement* m_currentDef = nullptr;
    std::vector<std::string> m_blockNames;
    std::vector<CPartDefElement*> m_blockDefs;
    std::unordered_map<std::string, std::size_t> m_blockIndex; // upper-cased name, first def
    std::vector<PendingInstance> m_pending;

    // Millimetres per drawing unit of the file ($INSUNITS): elements of the drawing are
    // scaled by it as they are stored, part instances as they are bound (the definitions
    // stay in the file's units, which the placement takes along).
    double m_unitScale = 1.0;
    std::int32_t m_insUnits = 0;

    // The paper space is read instead of the model when the model holds nothing; until then
    // its entities are counted, and told as left out when the model was read.
    bool m_readPaperSpace = false;
    std::int32_t m_modelStored = 0;
    std::vector<std::string> m_paperSpaceSkipped;
    // While the entities are read a second time (from the paper), what was told is not told
    // again.
    bool m_quiet = false;
    void Report(std::int32_t code, std::string_view name) const;

    DxfEntityCommon m_common;
    std::int32_t m_hJust = 0;
    std::int16_t m_stackAlign = 0; // the \\A code of the MTEXT being laid out
};

} // namespace dxfimport
