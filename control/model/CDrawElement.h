// The element base: the common header every drawing object carries (validity, number, type,
// colour, line type, width, layer, group, tag, line factor, user data), the eleven element
// operations every class answers, the draw modes, the type codes, and the common header of the
// native element records with the helpers that write and read it.
//
// The header is laid out for large drawings: the fields almost every element leaves at their
// defaults (tag 0, line factor 1, no user data) live out of line, in a table by element that
// holds only the elements that set one of them, and elements come from a pool of fixed-size
// blocks instead of one allocation each.
//
// Element records are outside input: the readers here check the length word of every record
// against the bytes there and against the fixed part of the record, so a broken file fails
// cleanly instead of reading out of bounds.
#pragma once

#include "draw/DrawPrimitives.h"

#include "geometry/ElementTransform.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

struct ElementTransform;
struct GeomPoint;
struct GrabSet;
class ByteReader;
class ByteWriter;
class CRubberBand;
class CUserAreaRecord;
class CDrawElement;

// Type codes of the element classes, and of the user-data record (a record type only).
namespace ElementType {
inline constexpr std::uint8_t Point = 1;
inline constexpr std::uint8_t Line = 2;
inline constexpr std::uint8_t Circle = 3;
inline constexpr std::uint8_t Arc = 4;
inline constexpr std::uint8_t Polyline = 5;
inline constexpr std::uint8_t Ellipse = 6;
inline constexpr std::uint8_t EllipseArc = 7;
inline constexpr std::uint8_t Bezier = 8;
inline constexpr std::uint8_t Dimension = 9;
inline constexpr std::uint8_t Text = 10;
inline constexpr std::uint8_t String = 11;
inline constexpr std::uint8_t Part = 12;
inline constexpr std::uint8_t PartDef = 13;
inline constexpr std::uint8_t Bitmap = 14;
inline constexpr std::uint8_t Hatch = 15;
inline constexpr std::uint8_t Group = 16;
inline constexpr std::uint8_t Paint = 17;
inline constexpr std::uint8_t Spline = 18;
inline constexpr std::uint8_t Metafile = 19;
inline constexpr std::uint8_t UserArea = 255;
} // namespace ElementType

// Colour byte: bits 0-6 the palette number, bit 7 hidden; 0xFF is never drawn (the invisible
// boundary children of hatches and paints).
inline constexpr std::uint8_t ElementHiddenBit = 0x80;
inline constexpr std::uint8_t ElementNeverDrawn = 0xFF;

// The version of the native data being read; element readers choose their record layout by
// it. Paste reads clipboard data as the newest layout.
extern std::uint16_t CurrentFileVersion;
inline constexpr std::uint16_t PasteFileVersion = 0x7fff;

// Sets CurrentFileVersion for its lifetime and restores the previous value.
class FileVersionScope {
public:
    explicit FileVersionScope(std::uint16_t version);
    ~FileVersionScope();
    FileVersionScope(const FileVersionScope&) = delete;
    FileVersionScope& operator=(const FileVersionScope&) = delete;

private:
    std::uint16_t m_previous;
};

// Common record header: 20 bytes in version 8 and newer (with the tag), 16 before.
inline constexpr std::size_t ElementRecordHeaderSize = 20;
inline constexpr std::size_t OldElementRecordHeaderSize = 16;
std::size_t ElementHeaderSizeFor(std::uint16_t version);
// Data of version 7 and newer may carry a user-data record after each element record.
bool VersionHasElementUserArea(std::uint16_t version);

// Helpers the element classes share when they draw, sample and move.
// The drawing state's chords per curve segment (at least 1; 30 without a drawing state).
int CurrentCurveDivisions();
// Puts the target context's raster operation back to plain copy, as every element does after
// it has drawn, so that the next drawer starts from a known state.
void RestoreCopyRasterOp();
// The pure translation from one point to another that move handles apply (angle 0, scales 1,
// no mirror).
ElementTransform MakeTranslation(double fromX, double fromY, double toX, double toY);
// The element's geometry maps through `transform` only when the flag is set and a transform
// is given.
inline bool UsesTransform(int useTransform, const ElementTransform* transform) {
    return useTransform != 0 && transform != nullptr;
}

using ElementList = std::vector<std::unique_ptr<CDrawElement>>;

class CDrawElement {
public:
    virtual ~CDrawElement();
    CDrawElement(const CDrawElement&) = delete;
    CDrawElement& operator=(const CDrawElement&) = delete;

    // Elements of every class come from a pool of blocks sized in steps of 8 bytes (larger
    // ones from the global heap), freed in any order and from any thread. The sized delete
    // receives the size of the most derived class through the virtual destructor.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // The element operations, in slot order. "useTransform" non-zero applies `transform`
    // (which must then be given); overrides of -1 mean none.

    // 1 drawn, 0 not drawn. Base: 1.
    virtual int Draw(int mode, int useTransform, const ElementTransform* transform,
                     std::int32_t colorOverride, int lineTypeOverride, int widthOverride);
    // 1 with the box, 0 when the element has no extent. Base: 0.
    virtual int GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                          double& ymin, double& xmax, double& ymax) const;
    // 2 wholly inside, 1 crossing, 0 outside. Base: 0.
    virtual int IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                             double y1, double x2, double y2) const;
    virtual int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                const double* xs, const double* ys) const;
    // A transformed copy that belongs to the caller; null when none can be made. `angle` is
    // the rotation a circle or arc copy uses when it becomes an ellipse. Base: null.
    virtual std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                                double angle) const;
    // Appends the pieces on side `side` (0 inside) of the four-corner `area` to `out`. Base: 1,
    // appends nothing.
    virtual int ClipCopy(int useTransform, const ElementTransform* transform, int side,
                         const GeomPoint* area, ElementList& out) const;
    // Writes the native record and then the user-data record; 1, or 0 when writing failed
    // (nothing of this element is left in `out` then). Base: the user-data record only.
    virtual int Write(ByteWriter& out) const;
    // Reads the record at the cursor under CurrentFileVersion and advances past it (and past
    // its user-data record); 1, or 0 on a record it cannot take. Base: 0.
    virtual int Read(ByteReader& in);
    // 1 when handles were appended. Base: 0.
    virtual int GetGrabPoints(GrabSet& set) const;
    // Shows the drag of handle `handleIndex` through the rubber band; 1 drawn. Base: 0.
    virtual int DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const;
    // A new element with the handle moved to (x, y), or null. Base: null.
    virtual std::unique_ptr<CDrawElement> MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                        double x, double y) const;

    bool IsValid() const { return m_valid != 0; }
    void SetValid(bool valid) { m_valid = valid ? 1 : 0; }
    // 1-based number in the database (or among a composite's children); 0 before.
    std::int32_t GetElementNumber() const { return m_elementNumber; }
    void SetElementNumber(std::int32_t number) { m_elementNumber = number; }
    std::uint8_t GetType() const { return m_type; }
    std::uint8_t GetColor() const { return m_color; }
    void SetColor(std::uint8_t color) { m_color = color; }
    bool IsHidden() const { return (m_color & ElementHiddenBit) != 0; }
    // Type in the low byte, colour in the high byte; negative when hidden.
    std::int16_t GetTypeAndColor() const;
    std::uint8_t GetLineType() const { return m_lineType; }
    void SetLineType(std::uint8_t lineType) { m_lineType = lineType; }
    std::uint8_t GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(std::uint8_t width) { m_lineWidth = width; }
    std::uint8_t GetLayer() const { return m_layer; }
    void SetLayer(std::uint8_t layer) { m_layer = layer; }
    std::int32_t GetGroupId() const { return m_groupId; }
    void SetGroupId(std::int32_t id) { m_groupId = id; }
    std::int32_t GetTag() const { return m_hasExtras ? FindExtras().m_tag : 0; }
    void SetTag(std::int32_t tag);
    float GetLineFactor() const { return m_hasExtras ? FindExtras().m_lineFactor : 1.0f; }
    void SetLineFactor(float factor);

    // The user-data record, null when the element has none.
    CUserAreaRecord* GetUserArea() const {
        return m_hasExtras ? FindExtras().m_userArea.get() : nullptr;
    }
    // The record, created empty when missing (writing requests).
    CUserAreaRecord& EnsureUserArea();
    void SetUserArea(std::unique_ptr<CUserAreaRecord> record);

    // The draw tests every class makes before it draws: the hidden rule, the draw lock, a
    // device context present and, while the layer test is on, a visible layer.
    bool PassesDrawTests(int mode, std::int32_t colorOverride) const;
    // Hidden rule alone: a hidden element draws only in mode 3 with a colour override, and
    // colour 0xFF never.
    static bool HiddenRuleAllows(std::uint8_t color, int mode, std::int32_t colorOverride);

protected:
    // Base constructor: number 0, no user data, group id and tag from the drawing state; the
    // element is valid until its class decides otherwise.
    explicit CDrawElement(std::uint8_t type);

    // Colour, line type, width, line factor and layer from the drawing state's current
    // attributes (the constructors with geometry call this).
    void TakeCurrentAttributes();
    // Colour (hidden bit included), line type, width, layer, line factor, group id and tag of
    // `source`, and a copy of its user data (Clone and ClipCopy pieces).
    void CopyAttributesFrom(const CDrawElement& source);

    // Writes the common header and `fields` as one record, then `trailing` outside the record's
    // length word (the picture bytes of bitmaps and metafiles, which may pass 64 KiB), then the
    // user-data record. 0 (and nothing left in `out`) when the record would pass 65,535 bytes
    // or writing failed.
    int WriteRecord(ByteWriter& out, std::span<const std::uint8_t> fields,
                    std::span<const std::uint8_t> trailing = {}) const;
    // WriteRecord with the fields being `values`, each a double.
    int WriteDoublesRecord(ByteWriter& out, std::initializer_list<double> values) const;
    // The record without the user-data record (composites write children in between).
    int WriteOwnRecord(ByteWriter& out, std::span<const std::uint8_t> fields) const;
    // The same record with the fields written straight into `out` between the two calls, so
    // that saving a large drawing does not build each record in a buffer of its own:
    //     const std::size_t start = BeginRecord(out);
    //     out.WriteF64(...);
    //     return EndRecord(out, start);
    // EndRecord sets the length word, then writes `trailing` and the user-data record like
    // WriteRecord; 0 (and nothing left in `out` from `start` on) on the same failures.
    std::size_t BeginRecord(ByteWriter& out) const;
    int EndRecord(ByteWriter& out, std::size_t start,
                  std::span<const std::uint8_t> trailing = {}) const;
    // The user-data record when there is one; 1 when none.
    int WriteUserArea(ByteWriter& out) const;

    // Reads the class fields of the record at the cursor from a reader limited to the record.
    using FieldReader = std::function<bool(ByteReader& fields)>;
    // Reads the common header under CurrentFileVersion, hands the class fields to
    // `readFields`, moves the cursor past the record by its length word and reads the
    // user-data record that follows when the header says so. 0, cursor unmoved, when the
    // length word is shorter than the header, longer than the bytes there, or the fields do
    // not fit in the record.
    int ReadRecord(ByteReader& in, const FieldReader& readFields);
    // As ReadRecord without the user-data record; `userAreaFollows` tells whether one follows.
    int ReadOwnRecord(ByteReader& in, const FieldReader& readFields, bool& userAreaFollows);
    // Creates a user-data record, reads it at the cursor and attaches it.
    int ReadUserArea(ByteReader& in);

    std::int32_t m_elementNumber = 0;
    std::int32_t m_groupId = 0;
    std::uint8_t m_valid = 1;
    std::uint8_t m_type = 0;
    std::uint8_t m_color = 0;
    std::uint8_t m_lineType = 0;
    std::uint8_t m_lineWidth = 0;
    std::uint8_t m_layer = 0;

private:
    // The rarely set fields; an element with all of them at their defaults has no entry.
    struct Extras {
        std::int32_t m_tag = 0;
        float m_lineFactor = 1.0f;
        std::unique_ptr<CUserAreaRecord> m_userArea;
    };
    // The element's entry, which must exist. Entries stay where they are until their element
    // drops them, whatever other elements do.
    Extras& FindExtras() const;
    Extras& EnsureExtras();
    // Drops the entry once every field in it is back at its default.
    void DropDefaultExtras();

    // Whether the table of rare fields holds an entry for this element.
    bool m_hasExtras = false;
};

// True when the two elements write the same record (figure, attributes, children and user
// data): putting one in the other's place changes nothing, and is no edit.
bool WritesSameRecord(const CDrawElement& a, const CDrawElement& b);
