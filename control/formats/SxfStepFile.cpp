// The SXF file of STEP Part 21 AP202 entities: reading the drafting entities an SXF translator
// writes (styled annotation occurrences, callouts, subfigures, fill areas, layer assignments)
// into the library's records, and writing the records the control writes as the same entities.
//
// How the records sit in the entities:
// - tables: DRAUGHTING_PRE_DEFINED_COLOUR, COLOUR_RGB, DRAUGHTING_PRE_DEFINED_CURVE_FONT,
//   CURVE_STYLE_FONT, LENGTH_MEASURE_WITH_UNIT (widths), EXTERNALLY_DEFINED_TEXT_FONT and
//   PRESENTATION_LAYER_ASSIGNMENT (layers; one named in an INVISIBILITY is hidden), each in file
//   order; features refer to them through their styles;
// - composite curves: the styled occurrences of COMPOSITE_CURVE, in file order (their number),
//   with the segments' curves as features;
// - symbols: DRAUGHTING_SUBFIGURE_REPRESENTATION, named "$$SXF_<kind>_<name>", features its
//   items; sheets: DRAWING_SHEET_REVISION, features its items.
#include "formats/StepFile.h"
#include "formats/SxfDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace {

// Angles in STEP entities are handled as radians and the records hold degrees, so values are
// multiplied by this on reading and divided by it on writing. A record angle of 90 is written as
// about 1.5708 and comes back as 90.
constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// The position in this table is the arrow code less one: "blanked arrow" is 1, "filled arrow" 5
// and "unfilled arrow" 11. Arrow() relies on that order, so inserting or sorting entries would
// change the codes of drawings being read. Code 0 stands for a name not found here.
const char* const TerminatorNames[11] = {
    "blanked arrow", "blanked box", "blanked dot",   "dimension origin",
    "filled arrow",  "filled box",  "filled dot",    "integral symbol",
    "open arrow",    "slash",       "unfilled arrow"};
// Indexed like TerminatorNames: the marker code is the position plus one, so "dot" is 3 and "x" is
// 7. Feature() uses 0 for a name outside the table and then does not produce a point marker.
const char* const MarkerNames[7] = {"asterisk", "circle", "dot", "plus", "square", "triangle", "x"};
// Symbol kinds 1-4 as name prefixes.
const char* const SymbolPrefixes[5] = {"", "$$SXF_FM_", "$$SXF_FG_", "$$SXF_G_", "$$SXF_P_"};
// Writer::Feature indexes these with the row and column it takes from a base point of 1 to 9.
// TextFields finds the row and column again by searching for parts of these words ("top", "cent",
// "right"), so a changed spelling has to keep those parts.
const char* const RowNames[3] = {"baseline", "centreline", "topline"};
const char* const ColumnNames[3] = {"left", "centre", "right"};

// substr stops at the end of `s`, so a text shorter than the prefix simply compares unequal and
// needs no length check by the caller.
bool StartsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// ---- Reading ----

class Reader {
public:
    // Keeps references only: the parsed file and the document must both outlive the reader. The
    // code maps start empty and are filled during Run(), so one reader serves one file.
    Reader(const StepFile& file, SxfDocument& document) : m_F(file), m_D(document) {}
    // Fills the document in dependency order: the tables first, then the composite curves, then
    // symbols and sheets, whose features look up codes and curve numbers collected by the earlier
    // steps. Returns false only for a file whose header marks it as the feature-comment kind;
    // entities that can't be read are left out without failing the run.
    bool Run();

private:
    struct Point {
        double x = 0, y = 0;
    };

    // Parameter `i` of the named part of an entity, or null when the entity, the part or the
    // parameter is absent. Because null is accepted as the entity, calls can be chained along a
    // path of references and only the last result needs a check.
    const StepValue* Param(const StepEntity* e, std::string_view part, std::size_t i) const {
        if (!e) {
            return nullptr;
        }
        const StepPart* p = e->Part(part);
        return p && i < p->m_Params.size() ? &p->m_Params[i] : nullptr;
    }
    // Follows a parameter that refers to another entity. Nested calls such as Ref(Ref(style, ...),
    // ...) yield null as soon as one step of the path is absent.
    const StepEntity* Ref(const StepEntity* e, std::string_view part, std::size_t i) const {
        const StepValue* v = Param(e, part, i);
        return v ? m_F.Get(*v) : nullptr;
    }
    // Looks through typed wrappers first, so POSITIVE_LENGTH_MEASURE(0.25) and a plain 0.25 both
    // give 0.25. Anything that is not a number in the end gives the fallback, which callers set to
    // 1 where zero would collapse a scale or a vector.
    static double Number(const StepValue* v, double fallback = 0.0) {
        while (v && v->m_Kind == StepValue::Kind::Typed && !v->m_Items.empty()) {
            v = &v->m_Items[0];
        }
        return v && v->m_Kind == StepValue::Kind::Number ? v->m_Number : fallback;
    }
    // Looks through typed wrappers as Number() does, which is how IDENTIFIER('...') around a font
    // name is read. The result goes through SxfCutText, and a value that is no string gives an
    // empty text.
    static std::string Text(const StepValue* v) {
        while (v && v->m_Kind == StepValue::Kind::Typed && !v->m_Items.empty()) {
            v = &v->m_Items[0];
        }
        return v && v->m_Kind == StepValue::Kind::String ? SxfCutText(v->m_Text) : std::string();
    }
    static std::string Enum(const StepValue* v) {
        return v && v->m_Kind == StepValue::Kind::Enum ? v->m_Text : std::string();
    }
    // First part name of an entity (its simple type).
    static std::string_view Type(const StepEntity* e) {
        return e && !e->m_Parts.empty() ? std::string_view(e->m_Parts[0].m_Name) : "";
    }

    // Needs at least two coordinates and ignores further ones, so a point with a z value is read
    // as its x and y. On false `p` is unchanged, which Fill() uses to keep a reference point of
    // (0, 0).
    bool PointOf(const StepEntity* e, Point& p) const {
        const StepValue* coords = Param(e, "CARTESIAN_POINT", 1);
        if (!coords || !coords->IsList() || coords->m_Items.size() < 2) {
            return false;
        }
        p = {Number(&coords->m_Items[0]), Number(&coords->m_Items[1])};
        return true;
    }
    // A direction that can't be read counts as the x axis, that is, as angle 0. The vector is not
    // normalised here; callers use it with atan2, where length doesn't matter, or divide by its
    // length themselves.
    Point DirectionOf(const StepEntity* e) const {
        const StepValue* r = Param(e, "DIRECTION", 1);
        if (!r || !r->IsList() || r->m_Items.size() < 2) {
            return {1, 0};
        }
        return {Number(&r->m_Items[0]), Number(&r->m_Items[1])};
    }
    // Location and the angle (radians) of an AXIS2_PLACEMENT_2D.
    bool Placement(const StepEntity* e, Point& at, double& angle) const {
        // The location is required, but the axis is optional: without one the angle is 0. The
        // angle comes from atan2 and so lies between -pi and pi; a direction of (0, -1) gives
        // -pi/2, and a caller that wants a positive angle has to add the turn.
        if (!PointOf(Ref(e, "AXIS2_PLACEMENT_2D", 1), at)) {
            return false;
        }
        angle = 0.0;
        if (const StepEntity* d = Ref(e, "AXIS2_PLACEMENT_2D", 2)) {
            const Point v = DirectionOf(d);
            angle = std::atan2(v.y, v.x);
        }
        return true;
    }

    // The first style of the first presentation style assignment of a styled item.
    const StepEntity* StyleOf(const StepEntity* occurrence) const {
        const StepValue* styles = Param(occurrence, "STYLED_ITEM", 0);
        if (!styles || !styles->IsList() || styles->m_Items.empty()) {
            return nullptr;
        }
        const StepValue* list =
            Param(m_F.Get(styles->m_Items[0]), "PRESENTATION_STYLE_ASSIGNMENT", 0);
        return list && list->IsList() && !list->m_Items.empty() ? m_F.Get(list->m_Items[0])
                                                                : nullptr;
    }
    const StepEntity* ItemOf(const StepEntity* occurrence) const {
        return Ref(occurrence, "STYLED_ITEM", 1);
    }
    // Maps an entity to the code its table record was given. 0 covers both no entity and an entity
    // that is not in the map, so a feature can be read even when its style points to something
    // Tables() did not take up.
    int Code(const std::map<std::uint64_t, int>& map, const StepEntity* e) const {
        if (!e) {
            return 0;
        }
        const auto it = map.find(e->m_Id);
        return it == map.end() ? 0 : it->second;
    }
    int LayerOf(const StepEntity* e) const { return Code(m_LayerOf, e); }
    // Sets line type, width and colour but not the layer, which hangs on the occurrence and not on
    // its style; callers fill m_Layer from LayerOf().
    void HeadFromCurveStyle(const StepEntity* style, SxfAttributeHead& head) const {
        head.m_LineType = Code(m_LineTypeOf, Ref(style, "CURVE_STYLE", 1));
        const StepValue* width = Param(style, "CURVE_STYLE", 2);
        // A width is either a reference to a measure in the width table or a measure written in
        // place. The second form has no entity id to look up, so its number is turned into a
        // standard width code. Writer::CurveStyle produces both forms.
        if (const StepEntity* w = width ? m_F.Get(*width) : nullptr) {
            head.m_Width = Code(m_WidthOf, w);
        } else if (width && width->m_Kind == StepValue::Kind::Typed) {
            head.m_Width = SxfStandardWidthCode(Number(width));
        }
        head.m_Colour = Code(m_ColourOf, Ref(style, "CURVE_STYLE", 3));
    }

    void Tables();
    bool Curve(const StepEntity* curve, std::string& name, SxfFeature& feature) const;
    bool TextFields(const StepEntity* occurrence, SxfTextFields& text, int& colour,
                    int& font) const;
    bool Feature(const StepEntity* item, std::string& name, SxfFeature& feature) const;
    bool Callout(const StepEntity* callout, std::string& name, SxfFeature& feature) const;
    bool Arrow(const StepEntity* terminator, SxfArrow& arrow, double& angle) const;
    bool Fill(const StepEntity* occurrence, std::string& name, SxfFeature& feature) const;
    void Features(const StepValue* items, std::vector<std::pair<std::string, SxfFeature>>& out);

    // Shared by the reading methods. Tables() fills the first five maps, from entity id to record
    // code, and Run() fills m_CurveOf, from the id of a COMPOSITE_CURVE to its number. The const
    // methods only look codes up, so a map must be complete before the first feature that needs it
    // is read.
    const StepFile& m_F;
    SxfDocument& m_D;
    std::map<std::uint64_t, int> m_ColourOf, m_LineTypeOf, m_WidthOf, m_FontOf, m_LayerOf,
        m_CurveOf;
    // Ids listed in INVISIBILITY entities. They may be layer assignments or styled occurrences, so
    // both Tables() and the composite curve loop in Run() test against this one set.
    std::set<std::uint64_t> m_Invisible;
};

// Walks the entities twice. An INVISIBILITY may stand after the layers it hides, as it does in
// files from Writer, so the hidden ids are collected before the first layer record is made. The
// second pass appends one record per table entity and notes its code under the entity's id.
void Reader::Tables() {
    int userColours = 0;
    int userLineTypes = 0;
    std::vector<std::uint64_t> widthIds;
    for (const StepEntity& e : m_F.m_Entities) {
        if (const StepPart* p = e.Part("INVISIBILITY");
            p && !p->m_Params.empty() && p->m_Params[0].IsList()) {
            for (const StepValue& v : p->m_Params[0].m_Items) {
                if (v.IsRef()) {
                    m_Invisible.insert(v.m_Ref);
                }
            }
        }
    }
    for (const StepEntity& e : m_F.m_Entities) {
        const std::string_view type = Type(&e);
        if (type == "DRAUGHTING_PRE_DEFINED_COLOUR") {
            const std::string name = Text(Param(&e, type, 0));
            m_D.m_Tables[2].emplace_back(SxfPreColourRecord{name});
            // The code of a predefined colour comes from its name and not from its place in the
            // table, so two entities with the same name share one code.
            m_ColourOf[e.m_Id] = SxfPreColourCode(name);
        } else if (type == "COLOUR_RGB") {
            // Turns a channel from 0-1 into 0-255: 0.5 gives 127.5, which rounds to 128. Writer
            // divides by 255 again.
            auto channel = [&](std::size_t i) {
                // Clamped before the rounding: a channel of 1e66 has no long to round to.
                return static_cast<int>(
                    std::lround(std::clamp(Number(Param(&e, type, i)) * 255.0, 0.0, 255.0)));
            };
            m_D.m_Tables[3].emplace_back(SxfUserColourRecord{channel(1), channel(2), channel(3)});
            // User colours are numbered by their order in the file, starting at
            // SxfFirstUserColour. Writer::Tables counts the same way, so the order of table 3 must
            // match this counter.
            m_ColourOf[e.m_Id] = SxfFirstUserColour + userColours++;
        } else if (type == "DRAUGHTING_PRE_DEFINED_CURVE_FONT") {
            const std::string name = Text(Param(&e, type, 0));
            m_D.m_Tables[4].emplace_back(SxfPreLineTypeRecord{name});
            m_LineTypeOf[e.m_Id] = SxfPreLineTypeCode(name);
        } else if (type == "CURVE_STYLE_FONT") {
            SxfUserLineTypeRecord record;
            record.m_Name = Text(Param(&e, type, 0));
            if (const StepValue* patterns = Param(&e, type, 1); patterns && patterns->IsList()) {
                for (const StepValue& v : patterns->m_Items) {
                    const StepEntity* pattern = m_F.Get(v);
                    // Each pattern gives two numbers, the visible length and the gap, stored one
                    // after the other. Patterns (6, 1.5) and (1, 1.5) become the segments 6, 1.5,
                    // 1, 1.5 and a count of 4. A pattern that can't be read still adds its pair,
                    // as zeros.
                    record.m_Segments.push_back(
                        Number(Param(pattern, "CURVE_STYLE_FONT_PATTERN", 0)));
                    record.m_Segments.push_back(
                        Number(Param(pattern, "CURVE_STYLE_FONT_PATTERN", 1)));
                }
            }
            record.m_SegmentCount = static_cast<int>(record.m_Segments.size());
            m_D.m_Tables[5].emplace_back(std::move(record));
            m_LineTypeOf[e.m_Id] = SxfFirstUserLineType + userLineTypes++;
        } else if (type == "LENGTH_MEASURE_WITH_UNIT") {
            const StepValue* v = Param(&e, type, 0);
            // Other length measures are passed over, since only a positive length is a line width.
            // The record and the id are appended together, so index i in widthIds belongs to
            // record i of table 6; the loop after the entity walk depends on that.
            if (v && v->m_Kind == StepValue::Kind::Typed &&
                v->m_Text == "POSITIVE_LENGTH_MEASURE") {
                m_D.m_Tables[6].emplace_back(SxfWidthRecord{Number(v)});
                widthIds.push_back(e.m_Id);
            }
        } else if (type == "EXTERNALLY_DEFINED_TEXT_FONT" ||
                   type == "DRAUGHTING_PRE_DEFINED_TEXT_FONT") {
            m_D.m_Tables[7].emplace_back(SxfFontRecord{Text(Param(&e, type, 0))});
            // Taken after the record is appended, so the first font has code 1 and 0 stays free
            // for "no font". Layers get their codes in the same way.
            m_FontOf[e.m_Id] = static_cast<int>(m_D.m_Tables[7].size());
        } else if (type == "PRESENTATION_LAYER_ASSIGNMENT") {
            const std::string name = Text(Param(&e, type, 0));
            int code = 0;
            // A dummy layer gets no record and its items get code 0. Writer gathers the items
            // without a layer under such a name, so they come back as having none and the numbers
            // of the real layers don't shift.
            if (!StartsWith(name, "$$SXF_dummy")) {
                m_D.m_Tables[1].emplace_back(
                    SxfLayerRecord{name, m_Invisible.count(e.m_Id) ? 0 : 1});
                code = static_cast<int>(m_D.m_Tables[1].size());
            }
            if (const StepValue* items = Param(&e, type, 2); items && items->IsList()) {
                for (const StepValue& v : items->m_Items) {
                    if (v.IsRef()) {
                        // emplace keeps the first entry, so an item listed in several assignments
                        // belongs to the earliest in the file. Items of a dummy layer are entered
                        // with 0 as well, which stops a later assignment from claiming them.
                        m_LayerOf.emplace(v.m_Ref, code);
                    }
                }
            }
        }
    }
    // Width codes are worked out from the whole table at once, so this has to wait until the last
    // width has been read. Before this point m_WidthOf is empty.
    const std::vector<int> codes = SxfWidthCodes(m_D.m_Tables[6]);
    for (std::size_t i = 0; i < widthIds.size(); ++i) {
        m_WidthOf[widthIds[i]] = codes[i];
    }
}

// The feature of a bare curve (its head left as it is).
bool Reader::Curve(const StepEntity* curve, std::string& name, SxfFeature& feature) const {
    const std::string_view type = Type(curve);
    if (type == "POLYLINE") {
        SxfPolylineRecord r;
        const StepValue* points = Param(curve, type, 1);
        if (!points || !points->IsList()) {
            return false;
        }
        for (const StepValue& v : points->m_Items) {
            Point p;
            // One point that can't be read rejects the whole polyline, as leaving it out would
            // quietly change the shape.
            if (!PointOf(m_F.Get(v), p)) {
                return false;
            }
            r.m_X.push_back(p.x);
            r.m_Y.push_back(p.y);
        }
        feature = std::move(r);
    } else if (type == "CIRCLE" || type == "ELLIPSE") {
        Point c;
        double angle = 0;
        if (!Placement(Ref(curve, type, 1), c, angle)) {
            return false;
        }
        if (type == "CIRCLE") {
            SxfCircleRecord r;
            r.m_CentreX = c.x;
            r.m_CentreY = c.y;
            r.m_Radius = Number(Param(curve, type, 2));
            feature = r;
        } else {
            SxfEllipseRecord r;
            r.m_CentreX = c.x;
            r.m_CentreY = c.y;
            r.m_RadiusX = Number(Param(curve, type, 2));
            r.m_RadiusY = Number(Param(curve, type, 3));
            r.m_Rotation = angle * DegreesPerRadian;
            feature = r;
        }
    } else if (type == "TRIMMED_CURVE") {
        const StepEntity* basis = Ref(curve, type, 1);
        const std::string_view basisType = Type(basis);
        const StepValue* trim1 = Param(curve, type, 2);
        const StepValue* trim2 = Param(curve, type, 3);
        // The curve runs along its basis unless the flag is F; an absent flag counts as true. For
        // arcs this becomes direction 0 (true) or 1 (false).
        const bool sense = Enum(Param(curve, type, 4)) != "F";
        if (!trim1 || !trim2 || !trim1->IsList() || !trim2->IsList()) {
            return false;
        }
        // A trim as a point or a parameter; `param` true when a parameter was found.
        auto trim = [&](const StepValue* list, Point& p, double& t, bool& isParam) {
            isParam = false;
            bool found = false;
            for (const StepValue& v : list->m_Items) {
                if (v.m_Kind == StepValue::Kind::Typed && v.m_Text == "PARAMETER_VALUE") {
                    t = Number(&v);
                    isParam = true;
                    found = true;
                } else if (PointOf(m_F.Get(v), p)) {
                    found = true;
                    if (!isParam) {
                        break;
                    }
                }
            }
            return found;
        };
        Point p1, p2;
        double t1 = 0, t2 = 0;
        bool param1 = false, param2 = false;
        if (!trim(trim1, p1, t1, param1) || !trim(trim2, p2, t2, param2)) {
            return false;
        }
        if (basisType == "LINE") {
            // Trim points are the line's ends as they stand, so the basis line is evaluated only
            // when an end is given as a parameter. An end given as a point is kept even if the
            // other one is computed.
            if (param1 || param2) {
                Point origin;
                if (!PointOf(Ref(basis, "LINE", 1), origin)) {
                    return false;
                }
                const StepEntity* vector = Ref(basis, "LINE", 2);
                const Point d = DirectionOf(Ref(vector, "VECTOR", 1));
                const double length = std::hypot(d.x, d.y);
                const double m = Number(Param(vector, "VECTOR", 2), 1.0);
                // One parameter step is the unit direction times the vector's magnitude. With
                // direction (3, 4) and magnitude 2 the length is 5 and the step (1.2, 1.6), so
                // parameter 10 lies at the origin plus (12, 16). A direction of zero length gives
                // a zero step instead of a division by zero.
                const Point u = length > 0 ? Point{d.x / length * m, d.y / length * m} : Point{};
                if (param1) {
                    p1 = {origin.x + u.x * t1, origin.y + u.y * t1};
                }
                if (param2) {
                    p2 = {origin.x + u.x * t2, origin.y + u.y * t2};
                }
            }
            SxfLineRecord r;
            r.m_StartX = p1.x;
            r.m_StartY = p1.y;
            r.m_EndX = p2.x;
            r.m_EndY = p2.y;
            feature = r;
        } else if (basisType == "CIRCLE" || basisType == "ELLIPSE") {
            Point c;
            double rotation = 0;
            if (!Placement(Ref(basis, basisType, 1), c, rotation)) {
                return false;
            }
            const double rx = Number(Param(basis, basisType, 2));
            const double ry = basisType == "ELLIPSE" ? Number(Param(basis, basisType, 3)) : rx;
            // Angles relative to the placement, in degrees from 0 to 360.
            auto angleOf = [&](bool isParam, double t, Point p) {
                double a = 0;
                if (isParam) {
                    a = t;
                } else {
                    const double dx = p.x - c.x, dy = p.y - c.y;
                    const double cs = std::cos(-rotation), sn = std::sin(-rotation);
                    a = std::atan2((dx * sn + dy * cs) / (ry != 0 ? ry : 1),
                                   (dx * cs - dy * sn) / (rx != 0 ? rx : 1));
                }
                a *= DegreesPerRadian;
                // An arc record gets no rotation of its own, so the placement's rotation is folded
                // into its angles, which then count from the x axis. An elliptical arc keeps its
                // rotation in m_Rotation, and adding it here too would apply it twice.
                if (basisType == "CIRCLE") {
                    a += rotation * DegreesPerRadian;
                }
                if (!std::isfinite(a)) {
                    return 0.0;
                }
                // fmod keeps the sign of its argument, hence the second step: 450 becomes 90, and
                // -30 stays -30 and then becomes 330. A full 360 becomes 0.
                a = std::fmod(a, 360.0);
                return a < 0 ? a + 360.0 : a;
            };
            const double a1 = angleOf(param1, t1, p1);
            const double a2 = angleOf(param2, t2, p2);
            if (basisType == "CIRCLE") {
                SxfArcRecord r;
                r.m_CentreX = c.x;
                r.m_CentreY = c.y;
                r.m_Radius = rx;
                r.m_Direction = sense ? 0 : 1;
                r.m_StartAngle = a1;
                r.m_EndAngle = a2;
                feature = r;
            } else {
                SxfEllipseArcRecord r;
                r.m_CentreX = c.x;
                r.m_CentreY = c.y;
                r.m_RadiusX = rx;
                r.m_RadiusY = ry;
                r.m_Direction = sense ? 0 : 1;
                r.m_Rotation = rotation * DegreesPerRadian;
                r.m_StartAngle = a1;
                r.m_EndAngle = a2;
                feature = r;
            }
        } else {
            return false;
        }
    } else if (type == "B_SPLINE_CURVE_WITH_KNOTS" || type == "B_SPLINE_CURVE" ||
               (curve && curve->Has("B_SPLINE_CURVE"))) {
        name = "SPLINE";
        feature = SxfUnreadRecord{};
        return true;
    } else {
        return false;
    }
    name = SxfFeatureName(feature);
    return true;
}

// Reads a text occurrence for both plain texts and dimension texts, which is why colour and font
// come back separately. Fails without a text literal or a readable placement; other absent values
// become 0 or the default. The position stored is the base point, computed last because it needs
// the final height, row and angle.
bool Reader::TextFields(const StepEntity* occurrence, SxfTextFields& t, int& colour,
                        int& font) const {
    const StepEntity* literal = ItemOf(occurrence);
    std::string_view part = "TEXT_LITERAL_WITH_EXTENT";
    if (!literal || !literal->Has(part)) {
        part = "TEXT_LITERAL";
    }
    if (!literal || !literal->Has(part)) {
        return false;
    }
    t.m_Text = Text(Param(literal, part, 1));
    Point at;
    double placementAngle = 0;
    if (!Placement(Ref(literal, part, 2), at, placementAngle)) {
        return false;
    }
    font = Code(m_FontOf, Ref(literal, part, 5));
    const std::string path = Enum(Param(literal, part, 4));
    // Both vertical paths become direction 2; any other value, or none, is 1.
    t.m_Direction = path == "DOWN" || path == "UP" ? 2 : 1;
    if (const StepEntity* extent = Ref(literal, part, 6)) {
        t.m_Width = Number(Param(extent, "PLANAR_EXTENT", 1));
        t.m_Height = Number(Param(extent, "PLANAR_EXTENT", 2));
    }
    // Base point from the literal's name ("$$SXF_topline right"), else its alignment.
    std::string where = Text(Param(literal, part, 0));
    // The alignment of a literal from Writer says "baseline" whatever the row, because its
    // placement is on the base line. The true row is only in the "$$SXF_" name, so that must be
    // tried first.
    if (!StartsWith(where, "$$SXF_")) {
        where = Text(Param(literal, part, 3));
    }
    const std::size_t space = where.rfind(' ');
    const std::string line = space == std::string::npos ? where : where.substr(0, space);
    const std::string column = space == std::string::npos ? std::string() : where.substr(space + 1);
    const int row =
        line.find("top") != std::string::npos                                             ? 2
        : line.find("cent") != std::string::npos || line.find("mid") != std::string::npos ? 1
                                                                                          : 0;
    const int col = column.find("right") != std::string::npos  ? 2
                    : column.find("cent") != std::string::npos ? 1
                                                               : 0;
    // Base points count from 1 at the bottom left, three to a row: "baseline left" is 1,
    // "centreline centre" is 1 * 3 + 1 + 1 = 5 and "topline right" is 2 * 3 + 2 + 1 = 9. Words
    // that are not recognised count as base line and left.
    t.m_BasePoint = row * 3 + col + 1;
    // Style: colour, box size and angles, spacing.
    const StepEntity* style = StyleOf(occurrence);
    colour = Code(m_ColourOf, Ref(Ref(style, "TEXT_STYLE", 1), "TEXT_STYLE_FOR_DEFINED_FONT", 0));
    double angle = placementAngle;
    if (const StepValue* box = Param(style, "TEXT_STYLE_WITH_BOX_CHARACTERISTICS", 0);
        box && box->IsList()) {
        for (const StepValue& v : box->m_Items) {
            if (v.m_Kind != StepValue::Kind::Typed) {
                continue;
            }
            // The extent's height takes precedence; the box height only fills in when the extent
            // gave none or zero. The rotate angle, by contrast, replaces the angle of the
            // placement, and the lift below uses it too.
            if (v.m_Text == "BOX_HEIGHT" && t.m_Height == 0) {
                t.m_Height = Number(&v);
            } else if (v.m_Text == "BOX_SLANT_ANGLE") {
                t.m_Slant = Number(&v) * DegreesPerRadian;
            } else if (v.m_Text == "BOX_ROTATE_ANGLE") {
                angle = Number(&v);
            }
        }
    }
    t.m_Spacing = Number(Param(style, "TEXT_STYLE_WITH_SPACING", 0));
    t.m_Angle = angle * DegreesPerRadian;
    // The placement is on the base line: the base point lies the text's height above it for
    // the top row, half of it for the middle row.
    const double lift = t.m_Height * row * 0.5;
    t.m_X = at.x - lift * std::sin(angle);
    t.m_Y = at.y + lift * std::cos(angle);
    return true;
}

// Reads position, scale and code of a terminator and returns its angle in radians for the caller
// to judge the direction. Fails only if the target or its placement can't be read; an unknown
// symbol name still succeeds, with code 0. m_Code2 is preset to 1 and may be corrected by the
// `arrow` lambda in Callout().
bool Reader::Arrow(const StepEntity* terminator, SxfArrow& arrow, double& angle) const {
    const StepEntity* symbol = ItemOf(terminator);
    const StepEntity* kind = Ref(symbol, "DEFINED_SYMBOL", 1);
    const StepEntity* target = Ref(symbol, "DEFINED_SYMBOL", 2);
    Point at;
    angle = 0;
    if (!target || !Placement(Ref(target, "SYMBOL_TARGET", 1), at, angle)) {
        return false;
    }
    const std::string name = Text(Param(kind, Type(kind), 0));
    arrow.m_Code = 0;
    for (int i = 0; i < 11; ++i) {
        if (name == TerminatorNames[i]) {
            arrow.m_Code = i + 1;
        }
    }
    arrow.m_X = at.x;
    arrow.m_Y = at.y;
    arrow.m_Scale = Number(Param(target, "SYMBOL_TARGET", 2));
    arrow.m_Code2 = 1;
    return true;
}

// Builds one dimension, label or balloon from the occurrences a callout lists. The contents are
// first sorted into roles, then the shape of the main curve must fit the kind: a polyline for
// leaders, an arc for angular dimensions, a straight line for the others. Without a main curve, or
// with one of the wrong shape, the callout gives no feature.
bool Reader::Callout(const StepEntity* callout, std::string& name, SxfFeature& feature) const {
    const StepValue* contents = Param(callout, "DRAUGHTING_CALLOUT", 0);
    if (!contents || !contents->IsList()) {
        return false;
    }
    const StepEntity* curve = nullptr;
    const StepEntity* text = nullptr;
    const StepEntity* circle = nullptr;
    std::vector<const StepEntity*> projections, terminators;
    for (const StepValue& v : contents->m_Items) {
        const StepEntity* e = m_F.Get(v);
        if (!e) {
            continue;
        }
        // The special curve kinds are tested before ANNOTATION_CURVE_OCCURRENCE because one entity
        // can have both parts. With the general test first, a dimension curve would be taken for
        // the circle of a balloon.
        if (e->Has("DIMENSION_CURVE") || e->Has("LEADER_CURVE")) {
            curve = e;
        } else if (e->Has("PROJECTION_CURVE")) {
            projections.push_back(e);
        } else if (e->Has("TERMINATOR_SYMBOL")) {
            terminators.push_back(e);
        } else if (e->Has("ANNOTATION_TEXT_OCCURRENCE")) {
            text = e;
        } else if (e->Has("ANNOTATION_CURVE_OCCURRENCE")) {
            circle = e;
        }
    }
    if (!curve) {
        return false;
    }
    SxfAttributeHead head;
    HeadFromCurveStyle(StyleOf(curve), head);
    head.m_Layer = LayerOf(curve);
    std::string curveName;
    SxfFeature shape;
    if (!Curve(ItemOf(curve), curveName, shape)) {
        return false;
    }
    SxfDimensionText dimText;
    // The text is optional and leaves the flag at its default if absent, but a text that is
    // present and can't be read rejects the whole callout.
    if (text) {
        int colour = 0;
        if (!TextFields(text, dimText.m_Text, colour, dimText.m_Font)) {
            return false;
        }
        dimText.m_Flag = 1;
        // The callout's layer is that of its main curve, and only if that has none is the text's
        // layer used.
        if (head.m_Layer == 0) {
            head.m_Layer = LayerOf(text);
        }
    }
    // Fills a projection line from the i-th projection curve, which must be a trimmed LINE. The
    // basis line's own origin is stored as well as the two trimmed ends, since the origin may lie
    // apart from them. If the curve is absent or of another form, `p` keeps its defaults, without
    // the leading 1 that marks it as present.
    auto projection = [&](std::size_t i, SxfProjectionLine& p) {
        if (i >= projections.size()) {
            return;
        }
        std::string n;
        SxfFeature line;
        const StepEntity* item = ItemOf(projections[i]);
        Point origin;
        if (!Curve(item, n, line) || !std::holds_alternative<SxfLineRecord>(line) ||
            !PointOf(Ref(Ref(item, "TRIMMED_CURVE", 1), "LINE", 1), origin)) {
            return;
        }
        const auto& l = std::get<SxfLineRecord>(line);
        p = {1, origin.x, origin.y, l.m_StartX, l.m_StartY, l.m_EndX, l.m_EndY};
    };
    // Arrows: the one at the origin of the dimension curve first.
    const StepEntity* origin = nullptr;
    const StepEntity* target = nullptr;
    for (const StepEntity* t : terminators) {
        const std::string end = Enum(Param(t, "DIMENSION_CURVE_TERMINATOR", 0));
        // A terminator that names its end goes there. Unnamed ones are placed by order: the first
        // becomes the origin, a second the target. An unnamed one is therefore taken as the origin
        // even if it is the only arrow.
        if (end == "TARGET" || (origin && end.empty())) {
            target = t;
        } else {
            origin = t;
        }
    }
    // An arrow points outward when its direction leads away from the other end.
    auto arrow = [&](const StepEntity* t, double fromX, double fromY, double toX, double toY,
                     SxfArrow& a) {
        double angle = 0;
        if (t && Arrow(t, a, angle)) {
            const double dx = fromX - toX, dy = fromY - toY;
            // The sign of the product of the arrow's direction and the vector from the other end
            // decides. For the arrow at (0, 0) of a line to (100, 0) the vector is (-100, 0): an
            // angle of 180 degrees gives 100, so 1, outward; an angle of 0 gives -100, so 2. An
            // arrow at right angles counts as outward.
            a.m_Code2 = std::cos(angle) * dx + std::sin(angle) * dy >= 0 ? 1 : 2;
        }
    };
    if (callout->Has("LEADER_DIRECTED_CALLOUT")) {
        // Points into `shape`, so `shape` must stay unchanged until the record has copied the
        // coordinates.
        const auto* leader = std::get_if<SxfPolylineRecord>(&shape);
        if (!leader) {
            return false;
        }
        SxfArrow a;
        double angle = 0;
        if (origin) {
            Arrow(origin, a, angle);
        }
        // A circle among the contents is what tells a balloon from a label; the rest of the leader
        // is read alike for both.
        if (circle) {
            std::string n;
            SxfFeature c;
            SxfBalloonRecord r;
            // Assigns only the base part of the record, so the shared attributes are copied in one
            // step and the record's own fields are untouched.
            static_cast<SxfAttributeHead&>(r) = head;
            if (Curve(ItemOf(circle), n, c) && std::holds_alternative<SxfCircleRecord>(c)) {
                const auto& cr = std::get<SxfCircleRecord>(c);
                r.m_CentreX = cr.m_CentreX;
                r.m_CentreY = cr.m_CentreY;
                r.m_Radius = cr.m_Radius;
            }
            r.m_X = leader->m_X;
            r.m_Y = leader->m_Y;
            r.m_ArrowCode = a.m_Code;
            r.m_ArrowScale = a.m_Scale;
            r.m_Text = dimText;
            feature = std::move(r);
        } else {
            SxfLabelRecord r;
            static_cast<SxfAttributeHead&>(r) = head;
            r.m_X = leader->m_X;
            r.m_Y = leader->m_Y;
            r.m_ArrowCode = a.m_Code;
            r.m_ArrowScale = a.m_Scale;
            r.m_Text = dimText;
            feature = std::move(r);
        }
    } else if (callout->Has("ANGULAR_DIMENSION")) {
        const auto* arc = std::get_if<SxfArcRecord>(&shape);
        if (!arc) {
            return false;
        }
        SxfAngularDimRecord r;
        static_cast<SxfAttributeHead&>(r) = head;
        r.m_CentreX = arc->m_CentreX;
        r.m_CentreY = arc->m_CentreY;
        r.m_Radius = arc->m_Radius;
        r.m_Angle0 = arc->m_StartAngle;
        r.m_Angle1 = arc->m_EndAngle;
        projection(0, r.m_Projection1);
        projection(1, r.m_Projection2);
        arrow(origin, 0, 0, 0, 0, r.m_Arrow1);
        arrow(target, 0, 0, 0, 0, r.m_Arrow2);
        r.m_Text = dimText;
        feature = std::move(r);
    } else {
        const auto* line = std::get_if<SxfLineRecord>(&shape);
        if (!line) {
            return false;
        }
        const double x1 = line->m_StartX, y1 = line->m_StartY, x2 = line->m_EndX, y2 = line->m_EndY;
        if (callout->Has("RADIUS_DIMENSION")) {
            SxfRadiusDimRecord r;
            static_cast<SxfAttributeHead&>(r) = head;
            r.m_X1 = x1, r.m_Y1 = y1, r.m_X2 = x2, r.m_Y2 = y2;
            // A radius dimension has one arrow, looked for at the target end first. If only an
            // origin terminator exists, it is used instead, with its direction judged in the same
            // way.
            arrow(target ? target : origin, x2, y2, x1, y1, r.m_Arrow);
            r.m_Text = dimText;
            feature = std::move(r);
        } else if (callout->Has("DIAMETER_DIMENSION")) {
            SxfDiameterDimRecord r;
            static_cast<SxfAttributeHead&>(r) = head;
            r.m_X1 = x1, r.m_Y1 = y1, r.m_X2 = x2, r.m_Y2 = y2;
            arrow(origin, x1, y1, x2, y2, r.m_Arrow1);
            arrow(target, x2, y2, x1, y1, r.m_Arrow2);
            r.m_Text = dimText;
            feature = std::move(r);
        } else {
            SxfLinearDimRecord r;
            static_cast<SxfAttributeHead&>(r) = head;
            r.m_X1 = x1, r.m_Y1 = y1, r.m_X2 = x2, r.m_Y2 = y2;
            projection(0, r.m_Projection1);
            projection(1, r.m_Projection2);
            arrow(origin, x1, y1, x2, y2, r.m_Arrow1);
            arrow(target, x2, y2, x1, y1, r.m_Arrow2);
            r.m_Text = dimText;
            feature = std::move(r);
        }
    }
    name = SxfFeatureName(feature);
    return true;
}

// Reads a filled area as hatching, external hatch or solid colour, according to its styles. The
// bounds are stored as composite curve numbers, so m_CurveOf has to be complete; Run() therefore
// reads the composite curves before symbols and sheets.
bool Reader::Fill(const StepEntity* occurrence, std::string& name, SxfFeature& feature) const {
    const StepEntity* area = ItemOf(occurrence);
    const StepValue* bounds = Param(area, "ANNOTATION_FILL_AREA", 1);
    int outer = 0;
    std::vector<int> inner;
    if (bounds && bounds->IsList()) {
        for (const StepValue& v : bounds->m_Items) {
            const int number = v.IsRef() ? Code(m_CurveOf, m_F.Get(v)) : 0;
            // The first bound with a known number is the outer curve and those after it are inner
            // ones. Bounds numbered 3, 5, 7 give outer 3 and inner 5 and 7.
            if (outer == 0) {
                outer = number;
            } else {
                inner.push_back(number);
            }
        }
    }
    const int layer = LayerOf(occurrence);
    const StepEntity* style = StyleOf(occurrence);
    const StepValue* styles = Param(style, "FILL_AREA_STYLE", 1);
    if (!styles || !styles->IsList() || styles->m_Items.empty()) {
        return false;
    }
    std::vector<const StepEntity*> parts;
    for (const StepValue& v : styles->m_Items) {
        if (const StepEntity* e = m_F.Get(v)) {
            parts.push_back(e);
        }
    }
    if (parts.empty()) {
        return false;
    }
    // The list of styles is put into the order of the entity ids, so the result doesn't depend on
    // how the list was written. The lowest id decides the kind of fill, and hatch families are
    // stored in this order.
    std::sort(parts.begin(), parts.end(),
              [](const StepEntity* a, const StepEntity* b) { return a->m_Id < b->m_Id; });
    const std::string_view type = Type(parts[0]);
    if (type == "FILL_AREA_STYLE_HATCHING") {
        SxfHatchingRecord r;
        r.m_Layer = layer;
        r.m_OuterCurve = outer;
        r.m_InnerCurves = inner;
        for (const StepEntity* h : parts) {
            // Styles of another kind mixed into a hatching are skipped, as are families beyond the
            // number the record can hold.
            if (Type(h) != type || r.m_Families.size() >= SxfHatchingRecord::MaxFamilies) {
                continue;
            }
            SxfHatchFamily f;
            SxfAttributeHead head;
            // A throwaway head is used because a hatch family has colour, line type and width but
            // takes no layer; the layer belongs to the whole hatching.
            HeadFromCurveStyle(Ref(h, type, 1), head);
            f.m_Colour = head.m_Colour;
            f.m_LineType = head.m_LineType;
            f.m_Width = head.m_Width;
            const StepEntity* vector = Ref(Ref(h, type, 2), "ONE_DIRECTION_REPEAT_FACTOR", 1);
            f.m_Spacing = Number(Param(vector, "VECTOR", 2));
            Point p;
            PointOf(Ref(h, type, 3), p);
            f.m_X = p.x;
            f.m_Y = p.y;
            f.m_Angle = Number(Param(h, type, 5)) * DegreesPerRadian;
            r.m_Families.push_back(f);
        }
        feature = std::move(r);
    } else if (type == "EXTERNALLY_DEFINED_HATCH_STYLE") {
        SxfExternalHatchRecord r;
        r.m_Layer = layer;
        r.m_Name = Text(Param(parts[0], type, 0));
        r.m_OuterCurve = outer;
        r.m_InnerCurves = inner;
        feature = std::move(r);
    } else if (type == "FILL_AREA_STYLE_COLOUR") {
        SxfFillColourRecord r;
        r.m_Layer = layer;
        r.m_Colour = Code(m_ColourOf, Ref(parts[0], type, 1));
        r.m_OuterCurve = outer;
        r.m_InnerCurves = inner;
        feature = std::move(r);
    } else {
        return false;
    }
    name = SxfFeatureName(feature);
    return true;
}

// Turns one item of a sheet or symbol into a feature. An occurrence can carry several of the
// tested parts, so the order of the tests matters, special kinds before general ones. False means
// the item is no feature, which is normal for the paper box and the origin placement that Writer
// puts in the same lists.
bool Reader::Feature(const StepEntity* e, std::string& name, SxfFeature& feature) const {
    if (!e) {
        return false;
    }
    if (e->Has("DRAUGHTING_CALLOUT")) {
        return !e->Has("STRUCTURED_DIMENSION_CALLOUT") && Callout(e, name, feature);
    }
    if (e->Has("ANNOTATION_TEXT_OCCURRENCE")) {
        SxfTextRecord r;
        r.m_Layer = LayerOf(e);
        if (!TextFields(e, r.m_Text, r.m_Colour, r.m_Font)) {
            return false;
        }
        feature = std::move(r);
    } else if (e->Has("ANNOTATION_SUBFIGURE_OCCURRENCE")) {
        const StepEntity* mapped = ItemOf(e);
        const StepEntity* map = Ref(mapped, "MAPPED_ITEM", 0);
        const StepEntity* target = Ref(mapped, "MAPPED_ITEM", 1);
        SxfSymbolLocateRecord r;
        r.m_Layer = LayerOf(e);
        std::string full = Text(Param(Ref(map, "SYMBOL_REPRESENTATION_MAP", 1),
                                      "DRAUGHTING_SUBFIGURE_REPRESENTATION", 0));
        // The name comes from the subfigure the map leads to; the occurrence's own name serves
        // when that path is broken or its name is empty.
        if (full.empty()) {
            full = Text(Param(e, "REPRESENTATION_ITEM", 0));
        }
        r.m_Name = full;
        // Strips the kind prefix, so "$$SXF_G_bolt" is stored as "bolt", the same form in which
        // Run() stores the symbol's own name. No prefix is the start of another, so at most one
        // matches. A name without a prefix is kept whole.
        for (int kind = 1; kind <= 4; ++kind) {
            if (StartsWith(full, SymbolPrefixes[kind])) {
                r.m_Name = full.substr(std::string_view(SymbolPrefixes[kind]).size());
            }
        }
        Point at;
        double angle = 0;
        if (!Placement(Ref(target, "SYMBOL_TARGET", 1), at, angle)) {
            return false;
        }
        r.m_X = at.x;
        r.m_Y = at.y;
        r.m_Angle = angle * DegreesPerRadian;
        // Placement() gives angles down to -180 degrees; adding a turn brings them to 0 or more,
        // so -90 is stored as 270.
        if (r.m_Angle < 0) {
            r.m_Angle += 360.0;
        }
        r.m_ScaleX = Number(Param(target, "SYMBOL_TARGET", 2), 1.0);
        r.m_ScaleY = Number(Param(target, "SYMBOL_TARGET", 3), 1.0);
        feature = std::move(r);
    } else if (e->Has("ANNOTATION_FILL_AREA_OCCURRENCE")) {
        return Fill(e, name, feature);
    } else if (e->Has("ANNOTATION_SYMBOL_OCCURRENCE")) {
        const StepEntity* symbol = ItemOf(e);
        const StepEntity* kind = Ref(symbol, "DEFINED_SYMBOL", 1);
        const StepEntity* target = Ref(symbol, "DEFINED_SYMBOL", 2);
        const std::string markerName = Text(Param(kind, "PRE_DEFINED_POINT_MARKER_SYMBOL", 0));
        int code = 0;
        for (int i = 0; i < 7; ++i) {
            if (markerName == MarkerNames[i]) {
                code = i + 1;
            }
        }
        Point at;
        double angle = 0;
        // A symbol that is none of the seven markers, or has no readable position, is kept as an
        // unread record under this name instead of being dropped. The early return keeps the name
        // from being replaced below.
        if (code == 0 || !Placement(Ref(target, "SYMBOL_TARGET", 1), at, angle)) {
            name = "EXTERNALLY_DEFINED_SYMBOL";
            feature = SxfUnreadRecord{};
            return true;
        }
        SxfPointMarkerRecord r;
        r.m_Layer = LayerOf(e);
        const StepValue* colour = Param(StyleOf(e), "SYMBOL_STYLE", 1);
        r.m_Colour = Code(m_ColourOf, Ref(colour ? m_F.Get(*colour) : nullptr, "SYMBOL_COLOUR", 0));
        r.m_X = at.x;
        r.m_Y = at.y;
        r.m_Code = code;
        r.m_Rotation = angle * DegreesPerRadian;
        r.m_Size = Number(Param(target, "SYMBOL_TARGET", 2));
        feature = r;
    } else if (e->Has("ANNOTATION_CURVE_OCCURRENCE")) {
        if (!Curve(ItemOf(e), name, feature)) {
            return false;
        }
        // The type held is known only at run time, so the visitor sets the attributes on whichever
        // curve record Curve() made. The compile-time test skips types without an attribute head.
        // This has to follow Curve(), which replaces the whole feature.
        std::visit(
            [&](auto& r) {
                if constexpr (std::is_base_of_v<SxfAttributeHead, std::decay_t<decltype(r)>>) {
                    HeadFromCurveStyle(StyleOf(e), r);
                    r.m_Layer = LayerOf(e);
                }
            },
            feature);
        return true;
    } else {
        return false;
    }
    name = SxfFeatureName(feature);
    return true;
}

// Appends the readable items in list order and passes over the rest, so one unknown entity doesn't
// cost the sheet its other features.
void Reader::Features(const StepValue* items,
                      std::vector<std::pair<std::string, SxfFeature>>& out) {
    if (!items || !items->IsList()) {
        return;
    }
    for (const StepValue& v : items->m_Items) {
        std::string name;
        SxfFeature feature;
        if (Feature(m_F.Get(v), name, feature)) {
            SxfCutTexts(feature);
            out.emplace_back(std::move(name), std::move(feature));
        }
    }
}

bool Reader::Run() {
    for (const std::string& d : m_F.m_Description) {
        // Checked before anything is added, so on this return the document is still as the caller
        // passed it.
        if (d.find("feature_mode") != std::string::npos) {
            return false; // a feature-comment file is not ours
        }
    }
    Tables();
    // Composite curves.
    for (const StepEntity& e : m_F.m_Entities) {
        if (!e.Has("ANNOTATION_CURVE_OCCURRENCE")) {
            continue;
        }
        const StepEntity* curve = ItemOf(&e);
        // The outer loop meets every styled curve; those that are not composite curves are left
        // for the sheets and symbols that list them.
        if (Type(curve) != "COMPOSITE_CURVE") {
            continue;
        }
        SxfDocument::Assembly assembly;
        SxfCompositeCurveRecord record;
        SxfAttributeHead head;
        HeadFromCurveStyle(StyleOf(&e), head);
        record.m_Colour = head.m_Colour;
        record.m_LineType = head.m_LineType;
        record.m_Width = head.m_Width;
        record.m_Flag = m_Invisible.count(e.m_Id) ? 0 : 1;
        assembly.m_Record = record;
        // Segments are bare curves without a style of their own, so their heads stay at the
        // defaults and the attributes above hold for the whole curve. A segment that can't be read
        // is left out.
        if (const StepValue* segments = Param(curve, "COMPOSITE_CURVE", 1);
            segments && segments->IsList()) {
            for (const StepValue& v : segments->m_Items) {
                std::string name;
                SxfFeature feature;
                if (Curve(Ref(m_F.Get(v), "COMPOSITE_CURVE_SEGMENT", 2), name, feature)) {
                    assembly.m_Features.emplace_back(std::move(name), std::move(feature));
                }
            }
        }
        m_D.m_Assemblies[2].push_back(std::move(assembly));
        // The number is the size after appending, so the first curve is 1 and 0 can mean "no
        // curve". The key is the curve and not its styled occurrence, because fill areas refer to
        // the curve. If one curve is styled twice, fills use the first number.
        m_CurveOf.emplace(curve->m_Id, static_cast<int>(m_D.m_Assemblies[2].size()));
    }
    // Symbols, then sheets.
    for (const StepEntity& e : m_F.m_Entities) {
        if (const StepPart* p = e.Part("DRAUGHTING_SUBFIGURE_REPRESENTATION")) {
            SxfSymbolRecord record;
            const std::string full = Text(Param(&e, p->m_Name, 0));
            record.m_Name = full;
            // Kind 4 is the default for a name without a known prefix, and such a name is stored
            // unchanged.
            record.m_Kind = 4;
            for (int kind = 1; kind <= 4; ++kind) {
                if (StartsWith(full, SymbolPrefixes[kind])) {
                    record.m_Kind = kind;
                    record.m_Name = full.substr(std::string_view(SymbolPrefixes[kind]).size());
                }
            }
            SxfDocument::Assembly assembly{record, {}};
            Features(Param(&e, p->m_Name, 1), assembly.m_Features);
            m_D.m_Assemblies[1].push_back(std::move(assembly));
        }
    }
    std::string title;
    // Collected before the sheets are read, because a PRESENTATION_SIZE refers to its sheet and
    // may come after it in the file, as in Writer's output.
    std::map<std::uint64_t, const StepEntity*> boxOf; // sheet -> its paper box
    for (const StepEntity& s : m_F.m_Entities) {
        if (const StepPart* t = s.Part("DRAUGHTING_TITLE"); t && title.empty()) {
            title = Text(Param(&s, t->m_Name, 2));
            // Writer puts a single space where there is no title. Clearing it keeps the sheet's
            // paper name from being replaced by a blank, and lets a later title entity still
            // supply one.
            if (title == " ") {
                title.clear();
            }
        }
        if (const StepEntity* sheet = Ref(&s, "PRESENTATION_SIZE", 0)) {
            boxOf.emplace(sheet->m_Id, Ref(&s, "PRESENTATION_SIZE", 1));
        }
    }
    for (const StepEntity& e : m_F.m_Entities) {
        if (const StepPart* p = e.Part("DRAWING_SHEET_REVISION")) {
            SxfSheetRecord record;
            record.m_Name = Text(Param(&e, p->m_Name, 0));
            // An alias of record.m_Name, not a copy. The type and orientation have to be taken
            // from it before the title is assigned further down, or they would be read out of the
            // title.
            const std::string& paper = record.m_Name;
            // Type 9 stands for any paper other than A0 to A4. "A1_horizontal" gives type 1 and
            // orientation 1, "A4_vertical" type 4 and orientation 0, and "FREE_horizontal" stays
            // 9.
            record.m_Type = 9;
            if (paper.size() >= 2 && (paper[0] == 'A' || paper[0] == 'a') && paper[1] >= '0' &&
                paper[1] <= '4') {
                record.m_Type = paper[1] - '0';
            }
            record.m_Orientation = paper.find("vertical") != std::string::npos ? 0 : 1;
            if (const auto it = boxOf.find(e.m_Id); it != boxOf.end()) {
                const StepEntity* box = it->second;
                record.m_X = static_cast<int>(
                    std::clamp(Number(Param(box, "PLANAR_BOX", 1)), -2147483648.0, 2147483647.0));
                record.m_Y = static_cast<int>(
                    std::clamp(Number(Param(box, "PLANAR_BOX", 2)), -2147483648.0, 2147483647.0));
            }
            // A file's title names the first sheet only; further sheets keep their paper names.
            if (!title.empty() && m_D.m_Assemblies[0].empty()) {
                record.m_Name = title;
            }
            SxfDocument::Assembly assembly{record, {}};
            Features(Param(&e, p->m_Name, 1), assembly.m_Features);
            m_D.m_Assemblies[0].push_back(std::move(assembly));
        }
    }
    return true;
}

// ---- Writing ----

std::string Real(double v) {
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        result = std::to_chars(buffer, buffer + sizeof buffer, v);
    }
    std::string out(buffer, result.ptr);
    if (out.find_first_of(".eE") == std::string::npos) {
        out += '.';
    }
    return out;
}

std::string Str(std::string_view cp932Text) {
    return "'" + StepEncodeString(cp932Text) + "'";
}

class Writer {
public:
    // Holds a reference, so the document must outlive the writer. Ids, text and maps build up
    // during Run(), so a writer is good for one run.
    explicit Writer(const SxfDocument& d) : m_D(d) {}
    // Returns the whole file as text. The order of writing follows the references: tables,
    // composite curves, symbols, sheets, and last the layers and the list of hidden items, which
    // need the ids of everything written before.
    std::string Run();

private:
    std::string Id(std::uint64_t id) const { return "#" + std::to_string(id); }
    // Appends one entity and returns its id, counting 10, 20, 30 and so on. The body is complete
    // before the number is taken, so entities created while building it come earlier in the file
    // with lower ids. As no id is 0, Curve() and Feature() can return 0 for "nothing written".
    std::uint64_t Add(const std::string& body) {
        m_Id += 10;
        m_Out += "#" + std::to_string(m_Id) + "=" + body + ";\r\n";
        return m_Id;
    }
    std::uint64_t Point(double x, double y) {
        return Add("CARTESIAN_POINT(' ',(" + Real(x) + "," + Real(y) + "))");
    }
    std::uint64_t Placement(double x, double y, double degrees) {
        const double a = degrees / DegreesPerRadian;
        const std::uint64_t p = Point(x, y);
        const std::uint64_t d =
            Add("DIRECTION(' ',(" + Real(std::cos(a)) + "," + Real(std::sin(a)) + "))");
        return Add("AXIS2_PLACEMENT_2D(' '," + Id(p) + "," + Id(d) + ")");
    }
    // A code without an entity becomes "$", the STEP sign for an unset value. CurveStyle also
    // compares with "$" to see whether it has to supply a standard entry.
    std::string Ref(const std::map<int, std::uint64_t>& map, int code) const {
        const auto it = map.find(code);
        return it == map.end() ? "$" : Id(it->second);
    }
    std::string Colour(int code) {
        // The predefined colours can be used without being in the document's table. The entity is
        // then made on first use and remembered, so later features share it. Other unknown codes
        // are written as unset.
        if (code >= 1 && code <= 16 && !m_Colour.count(code)) {
            m_Colour[code] =
                Add("DRAUGHTING_PRE_DEFINED_COLOUR(" + Str(SxfPreColourName(code)) + ")");
        }
        return Ref(m_Colour, code);
    }
    // Writes the style of a curve and returns a reference to its assignment. Standard line types
    // absent from the table are added once and remembered; standard widths are written in place as
    // a measure, the form HeadFromCurveStyle reads back through its typed branch.
    std::string CurveStyle(const SxfAttributeHead& h) {
        std::string font = Ref(m_LineType, h.m_LineType);
        if (font == "$" && h.m_LineType >= 1 && h.m_LineType <= 15) {
            m_LineType[h.m_LineType] = Add("DRAUGHTING_PRE_DEFINED_CURVE_FONT(" +
                                           Str(SxfPreLineTypeName(h.m_LineType)) + ")");
            font = Ref(m_LineType, h.m_LineType);
        }
        std::string width = Ref(m_Width, h.m_Width);
        if (width == "$" && h.m_Width >= 1 && h.m_Width <= 9) {
            width = "POSITIVE_LENGTH_MEASURE(" + Real(SxfStandardWidth(h.m_Width)) + ")";
        }
        const std::uint64_t style =
            Add("CURVE_STYLE(' '," + font + "," + width + "," + Colour(h.m_Colour) + ")");
        return Id(Add("PRESENTATION_STYLE_ASSIGNMENT((" + Id(style) + "))"));
    }
    // Writes a styled item as a complex entity. `kinds` holds the leading parts, each ending with
    // a line break. They must sort before DRAUGHTING_ANNOTATION_OCCURRENCE, since STEP lists the
    // parts of a complex entity alphabetically.
    std::uint64_t Occurrence(const std::string& kinds, const std::string& style, std::uint64_t item,
                             const std::string& name = " ") {
        return Add("(\r\n" + kinds +
                   "DRAUGHTING_ANNOTATION_OCCURRENCE()\r\n"
                   "GEOMETRIC_REPRESENTATION_ITEM()\r\nREPRESENTATION_ITEM(" +
                   Str(name) + ")\r\nSTYLED_ITEM((" + style + ")," + Id(item) + ")\r\n)");
    }
    // Only notes the item: a layer assignment lists all its items in one entity, so it can't be
    // written until the last sheet is done.
    void OnLayer(int layer, std::uint64_t item) { m_LayerItems[layer].push_back(item); }

    std::uint64_t Curve(const SxfFeature& f);
    std::uint64_t Feature(const std::string& name, const SxfFeature& f);
    void Tables();

    const SxfDocument& m_D;
    std::string m_Out;
    std::uint64_t m_Id = 0;
    std::uint64_t m_Context = 0;
    // From record codes to entity ids, the reverse of Reader's maps. m_Curve is keyed by composite
    // curve number and filled in Run() before the fills that use it.
    std::map<int, std::uint64_t> m_Colour, m_LineType, m_Width, m_Font, m_Curve;
    // From a symbol's name in upper case to its representation map. An entry is added after the
    // symbol's own features are written, so a placement finds only symbols that stand earlier in
    // the document.
    std::map<std::string, std::uint64_t> m_SymbolMap;
    std::map<int, std::vector<std::uint64_t>> m_LayerItems;
    // Occurrences of hidden composite curves. They are joined with the hidden layers in one
    // INVISIBILITY at the end of Run().
    std::vector<std::uint64_t> m_Invisible;
};

void Writer::Tables() {
    // The units and the context come first because widths, symbols and sheets refer to them. The
    // radian unit is what obliges the writer to convert the angles it gives as measures or
    // parameters.
    const std::uint64_t unit =
        Add("(\r\nLENGTH_UNIT()\r\nNAMED_UNIT(*)\r\nSI_UNIT(.MILLI.,.METRE.)\r\n)");
    const std::uint64_t angle =
        Add("(\r\nNAMED_UNIT(*)\r\nPLANE_ANGLE_UNIT()\r\nSI_UNIT($,.RADIAN.)\r\n)");
    m_Context = Add("(\r\nGEOMETRIC_REPRESENTATION_CONTEXT(2)\r\nGLOBAL_UNIT_ASSIGNED_CONTEXT((" +
                    Id(angle) + "," + Id(unit) + "))\r\nREPRESENTATION_CONTEXT('ID1','2D')\r\n)");
    for (const SxfTableRecord& r : m_D.m_Tables[2]) {
        const int code = SxfPreColourCode(std::get<SxfPreColourRecord>(r).m_Name);
        const std::uint64_t id = Add("DRAUGHTING_PRE_DEFINED_COLOUR(" +
                                     Str(std::get<SxfPreColourRecord>(r).m_Name) + ")");
        // emplace lets the first of two equal names serve the code, while both entities are
        // written, so the table has the same length when read again. Predefined line types and
        // widths are treated alike.
        m_Colour.emplace(code, id);
    }
    // Codes of user colours run on from the first user code in table order, as Reader assigns
    // them. The same counter is restarted below for user line types.
    int next = SxfFirstUserColour;
    for (const SxfTableRecord& r : m_D.m_Tables[3]) {
        const auto& c = std::get<SxfUserColourRecord>(r);
        m_Colour[next++] = Add("COLOUR_RGB(' '," + Real(c.m_Red / 255.0) + "," +
                               Real(c.m_Green / 255.0) + "," + Real(c.m_Blue / 255.0) + ")");
    }
    for (const SxfTableRecord& r : m_D.m_Tables[4]) {
        const std::string& name = std::get<SxfPreLineTypeRecord>(r).m_Name;
        m_LineType.emplace(SxfPreLineTypeCode(name),
                           Add("DRAUGHTING_PRE_DEFINED_CURVE_FONT(" + Str(name) + ")"));
    }
    next = SxfFirstUserLineType;
    for (const SxfTableRecord& r : m_D.m_Tables[5]) {
        const auto& t = std::get<SxfUserLineTypeRecord>(r);
        std::string patterns;
        for (std::size_t i = 0; i < t.m_Segments.size(); i += 2) {
            // Segments are taken in pairs of length and gap. With an odd number the last gap is 0:
            // 6, 1.5, 1 gives the patterns (6, 1.5) and (1, 0).
            const double gap = i + 1 < t.m_Segments.size() ? t.m_Segments[i + 1] : 0.0;
            const std::uint64_t p =
                Add("CURVE_STYLE_FONT_PATTERN(" + Real(t.m_Segments[i]) + "," + Real(gap) + ")");
            patterns += (patterns.empty() ? "" : ",") + Id(p);
        }
        m_LineType[next++] = Add("CURVE_STYLE_FONT(" + Str(t.m_Name) + ",(" + patterns + "))");
    }
    const std::vector<int> codes = SxfWidthCodes(m_D.m_Tables[6]);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const double w = std::get<SxfWidthRecord>(m_D.m_Tables[6][i]).m_Width;
        m_Width.emplace(codes[i], Add("LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(" +
                                      Real(w) + ")," + Id(unit) + ")"));
    }
    const std::uint64_t source = Add("EXTERNAL_SOURCE(IDENTIFIER('scadec'))");
    int font = 1;
    for (const SxfTableRecord& r : m_D.m_Tables[7]) {
        m_Font[font++] = Add("EXTERNALLY_DEFINED_TEXT_FONT(IDENTIFIER(" +
                             Str(std::get<SxfFontRecord>(r).m_Name) + ")," + Id(source) + ")");
    }
}

// The geometry of a curve feature, unstyled; 0 for anything else.
std::uint64_t Writer::Curve(const SxfFeature& f) {
    if (const auto* r = std::get_if<SxfLineRecord>(&f)) {
        const std::uint64_t p1 = Point(r->m_StartX, r->m_StartY);
        const std::uint64_t p2 = Point(r->m_EndX, r->m_EndY);
        const std::uint64_t d = Add("DIRECTION(' ',(" + Real(r->m_EndX - r->m_StartX) + "," +
                                    Real(r->m_EndY - r->m_StartY) + "))");
        const std::uint64_t v = Add("VECTOR(' '," + Id(d) + ",1.)");
        const std::uint64_t l = Add("LINE(' '," + Id(p1) + "," + Id(v) + ")");
        // Trimmed by its two end points, which the reader takes as they are. The direction is
        // simply the difference of the ends and is not normalised.
        return Add("TRIMMED_CURVE(' '," + Id(l) + ",(" + Id(p1) + "),(" + Id(p2) +
                   "),.T.,.CARTESIAN.)");
    }
    if (const auto* r = std::get_if<SxfPolylineRecord>(&f)) {
        std::string points;
        // Stops at the shorter of the two coordinate lists, so an unequal pair doesn't read past
        // the end of either.
        for (std::size_t i = 0; i < r->m_X.size() && i < r->m_Y.size(); ++i) {
            points += (i ? "," : "") + Id(Point(r->m_X[i], r->m_Y[i]));
        }
        return Add("POLYLINE(' ',(" + points + "))");
    }
    if (const auto* r = std::get_if<SxfCircleRecord>(&f)) {
        const std::uint64_t p = Placement(r->m_CentreX, r->m_CentreY, 0.0);
        return Add("CIRCLE(' '," + Id(p) + "," + Real(r->m_Radius) + ")");
    }
    if (const auto* r = std::get_if<SxfEllipseRecord>(&f)) {
        const std::uint64_t p = Placement(r->m_CentreX, r->m_CentreY, r->m_Rotation);
        return Add("ELLIPSE(' '," + Id(p) + "," + Real(r->m_RadiusX) + "," + Real(r->m_RadiusY) +
                   ")");
    }
    // Trims by parameters, converted from degrees to radians; direction 0 becomes .T. An arc from
    // 0 to 90 degrees is trimmed from 0 to about 1.5708.
    auto trimmed = [&](std::uint64_t basis, double start, double end, int direction) {
        return Add("TRIMMED_CURVE(' '," + Id(basis) + ",(PARAMETER_VALUE(" +
                   Real(start / DegreesPerRadian) + ")),(PARAMETER_VALUE(" +
                   Real(end / DegreesPerRadian) + "))," + (direction == 0 ? ".T." : ".F.") +
                   ",.PARAMETER.)");
    };
    if (const auto* r = std::get_if<SxfArcRecord>(&f)) {
        // The circle is placed unrotated, so the arc's angles, which count from the x axis, can
        // serve directly as parameters. For an ellipse the rotation goes into the placement
        // instead.
        const std::uint64_t p = Placement(r->m_CentreX, r->m_CentreY, 0.0);
        const std::uint64_t c = Add("CIRCLE(' '," + Id(p) + "," + Real(r->m_Radius) + ")");
        return trimmed(c, r->m_StartAngle, r->m_EndAngle, r->m_Direction);
    }
    if (const auto* r = std::get_if<SxfEllipseArcRecord>(&f)) {
        const std::uint64_t p = Placement(r->m_CentreX, r->m_CentreY, r->m_Rotation);
        const std::uint64_t e =
            Add("ELLIPSE(' '," + Id(p) + "," + Real(r->m_RadiusX) + "," + Real(r->m_RadiusY) + ")");
        return trimmed(e, r->m_StartAngle, r->m_EndAngle, r->m_Direction);
    }
    return 0;
}

// Writes a feature with its style, notes it for its layer and returns the occurrence's id. The
// name is not used, as the record's type decides. A record type it doesn't handle returns 0 and is
// left out of the sheet, so CanWrite() must list the same types.
std::uint64_t Writer::Feature(const std::string&, const SxfFeature& f) {
    if (const std::uint64_t curve = Curve(f)) {
        // Returns a reference into the record, without a copy. The fallback object is static
        // because a reference to a local one would dangle once the visitor returns.
        const SxfAttributeHead& head = std::visit(
            [](const auto& r) -> const SxfAttributeHead& {
                if constexpr (std::is_base_of_v<SxfAttributeHead, std::decay_t<decltype(r)>>) {
                    return r;
                } else {
                    static const SxfAttributeHead none;
                    return none;
                }
            },
            f);
        const std::uint64_t o =
            Occurrence("ANNOTATION_CURVE_OCCURRENCE()\r\nANNOTATION_OCCURRENCE()\r\n",
                       CurveStyle(head), curve);
        OnLayer(head.m_Layer, o);
        return o;
    }
    if (const auto* r = std::get_if<SxfTextRecord>(&f)) {
        const SxfTextFields& t = r->m_Text;
        // The reverse of the reading formula: base point 6 gives base 5, so row 1 and column 2,
        // "centreline right". Values outside 1 to 9 are brought into range first, as row and
        // column index the name tables.
        const int base = std::clamp(t.m_BasePoint, 1, 9) - 1;
        const int row = base / 3, col = base % 3;
        const double a = t.m_Angle / DegreesPerRadian;
        const double lift = t.m_Height * row * 0.5;
        const std::uint64_t extent =
            Add("PLANAR_EXTENT(' '," + Real(t.m_Width) + "," + Real(t.m_Height) + ")");
        // Moves from the base point down to the base line, where STEP places the text. With height
        // 10, angle 0 and row 2 the lift is 10, so the placement lies 10 below the base point.
        const std::uint64_t p =
            Placement(t.m_X + lift * std::sin(a), t.m_Y - lift * std::cos(a), t.m_Angle);
        // The row survives only in the literal's name; the alignment given below is on the base
        // line, matching the shifted placement.
        const std::string align = std::string(RowNames[row]) + " " + ColumnNames[col];
        const std::uint64_t literal =
            Add("TEXT_LITERAL_WITH_EXTENT(" + Str("$$SXF_" + align) + "," + Str(t.m_Text) + "," +
                Id(p) + ",'baseline " + ColumnNames[col] + "'," +
                (t.m_Direction == 2 ? ".DOWN." : ".RIGHT.") + "," + Ref(m_Font, r->m_Font) + "," +
                Id(extent) + ")");
        const std::uint64_t font = Add("TEXT_STYLE_FOR_DEFINED_FONT(" + Colour(r->m_Colour) + ")");
        const std::uint64_t style =
            Add("(\r\nTEXT_STYLE(' '," + Id(font) +
                ")\r\nTEXT_STYLE_WITH_BOX_CHARACTERISTICS((BOX_HEIGHT(" + Real(t.m_Height) +
                "),BOX_SLANT_ANGLE(" + Real(t.m_Slant / DegreesPerRadian) + "),BOX_ROTATE_ANGLE(" +
                Real(a) + ")))\r\nTEXT_STYLE_WITH_SPACING(LENGTH_MEASURE(" + Real(t.m_Spacing) +
                "))\r\n)");
        const std::uint64_t psa = Add("PRESENTATION_STYLE_ASSIGNMENT((" + Id(style) + "))");
        const std::uint64_t o = Occurrence(
            "ANNOTATION_OCCURRENCE()\r\nANNOTATION_TEXT_OCCURRENCE()\r\n", Id(psa), literal);
        OnLayer(r->m_Layer, o);
        return o;
    }
    if (const auto* r = std::get_if<SxfSymbolLocateRecord>(&f)) {
        const std::uint64_t p = Placement(r->m_X, r->m_Y, r->m_Angle);
        const std::uint64_t target = Add("SYMBOL_TARGET(' '," + Id(p) + "," + Real(r->m_ScaleX) +
                                         "," + Real(r->m_ScaleY) + ")");
        std::string upper = r->m_Name;
        // Matches the upper-casing in Run(), so a placement finds its symbol whatever the case of
        // the letters. The cast to unsigned char is needed because toupper is undefined for
        // negative values, which bytes of Japanese text can have.
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const auto map = m_SymbolMap.find(upper);
        const std::uint64_t mapped =
            Add("(\r\nANNOTATION_SYMBOL()\r\nGEOMETRIC_REPRESENTATION_ITEM()\r\nMAPPED_ITEM(" +
                (map == m_SymbolMap.end() ? std::string("$") : Id(map->second)) + "," + Id(target) +
                ")\r\nREPRESENTATION_ITEM(' ')\r\n)");
        const std::uint64_t psa = Add("PRESENTATION_STYLE_ASSIGNMENT((NULL_STYLE(.NULL.)))");
        const std::uint64_t o =
            Occurrence("ANNOTATION_OCCURRENCE()\r\nANNOTATION_SUBFIGURE_OCCURRENCE()\r\n"
                       "ANNOTATION_SYMBOL_OCCURRENCE()\r\n",
                       Id(psa), mapped, r->m_Name);
        OnLayer(r->m_Layer, o);
        return o;
    }
    if (const auto* r = std::get_if<SxfFillColourRecord>(&f)) {
        // The outer curve goes first, since the reader tells outer from inner by the order of the
        // bounds. The numbers are looked up among the composite curves already written.
        std::string bounds = Ref(m_Curve, r->m_OuterCurve);
        for (int inner : r->m_InnerCurves) {
            bounds += "," + Ref(m_Curve, inner);
        }
        const std::uint64_t area = Add("ANNOTATION_FILL_AREA(' ',(" + bounds + "))");
        const std::uint64_t colour = Add("FILL_AREA_STYLE_COLOUR(' '," + Colour(r->m_Colour) + ")");
        const std::uint64_t style = Add("FILL_AREA_STYLE(' ',(" + Id(colour) + "))");
        const std::uint64_t psa = Add("PRESENTATION_STYLE_ASSIGNMENT((" + Id(style) + "))");
        const std::uint64_t at = Point(0, 0);
        const std::uint64_t o = Occurrence("ANNOTATION_FILL_AREA_OCCURRENCE(" + Id(at) +
                                               ")\r\nANNOTATION_OCCURRENCE()\r\n",
                                           Id(psa), area);
        OnLayer(r->m_Layer, o);
        return o;
    }
    return 0;
}

std::string Writer::Run() {
    // The description must not contain "feature_mode", by which Reader::Run turns down a file;
    // "AP202_mode" marks this kind.
    m_Out = "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),'2;1');\r\n"
            "FILE_NAME(''," +
            Str("") + ",(" + Str(m_D.m_Info.m_Author) + "),(" + Str(m_D.m_Info.m_Organisation) +
            ")," + Str(m_D.m_Info.m_Version) + "," + Str(m_D.m_Info.m_System) +
            ",'');\r\n"
            "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n";
    Tables();
    int number = 0;
    for (const SxfDocument::Assembly& a : m_D.m_Assemblies[2]) {
        const auto& r = std::get<SxfCompositeCurveRecord>(a.m_Record);
        std::string segments;
        for (const auto& [name, f] : a.m_Features) {
            if (const std::uint64_t c = Curve(f)) {
                const std::uint64_t s =
                    Add("COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.," + Id(c) + ")");
                segments += (segments.empty() ? "" : ",") + Id(s);
            }
        }
        const std::uint64_t curve = Add("COMPOSITE_CURVE(' ',(" + segments + "),.F.)");
        SxfAttributeHead head;
        head.m_Colour = r.m_Colour;
        head.m_LineType = r.m_LineType;
        head.m_Width = r.m_Width;
        const std::uint64_t o =
            Occurrence("ANNOTATION_CURVE_OCCURRENCE()\r\nANNOTATION_OCCURRENCE()\r\n",
                       CurveStyle(head), curve);
        // The flag of a hidden curve is kept by listing its styled occurrence, not the bare curve,
        // because the reader tests the occurrence's id.
        if (r.m_Flag == 0) {
            m_Invisible.push_back(o);
        }
        // Counted for each assembly, even one whose segments could not be written, so the numbers
        // stay equal to those the fill records use.
        m_Curve[++number] = curve;
    }
    // The written features of an assembly, each followed by a comma.
    const auto featureItems = [this](const SxfDocument::Assembly& a) {
        std::string items;
        for (const auto& [name, f] : a.m_Features) {
            if (const std::uint64_t o = Feature(name, f)) {
                items += Id(o) + ",";
            }
        }
        return items;
    };
    for (const SxfDocument::Assembly& a : m_D.m_Assemblies[1]) {
        const auto& r = std::get<SxfSymbolRecord>(a.m_Record);
        // The features are written before the symbol that lists them, so their ids exist by the
        // time its entity is put together.
        const std::string items = featureItems(a);
        const std::uint64_t origin = Placement(0, 0, 0);
        // A kind outside 1 to 4 is written as 4, which also keeps the index within SymbolPrefixes.
        const int kind = r.m_Kind >= 1 && r.m_Kind <= 4 ? r.m_Kind : 4;
        const std::uint64_t rep =
            Add("DRAUGHTING_SUBFIGURE_REPRESENTATION(" + Str(SymbolPrefixes[kind] + r.m_Name) +
                ",(" + items + Id(origin) + ")," + Id(m_Context) + ")");
        std::string upper = r.m_Name;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        m_SymbolMap.emplace(upper,
                            Add("SYMBOL_REPRESENTATION_MAP(" + Id(origin) + "," + Id(rep) + ")"));
    }
    std::string title = " ";
    std::vector<std::uint64_t> sheets;
    for (const SxfDocument::Assembly& a : m_D.m_Assemblies[0]) {
        const auto& r = std::get<SxfSheetRecord>(a.m_Record);
        const std::string items = featureItems(a);
        const std::uint64_t origin = Placement(0, 0, 0);
        const std::uint64_t box =
            Add("PLANAR_BOX(' '," + Real(r.m_X) + "," + Real(r.m_Y) + "," + Id(origin) + ")");
        // The sheet entity carries the paper and not the sheet's name: type 3 with orientation 0
        // gives "A3_vertical", and a type outside 0 to 4 gives "FREE".
        const std::string paper = (r.m_Type >= 0 && r.m_Type <= 4 ? "A" + std::to_string(r.m_Type)
                                                                  : std::string("FREE")) +
                                  (r.m_Orientation == 0 ? "_vertical" : "_horizontal");
        const std::uint64_t sheet = Add("DRAWING_SHEET_REVISION(" + Str(paper) + ",(" + items +
                                        Id(box) + ")," + Id(m_Context) + ")");
        Add("PRESENTATION_SIZE(" + Id(sheet) + "," + Id(box) + ")");
        sheets.push_back(sheet);
        // The file has room for one title, so the first sheet name that is not empty is used. The
        // single space stands for none and is recognised as such on reading.
        if (title == " " && !r.m_Name.empty()) {
            title = r.m_Name;
        }
    }
    const std::uint64_t definition = Add("DRAWING_DEFINITION(' ',' ')");
    const std::uint64_t revision =
        Add("DRAUGHTING_DRAWING_REVISION('01'," + Id(definition) + ",' ')");
    Add("DRAUGHTING_TITLE((" + Id(revision) + "),'JAPANESE'," + Str(title) + ")");
    std::string usage = sheets.empty() ? std::string("$") : Id(sheets.front());
    std::vector<std::uint64_t> hidden;
    const std::size_t layers = m_D.m_Tables[1].size();
    // Code 0 collects items without a layer and is written only if there are some. Real layers are
    // written even when empty, because a layer's code is its position and leaving one out would
    // renumber those after it. The record of code n is at index n - 1.
    for (int code = 0; code <= static_cast<int>(layers); ++code) {
        const auto it = m_LayerItems.find(code);
        if (code == 0 && it == m_LayerItems.end()) {
            continue;
        }
        std::string items;
        if (it != m_LayerItems.end()) {
            for (std::uint64_t i : it->second) {
                items += (items.empty() ? "" : ",") + Id(i);
            }
        }
        // The reader recognises the start of this name and creates no layer for it, so a round
        // trip doesn't add one.
        const std::string name = code == 0
                                     ? std::string("$$SXF_dummy_layer_for_subfigure")
                                     : std::get<SxfLayerRecord>(m_D.m_Tables[1][code - 1]).m_Name;
        const std::uint64_t pla =
            Add("PRESENTATION_LAYER_ASSIGNMENT(" + Str(name) + ",' ',(" + items + "))");
        Add("PRESENTATION_LAYER_USAGE(" + Id(pla) + "," + usage + ")");
        if (code > 0 && std::get<SxfLayerRecord>(m_D.m_Tables[1][code - 1]).m_Visibility == 0) {
            hidden.push_back(pla);
        }
    }
    hidden.insert(hidden.end(), m_Invisible.begin(), m_Invisible.end());
    // Written only when something is hidden, so the entity doesn't appear with an empty list.
    if (!hidden.empty()) {
        std::string items;
        for (std::uint64_t i : hidden) {
            items += (items.empty() ? "" : ",") + Id(i);
        }
        Add("INVISIBILITY((" + items + "))");
    }
    m_Out += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
    return m_Out;
}

class StepLibrary : public SxfDocumentLibrary {
public:
    // The document is cleared first, so nothing from an earlier use remains and a failed parse
    // leaves it empty. `file` has to live until Run() returns, as the reader only refers to it.
    bool Parse(std::string_view bytes, SxfDocument& document) const override {
        document = SxfDocument{};
        StepFile file;
        if (!ParseStepFile(bytes, file)) {
            return false;
        }
        return Reader(file, document).Run();
    }
    std::string Make(const SxfDocument& document) const override { return Writer(document).Run(); }

protected:
    // The features the control writes.
    bool CanWrite(const SxfFeature& f) const override {
        return std::holds_alternative<SxfLineRecord>(f) ||
               std::holds_alternative<SxfCircleRecord>(f) ||
               std::holds_alternative<SxfArcRecord>(f) ||
               std::holds_alternative<SxfEllipseRecord>(f) ||
               std::holds_alternative<SxfEllipseArcRecord>(f) ||
               std::holds_alternative<SxfPolylineRecord>(f) ||
               std::holds_alternative<SxfTextRecord>(f) ||
               std::holds_alternative<SxfSymbolLocateRecord>(f) ||
               std::holds_alternative<SxfFillColourRecord>(f);
    }
};

} // namespace

// The library object keeps no state between calls, since Parse and Make each build their own
// Reader or Writer. The caller owns the result.
std::unique_ptr<ISxfLibrary> MakeSxfStepLibrary() {
    return std::make_unique<StepLibrary>();
}
