// The bitmap element (type 14): a device-independent bitmap from a BMP file placed on a frame
// that may be turned to any angle, held as three of its corners. It keeps the bitmap's bytes as
// they follow the BMP file header, draws them onto its frame, writes them inside its record and
// hands them out for writing a BMP file again (the BMP file itself is read and written in the
// formats layer). A scanned plan under an estimator's drawing is one of these.
//
// Also here: reading a whole image file, which the bitmap and metafile elements share.
#pragma once

#include "model/CDrawElement.h"

#include "geometry/GeomPrimitives.h"
#include "geometry/GeomTolerance.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reads the whole image file at `path` into `out`; false when it is missing, is no regular file,
// cannot be read, or holds more than `limit` bytes.
bool ReadImageFile(const std::string& path, std::vector<std::uint8_t>& out,
                   std::size_t limit = std::size_t{1} << 30);

class CBitmapElement : public CDrawElement {
public:
    // The shortest base and height a frame may have.
    static constexpr double MinFrameSize = GeomPointTolerance;

    // Empty element for the readers: valid, no bitmap.
    CBitmapElement();
    // The current attributes; the frame from p1, p2 and q (below); copies `count` bytes of a
    // bitmap (as they follow a BMP file header) with the pixels at `pixelOffset` and, with
    // keepFrame 0, fits the frame to the image. Valid when the frame is accepted, count > 0 and
    // the offset > 0.
    CBitmapElement(int keepFrame, GeomPoint p1, GeomPoint p2, GeomPoint q, std::int32_t count,
                   std::int32_t pixelOffset, const std::uint8_t* bytes);
    // The same, taking over `dib` (the bytes as they follow a BMP file header) instead of
    // copying it, so that a scan of several hundred megabytes is held once.
    CBitmapElement(int keepFrame, GeomPoint p1, GeomPoint p2, GeomPoint q,
                   std::vector<std::uint8_t>&& dib, std::int32_t pixelOffset);

    // Replaces the held bitmap by a copy of `dib` (the bytes as they follow a BMP file header)
    // with the pixels at `pixelOffset` within it; the frame stays.
    void SetImage(std::span<const std::uint8_t> dib, std::int32_t pixelOffset);
    // The same, taking over `dib` instead of copying it.
    void SetImage(std::vector<std::uint8_t>&& dib, std::int32_t pixelOffset);
    // Fits the frame to the image's proportions (P1 stays); only with a bitmap held. 1, or 0
    // without a usable bitmap.
    int FitToImage();

    // The frame points P1, P2, P3; 1.
    int GetData(GeomPoint& p1, GeomPoint& p2, GeomPoint& p3) const;
    // The frame points, mapped by the transform when the flag is set; 1.
    int GetShape(int useTransform, const ElementTransform* transform, GeomPoint& p1, GeomPoint& p2,
                 GeomPoint& p3) const;
    // Replaces P1, P2, P3 by their images.
    int ApplyTransform(const ElementTransform& transform);
    // The byte count, the pixel offset and the bytes (null when none); 1.
    int GetImage(std::int32_t& count, std::int32_t& pixelOffset, const std::uint8_t*& bytes) const;

    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    int GetExtent(int useTransform, const ElementTransform* transform, double& xmin, double& ymin,
                  double& xmax, double& ymax) const override;
    int IsInsideRect(int useTransform, const ElementTransform* transform, double x1, double y1,
                     double x2, double y2) const override;
    int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                        const double* xs, const double* ys) const override;
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    int Write(ByteWriter& out) const override;
    int Read(ByteReader& in) override;
    int GetGrabPoints(GrabSet& set) const override;
    int DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const override;
    std::unique_ptr<CDrawElement> MoveGrabPoint(const GrabSet& set, int handleIndex, double x,
                                                double y) const override;

private:
    // The frame rule: refused when P1 and P2 are closer than MinFrameSize or q lies nearer
    // than that to their line; else P3 stands on the left of P1 to P2 at q's distance.
    bool SetFrame(GeomPoint p1, GeomPoint p2, GeomPoint q);
    // What both frame-and-bitmap constructors do once the bytes are held.
    void FinishMade(int keepFrame, bool frame);
    // Corners top-left, bottom-left, bottom-right, top-right, mapped when asked.
    std::array<GeomPoint, 4> Corners(int useTransform, const ElementTransform* transform) const;

    GeomPoint m_p1;
    GeomPoint m_p2;
    GeomPoint m_p3;
    std::int32_t m_pixelOffset = 0;
    std::vector<std::uint8_t> m_dib;
};
