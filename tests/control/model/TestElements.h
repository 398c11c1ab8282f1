// A minimal segment element for the model tests: it draws, writes and reads itself through the
// base class helpers exactly as the real element classes do, so the tests exercise the common
// header, the draw tests and the record checks without depending on any element class.
#pragma once

#include "model/CDrawElement.h"
#include "model/CUserAreaRecord.h"
#include "draw/CDrawSettings.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <vector>

class TestSegment : public CDrawElement {
public:
    explicit TestSegment(std::uint8_t type = ElementType::Line) : CDrawElement(type) {}
    TestSegment(double x1, double y1, double x2, double y2, std::uint8_t type = ElementType::Line)
        : CDrawElement(type), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {
        TakeCurrentAttributes();
    }

    int Draw(int mode, int, const ElementTransform*, std::int32_t colorOverride,
             int lineTypeOverride, int widthOverride) override {
        if (!PassesDrawTests(mode, colorOverride)) {
            return 0;
        }
        SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
        const int lineType = ResolveLineType(mode, m_lineType, lineTypeOverride);
        return DrawLine(lineType, GetLineFactor(), m_x1, m_y1, m_x2, m_y2);
    }

    int GetExtent(int, const ElementTransform*, double& xmin, double& ymin, double& xmax,
                  double& ymax) const override {
        xmin = std::min(m_x1, m_x2);
        ymin = std::min(m_y1, m_y2);
        xmax = std::max(m_x1, m_x2);
        ymax = std::max(m_y1, m_y2);
        return 1;
    }

    int Write(ByteWriter& out) const override {
        ByteWriter fields;
        fields.WriteF64(m_x1);
        fields.WriteF64(m_y1);
        fields.WriteF64(m_x2);
        fields.WriteF64(m_y2);
        fields.WriteZeros(m_padding);
        return WriteRecord(out, fields.View());
    }

    int Read(ByteReader& in) override {
        return ReadRecord(in, [this](ByteReader& f) {
            m_x1 = f.ReadF64();
            m_y1 = f.ReadF64();
            m_x2 = f.ReadF64();
            m_y2 = f.ReadF64();
            return f.Ok();
        });
    }

    void CopyFrom(const TestSegment& other) { CopyAttributesFrom(other); }

    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    std::size_t m_padding = 0; // extra class bytes, to make oversized records
};
