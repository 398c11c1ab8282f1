// The pick layers of the comment commands.
#include "drafting/CommentLayers.h"

#include "document/mdlDevelopTools.h"

#include <string>

namespace CommentLayers {

// The list begins with the caller's names in their given order and is never sorted or cleared of
// repeats, so a layer that is both named and in a takeoff set appears twice.
std::vector<std::int16_t> Numbers(DocumentControl& doc, std::initializer_list<const char16_t*> named) {
    std::vector<std::int16_t> numbers;
    auto add = [&](const std::u16string& name) {
        const std::int16_t number = mdlDevelopTools::LayerNoOfName(doc, name);
        // A negative number stands for a name without a layer.
        if (number >= 0) {
            numbers.push_back(number);
        }
    };
    for (const char16_t* name : named) {
        add(name);
    }
    for (std::int16_t i = 0; i < 30; ++i) {
        add(mdlDevelopTools::GetAreaLayerName(i));
    }
    for (std::int16_t i = 0; i < 30; ++i) {
        add(mdlDevelopTools::GetLengthLayerName(i));
    }
    for (std::int16_t i = 0; i < 30; ++i) {
        add(mdlDevelopTools::GetPartLayerName(i));
    }
    return numbers;
}

} // namespace CommentLayers
