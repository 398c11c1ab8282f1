// Writing an edited room name through the record layout.
#include "drafting/RoomNameText.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlDevelopTools.h"

#include "figures/mdlCommonLookups.h"

#include <algorithm>
#include <array>
#include <vector>

namespace RoomNameText {

namespace {

UserAreaBytes Field(const std::u16string& text) {
    const RecordField& field = RoomRecordLayout::sRoomName;
    // The whole width is written: the old name's bytes behind the NUL do not survive.
    UserAreaBytes bytes(std::vector<std::uint8_t>(static_cast<std::size_t>(field.Width), 0));
    // The offset is 0 because this buffer holds the name field alone; WriteName supplies the
    // field's position within the record.
    bytes.SetStrField(0, field.Width, text);
    return bytes;
}

} // namespace

bool IsRoomLabel(DocumentControl& doc, std::int32_t elementNo) {
    // The existence test comes first, so the layer and the user area are read only for an element
    // that is there.
    return doc.ElementExists(elementNo) &&
           doc.ElementLayer(elementNo) == mdlDevelopTools::LayerNoOfName(doc, u"RoomName") &&
           doc.GetUserAreaInt(elementNo, RoomRecordLayout::nRecNum.Position) > 0;
}

bool WriteName(DocumentControl& doc, std::int32_t elementNo, const std::u16string& text) {
    if (!doc.ElementExists(elementNo)) {
        return false;
    }
    const UserAreaBytes bytes = Field(text);
    return doc.WriteElementBytes(elementNo, RoomRecordLayout::sRoomName.Position, bytes.Bytes());
}

int RenameRoom(DocumentControl& doc, std::int16_t recordNo, std::int32_t labelNo,
               const std::u16string& text) {
    // Room numbers start at 1, as IsRoomLabel also requires. Letting 0 through would match
    // elements whose record number is 0 and give them this name.
    if (recordNo <= 0) {
        return 0;
    }
    // "Room" has to stay the first entry, because the hole test below recognises that layer by
    // layers.front().
    std::vector<std::int16_t> layers;
    for (const char16_t* name : {u"Room", u"RoomName"}) {
        layers.push_back(mdlDevelopTools::LayerNoOfName(doc, name));
    }
    std::vector<std::u16string> takeoff;
    mdlDevelopTools::GetTakeoffLayerNames(takeoff);
    for (const std::u16string& name : takeoff) {
        if (!name.empty()) {
            layers.push_back(mdlDevelopTools::LayerNoOfName(doc, name));
        }
    }
    // The label is written before the search and skipped in it, so it counts once and gets the
    // name whatever its layer or record number.
    int written = WriteName(doc, labelNo, text) ? 1 : 0;
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> numberLayers;
    doc.LiveElementLayers(numbers, numberLayers);
    const std::array<std::int32_t, 1> position{RoomRecordLayout::nRecNum.Position};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Layers the drawing lacks can leave negative entries in the list. Refusing negative
        // element layers keeps such an entry from matching.
        if (numbers[i] == labelNo || numberLayers[i] < 0 ||
            std::find(layers.begin(), layers.end(), numberLayers[i]) == layers.end()) {
            continue;
        }
        std::array<std::int16_t, 1> value{};
        std::int16_t type = 0;
        // A hole's lines keep their short record, which holds no name.
        if (doc.ReadElementInts(numbers[i], position, value, type) && value[0] == recordNo &&
            !(numberLayers[i] == layers.front() && mdlCommon::IsRoomHoleLine(doc, numbers[i])) &&
            WriteName(doc, numbers[i], text)) {
            // Only successful writes count, so the result can be lower than the number of matching
            // elements.
            ++written;
        }
    }
    return written;
}

} // namespace RoomNameText
