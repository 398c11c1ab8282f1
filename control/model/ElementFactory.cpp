// The one place that maps type codes to element classes.
#include "model/ElementFactory.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CBitmapElement.h"
#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CDrawElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CGroupElement.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CMetafileElement.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include "platform/bytes/ByteReader.h"

// Turns the type code of a stored record into an element object and lets that object read itself
// from the stream. CreateEmptyElement is a switch from code to class, and its default gives null,
// so an unknown code creates nothing. ReadElementRecord looks at the type byte ahead of the
// cursor, creates the object through that switch and hands the reader to its Read. On failure it
// puts the cursor back, so the caller may try something else at the same position. Both functions
// hand ownership to the caller.
std::unique_ptr<CDrawElement> CreateEmptyElement(std::uint8_t type) {
    switch (type) {
    case ElementType::Point:
        return std::make_unique<CPointElement>();
    case ElementType::Line:
        return std::make_unique<CLineElement>();
    case ElementType::Circle:
        return std::make_unique<CCircleElement>();
    case ElementType::Arc:
        return std::make_unique<CArcElement>();
    case ElementType::Polyline:
        return std::make_unique<CPolylineElement>();
    case ElementType::Ellipse:
        return std::make_unique<CEllipseElement>();
    case ElementType::EllipseArc:
        return std::make_unique<CEllipseArcElement>();
    case ElementType::Bezier:
        return std::make_unique<CBezierElement>();
    case ElementType::Spline:
        return std::make_unique<CSplineElement>();
    case ElementType::Part:
        return std::make_unique<CPartElement>();
    case ElementType::PartDef:
        return std::make_unique<CPartDefElement>();
    case ElementType::Group:
        return std::make_unique<CGroupElement>();
    case ElementType::Dimension:
        return std::make_unique<CDimensionElement>();
    case ElementType::Text:
        return std::make_unique<CTextElement>();
    case ElementType::String:
        return std::make_unique<CStringElement>();
    case ElementType::Bitmap:
        return std::make_unique<CBitmapElement>();
    case ElementType::Metafile:
        return std::make_unique<CMetafileElement>();
    case ElementType::Hatch:
        return std::make_unique<CHatchElement>();
    case ElementType::Paint:
        return std::make_unique<CPaintElement>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CDrawElement> ReadElementRecord(ByteReader& in) {
    const std::size_t start = in.Position();
    // The type is the third byte of a record, so a record at position 100 needs bytes 100 to 102
    // before byte 102 may be looked at.
    if (!in.Has(3)) {
        return nullptr;
    }
    std::unique_ptr<CDrawElement> element = CreateEmptyElement(in.PeekU8(start + 2));
    // A null element ends the test before Read is called. A Read that fails may have consumed part
    // of the record, hence the seek back to its start.
    if (!element || !element->Read(in)) {
        in.Seek(start);
        return nullptr;
    }
    return element;
}
