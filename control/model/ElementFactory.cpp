// The one place that maps type codes to element classes.
#include "model/ElementFactory.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDrawElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"

#include "platform/bytes/ByteReader.h"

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
    default:
        return nullptr;
    }
}

std::unique_ptr<CDrawElement> ReadElementRecord(ByteReader& in) {
    const std::size_t start = in.Position();
    if (!in.Has(3)) {
        return nullptr;
    }
    std::unique_ptr<CDrawElement> element = CreateEmptyElement(in.PeekU8(start + 2));
    if (!element || !element->Read(in)) {
        in.Seek(start);
        return nullptr;
    }
    return element;
}
