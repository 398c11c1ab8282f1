// Layers by name for the takeoff tests.
#include "harness/DocumentLayers.h"

#include "document/DocumentControl.h"

#include <QString>

#include <gtest/gtest.h>

namespace takeofftest {

std::int16_t LayerNo(DocumentControl& doc, const std::u16string& name, bool mayBeMissing) {
    std::int16_t number = -1;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    const bool found = doc.GetLayerNameInfo(name, number, active, visible, selectable);
    // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
    // value; callers must test the number themselves.
    EXPECT_TRUE(found || mayBeMissing)
        << "no layer named " << QString::fromStdU16String(name).toStdString();
    return number;
}

void MoveToLayer(DocumentControl& doc, std::int32_t elementNo, const std::u16string& name) {
    const std::int16_t layer = LayerNo(doc, name);
    // Stops here so that -1 is never written as a layer.
    ASSERT_GE(layer, 0);
    std::int16_t color = 0;
    std::int16_t lineType = 0;
    std::int16_t lineWidth = 0;
    std::int16_t current = 0;
    // The setter takes all four attributes at once, so the present ones are read first and only
    // the layer is replaced.
    ASSERT_TRUE(doc.GetElementAttr(elementNo, color, lineType, lineWidth, current));
    ASSERT_TRUE(doc.SetElementAttr(elementNo, color, lineType, lineWidth, layer));
}

void MakeLayersSelectable(DocumentControl& doc) {
    for (std::int16_t layer = 0; layer < 256; ++layer) {
        std::u16string name;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        // Numbers from 0 to 255 without a layer are skipped; the name just read is written back
        // with the new flags.
        if (doc.GetLayerNoInfo(layer, name, active, visible, selectable)) {
            doc.SetLayerNoInfo(layer, name, false, true, true);
        }
    }
}

} // namespace takeofftest
