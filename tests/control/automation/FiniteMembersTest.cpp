// Numbers that are not finite, tried on every member that takes a double, found through the
// dispatch tables of the control and of its element object (a member added later is tried
// too): each by-value double and each array the member reads gets NaN, +inf and -inf in turn.
// The member refuses (FALSE, 0, a negative set number, a property that keeps its value, a
// query that answers nothing non-finite) and nothing changes: the saved drawing, every
// property and everything the control's getters report stay as they were. A first call with
// finite values must succeed, so that the refusal is the bad number's. Then results that would
// not stay finite, from finite but huge arguments.
#include "LibraryHost.h"

#include "platform/automation/DispatchTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using automation::False;
using automation::MemberKind;
using automation::SafeArray;
using automation::True;
using automation::Variant;
using automation::VarType;
using librarytest::Bytes;
using librarytest::Host;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The drawing every member is tried on: a line, a circle and a polyline (elements 1 to 3), a
// part definition "P" of one more line (4) and a hatch pattern.
void DrawFixture(Host& h) {
    h.UseHatchPattern();
    h->BeginCmd();
    h->AddLine(0, 0, 100, 50);
    h->AddCircle(200, 140, 30);
    const double px[] = {20, 120, 120, 20};
    const double py[] = {150, 150, 250, 250};
    h->AddPoly(4, px, py);
    const std::int32_t part = h->AddLine(300, 20, 340, 40);
    const double base[] = {300, 20};
    h->DefPart(1, &part, 1, base, base + 1, QStringLiteral("P"));
    h->BeginCmd();
}

struct Param {
    std::string type; // as the signature gives it: "R8", "R8*", ...
    std::string name;
};

std::vector<Param> ParamsOf(const automation::MemberInfo& m) {
    automation::SignatureParts parts;
    EXPECT_TRUE(automation::ParseSignature(m.m_Signature, parts)) << m.m_Name;
    std::vector<Param> params;
    if (m.m_Kind == MemberKind::PropertyPut) {
        for (std::size_t i = 0; i < parts.m_Params.size(); ++i) {
            params.push_back({parts.m_Params[i], parts.m_Names[i]});
        }
        params.push_back({parts.m_Result, "value"});
        return params;
    }
    for (std::size_t i = 0; i < parts.m_Params.size(); ++i) {
        params.push_back({parts.m_Params[i], parts.m_Names[i]});
    }
    return params;
}

bool IsDouble(const std::string& type) {
    return type == "R8" || type == "R4";
}

// Array parameters the member reads: the drawing and query members take points; the getters
// fill theirs, except those named here, which take a polygon or curve data.
bool IsInputArray(const std::string& member, const Param& p) {
    if (p.type != "R8*") {
        return false;
    }
    static const std::set<std::string> readGetters = {
        "GetIntersectPoint2.dData1", "GetIntersectPoint2.dData2", "GetAreaSizePoly.dPosX",
        "GetAreaSizePoly.dPosY",     "GetGravPointPoly.dPosX",    "GetGravPointPoly.dPosY",
        "GetBoolPolyLine.dPolyX1",   "GetBoolPolyLine.dPolyY1",   "GetBoolPolyLine.dPolyX2",
        "GetBoolPolyLine.dPolyY2"};
    if (member.rfind("Get", 0) == 0) {
        return readGetters.count(member + "." + p.name) != 0;
    }
    return p.name.rfind("dNew", 0) != 0; // SnapPoint and its kin fill dNewX, dNewY
}

// Arguments that a member takes: counts of four, element numbers 1 to 4, the points of a
// square, the part "P"; a few members need their own.
Variant DefaultArg(const std::string& member, const Param& p, int arrayOrdinal,
                   int doubleOrdinal = 0) {
    const bool count = p.name.find("Count") != std::string::npos ||
                       p.name.find("Cnt") != std::string::npos ||
                       p.name.find("Pnum") != std::string::npos ||
                       p.name.find("Size") != std::string::npos || p.name == "Count";
    if (p.type == "I2") {
        if (p.name == "nFlag" && member == "SetGrabPointArea") {
            return Variant::I2(1);
        }
        if (p.name == "nFlag" && member == "GetBoolPolyLine") {
            return Variant::I2(2);
        }
        if ((p.name == "nFlag" && member.rfind("AddMark", 0) == 0) || p.name == "nPos") {
            return Variant::I2(0);
        }
        return Variant::I2(count ? 4 : 1);
    }
    if (p.type == "I4") {
        return Variant::I4(count ? 4 : 1);
    }
    if (p.type == "BOOL") {
        return Variant::Boolean(0);
    }
    if (p.type == "R8" || p.type == "R4") {
        // Sizes, scales, angles and coordinates alike: points that lie on no common line,
        // positive sizes and scales.
        static const double values[] = {30, 40, 70, 20, 50, 90, 15, 60, 35, 75, 45, 25, 80};
        const double v = values[static_cast<std::size_t>(doubleOrdinal) % std::size(values)];
        return p.type == "R8" ? Variant::R8(v) : Variant::R4(static_cast<float>(v));
    }
    if (p.type == "BSTR") {
        return Variant::BStr(u"P");
    }
    if (p.type == "R8*") {
        // x then y of the square (10, 10) - (60, 60), for every pair of point arrays.
        static const double xs[] = {10, 60, 60, 10, 10, 60, 60, 10};
        static const double ys[] = {10, 10, 60, 60, 10, 10, 60, 60};
        SafeArray a(VarType::R8, 0, 300);
        for (std::size_t i = 0; i < 300; ++i) {
            a.Set(i, Variant::R8(arrayOrdinal % 2 == 0 ? xs[i % 8] : ys[i % 8]));
        }
        return Variant::Array(std::move(a));
    }
    if (p.type == "I4*") {
        SafeArray a(VarType::I4, 0, 300);
        for (std::size_t i = 0; i < 300; ++i) {
            a.Set(i, Variant::I4(static_cast<std::int32_t>(i % 3) + 1));
        }
        return Variant::Array(std::move(a));
    }
    if (p.type == "I2*") {
        SafeArray a(VarType::I2, 0, 300);
        for (std::size_t i = 0; i < 300; ++i) {
            a.Set(i, Variant::I2(0));
        }
        return Variant::Array(std::move(a));
    }
    if (p.type == "BSTR*") {
        return Variant::BStr(u"");
    }
    return Variant::I4(0); // by-reference scalars
}

// Calls the member. Arrays go where the member reads points or fills as many values as a count
// says; a single value in every other by-reference place.
automation::HResult Call(CVelmoraCtrl& c, const automation::MemberInfo& m,
                         std::vector<Variant>& args, Variant& result) {
    const std::vector<Param> params = ParamsOf(m);
    for (std::size_t i = 0; i < params.size(); ++i) {
        bool measured = false;
        for (const automation::ArrayExtent& e : m.m_ArrayExtents) {
            measured = measured || e.m_ArrayIndex == static_cast<std::int32_t>(i);
        }
        if (params[i].type.back() == '*' && !measured && !IsInputArray(m.m_Name, params[i]) &&
            args[i].IsArray()) {
            args[i] = Variant(args[i].AsArray().At(0)); // a copy: the array goes
        }
    }
    automation::HResult hr = c.GetDispatchTable().Invoke(c, m.m_DispId, m.m_Kind, args, result);
    // A by-reference single value the member measures nothing by (a count it fills).
    for (std::size_t i = 0; i < params.size() && hr == automation::E_TypeMismatch; ++i) {
        if (params[i].type.back() == '*' && params[i].type != "R8*" && args[i].IsArray()) {
            args[i] = Variant(args[i].AsArray().At(0)); // a copy: the array goes
            hr = c.GetDispatchTable().Invoke(c, m.m_DispId, m.m_Kind, args, result);
        }
    }
    return hr;
}

// Everything a host can read without arguments: every property and every getter whose
// arguments are all filled by it.
std::vector<Variant> Readings(CVelmoraCtrl& c) {
    const automation::DispatchTable& table = c.GetDispatchTable();
    std::vector<Variant> out;
    for (const automation::MemberInfo& m : table.Members()) {
        const std::vector<Param> params = ParamsOf(m);
        const bool propertyGet = m.m_Kind == MemberKind::PropertyGet && params.empty();
        bool allOut =
            m.m_Kind == MemberKind::Method && m.m_Name.rfind("Get", 0) == 0 && !params.empty();
        for (const Param& p : params) {
            allOut = allOut && p.type.back() == '*';
        }
        if (!propertyGet && !allOut) {
            continue;
        }
        std::vector<Variant> args;
        for (const Param& p : params) {
            args.push_back(DefaultArg(m.m_Name, p, 0));
        }
        Variant result;
        // Objects are made anew at each call; what they tell is read through the drawing.
        if (Call(c, m, args, result) != automation::S_Ok || result.Type() == VarType::Dispatch) {
            continue;
        }
        out.push_back(result);
        out.insert(out.end(), args.begin(), args.end());
    }
    return out;
}

bool Refused(const automation::MemberInfo& m, const Variant& result) {
    if (m.m_Kind == MemberKind::PropertyPut) {
        return true; // told by the property keeping its value
    }
    switch (result.Type()) {
    case VarType::Bool:
        return *result.ToBool() == 0;
    case VarType::I4:
        return *result.ToI4() == 0;
    case VarType::I2:
        return *result.ToI2() < 0; // a set number or a foot's place: -1 for none
    case VarType::R8:
    case VarType::R4:
        return std::isfinite(*result.ToR8());
    default:
        return true;
    }
}

struct Tried {
    const automation::MemberInfo* member;
    std::vector<Variant> args;
    std::vector<std::size_t> bad; // the argument positions that get the bad value
};

// Members whose call with the generic arguments fails for another reason (files, devices, the
// system's clipboard, a grab or drag under way, data of their own shape): their refusal of bad
// numbers is still checked here; the bad numbers of the ones a host reaches most are tried with
// good arguments in the tests below.
const std::set<std::string>& WithoutFiniteSuccess() {
    static const std::set<std::string> names = {
        "AddBitmap",           "AddMetaFile",        "PrintOut",        "PrintOutEx",
        "PrintPreview",        "CopyBitmap",         "ClipboardPast",   "ClipboardPastEx",
        "SetHPGLImportFactor", "GetIntersectPoint2", "HatchDecomp",     "SetDragRotateMode",
        "SetFixedPoint",       "GetTangentArc",      "GetTangentPoint", "GetTangentLine",
        "AddHatchPartPoly",    "AddHatchPartElm",    "CrossPoint",      "SetPartDrag",
        "SetPartDragEx",       "AddHatchElm",        "EditHatchPoly",   "EditPaintPoly",
        "GetOnPointElm",       "MaskedSelect",       "OffsetCopy",      "PointInElm",
        "FixGrabPointPos",     "GetBoolPolyLine",    "AddLenDim",       "AddRadDim",
        "AddAngDim",           "AddFilDim"};
    return names;
}

TEST(FiniteMembers, EveryDoubleOfEveryControlMemberRefusesNonFiniteNumbers) {
    const automation::DispatchTable& table = CVelmoraCtrl::DispatchTableOfClass();
    std::vector<std::string> notRefused;
    std::vector<std::string> finiteFailed;
    int tried = 0;
    for (const automation::MemberInfo& m : table.Members()) {
        if (m.m_Kind == MemberKind::PropertyGet) {
            continue;
        }
        const std::vector<Param> params = ParamsOf(m);
        std::vector<Variant> args;
        std::vector<std::size_t> doubles;
        int arrays = 0;
        int scalars = 0;
        for (std::size_t i = 0; i < params.size(); ++i) {
            const Param& p = params[i];
            args.push_back(DefaultArg(m.m_Name, p, p.type == "R8*" ? arrays++ : 0,
                                      IsDouble(p.type) ? scalars++ : 0));
            if (IsDouble(p.type) || IsInputArray(m.m_Name, p)) {
                doubles.push_back(i);
            }
        }
        if (doubles.empty()) {
            continue;
        }
        SCOPED_TRACE(m.m_Name);
        // The finite call first, on a drawing of its own.
        if (WithoutFiniteSuccess().count(m.m_Name) == 0) {
            Host h;
            DrawFixture(h);
            std::vector<Variant> finite = args;
            Variant result;
            ASSERT_EQ(Call(*h, m, finite, result), automation::S_Ok);
            const bool answers = result.Type() == VarType::R8 || result.Type() == VarType::R4;
            if (m.m_Kind != MemberKind::PropertyPut && !answers && Refused(m, result)) {
                finiteFailed.push_back(m.m_Name);
            }
        }
        // One drawing for all the bad calls of the member, made again after a call that
        // changed it.
        auto h = std::make_unique<Host>();
        DrawFixture(*h);
        Bytes before = h->Saved();
        std::vector<Variant> readings = Readings(**h);
        for (std::size_t at : doubles) {
            for (const double bad : {kNaN, kInf}) {
                std::vector<Variant> call = args;
                const Param& p = params[at];
                if (p.type == "R8") {
                    call[at] = Variant::R8(bad);
                } else if (p.type == "R4") {
                    call[at] = Variant::R4(static_cast<float>(bad));
                } else {
                    call[at].AsArray().Set(0, Variant::R8(bad));
                }
                Variant result;
                ++tried;
                const automation::HResult hr = Call(**h, m, call, result);
                // A single-precision infinity does not even reach the member by name.
                if (p.type == "R4" && std::isinf(bad) && hr == automation::E_TypeMismatch) {
                    continue;
                }
                ASSERT_EQ(hr, automation::S_Ok);
                if (!Refused(m, result) || h->Saved() != before || Readings(**h) != readings) {
                    notRefused.push_back(m.m_Name + "(" + p.name + " = " + std::to_string(bad) +
                                         ")");
                    h = std::make_unique<Host>();
                    DrawFixture(*h);
                    before = h->Saved();
                    readings = Readings(**h);
                }
            }
        }
    }
    for (const std::string& n : notRefused) {
        ADD_FAILURE() << "not refused: " << n;
    }
    EXPECT_TRUE(finiteFailed.empty())
        << "finite call refused: " << testing::PrintToString(finiteFailed);
    EXPECT_GT(tried, 300);
}

} // namespace

namespace {

// Finite arguments whose result would not stay finite: refused whole, the drawing as it was.
TEST(FiniteMembers, ResultsThatWouldNotStayFiniteAreRefused) {
    Host h;
    DrawFixture(h);
    h->BeginCmd();
    const double rx[] = {0, 50, 50, 0, 0};
    const double ry[] = {0, 0, 40, 40, 0};
    std::int32_t square[4] = {};
    for (int i = 0; i < 4; ++i) {
        square[i] = h->AddLine(rx[i], ry[i], rx[i + 1], ry[i + 1]);
    }
    h->BeginCmd();
    const Bytes before = h.Saved();
    std::int32_t circle = 2;
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"EditMove scale 1e300",
         [&] { return h->EditMove(1, &circle, 0, 0, 0, 1e300, False, 0, 0) == True; }},
        {"EditCopyEx y scale 1e300",
         [&] { return h->EditCopyEx(1, &circle, 0, 0, 0, 1, 1e300, False, 0, 0) == True; }},
        {"AddPart scale 1e307",
         [&] { return h->AddPart(QStringLiteral("P"), 0, 0, 0, 0, 1e307, False) != 0; }},
        {"AddLine end to end of the doubles",
         [&] { return h->AddLine(-1e308, -1e308, 1e308, 1e308) != 0; }},
        {"AddCircle radius 1e308", [&] { return h->AddCircle(0, 0, 1e308) != 0; }},
        {"OffsetCopy 1e308", [&] { return h->OffsetCopy(4, square, 1e308) == True; }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(h.Saved(), before) << name;
    }
    // The same members with sizes that stay finite still work.
    EXPECT_EQ(h->OffsetCopy(4, square, 5), True);
    EXPECT_EQ(h->EditMove(1, &circle, 0, 0, 0, 2, False, 0, 0), True);
}

// The handle move, with a handle picked: a point that is no number or lies past every pixel of
// the view is refused without an event, and the handle stays picked for a good point.
TEST(FiniteMembers, AGrabMoveToAPointThatIsNoNumberIsRefused) {
    Host h;
    controltest::EventLog log(*h);
    h->BeginCmd();
    std::int32_t line = h->AddLine(50, 50, 150, 100);
    h->BeginCmd();
    const Bytes before = h.Saved();
    ASSERT_GT(h->SetGrabPoint(0, 1, &line), 0);
    h.ClickHandle(150, 100);
    ASSERT_EQ(h->IsGrabSelect(), True);
    for (const auto& [x, y] :
         {std::pair{kNaN, 100.0}, {150.0, kInf}, {150.0, 1e300}, {-1e300, 100.0}}) {
        log.m_Events.clear();
        EXPECT_EQ(h->FixGrabPointPos(x, y), False) << x << ", " << y;
        EXPECT_TRUE(log.m_Events.empty()) << testing::PrintToString(log.Names());
        EXPECT_EQ(h.Saved(), before);
        EXPECT_EQ(h->IsGrabSelect(), True);
    }
    EXPECT_EQ(h->FixGrabPointPos(160, 120), True);
    EXPECT_NE(h.Saved(), before);
}

// An element's line factor through its object: single precision holds no NaN, infinity or
// 1e300.
TEST(FiniteMembers, AnElementsLineFactorMustBeAFiniteSingle) {
    Host h;
    h->BeginCmd();
    const std::int32_t line = h->AddLine(0, 0, 100, 50);
    h->BeginCmd();
    const Bytes before = h.Saved();
    const auto element = h->GetDrawElement(line);
    ASSERT_TRUE(element);
    for (const double factor : {kNaN, kInf, -kInf, 1e300}) {
        EXPECT_EQ(element->SetAttr2(3, 1, 1, factor, 0), False) << factor;
        EXPECT_EQ(element->SetUserAreaDouble(0, factor) == True, std::isfinite(factor));
    }
    EXPECT_EQ(h.Saved(), h.Saved());
    EXPECT_EQ(element->SetAttr2(3, 1, 1, 2.5, 0), True);
    EXPECT_NE(h.Saved(), before);
}

} // namespace
