// A host linked against the shared library `velmora` alone builds a drawing, draws it and
// measures it: the layers below are all inside the library, not in the host.
#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "view/CElementDrag.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class NoFrame : public ControlFrameServices {
public:
    void FireOnStatusUpdate(std::int16_t, std::int16_t&) override {}
    void RemoveElementGrabPoints(std::int32_t) override {}
};

TEST(VelmoraLibrary, HostLinkedOnlyAgainstTheLibraryBuildsDrawsAndMeasures) {
    CDrawSettings settings;
    gdi::RecordingDeviceContext dc;
    settings.m_TargetDC = &dc;
    DrawSettingsScope scope(&settings);
    NoFrame frame;
    CDrawDatabase db(&frame);

    ASSERT_EQ(db.AddElement(std::make_unique<CLineElement>(0.0, 0.0, 30.0, 40.0)), 1);
    ASSERT_EQ(db.AddElement(std::make_unique<CLineElement>(-5.0, 2.0, 10.0, 2.0)), 1);
    EXPECT_EQ(db.GetCount(), 2);

    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    ASSERT_EQ(db.GetExtent(0, xmin, ymin, xmax, ymax), 1);
    EXPECT_DOUBLE_EQ(xmin, -5.0);
    EXPECT_DOUBLE_EQ(ymin, 0.0);
    EXPECT_DOUBLE_EQ(xmax, 30.0);
    EXPECT_DOUBLE_EQ(ymax, 40.0);

    // The view layer (above the model) is in the library too.
    CElementDrag drag(db);
    const std::int32_t numbers[] = {1};
    EXPECT_EQ(drag.SetDrag(1, numbers, 0.0, 0.0, 0.0, 1.0, 1.0, 0, CElementDrag::OwnerHost), 1);
    EXPECT_EQ(drag.GetDepth(), 1);
}

} // namespace
