// Twips, the forms toolkit's unit of form and control geometry: 1440 per inch, so 15 per
// pixel on the 96-dpi screen the forms were laid out for. Sizes in twips turn into pixels
// here and nowhere else.
#pragma once

namespace forms {

constexpr int kTwipsPerPixel = 15;

// The nearest whole pixel, halves away from zero (4680 twips are 312 pixels).
constexpr int PixelsFromTwips(long long twips) {
    const long long half = kTwipsPerPixel / 2;
    return static_cast<int>(twips >= 0 ? (twips + half) / kTwipsPerPixel
                                       : -((-twips + half) / kTwipsPerPixel));
}

constexpr long long TwipsFromPixels(long long pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace forms
