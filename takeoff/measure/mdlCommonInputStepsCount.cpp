// The count step: a location mark at every click, stamped for the row at once; Enter writes the
// count into every mark of the count. A count's marks are never left without their count: Esc
// takes them away again, and other input between clicks leaves the count as it is.
#include "measure/mdlCommonInputSteps.h"
#include "measure/mdlCommonInputStepsShared.h"

#include "figures/FigureFields.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"

#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonHatchPlace.h"

#include "framework/Command.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlGlobal.h"

#include <algorithm>
#include <vector>

namespace mdlCommon {

namespace {

using namespace inputsteps;
namespace R = RoomRecordLayout;

constexpr std::int32_t MarkColorPos = 682;
constexpr std::int32_t MarkSizePos = 688;

// The mark at (x, y) on the layer "Part": the drawing's mark part at the drawing's mark size.
// A part the drawing does not hold yet is loaded from the program folder's part file first.
std::int32_t PlaceMark(DocumentControl& doc, double x, double y) {
    const UserAreaBytes settings = doc.ReadDrawingArea();
    const std::u16string part = GetLocationMarkPartName();
    const std::int16_t size = settings.GetInt(MarkSizePos);
    const double scale = size >= 1 ? size / 6.0 : ReadDouble(settings, DrawingSettingsArea::Scale);

    AttrScope attributes(doc);
    mdlDevelopTools::ResetLayerStates();
    doc.SetLayerNameInfo(u"Part", true, true, true);
    doc.SetLineColor(settings.GetInt(MarkColorPos));
    std::int32_t mark = doc.AddPart(part, x, y, 0, 0.0, scale, false);
    if (mark == 0 && doc.LoadPartFile(ProgramFile(part + u".PRT").u16string())) {
        mark = doc.AddPart(part, x, y, 0, 0.0, scale, false);
    }
    return mark;
}

void AppendMark(std::int32_t mark) {
    const auto at = static_cast<std::size_t>(mdlGlobal::g_nMarkCount);
    mdlGlobal::g_lMarkElms.resize(at + 2, 0);
    mdlGlobal::g_lMarkElms[at] = mark;
    mdlGlobal::g_lMarkElms[at + 1] = 0;
    ++mdlGlobal::g_nMarkCount;
    mdlGlobal::AppendCreatedElement(mark);
}

std::vector<std::int32_t> Marks() {
    return {mdlGlobal::g_lMarkElms.begin(),
            mdlGlobal::g_lMarkElms.begin() + static_cast<std::ptrdiff_t>(mdlGlobal::g_nMarkCount)};
}

void WriteCount(DocumentControl& doc) {
    const std::int16_t count = mdlGlobal::g_nMarkCount;
    const std::u16string text = figurefields::WholeNumberText(count);
    for (std::int32_t mark : Marks()) {
        figurefields::SetInt(doc, mark, R::nPart, count);
        figurefields::SetDouble(doc, mark, R::dFloorArea, count);
        StoreFormulaString(doc, mark, R::sFormulaArea.Position, 0, text);
    }
}

// The marks of the count taken off the drawing and out of the created-figure list.
void RemoveMarks(DocumentControl& doc) {
    const std::vector<std::int32_t> marks = Marks();
    mdlCommon::DeleteFiguresAndFormulaTexts(doc, marks);
    std::vector<std::int32_t> kept;
    for (std::int16_t i = 0; i < mdlGlobal::g_nCreatedCount; ++i) {
        const std::int32_t e = mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(i)];
        if (std::find(marks.begin(), marks.end(), e) == marks.end()) {
            kept.push_back(e);
        }
    }
    mdlGlobal::ResetCreatedElementList();
    for (std::int32_t e : kept) {
        mdlGlobal::AppendCreatedElement(e);
    }
    mdlGlobal::ResetMarkList();
}

} // namespace

void AbandonCountMarks() {
    DocumentControl* doc = CurrentDocument();
    VelmoraAccess* vm = Velmora();
    if (vm != nullptr) {
        vm->ResetDrag();
    }
    if (doc != nullptr) {
        RemoveMarks(*doc);
    }
}

std::int16_t InputCountMarks(std::int16_t& EvtId, double X, double Y, std::int32_t nRoomElm,
                             const std::u16string& Str, std::int32_t& nLastElm) {
    DocumentControl* doc = CurrentDocument();
    VelmoraAccess* vm = Velmora();
    if (doc == nullptr || vm == nullptr) {
        return 0;
    }
    switch (EvtId) {
    case CommandEventId::Point: {
        const std::int32_t mark = PlaceMark(*doc, X, Y);
        if (mark == 0) {
            // No mark part: nothing placed, nothing counted, and the estimator is told which
            // file is missing instead of seeing a click that does nothing.
            ShowMissingMarkPart(GetLocationMarkPartName());
            return 0;
        }
        doc->ReDraw();
        nLastElm = mark;
        AppendMark(mark);
        CopyRoomRecord(mark, nRoomElm);
        if (mdlGlobal::g_nMarkCount == 1) {
            GetNextDetailNo(GetRoomRecordNo(nRoomElm), CurrentRoomValues.nDetailNum);
        }
        WriteDetailRecord(mark, 0);
        return 0;
    }
    case CommandEventId::Text:
        if (!IsEnter(Str)) {
            return 0;
        }
        vm->ResetDrag();
        WriteCount(*doc);
        return -1;
    case CommandEventId::Cancel:
        AbandonCountMarks();
        return -1;
    default:
        // A number or any other event between clicks: the count goes on with its marks.
        return 0;
    }
}

} // namespace mdlCommon
