// Metafile output of elements: a picture of a set of elements, framed on their extent at the
// view's scale and drawn into an enhanced metafile exactly as onto the screen, written to a file
// or placed on the clipboard.
//
// The picture is drawn with the drawing state pointed at the metafile alone (no back buffer),
// so the screen image is never touched, and the state is put back however the drawing ends.
#include "formats/MetafileOutput.h"

#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawPrimitives.h"
#include "draw/DrawStateOverride.h"
#include "draw/ViewTransform.h"

#include "geometry/GeomTolerance.h"

#include "platform/clipboard/ClipboardStore.h"
#include "platform/files/AtomicFile.h"
#include "platform/gdi/EmfRecorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

// The picture's side must leave room for the two-pixel border of the device rectangle.
constexpr std::int64_t MaxPictureSide = std::numeric_limits<std::int32_t>::max() - 2;

// The indexes of the elements to draw, in draw order: the given numbers that name live
// elements (a deleted element is never drawn, whatever number names it), or the selection.
std::vector<std::size_t> PictureElements(const CDrawDatabase& db,
                                         std::span<const std::int32_t> numbers) {
    const auto count = static_cast<std::size_t>(db.GetCount());
    std::vector<char> chosen(count, 0);
    auto choose = [&](ElementIndex index) {
        if (index.value >= 0 && static_cast<std::size_t>(index.value) < count &&
            !db.IsDeletedIndex(index)) {
            chosen[static_cast<std::size_t>(index.value)] = 1;
        }
    };
    if (numbers.empty()) {
        for (std::int32_t index : db.GetSelectionList()) {
            choose(ElementIndex{index});
        }
    } else {
        for (std::int32_t number : numbers) {
            choose(ToIndex(ElementNumber{number}));
        }
    }
    std::vector<std::size_t> order;
    for (std::int32_t index : db.GetDrawOrder()) {
        const auto i = static_cast<std::size_t>(index);
        if (i < count && chosen[i]) {
            order.push_back(i);
        }
    }
    return order;
}

// The world box of the picture: the extent, given some size when it is flat in one direction,
// a margin of 1 % (the far side's measured after the near side has moved), and for a single
// point a frame of four point marks on each side.
void FramePicture(const CDrawSettings& s, std::array<double, 4>& box) {
    double& xmin = box[0];
    double& ymin = box[1];
    double& xmax = box[2];
    double& ymax = box[3];
    if (xmax - xmin < GeomEpsilon) {
        const double d = (ymax - ymin) * 0.1;
        xmin -= d;
        xmax += d;
    }
    if (ymax - ymin < GeomEpsilon) {
        const double d = (xmax - xmin) * 0.1;
        ymin -= d;
        ymax += d;
    }
    xmin -= (xmax - xmin) * 0.01;
    xmax += (xmax - xmin) * 0.01;
    ymin -= (ymax - ymin) * 0.01;
    ymax += (ymax - ymin) * 0.01;
    if (xmax - xmin < GeomEpsilon && ymax - ymin < GeomEpsilon) {
        const int pixels = std::max<int>(s.m_PointSize, 1) * 4;
        const double d = DeviceToWorldLength(s, pixels);
        xmin -= d;
        ymin -= d;
        xmax += d;
        ymax += d;
    }
}

// The picture of the elements; none when there is no drawing state, no chosen element has an
// extent, or the picture would not fit the device range.
std::optional<MetafilePicture> MakePicture(const CDrawDatabase& db,
                                           std::span<const std::int32_t> numbers, bool enhanced) {
    CDrawSettings* s = CurrentDrawSettings;
    if (!s) {
        return std::nullopt;
    }
    const std::vector<std::size_t> order = PictureElements(db, numbers);
    std::array<double, 4> box{};
    bool found = false;
    for (std::size_t i : order) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!db.GetElementAt(ElementIndex{static_cast<std::int32_t>(i)})
                 ->GetExtent(0, nullptr, x1, y1, x2, y2)) {
            continue;
        }
        if (!found) {
            box = {x1, y1, x2, y2};
            found = true;
        } else {
            box = {std::min(box[0], x1), std::min(box[1], y1), std::max(box[2], x2),
                   std::max(box[3], y2)};
        }
    }
    if (!found) {
        return std::nullopt;
    }
    FramePicture(*s, box);
    if (!std::all_of(box.begin(), box.end(), [](double v) { return std::isfinite(v); })) {
        return std::nullopt;
    }
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!WorldToDevice(*s, box[0], box[1], x1, y1) || !WorldToDevice(*s, box[2], box[3], x2, y2)) {
        return std::nullopt;
    }
    const std::int64_t w = std::llabs(std::int64_t{x2} - x1);
    const std::int64_t h = std::llabs(std::int64_t{y2} - y1);
    if (w > MaxPictureSide || h > MaxPictureSide) {
        return std::nullopt;
    }
    const auto width = static_cast<std::int32_t>(w);
    const auto height = static_cast<std::int32_t>(h);

    // Text is measured on the screen's device, so that it is laid out as it is shown.
    gdi::EmfRecorder recorder(width, height, s->m_TargetDC,
                              enhanced ? std::u16string_view(u"Velmora") : std::u16string_view());
    {
        // The drawing state points at the metafile while the elements draw: the view rectangle
        // becomes the picture's box, the device rectangle the picture with a two-pixel border,
        // and drawing goes to the metafile only.
        const DrawStateOverride clientRect(s->m_ClientRect,
                                           gdi::Rect{-2, -2, width + 2, height + 2});
        const DrawStateOverride viewArea(s->m_ViewArea, box);
        const DrawStateOverride target(s->m_TargetDC, &recorder);
        const DrawStateOverride back(s->m_BackDC, nullptr);
        const DrawStateOverride metafileOutput(s->m_MetafileOutput, 1);
        recorder.SelectBrush(gdi::Brush::NullBrush());
        for (std::size_t i : order) {
            const ElementIndex index{static_cast<std::int32_t>(i)};
            const DisplayOverrides o = db.GetDisplayOverrides(index);
            db.GetElementAt(index)->Draw(DrawModeNormal, 0, nullptr, o.m_Color, o.m_LineType,
                                         o.m_Width);
        }
    }
    return MetafilePicture{1, width, height, recorder.Finish()};
}

} // namespace

int WriteMetafile(CDrawDatabase& db, std::span<const std::int32_t> numbers, int enhanced,
                  const std::string& fileName) {
    if (fileName.empty()) {
        return 0;
    }
    const std::optional<MetafilePicture> picture = MakePicture(db, numbers, enhanced != 0);
    if (!picture) {
        return 0;
    }
    return files::ReplaceFileAtomically(fileName, picture->m_Emf) ? 1 : 0;
}

int WriteMetafile(CDrawDatabase& db, ClipboardStore& clipboard,
                  std::span<const std::int32_t> numbers) {
    const std::optional<MetafilePicture> picture = MakePicture(db, numbers, false);
    if (!picture) {
        return 0;
    }
    return clipboard.PlacePicture(*picture) ? 1 : 0;
}
