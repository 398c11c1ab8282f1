// The decomposition, draw-order, display-override and picture-output members of the drawing
// control: composite elements turned into plain ones (undoable, a deleted element is never
// brought back by it), elements moved in the draw order, temporary display colours, line types
// and widths, and pictures of elements as metafiles (clipboard or file) and of a drawing area
// as a bitmap on the clipboard.
#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/FiniteArguments.h"
#include "automation/MemberBinding.h"

#include "formats/MetafileOutput.h"

#include "model/CDrawElement.h"

#include "platform/clipboard/ClipboardStore.h"
#include "platform/gdi/qt/QtImageDeviceContext.h"

#include <QImage>

#include <algorithm>
#include <array>

using automation::Bool;

namespace {

// The largest bitmap CopyBitmap makes (pixels); a larger one counts as one that cannot be made.
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;

std::span<const std::int32_t> Numbers(std::int32_t count, const std::int32_t* numbers) {
    if (count <= 0 || numbers == nullptr) {
        return {};
    }
    return {numbers, static_cast<std::size_t>(count)};
}

// The type of the live element of that number; 0 for a number out of range or a deleted
// element, which no decomposition may copy back into the drawing.
std::uint8_t LiveType(const CDrawDatabase& db, std::int32_t number) {
    const CDrawElement* element = db.GetElement(ElementNumber{number});
    return element != nullptr ? element->GetType() : 0;
}

// The colour override of an explicit RGB colour: bit 31 marks it.
std::int32_t RgbOverride(std::int32_t rgb) {
    return static_cast<std::int32_t>(0x80000000u | (static_cast<std::uint32_t>(rgb) & 0xFFFFFFu));
}

} // namespace

// ---- Decomposition ----

Bool CVelmoraCtrl::PartDecomp(std::int32_t nElmNo) {
    return PartDecompEx(nElmNo, 0);
}

Bool CVelmoraCtrl::PartDecompEx(std::int32_t nElmNo, std::int32_t bLayer) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused() || LiveType(m_Db, nElmNo) != ElementType::Part) {
        return automation::False;
    }
    // FALSE also for an instance whose definition is missing: it is kept, not emptied away.
    return automation::ToBool(m_Db.PartDecomp(ElementNumber{nElmNo}, bLayer != 0 ? 1 : 0) != 0);
}

// TRUE for a text or string also when no outline could be made (nothing changes then).
Bool CVelmoraCtrl::TextDecomp(std::int32_t nElmNo) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    const std::uint8_t type = LiveType(m_Db, nElmNo);
    if (bracket.Refused() || (type != ElementType::Text && type != ElementType::String)) {
        return automation::False;
    }
    m_Db.TextDecomp(ElementNumber{nElmNo});
    return automation::True;
}

Bool CVelmoraCtrl::CompDecomp(std::int32_t nElmNo) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    const std::uint8_t type = LiveType(m_Db, nElmNo);
    if (bracket.Refused() || (type != ElementType::Dimension && type != ElementType::String &&
                              type != ElementType::Hatch)) {
        return automation::False;
    }
    m_Db.CompDecomp(ElementNumber{nElmNo});
    return automation::True;
}

// ---- Draw order ----

Bool CVelmoraCtrl::ZOrder(std::int32_t nElmNo, std::int16_t nOrder) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(m_Db.ZOrder(ElementNumber{nElmNo}, nOrder) != 0);
}

std::int32_t CVelmoraCtrl::GetZOrder(std::int32_t nElmNo) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    return m_Db.GetZOrder(ElementNumber{nElmNo});
}

// Numbers that do not qualify (out of range, absent from the order, or the same element twice)
// leave the order as it was; the result is TRUE all the same.
Bool CVelmoraCtrl::SetZOrder(std::int32_t nElmNo1, std::int32_t nElmNo2, std::int32_t nFlag) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    if (nElmNo1 != nElmNo2) {
        m_Db.SetZOrder(ElementNumber{nElmNo1}, ElementNumber{nElmNo2}, nFlag);
    }
    return automation::True;
}

// ---- Display overrides ----

Bool CVelmoraCtrl::DispElement(std::int32_t nElmNo, std::int16_t nColor, std::int16_t nType,
                               std::int16_t nWidth) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    const int drawn = m_Db.DispElement(ElementNumber{nElmNo}, nColor, nType, nWidth);
    // The element's redraw may have painted over the handles.
    m_Grab.DrawGrabPoints(1);
    return automation::ToBool(drawn != 0);
}

Bool CVelmoraCtrl::DispElementEx(std::int32_t nElmNo, Bool bColorNumber, std::int16_t nColor,
                                 std::int32_t RGBColor, std::int16_t nType, std::int16_t nWidth) {
    if (bColorNumber != 0) {
        return DispElement(nElmNo, nColor, nType, nWidth);
    }
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    const int drawn = m_Db.DispElement(ElementNumber{nElmNo}, RgbOverride(RGBColor), nType, nWidth);
    m_Grab.DrawGrabPoints(1);
    return automation::ToBool(drawn != 0);
}

// ---- Picture output ----

Bool CVelmoraCtrl::CopyMeta(std::int32_t nCount, const std::int32_t* nElmNo) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return automation::False;
    }
    return automation::ToBool(WriteMetafile(m_Db, *m_Clipboard, Numbers(nCount, nElmNo)) != 0);
}

Bool CVelmoraCtrl::CreateMetaFile(std::int32_t nCount, const std::int32_t* nElmNo,
                                  QString cFileName) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused() || cFileName.isEmpty()) {
        return automation::False;
    }
    return automation::ToBool(
        WriteMetafile(m_Db, Numbers(nCount, nElmNo), 0, cFileName.toStdString()) != 0);
}

Bool CVelmoraCtrl::CreateEnhMetaFile(std::int32_t nCount, const std::int32_t* nElmNo,
                                     QString cFileName) {
    CallBracket bracket(*this, CallBracket::WindowDC);
    if (bracket.Refused() || cFileName.isEmpty()) {
        return automation::False;
    }
    return automation::ToBool(
        WriteMetafile(m_Db, Numbers(nCount, nElmNo), 1, cFileName.toStdString()) != 0);
}

// The world rectangle is widened about its centre to the bitmap's shape, drawn as on the
// screen (no grid, frame, marks or handles) into a bitmap of its own, and the bitmap goes to the
// clipboard. The view, the device rectangle and the contexts of the control are as before. A
// bitmap too large to make leaves the clipboard as it was; the call still succeeds.
Bool CVelmoraCtrl::CopyBitmap(double dX1, double dY1, double dX2, double dY2, std::int16_t nWidth,
                              std::int16_t nHeight) {
    if (!AllFinite({dX1, dY1, dX2, dY2})) {
        return automation::False;
    }
    if (IsPrinting()) {
        return automation::False;
    }
    CurrentDrawSettings = &m_Settings;
    if (nWidth <= 0 || nHeight <= 0) {
        return automation::False;
    }
    double x1 = std::min(dX1, dX2);
    double x2 = std::max(dX1, dX2);
    double y1 = std::min(dY1, dY2);
    double y2 = std::max(dY1, dY2);
    const double w = x2 - x1;
    const double h = y2 - y1;
    const double t = static_cast<double>(nHeight) / nWidth;
    if (h > t * w) {
        const double cx = (x1 + x2) / 2.0;
        x1 = cx - (h / t) / 2.0;
        x2 = cx + (h / t) / 2.0;
    } else {
        const double cy = (y1 + y2) / 2.0;
        y1 = cy - (t * w) / 2.0;
        y2 = cy + (t * w) / 2.0;
    }

    CallBracket bracket(*this, CallBracket::WindowDC);
    if (std::int64_t{nWidth} * nHeight > kMaxBitmapPixels) {
        return automation::True;
    }
    gdi::QtImageDeviceContext bitmap(nWidth, nHeight);
    if (bitmap.Image().isNull() || bitmap.Image().width() != nWidth ||
        bitmap.Image().height() != nHeight) {
        return automation::True;
    }
    {
        const DrawStateOverride<gdi::DeviceContext*> target(m_Settings.m_TargetDC, &bitmap);
        const DrawStateOverride<gdi::DeviceContext*> back(m_Settings.m_BackDC, nullptr);
        const DrawStateOverride<gdi::Rect> client(m_Settings.m_ClientRect,
                                                  gdi::Rect{0, 0, nWidth, nHeight});
        const DrawStateOverride<std::array<double, 4>> view(m_Settings.m_ViewArea);
        FitViewArea(x1, y1, x2, y2);
        bitmap.FillRect(gdi::Rect{0, 0, nWidth, nHeight},
                        gdi::Brush::SolidBrush(m_Settings.PaletteColor(m_Settings.m_BackColor)));
        m_Db.DrawAll();
    }
    const QImage& drawn = bitmap.Image();
    ClipboardBitmap picture;
    picture.m_Width = nWidth;
    picture.m_Height = nHeight;
    picture.m_Pixels.reserve(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < nWidth; ++x) {
            picture.m_Pixels.push_back(row[x] & 0xFFFFFFu);
        }
    }
    // A clipboard that cannot be opened keeps what it held; the call still succeeds.
    m_Clipboard->PlaceBitmap(picture);
    return automation::True;
}

// ---- Registration ----

void RegisterOrderMembers(MemberRegistrar<CVelmoraCtrl>& r) {
    using C = CVelmoraCtrl;
    r.Method<&C::PartDecomp>("PartDecomp", 197, "BOOL (I4 nElmNo)");
    r.Method<&C::PartDecompEx>("PartDecompEx", 261, "BOOL (I4 nElmNo, I4 bLayer)");
    r.Method<&C::TextDecomp>("TextDecomp", 231, "BOOL (I4 nElmNo)");
    r.Method<&C::CompDecomp>("CompDecomp", 267, "BOOL (I4 nElmNo)");

    r.Method<&C::ZOrder>("ZOrder", 185, "BOOL (I4 nElmNo, I2 nOrder)");
    r.Method<&C::GetZOrder>("GetZOrder", 331, "I4 (I4 nElmNo)");
    r.Method<&C::SetZOrder>("SetZOrder", 339, "BOOL (I4 nElmNo1, I4 nElmNo2, I4 nFlag)");
    r.Method<&C::DispElement>("DispElement", 212,
                              "BOOL (I4 nElmNo, I2 nColor, I2 nType, I2 nWidth)");
    r.Method<&C::DispElementEx>("DispElementEx", 314,
                                "BOOL (I4 nElmNo, BOOL bColorNumber, I2 nColor, I4 RGBColor, "
                                "I2 nType, I2 nWidth)");

    r.Method<&C::CopyMeta>("CopyMeta", 184, "BOOL (I4 nCount, I4* nElmNo)");
    r.Method<&C::CreateMetaFile>("CreateMetaFile", 242,
                                 "BOOL (I4 nCount, I4* nElmNo, BSTR cFileName)");
    r.Method<&C::CreateEnhMetaFile>("CreateEnhMetaFile", 241,
                                    "BOOL (I4 nCount, I4* nElmNo, BSTR cFileName)");
    r.Method<&C::CopyBitmap>("CopyBitmap", 301,
                             "BOOL (R8 dX1, R8 dY1, R8 dX2, R8 dY2, I2 nWidth, I2 nHeight)");
}
