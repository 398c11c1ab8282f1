// The automatic takeoff: rooms and their takeoff items collected from the drawing and written
// as the takeoff output file.
#include "core/clsCmdAutoGather.h"

#include "core/DepthFormula.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonLookups.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSlots.h"
#include "document/mdlDevelopTools.h"

#include "shell/mdlGlobal.h"

#include "platform/files/AtomicFile.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t GroupNameType = 16;
constexpr double MinFactor = 1e-7;
// A slot's fields from its detail number to the end of its last deduction piece.
constexpr std::int32_t SlotBytes = T::sFitsNo3.Position + T::sFitsNo3.Width;

// The settings a run reads once.
struct RunSettings {
    std::u16string heightPattern; // the perimeter decimals' pattern; empty: general form
    bool elevation = false;
};

RunSettings ReadRunSettings(DocumentControl& doc) {
    RunSettings s;
    s.heightPattern = mdlCommon::GetDecimalFormat(
        ReadInt(doc.ReadDrawingArea(), DrawingSettingsArea::LengthDecimals));
    s.elevation = mdlCommon::GetDrawingMode() == 1;
    return s;
}

// A stored text put into a TAB-separated line: a TAB or line break inside it would start a
// new field or line on the estimating side, so each becomes a blank.
std::u16string Cell(std::u16string text) {
    for (char16_t& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            c = u' ';
        }
    }
    return text;
}

std::u16string Join(std::initializer_list<std::u16string> fields) {
    std::u16string line;
    bool first = true;
    for (const std::u16string& f : fields) {
        if (!first) {
            line += u'\t';
        }
        line += f;
        first = false;
    }
    return line;
}

std::u16string IntText(std::int16_t value) {
    return runtime::CStr(static_cast<int>(value));
}

std::u16string RoomLine(DocumentControl& doc, std::int32_t elementNo) {
    const UserAreaBytes a = doc.ReadElementRange(elementNo, 0, T::FirstSlot);
    double side1 = 0.0;
    double side2 = 0.0;
    if (!mdlCommon::GetRectRoomSides(ReadInt(a, R::nRecNum), side1, side2)) {
        side1 = ReadDouble(a, R::dFloorArea) * 1000.0;
        side2 = 1000.0;
    }
    return Join({u"H", IntText(ReadInt(a, R::nFinishClassCode)), Cell(ReadStr(a, R::sStair)),
                 IntText(ReadInt(a, R::nRoomNo)), Cell(ReadStr(a, R::sRoomName)),
                 Cell(ReadStr(a, R::sPlaceName)), IntText(ReadInt(a, R::nPart)),
                 runtime::CStr(side1), runtime::CStr(side2),
                 runtime::CStr(ReadDouble(a, R::dCeilingHeight)),
                 runtime::CStr(ReadDouble(a, R::dWoodHeight))});
}

// The quantity formula of slot k of a figure whose layer is of takeoff kind `kind`.
std::u16string QuantityFormula(DocumentControl& doc, std::int32_t n, std::int32_t k,
                               std::int16_t kind, const UserAreaBytes& slot,
                               const RunSettings& settings) {
    const std::u16string part = ReadStr(slot, T::sPartsCode);
    const std::u16string finish = ReadStr(slot, T::sFinishCode);
    const std::int16_t mode = mdlCommon::GetSlotMeasureMode(doc, n, part, finish);
    // The count of a plain item is the header's (Int 61) for slot 0; further slots lie only on
    // area figures, where Int 61 of slot k would fall inside the slot before it, so they take
    // their own count.
    auto headerCount = [&] {
        if (k == 0) {
            return doc.ReadElementRange(n, R::nPart.Position, 2).GetInt(0);
        }
        return ReadInt(slot, T::nCount);
    };
    std::u16string formula;
    if (mode == 0) {
        formula = mdlCommon::FetchFormulaString(doc, n, T::sFormulaArea.Position, k);
        if (ReadInt(slot, T::nSynchroMemberCode) == 0 && settings.elevation) {
            const std::u16string slot0Part = doc.ReadElementStr(n, T::sPartsCode.Position);
            if (mdlCommon::IsWallPart(0, slot0Part)) {
                formula += mdlCommon::GetDepthFormula(doc, n);
            }
        }
    } else if (mode == 1) {
        formula = mdlCommon::FetchFormulaString(doc, n, T::sFormulaLength.Position, k);
    } else if (ReadInt(slot, T::nSynchroMemberCode) != 0) {
        formula = IntText(kind == 0 ? ReadInt(slot, T::nCount) : headerCount());
    } else {
        formula = IntText(headerCount());
    }
    const double h = ReadDouble(slot, T::dHeight);
    const double f = ReadDouble(slot, T::dFactor);
    // An empty formula has no quantity to multiply: it stays empty rather than becoming "()".
    if ((std::abs(h) > MinFactor || std::abs(f) > MinFactor) && !formula.empty()) {
        if (!runtime::IsNumeric(formula)) {
            formula = u"(" + formula + u")";
        }
        if (std::abs(h) > MinFactor) {
            formula += u"*" + runtime::Format(h, settings.heightPattern);
        }
        if (std::abs(f) > MinFactor) {
            formula += u"*" + runtime::CStr(f);
        }
    }
    return formula;
}

std::u16string DetailLine(DocumentControl& doc, std::int32_t n, std::int32_t k, std::int16_t kind,
                          const UserAreaBytes& slot, const RunSettings& settings) {
    return Join({u"D", Cell(ReadStr(slot, T::sPartsCode)), Cell(ReadStr(slot, T::sFinishCode)), u"",
                 Cell(ReadStr(slot, T::sAutoOperation)),
                 Cell(QuantityFormula(doc, n, k, kind, slot, settings)),
                 Cell(ReadStr(slot, T::sMemo))});
}

// Int 0 and the detail number of every slot.
constexpr std::array<std::int32_t, 1 + T::SlotCount> FactPositions = [] {
    std::array<std::int32_t, 1 + T::SlotCount> p{};
    p[0] = R::nRecNum.Position;
    for (int k = 0; k < T::SlotCount; ++k) {
        p[static_cast<std::size_t>(k) + 1] = T::nDetailNum.Position + T::SlotOffset(k);
    }
    return p;
}();

struct Figure {
    std::int32_t number;
    std::int16_t kind;
    std::array<std::int16_t, T::SlotCount> details;
};

struct Room {
    std::int16_t recNum;
    std::int32_t firstElement;
    std::vector<Figure> figures; // in takeoff layer order, then collection order
};

} // namespace

namespace autogather {

std::vector<std::u16string> CollectTakeoffLines(DocumentControl& doc) {
    std::vector<std::u16string> lines;
    const std::int16_t roomLayer = mdlDevelopTools::LayerNoOfName(u"Room");
    if (roomLayer < 0) {
        return lines;
    }
    mdlCommon::FinishRowCache finishRows;
    const RunSettings settings = ReadRunSettings(doc);

    std::vector<Room> rooms;
    std::unordered_map<std::int16_t, std::size_t> roomOf;
    for (std::int32_t n : doc.LayerElements(roomLayer)) {
        std::array<std::int16_t, 1> recNum{};
        std::int16_t type = 0;
        const std::int32_t at[] = {R::nRecNum.Position};
        if (!doc.ReadElementInts(n, at, recNum, type) || type == GroupNameType || recNum[0] == 0) {
            continue;
        }
        if (roomOf.emplace(recNum[0], rooms.size()).second) {
            rooms.push_back({recNum[0], n, {}});
        }
    }

    // One pass over the takeoff layers puts every figure with its room.
    std::vector<std::u16string> names;
    const std::int16_t layerCount = mdlDevelopTools::GetTakeoffLayerNames(names);
    for (std::int16_t i = 0; i < layerCount && !rooms.empty(); ++i) {
        const std::u16string& name = names[static_cast<std::size_t>(i)];
        const std::int16_t layer = mdlDevelopTools::LayerNoOfName(name);
        if (layer < 0) {
            continue;
        }
        const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerName(name);
        for (std::int32_t n : doc.LayerElements(layer)) {
            std::array<std::int16_t, FactPositions.size()> values{};
            std::int16_t type = 0;
            if (!doc.ReadElementInts(n, FactPositions, values, type)) {
                continue;
            }
            auto room = roomOf.find(values[0]);
            if (room == roomOf.end()) {
                continue;
            }
            Figure figure{n, kind, {}};
            std::copy(values.begin() + 1, values.end(), figure.details.begin());
            rooms[room->second].figures.push_back(figure);
        }
    }

    for (const Room& room : rooms) {
        lines.push_back(RoomLine(doc, room.firstElement));
        // Each detail once per room, from the first figure met; a figure's other details
        // are written all the same.
        std::unordered_set<std::int16_t> written;
        for (const Figure& figure : room.figures) {
            const std::int32_t slotCount = figure.kind == 0 ? T::SlotCount : 1;
            for (std::int32_t k = 0; k < slotCount; ++k) {
                const std::int16_t detail = figure.details[static_cast<std::size_t>(k)];
                if (detail <= 0 || written.count(detail) != 0) {
                    continue;
                }
                const UserAreaBytes slot =
                    doc.ReadElementRange(figure.number, T::SlotOffset(k), SlotBytes);
                if (figure.kind == 0 && ReadStr(slot, T::sPartsCode).empty() &&
                    ReadStr(slot, T::sFinishCode).empty()) {
                    continue;
                }
                written.insert(detail);
                lines.push_back(DetailLine(doc, figure.number, k, figure.kind, slot, settings));
            }
        }
    }
    return lines;
}

std::string EncodeTakeoffFile(const std::vector<std::u16string>& lines) {
    std::string bytes;
    for (const std::u16string& line : lines) {
        bytes += cp932::FromWide(line);
        bytes += "\r\n";
    }
    return bytes;
}

std::filesystem::path TakeoffFilePath(const std::u16string& dataFolder,
                                      const std::u16string& drawingName) {
    return std::filesystem::path(cp932::Utf8FromWide(dataFolder)) /
           cp932::Utf8FromWide(u"RLMData" + drawingName + u".dat");
}

bool WriteTakeoffFile(DocumentControl& doc, const std::filesystem::path& path, std::string* error) {
    const std::string bytes = EncodeTakeoffFile(CollectTakeoffLines(doc));
    if (files::ReplaceFileAtomically(path, std::string_view(bytes), error)) {
        return true;
    }
    // The previous file describes an earlier state of the drawing: it must not stand as
    // this save's takeoff.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        std::filesystem::remove(path, ec);
    }
    return false;
}

} // namespace autogather

bool clsCmdAutoGather::Execute(frmCADView*& /*Form*/) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || mdlGlobal::g_sDataFolder.empty()) {
        return true; // an unsaved drawing has no data folder and no output file
    }
    const std::filesystem::path path =
        autogather::TakeoffFilePath(mdlGlobal::g_sDataFolder, mdlGlobal::g_sDrawingName);
    if (!autogather::WriteTakeoffFile(*doc, path)) {
        forms::MsgBox(u"拾い出しデータファイル[" + cp932::WideFromUtf8(path.string()) +
                          u"]を作成できませんでした。",
                      forms::vbOKOnly | forms::vbExclamation);
    }
    return true;
}

bool clsCmdAutoGather::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                   std::u16string& /*Str*/, double& /*Value*/,
                                   std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return false;
}

std::u16string clsCmdAutoGather::MakeRoomLine(DocumentControl& doc, std::int32_t elementNo) {
    return RoomLine(doc, elementNo);
}

std::u16string clsCmdAutoGather::MakeDetailLine(DocumentControl& doc, std::int32_t elementNo,
                                                std::int32_t k) {
    mdlCommon::FinishRowCache finishRows;
    const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(elementNo));
    return DetailLine(doc, elementNo, k, kind,
                      doc.ReadElementRange(elementNo, T::SlotOffset(k), SlotBytes),
                      ReadRunSettings(doc));
}
