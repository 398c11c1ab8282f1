// Element and user-data records come from drawing files and the clipboard: any bytes must be
// refused cleanly or read within bounds, and every accepted record must move the cursor. An
// accepted element is then used as a drawing uses it (drawn, measured, picked, copied under a
// placement, handled and written back), since a record can be read within bounds and still
// carry values that break those operations.
#include "model/CDrawElement.h"
#include "model/CUserAreaRecord.h"
#include "model/ElementFactory.h"
#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"

#include "geometry/ElementTransform.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void UseElement(CDrawElement& element) {
    CDrawSettings settings;
    gdi::RecordingDeviceContext dc(400, 280);
    settings.m_TargetDC = &dc;
    DrawSettingsScope scope(&settings);
    ElementTransform turned;
    GeomMakeTransform(GeomPoint{10, 20}, 0.7, 2.0, 0.5, 1, GeomPoint{-5, 3}, &turned);

    element.Draw(0, 1, &turned, -1, -1, -1);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    element.GetExtent(0, nullptr, x1, y1, x2, y2);
    element.IsInsideRect(1, &turned, 0, 0, 100, 100);
    const double xs[] = {0, 100, 50};
    const double ys[] = {0, 0, 80};
    element.IsInsidePolygon(0, nullptr, 3, xs, ys);
    if (auto copy = element.Clone(turned, 0.7)) {
        ByteWriter out;
        copy->Write(out);
    }
    GrabSet set;
    if (element.GetGrabPoints(set) && !set.m_X.empty()) {
        CRubberBand band;
        element.DrawGrabDrag(set, 0, band);
        element.MoveGrabPoint(set, 0, set.m_X[0] + 1.5, set.m_Y[0] - 2.5);
    }
    ByteWriter out;
    element.Write(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the file version the records are read under.
    static const std::uint16_t kVersions[] = {3, 6, 7, 8, 9, PasteFileVersion};
    FileVersionScope version(kVersions[data[0] % 6]);
    ByteReader in(data + 1, size - 1);
    while (!in.AtEnd()) {
        const std::size_t before = in.Position();
        if (in.PeekU8(before + 2) == ElementType::UserArea) {
            CUserAreaRecord record;
            if (!record.Read(in)) {
                break;
            }
            (void)record.GetStr(0);
        } else if (auto element = ReadElementRecord(in)) {
            UseElement(*element);
        } else {
            break;
        }
        if (in.Position() <= before) {
            std::abort(); // an accepted record that did not advance would loop a reader
        }
    }
    return 0;
}
