// The automatic takeoff: rooms and their takeoff items collected from the drawing and written
// as the takeoff output file.
#include "measure/clsCmdAutoGather.h"

#include "core/mdlCommonDepthFormula.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonLookups.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonSlots.h"
#include "document/mdlDevelopTools.h"

#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/files/AtomicFile.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <unordered_map>
#include <unordered_set>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t GroupNameType = 16;
// A height or factor the takeoff list passes over (RowFormula) is passed over here too: the
// item line writes the formula whose value the list shows.
constexpr double MinFactor = 0.000001;
// What an item line reads of slot k, read in three small pieces: the formula and deduction
// texts between them are not copied.
struct SlotFields {
    std::u16string part;
    std::u16string finish;
    std::u16string memo;
    std::u16string autoOperation;
    std::int16_t count = 0;
    std::int16_t synchroMemberCode = 0;
    double height = 0.0;
    double factor = 0.0;
};

SlotFields ReadSlotFields(DocumentControl& doc, std::int32_t n, std::int32_t k) {
    const std::int32_t o = T::SlotOffset(k);
    const std::int32_t headSize = T::sFitsNo1.Position - T::nDetailNum.Position;
    const std::int32_t countSize = T::sOpeningLink.Position - T::nCount.Position;
    const std::int32_t factorSize = T::dFactor.Position + T::dFactor.Width - T::dHeight.Position;
    const DocumentControl::AreaPiece pieces[] = {
        {o + T::nDetailNum.Position, headSize},
        {o + T::nCount.Position, countSize},
        {o + T::dHeight.Position, factorSize},
    };
    thread_local std::vector<std::uint8_t> bytes;
    doc.ReadElementPieces(n, pieces, bytes);
    // One area holding the three pieces: a field's slot-0 position less its piece's start,
    // plus where the piece lies in the area.
    const UserAreaBytes a(bytes);
    const std::int32_t head = -T::nDetailNum.Position;
    const std::int32_t counts = headSize - T::nCount.Position;
    const std::int32_t factors = headSize + countSize - T::dHeight.Position;
    SlotFields f;
    f.part = ReadStr(a, T::sPartsCode, head);
    f.finish = ReadStr(a, T::sFinishCode, head);
    f.memo = ReadStr(a, T::sMemo, head);
    f.autoOperation = ReadStr(a, T::sAutoOperation, head);
    f.count = ReadInt(a, T::nCount, counts);
    f.synchroMemberCode = ReadInt(a, T::nSynchroMemberCode, counts);
    f.height = ReadDouble(a, T::dHeight, factors);
    f.factor = ReadDouble(a, T::dFactor, factors);
    return f;
}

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

// A value in thousandths of its unit (the floor area times 1000) as the drawing gives the
// value: to its `decimals` (0.1 of the output's unit when the setting names none of 2, 3 or 4).
std::u16string ThousandthsText(double thousandths, std::int16_t decimals) {
    const int d = decimals >= 2 && decimals <= 4 ? decimals : 4;
    const double step = std::pow(10.0, 3 - d);
    return runtime::CStr(std::round(thousandths / step) * step);
}

// A side in millimetres as drawn, to a thousandth of a millimetre. An outline that went
// through a base-drawing rotation and back carries the last bits of that arithmetic
// (7999.99999999999), which are no part of the room's size; a side drawn 1004 mm long stays
// 1004 whatever decimals the drawing shows its lengths in.
std::u16string SideText(double millimetres) {
    return runtime::CStr(std::round(millimetres * 1000.0) / 1000.0);
}

std::u16string RoomLine(DocumentControl& doc, std::int32_t elementNo) {
    const UserAreaBytes a = doc.ReadElementRange(elementNo, 0, T::FirstSlot);
    const UserAreaBytes settings = doc.ReadDrawingArea();
    std::u16string side1Text;
    std::u16string side2Text;
    double side1 = 0.0;
    double side2 = 0.0;
    if (mdlCommon::GetRectRoomSides(ReadInt(a, R::nRecNum), side1, side2)) {
        side1Text = SideText(side1);
        side2Text = SideText(side2);
    } else {
        side1Text = ThousandthsText(ReadDouble(a, R::dFloorArea) * 1000.0,
                                    ReadInt(settings, DrawingSettingsArea::AreaDecimals));
        side2Text = u"1000";
    }
    return Join({u"H", IntText(ReadInt(a, R::nFinishClassCode)), Cell(ReadStr(a, R::sStair)),
                 IntText(ReadInt(a, R::nRoomNo)), Cell(ReadStr(a, R::sRoomName)),
                 Cell(ReadStr(a, R::sPlaceName)), IntText(ReadInt(a, R::nPart)), side1Text,
                 side2Text, runtime::CStr(ReadDouble(a, R::dCeilingHeight)),
                 runtime::CStr(ReadDouble(a, R::dWoodHeight))});
}

// The quantity formula of slot k of a figure whose layer is of takeoff kind `kind`.
std::u16string QuantityFormula(DocumentControl& doc, std::int32_t n, std::int32_t k,
                               std::int16_t kind, const SlotFields& slot,
                               const RunSettings& settings) {
    const std::int16_t mode = mdlCommon::GetSlotMeasureMode(doc, n, slot.part, slot.finish);
    // The count of a plain item is the header's (Int 61) for slot 0; further slots lie only on
    // area figures, where Int 61 of slot k would fall inside the slot before it, so they take
    // their own count.
    auto headerCount = [&] {
        if (k == 0) {
            return doc.ReadElementRange(n, R::nPart.Position, 2).GetInt(0);
        }
        return slot.count;
    };
    std::u16string formula;
    if (mode == 0) {
        formula = mdlCommon::FetchFormulaString(doc, n, T::sFormulaArea.Position, k);
        if (slot.synchroMemberCode == 0 && settings.elevation) {
            const std::u16string slot0Part = doc.ReadElementStr(n, T::sPartsCode.Position);
            if (mdlCommon::IsWallPart(0, slot0Part)) {
                formula += mdlCommon::GetDepthFormula(doc, n);
            }
        }
    } else if (mode == 1) {
        formula = mdlCommon::FetchFormulaString(doc, n, T::sFormulaLength.Position, k);
    } else if (slot.synchroMemberCode != 0) {
        formula = IntText(kind == 0 ? slot.count : headerCount());
    } else {
        formula = IntText(headerCount());
    }
    const double h = slot.height;
    const double f = slot.factor;
    // An empty formula has no quantity to multiply: it stays empty rather than becoming "()".
    if ((std::abs(h) > MinFactor || std::abs(f) > MinFactor) && !formula.empty()) {
        if (!runtime::IsNumeric(formula)) {
            formula = u"(" + formula + u")";
        }
        if (std::abs(h) > MinFactor) {
            formula += u"*" + (settings.heightPattern.empty()
                                             ? mdlCommon::FormulaNumber(h)
                                             : runtime::Format(h, settings.heightPattern));
        }
        if (std::abs(f) > MinFactor) {
            formula += u"*" + mdlCommon::FormulaNumber(f);
        }
    }
    return formula;
}

std::u16string DetailLine(DocumentControl& doc, std::int32_t n, std::int32_t k, std::int16_t kind,
                          const SlotFields& slot, const RunSettings& settings) {
    return Join({u"D", Cell(slot.part), Cell(slot.finish), u"", Cell(slot.autoOperation),
                 Cell(QuantityFormula(doc, n, k, kind, slot, settings)), Cell(slot.memo)});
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
    std::int16_t layerOrder; // the place of its layer among the takeoff layers
    std::array<std::int16_t, T::SlotCount> details;
};

// One slot of a figure that may give a row's line.
struct SlotRef {
    std::int16_t layerOrder;
    std::int16_t detail;
    std::int32_t number;
    std::int32_t slot;
    std::int16_t kind;
    auto operator<=>(const SlotRef&) const = default;
};

struct Room {
    std::int16_t recNum;
    std::int32_t firstElement; // the element whose record gives the room's line
    std::vector<Figure> figures;
    bool wholeRecord = false;    // firstElement is no hole's line
};

} // namespace

namespace autogather {

std::vector<std::u16string> CollectTakeoffLines(DocumentControl& doc,
                                                std::vector<MissingFinish>* missing) {
    std::vector<std::u16string> lines;
    const std::int16_t roomLayer = mdlDevelopTools::LayerNoOfName(u"Room");
    if (roomLayer < 0) {
        return lines;
    }
    mdlCommon::FinishRowCache finishRows;
    const RunSettings settings = ReadRunSettings(doc);

    // One pass over the drawing sorts the elements of the Room layer and of the 90 takeoff
    // layers by layer, each in ascending number (the order of the layer's collection).
    std::vector<std::u16string> names;
    const std::int16_t layerCount = mdlDevelopTools::GetTakeoffLayerNames(names);
    std::unordered_map<std::int16_t, std::vector<std::int16_t>> ordersOfLayer;
    for (std::int16_t i = 0; i < layerCount; ++i) {
        const std::int16_t layer =
            mdlDevelopTools::LayerNoOfName(names[static_cast<std::size_t>(i)]);
        if (layer >= 0) {
            ordersOfLayer[layer].push_back(i);
        }
    }
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    std::vector<std::int32_t> roomElements;
    std::vector<std::vector<std::int32_t>> byOrder(static_cast<std::size_t>(layerCount));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (layers[i] == roomLayer) {
            roomElements.push_back(numbers[i]);
        }
        auto orders = ordersOfLayer.find(layers[i]);
        if (orders != ordersOfLayer.end()) {
            for (std::int16_t o : orders->second) {
                byOrder[static_cast<std::size_t>(o)].push_back(numbers[i]);
            }
        }
    }

    std::vector<Room> rooms;
    std::unordered_map<std::int16_t, std::size_t> roomOf;
    for (std::int32_t n : roomElements) {
        std::array<std::int16_t, 1> recNum{};
        std::int16_t type = 0;
        const std::int32_t at[] = {R::nRecNum.Position};
        if (!doc.ReadElementInts(n, at, recNum, type) || type == GroupNameType || recNum[0] == 0) {
            continue;
        }
        // A hole's lines keep a short record (no name, no storey, -1 as area): the room's line
        // is read from its first element that holds the whole record. Which element comes
        // first in the collection changes with edits and with a reopen.
        const bool hole = ReadDouble(doc.ReadElementRange(n, 0, R::dFloorArea.Position + 8),
                                     R::dFloorArea) == -1.0;
        if (roomOf.emplace(recNum[0], rooms.size()).second) {
            rooms.push_back({recNum[0], n, {}, !hole});
        } else if (Room& room = rooms[roomOf[recNum[0]]]; !room.wholeRecord && !hole) {
            room.firstElement = n;
            room.wholeRecord = true;
        }
    }

    // The rooms by record number, the order they were made in: the order of their elements'
    // numbers changes with an undo (an element back under a new number) and with a reopen (the
    // elements numbered afresh in drawing order), and the file keeps one order.
    std::sort(rooms.begin(), rooms.end(),
              [](const Room& a, const Room& b) { return a.recNum < b.recNum; });
    roomOf.clear();
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        roomOf.emplace(rooms[i].recNum, i);
    }

    // Every figure goes with its room.
    for (std::int16_t o = 0; o < layerCount && !rooms.empty(); ++o) {
        const std::int16_t kind =
            mdlDevelopTools::GetTakeoffKindByLayerName(names[static_cast<std::size_t>(o)]);
        for (std::int32_t n : byOrder[static_cast<std::size_t>(o)]) {
            std::array<std::int16_t, FactPositions.size()> values{};
            std::int16_t type = 0;
            if (!doc.ReadElementInts(n, FactPositions, values, type)) {
                continue;
            }
            auto room = roomOf.find(values[0]);
            if (room == roomOf.end()) {
                continue;
            }
            Figure figure{n, kind, o, {}};
            std::copy(values.begin() + 1, values.end(), figure.details.begin());
            rooms[room->second].figures.push_back(figure);
        }
    }

    for (const Room& room : rooms) {
        lines.push_back(RoomLine(doc, room.firstElement));
        // The rows in takeoff layer order, each layer's by detail number (the order they were
        // measured in), not by element number. Each detail once per room, from the first
        // figure met; a figure's other details are written all the same.
        std::vector<SlotRef> refs;
        for (const Figure& figure : room.figures) {
            const std::int32_t slotCount = mdlDevelopTools::RowSlotCount(figure.kind);
            for (std::int32_t k = 0; k < slotCount; ++k) {
                const std::int16_t detail = figure.details[static_cast<std::size_t>(k)];
                if (detail > 0) {
                    refs.push_back({figure.layerOrder, detail, figure.number, k, figure.kind});
                }
            }
        }
        std::sort(refs.begin(), refs.end());
        std::unordered_set<std::int16_t> written;
        for (const SlotRef& ref : refs) {
            if (written.count(ref.detail) != 0) {
                continue;
            }
            const SlotFields slot = ReadSlotFields(doc, ref.number, ref.slot);
            if (ref.kind == 0 && slot.part.empty() && slot.finish.empty()) {
                continue;
            }
            written.insert(ref.detail);
            // Without its catalogue row the item's unit is unknown: a line would carry a
            // count in place of its area or length.
            if ((!slot.part.empty() || !slot.finish.empty()) &&
                mdlCommon::FindFinishRow(slot.part, slot.finish).empty()) {
                const MissingFinish lacking{slot.part, slot.finish};
                if (missing != nullptr &&
                    std::find(missing->begin(), missing->end(), lacking) == missing->end()) {
                    missing->push_back(lacking);
                }
                continue;
            }
            lines.push_back(DetailLine(doc, ref.number, ref.slot, ref.kind, slot, settings));
        }
    }
    return lines;
}

std::string EncodeTakeoffFile(const std::vector<std::u16string>& lines) {
    std::size_t size = 0;
    for (const std::u16string& line : lines) {
        size += line.size() * 2 + 2;
    }
    std::string bytes;
    bytes.reserve(size);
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

bool WriteTakeoffFile(DocumentControl& doc, const std::filesystem::path& path, std::string* error,
                      std::vector<MissingFinish>* missing) {
    return WriteTakeoffLines(CollectTakeoffLines(doc, missing), path, error);
}

bool WriteTakeoffLines(const std::vector<std::u16string>& lines, const std::filesystem::path& path,
                       std::string* error) {
    const std::string bytes = EncodeTakeoffFile(lines);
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

namespace {

// "\r\n部位コード[..] 仕上コード[..]" for each of the first ten, then how many more.
std::u16string MissingFinishList(const std::vector<MissingFinish>& missing) {
    std::u16string text;
    constexpr std::size_t Listed = 10;
    for (std::size_t i = 0; i < missing.size() && i < Listed; ++i) {
        text += u"\r\n部位コード[" + missing[i].Part + u"] 仕上コード[" + missing[i].Finish + u"]";
    }
    if (missing.size() > Listed) {
        text += u"\r\nほか" + runtime::CStr(static_cast<int>(missing.size() - Listed)) + u"件";
    }
    return text;
}

} // namespace

std::u16string MissingFinishReport(const std::filesystem::path& path,
                                   const std::vector<MissingFinish>& missing) {
    return u"次の仕上はマスタ情報に見付からないため、拾い出しデータファイル[" +
           cp932::WideFromUtf8(path.string()) + u"]に出力しませんでした。\r\n" +
           MissingFinishList(missing);
}

std::u16string MissingFinishMessage(const std::filesystem::path& path,
                                    const std::vector<MissingFinish>& missing) {
    return u"次の仕上はマスタ情報に見付からないため、拾い出しデータファイル[" +
           cp932::WideFromUtf8(path.string()) + u"]に出力できません。\r\n" +
           MissingFinishList(missing) +
           u"\r\n\r\nこれらの仕上を除いて拾い出しデータファイルを書き換えますか？\r\n"
           u"[キャンセル]を選ぶと、拾い出しデータファイルは今のまま残ります。";
}

void ReportTakeoffFile(const std::filesystem::path& path, bool written,
                       const std::vector<MissingFinish>& missing) {
    if (!written) {
        forms::MsgBox(u"拾い出しデータファイル[" + cp932::WideFromUtf8(path.string()) +
                          u"]を作成できませんでした。",
                      forms::vbOKOnly | forms::vbExclamation);
    } else if (!missing.empty()) {
        forms::MsgBox(MissingFinishReport(path, missing), forms::vbOKOnly | forms::vbExclamation);
    }
}

namespace {

// The output file of the current drawing; false when it has none (no drawing, an unsaved one,
// or one made from an outside file whose first save has not told where it goes).
bool CurrentTakeoffFile(DocumentControl*& doc, std::filesystem::path& path) {
    doc = CurrentDocument();
    if (doc == nullptr || mdlGlobal::g_sDataFolder.empty() ||
        !mdlGlobal::g_sUnsavedImportFolder.empty()) {
        return false;
    }
    path = TakeoffFilePath(mdlGlobal::g_sDataFolder, mdlGlobal::g_sDrawingName);
    return true;
}

} // namespace

namespace {

bool& Unasked() {
    static bool unasked = false;
    return unasked;
}

} // namespace

UnaskedScope::UnaskedScope() : m_was(Unasked()) {
    Unasked() = true;
}

UnaskedScope::~UnaskedScope() {
    Unasked() = m_was;
}

bool IsUnasked() {
    return Unasked();
}

} // namespace autogather

bool clsCmdAutoGather::Execute(frmCADView*& /*Form*/) {
    // An unsaved drawing has no data folder and no output file; one made from an outside
    // file gets its output file from the save-as its first save runs.
    DocumentControl* doc = nullptr;
    std::filesystem::path path;
    if (!autogather::CurrentTakeoffFile(doc, path)) {
        return true;
    }
    std::vector<autogather::MissingFinish> missing;
    const std::vector<std::u16string> lines = autogather::CollectTakeoffLines(*doc, &missing);
    const std::u16string file = cp932::WideFromUtf8(path.string());
    // A file short of measured rows would pass to the estimating side as the whole takeoff:
    // it replaces the one there only when the estimator says so, and only the user's own save
    // asks.
    if (!missing.empty()) {
        if (autogather::IsUnasked()) {
            mdlGeneral::SetPromptText(u"自動保存しました。マスタ情報に見付からない仕上があるため、"
                                      u"拾い出しデータファイル[" +
                                      file + u"]は書き換えていません。図面保存で確かめてください。");
            return true;
        }
        if (forms::MsgBox(autogather::MissingFinishMessage(path, missing),
                          forms::vbOKCancel | forms::vbExclamation) != forms::vbOK) {
            return true;
        }
    }
    const bool written = autogather::WriteTakeoffLines(lines, path);
    if (autogather::IsUnasked()) {
        if (!written) {
            mdlGeneral::SetPromptText(u"自動保存しました。拾い出しデータファイル[" + file +
                                      u"]を作成できませんでした。");
        }
        return true;
    }
    autogather::ReportTakeoffFile(path, written, {});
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
    return DetailLine(doc, elementNo, k, kind, ReadSlotFields(doc, elementNo, k),
                      ReadRunSettings(doc));
}
