// Hatch placement with stepped base points, and the location marks of count rows.
#include "figures/mdlCommonHatchPlace.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "figures/FigureFields.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonAreaFigure.h"
#include "figures/mdlCommonAttributes.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"

#include "document/MasterRecord.h"
#include "core/mdlMasterIO.h"
#include "framework/MainWindow.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <QString>

namespace mdlCommon {

namespace {

namespace R = RoomRecordLayout;

// Drawing settings read here by position.
constexpr std::int32_t HatchFrameWidthPos = 596;
constexpr std::int32_t MarkColorPos = 682;
constexpr std::int32_t MarkSizePos = 688;

constexpr std::int16_t PartInstanceType = 12;
// The stepped tries along the horizontal line through the outline's centre.
constexpr int OutlineSteps = 30;

std::function<bool()>& HatchDisplaySource() {
    static std::function<bool()> source;
    return source;
}

bool IsHatchVisible() {
    if (HatchDisplaySource()) {
        return HatchDisplaySource()();
    }
    const MainWindow* window = MainWindow::Instance();
    return window == nullptr || window->IsHatchVisible();
}

std::size_t Count(std::int16_t count, std::size_t available) {
    return std::min<std::size_t>(count < 0 ? 0 : static_cast<std::size_t>(count), available);
}

// The hatch is taken (made visible or not by the display switch) once one exists.
void ShowByDisplaySwitch(DocumentControl& doc, std::int32_t hatch) {
    if (hatch != 0 && doc.ElementExists(hatch)) {
        doc.SetElementVisible(hatch, IsHatchVisible());
    }
}

// The pattern a hatch falls back to when its own name is not one of the pattern file's.
constexpr char16_t DefaultPattern[] = u"横線";

// True when the pattern file lists the name (letter case aside), as the settings dialog offers
// its names: keys "0" on up to the first empty one.
bool IsListedPattern(const std::u16string& file, const std::u16string& name) {
    const QString wanted = QString::fromStdU16String(name);
    for (int k = 0; k <= 100; ++k) {
        const std::u16string listed =
            mdlGeneral::GetIniString(file, u"ハッチングパターン名", runtime::CStr(k));
        if (listed.empty()) {
            return false;
        }
        if (QString::fromStdU16String(listed).compare(wanted, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// A pattern name the file does not list (one typed into an older drawing's settings) makes
// no hatch at all, so an area measurement would make no figure and say nothing. Such a name
// gives way to the default pattern, which then is the current one and what the figure's hatch
// record keeps. True when the current pattern was changed.
bool FallBackToDefaultPattern(DocumentControl& doc) {
    std::u16string file;
    std::u16string pattern;
    double angle = 0.0;
    double scale = 1.0;
    if (!doc.GetHatchInfo(file, pattern, angle, scale) || pattern == DefaultPattern ||
        IsListedPattern(file, pattern) || !IsListedPattern(file, DefaultPattern)) {
        return false;
    }
    doc.SetHatchInfo(file, DefaultPattern, angle, scale);
    return true;
}

} // namespace

void SetHatchDisplaySource(std::function<bool()> source) {
    HatchDisplaySource() = std::move(source);
}

namespace {

std::int32_t TryHatchInOutline(DocumentControl& doc, double x, double y, std::int16_t elementCount,
                               std::span<const std::int32_t> elementNos) {
    AttrScope attributes(doc);
    std::int32_t hatch = 0;
    try {
        doc.SetLineWidth(doc.ReadDrawingArea().GetInt(HatchFrameWidthPos));
        hatch = doc.AddHatchElm(x, y, elementCount, elementNos);
        if (hatch == 0) {
            const std::size_t n = Count(elementCount, elementNos.size());
            double minX = 0.0;
            double minY = 0.0;
            double maxX = 0.0;
            double maxY = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                double x1 = 0.0;
                double y1 = 0.0;
                double x2 = 0.0;
                double y2 = 0.0;
                if (!doc.GetArea(elementNos[i], x1, y1, x2, y2)) {
                    return 0; // a boundary element that cannot be read ends the tries
                }
                if (i == 0) {
                    minX = x1;
                    minY = y1;
                    maxX = x2;
                    maxY = y2;
                } else {
                    minX = std::min(minX, x1);
                    minY = std::min(minY, y1);
                    maxX = std::max(maxX, x2);
                    maxY = std::max(maxY, y2);
                }
            }
            const double cx = (maxX + minX) / 2.0;
            const double cy = (maxY + minY) / 2.0;
            hatch = doc.AddHatchElm(cx, cy, elementCount, elementNos);
            // From the centre to the right by a twentieth of the width, up to maxX + width.
            const double w = std::abs(maxX - minX);
            const double step = w / 20.0;
            for (int k = 1; hatch == 0 && w > 0.0 && k <= OutlineSteps; ++k) {
                hatch = doc.AddHatchElm(cx + step * k, cy, elementCount, elementNos);
            }
        }
        ShowByDisplaySwitch(doc, hatch);
    } catch (const std::exception&) {
        // Any failure ends the tries with what was made so far.
    }
    return hatch;
}

std::int32_t TryHatchInPolygon(DocumentControl& doc, double x, double y, std::int16_t pointCount,
                               std::span<const double> xs, std::span<const double> ys) {
    AttrScope attributes(doc);
    std::int32_t hatch = 0;
    try {
        doc.SetLineWidth(doc.ReadDrawingArea().GetInt(HatchFrameWidthPos));
        hatch = doc.AddHatchPoly(x, y, pointCount, xs, ys);
        const std::size_t n = Count(pointCount, std::min(xs.size(), ys.size()));
        if (hatch == 0 && n > 0) {
            const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.begin() + n);
            const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.begin() + n);
            hatch =
                doc.AddHatchPoly((*maxX + *minX) / 2.0, (*maxY + *minY) / 2.0, pointCount, xs, ys);
        }
        ShowByDisplaySwitch(doc, hatch);
    } catch (const std::exception&) {
        // As for an outline: the hatch made so far, the attributes restored.
    }
    return hatch;
}

} // namespace

std::int32_t AddHatchInOutline(DocumentControl& doc, double x, double y, std::int16_t elementCount,
                               std::span<const std::int32_t> elementNos) {
    std::int32_t hatch = TryHatchInOutline(doc, x, y, elementCount, elementNos);
    if (hatch == 0 && FallBackToDefaultPattern(doc)) {
        hatch = TryHatchInOutline(doc, x, y, elementCount, elementNos);
    }
    return hatch;
}

std::int32_t AddHatchInPolygon(DocumentControl& doc, double x, double y, std::int16_t pointCount,
                               std::span<const double> xs, std::span<const double> ys) {
    std::int32_t hatch = TryHatchInPolygon(doc, x, y, pointCount, xs, ys);
    if (hatch == 0 && FallBackToDefaultPattern(doc)) {
        hatch = TryHatchInPolygon(doc, x, y, pointCount, xs, ys);
    }
    return hatch;
}

bool MakeLocationMarks(std::int16_t markCount, std::span<const double> xs,
                       std::span<const double> ys, std::int32_t roomElementNo,
                       const std::u16string& /*partsCode*/, const std::u16string& /*finishCode*/,
                       std::int16_t masterIndex, std::u16string* missingPart) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return false;
    }
    const std::int16_t recNum = doc->GetUserAreaInt(roomElementNo, 0);
    const int m = std::abs(static_cast<int>(masterIndex));
    if (m > MasterRecord::MasterItemSlots) {
        return false; // no such item: nothing is placed
    }
    const UserAreaBytes settings = doc->ReadDrawingArea();
    std::int16_t markKind = 0;
    std::int16_t color = 0;
    if (m < 1) {
        markKind = ReadInt(settings, DrawingSettingsArea::LocationMarkKind);
        color = settings.GetInt(MarkColorPos);
    } else {
        MasterRecord master;
        if (mdlMasterIO::GetRoomItemSet(*doc, recNum, master)) {
            const MasterItem& item = master.Item[static_cast<std::size_t>(m - 1)];
            markKind = item.nMarkType;
            color = item.nColor;
        }
    }
    const std::u16string layer = GetFigureLayerName(2, recNum, static_cast<std::int16_t>(m));
    const std::u16string partName = LocationMarkPartName(markKind);
    const std::int16_t size = settings.GetInt(MarkSizePos);
    const double scale = size >= 1 ? size / 6.0 : ReadDouble(settings, DrawingSettingsArea::Scale);

    AttrScope attributes(*doc);
    mdlDevelopTools::ResetLayerStates();
    doc->SetLayerNameInfo(layer, true, true, true);
    doc->SetLineColor(color);
    const std::size_t n = Count(markCount, std::min(xs.size(), ys.size()));
    const std::u16string countText = figurefields::WholeNumberText(markCount);
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t mark = doc->AddPart(partName, xs[i], ys[i], 0, 0.0, scale, false);
        if (mark == 0 && i == 0 && doc->LoadPartFile(ProgramFile(partName + u".PRT").u16string())) {
            // A part the drawing does not hold yet comes from the program folder's part file.
            mark = doc->AddPart(partName, xs[i], ys[i], 0, 0.0, scale, false);
        }
        if (mark == 0) {
            // The mark cannot be drawn: no mark of the row is placed, so that no count stands
            // without its marks.
            if (missingPart != nullptr) {
                *missingPart = partName;
            }
            return false;
        }
        CopyRoomRecord(mark, roomElementNo);
        WriteDetailRecord(mark, static_cast<std::int16_t>(m));
        // The count of the measurement is the row's quantity on a Part layer.
        figurefields::SetInt(*doc, mark, R::nPart, markCount);
        figurefields::SetDouble(*doc, mark, R::dFloorArea, markCount);
        StoreFormulaString(*doc, mark, R::sFormulaArea.Position, 0, countText);
        mdlGlobal::AppendCreatedElement(mark);
    }
    doc->ReDraw();
    return true;
}

std::u16string MissingMarkPartMessage(const std::u16string& partName) {
    return u"個所マークのファイル「" + partName +
           u".PRT」が見つからないため、この項目には個所を記録できません。";
}

void ShowMissingMarkPart(const std::u16string& partName) {
    forms::MsgBox(MissingMarkPartMessage(partName), forms::vbOKOnly | forms::vbExclamation,
                  u"エラー");
}

bool LocationMarkPartAvailable(DocumentControl& doc, const std::u16string& partName) {
    std::error_code error;
    if (std::filesystem::is_regular_file(ProgramFile(partName + u".PRT"), error)) {
        return true;
    }
    for (const std::int32_t e : doc.DrawElements()) {
        if (doc.ElementType(e) != PartInstanceType) {
            continue;
        }
        std::u16string name;
        std::int16_t basePos = 0, baseCount = 0;
        std::vector<double> xs, ys;
        double scale = 1.0, angle = 0.0;
        bool mirrored = false;
        if (doc.GetPartData(e, name, basePos, baseCount, xs, ys, scale, angle, mirrored) &&
            runtime::TextEquals(name, partName)) {
            return true;
        }
    }
    return doc.LoadPartFile(ProgramFile(partName + u".PRT").u16string());
}

} // namespace mdlCommon

namespace mdlCommon {

std::int32_t RemakeLocationMark(DocumentControl& doc, std::int32_t elementNo,
                                std::int16_t roomRecordNo, const MasterRecord& master,
                                std::int16_t masterIndex) {
    AttrScope attributes(doc);
    std::int32_t result = 0;
    try {
        if (doc.ElementType(elementNo) != PartInstanceType || masterIndex < 1 ||
            masterIndex > MasterRecord::MasterItemSlots ||
            static_cast<std::size_t>(masterIndex) > master.Item.size()) {
            return 0;
        }
        const MasterItem& item = master.Item[static_cast<std::size_t>(masterIndex - 1)];
        const std::u16string wanted = LocationMarkPartName(item.nMarkType);
        std::u16string name;
        std::int16_t basePos = 0;
        std::int16_t baseCount = 0;
        std::vector<double> xs;
        std::vector<double> ys;
        double scale = 1.0;
        double angle = 0.0;
        bool mirrored = false;
        if (!doc.GetPartData(elementNo, name, basePos, baseCount, xs, ys, scale, angle, mirrored) ||
            basePos < 0 || static_cast<std::size_t>(basePos) >= xs.size()) {
            return 0;
        }
        const auto at = static_cast<std::size_t>(basePos);
        if (name != wanted) {
            // The part definition may not be in the drawing yet.
            doc.LoadPartFile(ProgramFile(wanted + u".PRT").u16string());
            doc.SetElmAttr(elementNo);
            SetAttrByRoomItem(roomRecordNo, masterIndex);
            const std::int32_t added =
                doc.AddPart(wanted, xs[at], ys[at], basePos, angle, scale, mirrored);
            if (added != 0) {
                CopyUserArea(added, elementNo);
                const std::int32_t old[] = {elementNo};
                doc.Delete(old);
                result = added;
            }
        } else {
            std::int16_t color = 0;
            std::int16_t lineType = 0;
            std::int16_t lineWidth = 0;
            double lineFactor = 1.0;
            std::int16_t layer = 0;
            if (doc.GetElementAttr2(elementNo, color, lineType, lineWidth, lineFactor, layer)) {
                doc.SetElementAttr2(elementNo, item.nColor, lineType, lineWidth, lineFactor, layer);
            }
            result = elementNo;
        }
    } catch (const std::exception&) {
        // A failing step ends the change with what was done so far.
    }
    return result;
}

} // namespace mdlCommon
