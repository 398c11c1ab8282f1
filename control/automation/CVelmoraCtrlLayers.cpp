// The part, layer, line-type, group and attribute-stack methods of the drawing control, and the
// drawing's own user area: placing part instances, reading and changing the layer and
// line-type tables, naming groups and moving elements into them, taking an element's
// attributes as the current ones, saving and restoring the current state around a temporary
// change, and the host's bytes kept with the drawing.
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/DrawElement.h"
#include "automation/FiniteArguments.h"
#include "automation/MemberBinding.h"
#include "automation/PropertyMembers.h"

#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/FiniteExtent.h"
#include "model/PartExpansion.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomTolerance.h"

#include <algorithm>
#include <cstdlib>

using automation::Bool;
using propmembers::FromCp932;
using propmembers::ToCp932;

namespace {

// Smallest scale factor AddPartEx accepts on either axis. It equals the geometry code's point
// tolerance, so a part can't be shrunk by a factor below the distance at which points count as
// equal.
constexpr double kMinScale = GeomPointTolerance;

// Guards the callers that take a layer number straight from the host. ReadLayer and WriteLayer
// index m_Layers without a check, so this test has to pass first. LayerCount itself is already out
// of range.
bool IsLayerNumber(std::int32_t n) {
    return n >= 0 && n < CDrawSettings::LayerCount;
}

// Segments count from 0, so MaxPitches itself is refused. Both the adding and the clearing of
// figures go through this test before the segment reaches the line type.
bool IsSegment(std::int32_t n) {
    return n >= 0 && n < LineTypeDef::MaxPitches;
}

// The lowest-numbered layer named exactly `name`; -1 when none is.
int FindLayer(const CDrawSettings& s, const std::string& name) {
    // The scan runs upwards and returns at the first match, so when two layers share a name the
    // higher one can't be reached by name, only by number. The comparison is on the stored CP932
    // bytes and is case-sensitive, unlike the lookup of part names.
    for (int i = 0; i < CDrawSettings::LayerCount; ++i) {
        if (s.m_Layers[static_cast<std::size_t>(i)].m_Name == name) {
            return i;
        }
    }
    return -1;
}

// Expects a layer already checked by IsLayerNumber or returned by FindLayer. Being active is not
// stored in the layer entry: it is worked out by comparing with m_CurrentLayer, so at most one
// layer can report it.
void ReadLayer(const CDrawSettings& s, int layer, Bool& bActive, Bool& bVisible, Bool& bSelect) {
    const LayerEntry& entry = s.m_Layers[static_cast<std::size_t>(layer)];
    bActive = automation::ToBool(layer == s.m_CurrentLayer);
    bVisible = automation::ToBool(entry.m_Visible != 0);
    bSelect = automation::ToBool(entry.m_Selectable != 0);
}

// A zero bActive leaves the current layer where it is.
void WriteLayer(CDrawSettings& s, int layer, Bool bActive, Bool bVisible, Bool bSelect) {
    LayerEntry& entry = s.m_Layers[static_cast<std::size_t>(layer)];
    if (bActive != 0) {
        // The cast loses nothing, because the layer is below LayerCount, which GetLayerCount
        // itself returns as a 16-bit number.
        s.m_CurrentLayer = static_cast<std::int16_t>(layer);
    }
    // The host may pass any non-zero value for true, and the entry stores a plain 1 or 0. Both
    // flags are overwritten on each call, so a caller that wants to change one has to read the
    // other first and pass it back.
    entry.m_Visible = bVisible != 0 ? 1 : 0;
    entry.m_Selectable = bSelect != 0 ? 1 : 0;
}

// Appends a figure to a line type's segment inside a state-only bracket.
Bool AddFigure(CVelmoraCtrl& control, std::int16_t lineType, std::int16_t segment,
               const LineTypeFigure& figure) {
    // The bracket is a local object that lives until the return, so the line type is looked up and
    // changed while it is held.
    CallBracket bracket(control, CallBracket::StateOnly);
    LineTypeDef* def =
        bracket.Refused() ? nullptr : Internals(control).Settings().LineTypeAt(lineType);
    // The order of the tests matters: the null test comes before the use of def, and the segment
    // test before the figure is appended. A false result can therefore mean a refused bracket, an
    // unknown line type, a bad segment or a figure the line type did not take.
    return automation::ToBool(def != nullptr && IsSegment(segment) &&
                              def->AddFigure(segment, figure));
}

} // namespace

// ---- Parts ----

namespace {

// Places an instance of the first live part definition (in element order) whose name equals
// `name` without regard to case; 0 when there is none or `basePoint` names none of its base
// points.
std::int32_t PlacePart(CVelmoraCtrl& control, const QString& name, double x, double y,
                       std::int16_t basePoint, double angle, double xScale, double yScale,
                       Bool mirror) {
    // Taken before the database is searched and held until the new element is in it. Both public
    // methods check their numbers before coming here, so bad arguments don't open a bracket.
    CallBracket bracket(control, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    CDrawDatabase& db = Internals(control).Database();
    const std::string partName = ToCp932(name);
    CPartDefElement* definition = nullptr;
    // The loop ends as soon as a definition is found, so with two live definitions of the same
    // name the one at the lower index wins. Deleted elements stay in the list and have to be
    // skipped explicitly, otherwise a removed definition could still be placed.
    for (std::int32_t i = 0; i < db.GetCount() && definition == nullptr; ++i) {
        const ElementIndex index{i};
        CDrawElement* element = db.GetElementAt(index);
        if (element != nullptr && !db.IsDeletedIndex(index) &&
            element->GetType() == ElementType::PartDef &&
            PartNamesEqualNoCase(static_cast<CPartDefElement*>(element)->GetName(), partName)) {
            // The cast relies on the type test in the condition above, which runs before the name
            // is read. The pointer is borrowed: the database goes on owning the definition.
            definition = static_cast<CPartDefElement*>(element);
        }
    }
    // A definition one placement of which would take a redraw past any end is not placed.
    if (definition == nullptr || PlacementWork(*definition) > MaxPlacementWork) {
        // An unknown name and a definition too costly to draw give the same 0, so the host can't
        // tell the two apart.
        return 0;
    }
    std::string definitionName;
    int baseCount = 0;
    double xs[CPartDefElement::MaxBasePoints] = {};
    double ys[CPartDefElement::MaxBasePoints] = {};
    // Fills the arrays with the definition's base points, one x and one y per point. The arrays
    // hold MaxBasePoints entries, which is why the index test that follows is limited by that size
    // as well as by baseCount.
    definition->GetData(definitionName, baseCount, xs, ys);
    // Only the definition's own base points place it: a slot past them holds no point.
    if (basePoint < 0 || basePoint >= std::min(baseCount, CPartDefElement::MaxBasePoints)) {
        // Base points count from 0. With a baseCount of 2, positions 0 and 1 are accepted, while 2
        // and -1 end here.
        return 0;
    }
    ElementTransform placement;
    // Maps the chosen base point of the definition onto (x, y), with the scales, the turn and the
    // mirroring applied. The host gives the angle in degrees and the transform wants radians, so
    // 90 becomes about 1.5708.
    GeomMakeTransform({xs[basePoint], ys[basePoint]}, angle * GeomDegreesToRadians, xScale, yScale,
                      mirror != 0 ? 1 : 0, {x, y}, &placement);
    // The instance is given the name as the caller spelled it, which can differ in case from the
    // definition's own: asking for "bolt" finds "BOLT" but passes "bolt" on.
    auto part = std::make_unique<CPartElement>(definition, partName, x, y, placement);
    // Finite arguments can still overflow once multiplied: a base point at 1e10 with a scale of
    // 1e300 is past the range of a double. The test is made on the finished instance, and on
    // failure the unique_ptr frees it with the database unchanged.
    if (!HasFiniteExtent(*part)) {
        return 0;
    }
    // Ownership passes to the database here, and part is empty afterwards.
    db.AddElement(std::move(part));
    // The count is read after the addition, so it is at least 1, which leaves 0 free to mean
    // failure.
    return db.GetCount();
}

} // namespace

// Uses the one scale for both axes and leaves the rest to PlacePart. NaN and infinity are turned
// away first, before they can reach the transform.
std::int32_t CVelmoraCtrl::AddPart(QString cPartName, double dX, double dY, std::int16_t nPos,
                                   double dAngle, double dScale, Bool bRevs) {
    if (!(AllFinite({dX, dY, dAngle, dScale}))) {
        return 0;
    }
    return PlacePart(*this, cPartName, dX, dY, nPos, dAngle, dScale, dScale, bRevs);
}

std::int32_t CVelmoraCtrl::AddPartEx(QString cPartName, double dX, double dY, std::int16_t nPos,
                                     double dAngle, double dXScale, double dYScale, Bool bRevs) {
    if (!(AllFinite({dX, dY, dAngle, dXScale, dYScale}))) {
        return 0;
    }
    // Written as !(scale >= limit) so that a scale which doesn't compare, such as NaN, would be
    // refused too. Zero and negative scales also fail here; mirroring is asked for through bRevs
    // rather than by a negative scale.
    if (IsPrinting() || !(dXScale >= kMinScale) || !(dYScale >= kMinScale)) {
        return 0;
    }
    return PlacePart(*this, cPartName, dX, dY, nPos, dAngle, dXScale, dYScale, bRevs);
}

// ---- Layers ----

std::int16_t CVelmoraCtrl::GetLayerCount() {
    // The number of layers is fixed at compile time, so there is no state to read and no bracket
    // is needed. Valid layer numbers run from 0 to one less than this.
    return CDrawSettings::LayerCount;
}

// The output arguments are written only after both checks have passed, so on a False result the
// host's variables keep what they held.
Bool CVelmoraCtrl::GetLayerNoInfo(std::int16_t nLayerNo, QString& cLayerName, Bool& bActive,
                                  Bool& bVisible, Bool& bSelect) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused() || !IsLayerNumber(nLayerNo)) {
        return automation::False;
    }
    ReadLayer(m_Settings, nLayerNo, bActive, bVisible, bSelect);
    cLayerName = FromCp932(m_Settings.m_Layers[static_cast<std::size_t>(nLayerNo)].m_Name);
    return automation::True;
}

// Replaces the name as well as the flags. The name is not compared with those of the other layers,
// so a duplicate is accepted, and the lookup by name then finds the lower-numbered of the two.
Bool CVelmoraCtrl::SetLayerNoInfo(std::int16_t nLayerNo, QString cLayerName, Bool bActive,
                                  Bool bVisible, Bool bSelect) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused() || !IsLayerNumber(nLayerNo)) {
        return automation::False;
    }
    WriteLayer(m_Settings, nLayerNo, bActive, bVisible, bSelect);
    m_Settings.m_Layers[static_cast<std::size_t>(nLayerNo)].m_Name = ToCp932(cLayerName);
    return automation::True;
}

// The counterpart of GetLayerNoInfo for a host that knows the name. It also reports the number
// found, which is the way to address the same layer later even if it is renamed.
Bool CVelmoraCtrl::GetLayerNameInfo(QString cLayerName, std::int16_t& nLayerNo, Bool& bActive,
                                    Bool& bVisible, Bool& bSelect) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    // A refused bracket is turned into -1, the same value FindLayer gives for an unknown name, so
    // one test below covers both.
    const int layer = bracket.Refused() ? -1 : FindLayer(m_Settings, ToCp932(cLayerName));
    if (layer < 0) {
        return automation::False;
    }
    nLayerNo = static_cast<std::int16_t>(layer);
    ReadLayer(m_Settings, layer, bActive, bVisible, bSelect);
    return automation::True;
}

// Changes the flags of the layer found but can't rename it, since the name serves as the key here.
// Renaming goes through SetLayerNoInfo.
Bool CVelmoraCtrl::SetLayerNameInfo(QString cLayerName, Bool bActive, Bool bVisible, Bool bSelect) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    const int layer = bracket.Refused() ? -1 : FindLayer(m_Settings, ToCp932(cLayerName));
    if (layer < 0) {
        return automation::False;
    }
    WriteLayer(m_Settings, layer, bActive, bVisible, bSelect);
    return automation::True;
}

// ---- Line types ----

Bool CVelmoraCtrl::GetLineTypeDef(std::int16_t nLineType, std::int16_t& nCount,
                                  std::int16_t* nPitch, QString& cLineName) {
    // The bracket comes first so that the table is not looked up when it is refused; both failures
    // then end in the same null test.
    CallBracket bracket(*this, CallBracket::StateOnly);
    const LineTypeDef* def = bracket.Refused() ? nullptr : m_Settings.LineTypeAt(nLineType);
    if (def == nullptr) {
        return automation::False;
    }
    // The host gets the count as stored, while the copy below uses a clamped one, so that a stored
    // count outside 0 to MaxPitches can't make copy_n read past m_Pitch.
    nCount = def->m_PitchCount;
    const int pitches = std::clamp<int>(def->m_PitchCount, 0, LineTypeDef::MaxPitches);
    // A null nPitch is allowed and asks for the count and name alone. No array size is passed in,
    // so a host that does give an array must leave room for MaxPitches entries.
    if (nPitch != nullptr) {
        std::copy_n(def->m_Pitch.begin(), pitches, nPitch);
    }
    cLineName = FromCp932(def->m_Name);
    return automation::True;
}

Bool CVelmoraCtrl::SetLineTypeDef(std::int16_t nLineType, std::int16_t nCount,
                                  const std::int16_t* nPitch, QString cLineName) {
    // All arguments are checked before anything is changed, so a refused call leaves the line type
    // whole. A null nPitch is accepted when the count is 0 or less, because nothing is read from
    // it then.
    if (m_Settings.LineTypeAt(nLineType) == nullptr || nCount > LineTypeDef::MaxPitches ||
        (nCount > 0 && nPitch == nullptr)) {
        return automation::False;
    }
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // Dereferenced without a test because the same number was looked up successfully at the top of
    // the method. Removing that check would make this line a null dereference for an unknown line
    // type.
    LineTypeDef& def = *m_Settings.LineTypeAt(nLineType);
    // A count of 0 or less is a solid line: nothing copied, no pattern length.
    def.SetPitches(nPitch, std::max<int>(nCount, 0));
    def.m_Name = ToCp932(cLineName);
    return automation::True;
}

// Clears the figures of one segment. The pitches and the name of the line type are not touched
// here, and SetLineTypeDef is the method that replaces those.
Bool CVelmoraCtrl::ClearLineTypeFig(std::int16_t nLineType, std::int16_t nSegNo) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    LineTypeDef* def = bracket.Refused() ? nullptr : m_Settings.LineTypeAt(nLineType);
    return automation::ToBool(def != nullptr && IsSegment(nSegNo) && def->ClearFigures(nSegNo));
}

Bool CVelmoraCtrl::AddLineTypeFigLine(std::int16_t nLineType, std::int16_t nSegNo, std::int16_t nX1,
                                      std::int16_t nY1, std::int16_t nX2, std::int16_t nY2) {
    // A line whose two ends coincide has no length and is refused before a bracket is taken. From
    // (3, 4) to (3, 5) passes, from (3, 4) to (3, 4) doesn't.
    if (nX1 == nX2 && nY1 == nY2) {
        return automation::False;
    }
    // The first value tells the kind of figure: 2 for a line, 3 for a circle and 4 for an arc. The
    // five slots that follow are shared by all three kinds, and the ones a kind does not need are
    // filled with 0.
    return AddFigure(*this, nLineType, nSegNo, {2, {nX1, nY1, nX2, nY2, 0}});
}

Bool CVelmoraCtrl::AddLineTypeFigCircle(std::int16_t nLineType, std::int16_t nSegNo,
                                        std::int16_t nX, std::int16_t nY, std::int16_t nR) {
    // A radius of 0 or less draws no circle. The centre is not limited in any way.
    if (nR <= 0) {
        return automation::False;
    }
    return AddFigure(*this, nLineType, nSegNo, {3, {nX, nY, nR, 0, 0}});
}

Bool CVelmoraCtrl::AddLineTypeFigArc(std::int16_t nLineType, std::int16_t nSegNo, std::int16_t nX,
                                     std::int16_t nY, std::int16_t nR, std::int16_t nSa,
                                     std::int16_t nEa) {
    // The two angles are compared as plain numbers, so 0 and 0 are refused as an empty arc, while
    // 0 and 360 differ and pass.
    if (nR <= 0 || nSa == nEa) {
        return automation::False;
    }
    return AddFigure(*this, nLineType, nSegNo, {4, {nX, nY, nR, nSa, nEa}});
}

// ---- Groups ----

std::int32_t CVelmoraCtrl::GetGroupCount() {
    // A refused bracket reports 0, the same as a drawing without groups.
    CallBracket bracket(*this, CallBracket::StateOnly);
    return bracket.Refused() ? 0 : m_Db.GetGroupCount();
}

Bool CVelmoraCtrl::GetGroup(std::int32_t nIndex, QString& cName) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // The index goes to the database unchecked, and an empty name is taken as the sign that there
    // is no group there. cName is left as it was in that case.
    const std::string name = m_Db.GetGroupNameAt(nIndex);
    if (name.empty()) {
        return automation::False;
    }
    cName = FromCp932(name);
    return automation::True;
}

Bool CVelmoraCtrl::SetCurrentGroup(QString cName) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    // Nothing comes back from the database here, so True says that the call was let through, not
    // what became of the name.
    m_Db.SetCurrentGroup(ToCp932(cName));
    return automation::True;
}

Bool CVelmoraCtrl::GetCurrentGroup(QString& cName) {
    CallBracket bracket(*this, CallBracket::StateOnly);
    if (bracket.Refused()) {
        return automation::False;
    }
    const std::int32_t id = m_Settings.m_CurrentGroup;
    // An id of 0 stands for no current group. It gives an empty name together with True, whereas
    // GetGroup treats an empty name as a failure.
    cName = id == 0 ? QString() : FromCp932(m_Db.GetGroupName(id));
    return automation::True;
}

// Returns the plain number inside the database's ElementNumber, as the host interface deals in
// bare 32-bit integers. A refused bracket gives 0.
std::int32_t CVelmoraCtrl::SetGroup(std::int32_t nElmNo, QString cGroupName) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    return m_Db.SetGroup(ElementNumber{nElmNo}, ToCp932(cGroupName)).value;
}

// No bracket: the object makes the drawing state current itself whenever it is used.
std::shared_ptr<DrawElement> CVelmoraCtrl::GetGroupElement(QString cGroupName) {
    if (IsPrinting()) {
        return nullptr;
    }
    // The search gives an element number, where 0 or less means that the group has no record.
    // ToIndex turns a valid number into the slot index DrawElement::ForSlot expects, so the test
    // has to come before the conversion.
    const ElementNumber record = m_Db.FindGroupElmNo(ToCp932(cGroupName));
    return record.value > 0 ? DrawElement::ForSlot(*this, ToIndex(record).value) : nullptr;
}

// ---- Current attributes and the attribute stack ----

Bool CVelmoraCtrl::SetElmAttr(std::int32_t nElmNo) {
    // Takes the window's device context, unlike the push and pop below, which ask for a state-only
    // bracket.
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(m_Db.SetElmAttr(ElementNumber{nElmNo}) != 0);
}

// False means either that the bracket was refused or that the settings could not save another
// state. A host should pop only after a push that returned True, or it would restore a state saved
// earlier.
Bool CVelmoraCtrl::PushAttr() {
    CallBracket bracket(*this, CallBracket::StateOnly);
    return automation::ToBool(!bracket.Refused() && m_Settings.PushAttr());
}

// The bracket is tested first and && stops there, so a refused call takes nothing off the stack.
Bool CVelmoraCtrl::PopAttr() {
    CallBracket bracket(*this, CallBracket::StateOnly);
    return automation::ToBool(!bracket.Refused() && m_Settings.PopAttr());
}

// ---- The drawing's user area ----
//
// A write marks the drawing edited first, so that the host's test for a changed drawing sees
// it; the reads answer also while the control prints.

namespace {

// Shared path of the user area's set methods: each hands in a small function that does the one
// write. Putting the printing test and the marking here keeps them the same for every type of
// value.
template <class Write> Bool WriteUserArea(CVelmoraCtrl& control, Write&& write) {
    if (control.IsPrinting()) {
        return automation::False;
    }
    // Runs before the write and doesn't depend on its result, so a write that the record turns
    // down still leaves the drawing marked as edited.
    Internals(control).Database().MarkEdited();
    return automation::ToBool(write(Internals(control).Database().GetUserArea()) != 0);
}

} // namespace

// The lambda captures by reference, which is fine because WriteUserArea runs it before returning
// and doesn't keep it.
Bool CVelmoraCtrl::SetUserAreaInt(std::int32_t nPos, std::int16_t intData) {
    return WriteUserArea(*this, [&](CUserAreaRecord& a) { return a.SetInt(nPos, intData); });
}

std::int16_t CVelmoraCtrl::GetUserAreaInt(std::int32_t nPos) {
    return m_Db.GetUserArea().GetInt(nPos);
}

Bool CVelmoraCtrl::SetUserAreaLong(std::int32_t Pos, std::int32_t longData) {
    return WriteUserArea(*this, [&](CUserAreaRecord& a) { return a.SetLong(Pos, longData); });
}

std::int32_t CVelmoraCtrl::GetUserAreaLong(std::int32_t nPos) {
    return m_Db.GetUserArea().GetLong(nPos);
}

Bool CVelmoraCtrl::SetUserAreaSingle(std::int32_t nPos, float sglData) {
    // NaN and infinity are refused before WriteUserArea is entered, so such a call neither changes
    // the bytes nor marks the drawing as edited.
    if (!AllFinite({sglData})) {
        return automation::False;
    }
    return WriteUserArea(*this, [&](CUserAreaRecord& a) { return a.SetSingle(nPos, sglData); });
}

float CVelmoraCtrl::GetUserAreaSingle(std::int32_t nPos) {
    return m_Db.GetUserArea().GetSingle(nPos);
}

Bool CVelmoraCtrl::SetUserAreaDouble(std::int32_t nPos, double dblData) {
    if (!AllFinite({dblData})) {
        return automation::False;
    }
    return WriteUserArea(*this, [&](CUserAreaRecord& a) { return a.SetDouble(nPos, dblData); });
}

double CVelmoraCtrl::GetUserAreaDouble(std::int32_t nPos) {
    return m_Db.GetUserArea().GetDouble(nPos);
}

Bool CVelmoraCtrl::SetUserAreaStr(std::int32_t nPos, QString strData) {
    // The text is stored as CP932 bytes, so its length in the area is counted in bytes rather than
    // characters: two kanji take four. The string lives until the lambda has run.
    const std::string bytes = ToCp932(strData);
    return WriteUserArea(*this, [&](CUserAreaRecord& a) { return a.SetStr(nPos, bytes); });
}

QString CVelmoraCtrl::GetUserAreaStr(std::int32_t nPos) {
    // Reverses the conversion made by SetUserAreaStr. Bytes written there by one of the numeric
    // methods would be read as CP932 text all the same, since the caller decides how a position is
    // interpreted.
    return FromCp932(m_Db.GetUserArea().GetStr(nPos));
}

Bool CVelmoraCtrl::ClearUserArea() {
    if (IsPrinting()) {
        return automation::False;
    }
    m_Db.GetUserArea().Clear();
    return automation::True;
}

std::int32_t CVelmoraCtrl::GetUserAreaSize() {
    return m_Db.GetUserArea().GetSize();
}

std::vector<std::uint8_t> CVelmoraCtrl::GetUserAreaBytes(std::int32_t nPos, std::int32_t nCount) {
    const CUserAreaRecord& area = m_Db.GetUserArea();
    // A position equal to the size is already past the last byte. An empty result therefore stands
    // for a position outside the area as well as for a request of 0 bytes.
    if (nPos < 0 || nPos >= area.GetSize()) {
        return {};
    }
    // Working with the bytes left, rather than with nPos + nCount, avoids an integer overflow when
    // the host passes a very large count.
    const std::int32_t available = area.GetSize() - nPos;
    // A negative count means everything up to the end, and a count that is too large is cut. In an
    // area of 10 bytes with nPos 7, three are available, so counts of 5 and -1 both give 3 bytes
    // and a count of 2 gives 2.
    const std::int32_t n = nCount < 0 ? available : std::min(nCount, available);
    return std::vector<std::uint8_t>(area.GetData() + nPos, area.GetData() + nPos + n);
}

Bool CVelmoraCtrl::SetUserAreaBytes(std::int32_t nPos, const std::uint8_t* bytes,
                                    std::int32_t nCount) {
    // A negative count has to stop here, because the cast to size_t below would turn it into an
    // enormous length. Null is accepted together with a count of 0.
    if (nCount < 0 || (nCount > 0 && bytes == nullptr)) {
        return automation::False;
    }
    return WriteUserArea(*this, [&](CUserAreaRecord& a) {
        return a.SetBytes(nPos, bytes, static_cast<std::size_t>(nCount));
    });
}

// ---- Registration ----

void RegisterLayerMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    // The text describes the method to the host and has to match the C++ parameters in order and
    // type: I2 and I4 are 16-bit and 32-bit integers, R8 is a double and BSTR a string. Changing a
    // method's parameters means changing its text as well.
    r.Method<&C::AddPart>("AddPart", 118,
                          "I4 (BSTR cPartName, R8 dX, R8 dY, I2 nPos, R8 dAngle, R8 dScale, "
                          "BOOL bRevs)");
    r.Method<&C::AddPartEx>("AddPartEx", 244,
                            "I4 (BSTR cPartName, R8 dX, R8 dY, I2 nPos, R8 dAngle, R8 dXScale, "
                            "R8 dYScale, BOOL bRevs)");

    r.Method<&C::GetLayerCount>("GetLayerCount", 123, "I2 ()");
    // An asterisk in the text marks an argument passed by address. Here these are the outputs,
    // which the C++ method takes as references.
    r.Method<&C::GetLayerNoInfo>("GetLayerNoInfo", 124,
                                 "BOOL (I2 nLayerNo, BSTR* cLayerName, BOOL* bActive, "
                                 "BOOL* bVisible, BOOL* bSelect)");
    r.Method<&C::SetLayerNoInfo>("SetLayerNoInfo", 125,
                                 "BOOL (I2 nLayerNo, BSTR cLayerName, BOOL bActive, "
                                 "BOOL bVisible, BOOL bSelect)");
    r.Method<&C::GetLayerNameInfo>("GetLayerNameInfo", 126,
                                   "BOOL (BSTR cLayerName, I2* nLayerNo, BOOL* bActive, "
                                   "BOOL* bVisible, BOOL* bSelect)");
    r.Method<&C::SetLayerNameInfo>("SetLayerNameInfo", 127,
                                   "BOOL (BSTR cLayerName, BOOL bActive, BOOL bVisible, "
                                   "BOOL bSelect)");

    r.Method<&C::GetLineTypeDef>("GetLineTypeDef", 158,
                                 "BOOL (I2 nLineType, I2* nCount, I2* nPitch, BSTR* cLineName)");
    // nPitch has the same I2* in the reading and the writing method; only the const in the C++
    // declaration shows that this one does not change the host's array.
    r.Method<&C::SetLineTypeDef>("SetLineTypeDef", 159,
                                 "BOOL (I2 nLineType, I2 nCount, I2* nPitch, BSTR cLineName)");
    r.Method<&C::ClearLineTypeFig>("ClearLineTypeFig", 285, "BOOL (I2 nLineType, I2 nSegNo)");
    r.Method<&C::AddLineTypeFigLine>("AddLineTypeFigLine", 286,
                                     "BOOL (I2 nLineType, I2 nSegNo, I2 nX1, I2 nY1, I2 nX2, "
                                     "I2 nY2)");
    r.Method<&C::AddLineTypeFigCircle>("AddLineTypeFigCircle", 287,
                                       "BOOL (I2 nLineType, I2 nSegNo, I2 nX, I2 nY, I2 nR)");
    r.Method<&C::AddLineTypeFigArc>("AddLineTypeFigArc", 288,
                                    "BOOL (I2 nLineType, I2 nSegNo, I2 nX, I2 nY, I2 nR, "
                                    "I2 nSa, I2 nEa)");

    r.Method<&C::GetGroupCount>("GetGroupCount", 131, "I4 ()");
    r.Method<&C::GetGroup>("GetGroup", 132, "BOOL (I4 nIndex, BSTR* cName)");
    r.Method<&C::SetCurrentGroup>("SetCurrentGroup", 133, "BOOL (BSTR cName)");
    r.Method<&C::GetCurrentGroup>("GetCurrentGroup", 134, "BOOL (BSTR* cName)");
    r.Method<&C::SetGroup>("SetGroup", 180, "I4 (I4 nElmNo, BSTR cGroupName)");
    // Registered as a property with a getter alone, so the host can read GroupElement for a group
    // name but can't assign to it. DISPATCH stands for the returned object.
    r.PropertyGet<&C::GetGroupElement>("GroupElement", 224, "DISPATCH (BSTR cGroupName)");

    r.Method<&C::SetElmAttr>("SetElmAttr", 163, "BOOL (I4 nElmNo)");
    r.Method<&C::PushAttr>("PushAttr", 161, "BOOL ()");
    r.Method<&C::PopAttr>("PopAttr", 162, "BOOL ()");

    r.Method<&C::SetUserAreaInt>("SetUserAreaInt", 164, "BOOL (I4 nPos, I2 intData)");
    r.Method<&C::GetUserAreaInt>("GetUserAreaInt", 165, "I2 (I4 nPos)");
    r.Method<&C::SetUserAreaLong>("SetUserAreaLong", 166, "BOOL (I4 Pos, I4 longData)");
    r.Method<&C::GetUserAreaLong>("GetUserAreaLong", 167, "I4 (I4 nPos)");
    r.Method<&C::SetUserAreaSingle>("SetUserAreaSingle", 168, "BOOL (I4 nPos, R4 sglData)");
    r.Method<&C::GetUserAreaSingle>("GetUserAreaSingle", 169, "R4 (I4 nPos)");
    r.Method<&C::SetUserAreaDouble>("SetUserAreaDouble", 170, "BOOL (I4 nPos, R8 dblData)");
    r.Method<&C::GetUserAreaDouble>("GetUserAreaDouble", 171, "R8 (I4 nPos)");
    r.Method<&C::SetUserAreaStr>("SetUserAreaStr", 172, "BOOL (I4 nPos, BSTR strData)");
    r.Method<&C::GetUserAreaStr>("GetUserAreaStr", 173, "BSTR (I4 nPos)");
    r.Method<&C::ClearUserArea>("ClearUserArea", 174, "BOOL ()");
    r.Method<&C::GetUserAreaSize>("GetUserAreaSize", 175, "I4 ()");
}
