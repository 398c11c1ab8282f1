// How auxiliary lines are made: on layer "SupportLine", colour 8 (candidates that the user must
// still choose between in colour 9), line width 1, line type 7, with the control's attributes
// and layer states put back afterwards; and whether the main window shows a kind of line.
#pragma once

#include "figures/mdlCommonAttributes.h"

#include <cstdint>
#include <string>

class frmCADView;

inline constexpr char16_t kSupportLineLayer[] = u"SupportLine";
inline constexpr char16_t kBaseLineLayer[] = u"BaseLine";
inline constexpr char16_t kOffsetLineLayer[] = u"OffsetLine";
inline constexpr std::int16_t kSupportLineColor = 8;
inline constexpr std::int16_t kCandidateColor = 9;
inline constexpr std::int16_t kSupportLineWidth = 1;
inline constexpr std::int16_t kSupportLineType = 7;

// While it lives, new elements go to "SupportLine" (current, visible, selectable) in the given
// colour with the auxiliary-line width and type; its end puts the attributes and every layer's
// state back as they were.
class SupportLineScope {
public:
    explicit SupportLineScope(frmCADView& form, std::int16_t color = kSupportLineColor);

private:
    mdlCommon::AttrScope m_attributes;
};

// True while the main window shows the lines of that layer ("BaseLine", "SupportLine" or
// "OffsetLine"), as its view switches say.
bool IsLineLayerShown(frmCADView& form, const std::u16string& layer);
