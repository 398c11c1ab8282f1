// The terms that measurements write into takeoff formulas, and the guard that keeps a formula
// within the length the formula fields and the list windows can carry.
#include "figures/mdlCommonFormulaText.h"

#include "core/mdlGatherCommon.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonOrder.h"
#include "document/mdlDevelopToolsPick.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

namespace mdlCommon {

namespace {

namespace A = DrawingSettingsArea;

constexpr std::size_t FormulaLimit = 32000;
constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;

std::int16_t Decimals(DocumentControl& doc, const RecordField& field) {
    return ReadInt(doc.ReadDrawingArea(), field);
}

// The value with the pattern of that decimals setting; the general form for any other count.
std::u16string Written(double value, std::int16_t decimals) {
    return FormulaDecimal(value, decimals);
}

// The value as written with that many decimals, read back as a number.
double Rounded(double value, std::int16_t decimals) {
    return runtime::Val(Written(value, decimals)).Value();
}

// A length term times the height: "(a+b)*h", or "a*h" for a single term.
std::u16string TimesHeight(std::u16string terms, double height, std::int16_t termDecimals) {
    if (terms.find(u'+') != std::u16string::npos) {
        terms = u"(" + terms + u")";
    }
    return terms + u"*" + Written(height / 1000.0, termDecimals);
}

// The guard's answer for a term: true when formula + "+" + term stays within the limit;
// otherwise the warning, the focus back on the control, and false.
bool FitsLimit(DocumentControl& doc, const std::u16string& formula, const std::u16string& term) {
    const std::size_t length = formula.size() + 1 + term.size();
    if (length <= FormulaLimit) {
        return true;
    }
    const std::u16string message =
        u"増減式の文字数が上限に近づいています。\r\n\r\n   現在の文字数 " +
        runtime::CStr(static_cast<long long>(length)) + u"\r\n   上限の文字数 32767";
    forms::MsgBox(message, forms::vbOKOnly, u"文字数上限に近づいています");
    try {
        doc.SetFocus();
    } catch (const std::exception&) {
        // The refusal stands whether or not the control takes the focus.
    }
    return false;
}

} // namespace

double GetPointDistance(DocumentControl& doc, std::span<const double> xs,
                        std::span<const double> ys, std::int16_t i) {
    const std::size_t a = static_cast<std::size_t>(i);
    if (i < 0 || a + 1 >= xs.size() || a + 1 >= ys.size()) {
        throw std::out_of_range("point index outside the point row");
    }
    return doc.Get2PDist(xs[a], ys[a], xs[a + 1], ys[a + 1]);
}

std::u16string MakePointListFormula(DocumentControl& doc, std::span<const double> xs,
                                    std::span<const double> ys, std::int16_t pointCount,
                                    std::int16_t mode, double height) {
    const std::int16_t termDecimals = Decimals(doc, A::LengthTermDecimals);
    std::u16string terms;
    for (std::int16_t i = 0; i + 1 < pointCount; ++i) {
        if (i > 0) {
            terms += u"+";
        }
        terms += Written(GetPointDistance(doc, xs, ys, i) / 1000.0, termDecimals);
    }
    return mode == 2 ? TimesHeight(std::move(terms), height, termDecimals) : terms;
}

std::u16string MakeLineListFormula(std::int16_t lineCount, std::span<const std::int32_t> elementNos,
                                   std::int16_t mode, double height, double& total) {
    total = 0.0;
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return {};
    }
    const std::int16_t lengthDecimals = Decimals(*doc, A::LengthDecimals);
    const std::int16_t termDecimals = Decimals(*doc, A::LengthTermDecimals);
    std::u16string terms;
    for (std::int16_t i = 0; i < lineCount; ++i) {
        if (static_cast<std::size_t>(i) >= elementNos.size()) {
            // The list ends before the count: the text built so far is the answer.
            return terms;
        }
        // An element that is neither a line nor an arc counts 0, never the previous length.
        double length = 0.0;
        GetSegmentLength(*doc, elementNos[static_cast<std::size_t>(i)], length);
        total += Rounded(length / 1000.0, lengthDecimals);
        if (i > 0) {
            terms += u"+";
        }
        terms += Written(length / 1000.0, termDecimals);
    }
    return mode == 2 ? TimesHeight(std::move(terms), height, termDecimals) : terms;
}

void MakeLengthFormula(std::int16_t roomRecordNo, std::int16_t count,
                       std::span<const std::int32_t> elementNos, double& total,
                       std::u16string& formula) {
    total = 0.0;
    formula.clear();
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const std::int16_t lengthDecimals = Decimals(*doc, A::LengthDecimals);
    const std::int16_t termDecimals = Decimals(*doc, A::LengthTermDecimals);
    std::vector<std::int32_t> outline;
    // The list may hold spare entries behind the lines found.
    outline.resize(static_cast<std::size_t>(
        std::max(mdlGatherCommon::GetRoomOutlineLines(*doc, roomRecordNo, outline), 0)));
    const std::size_t n = std::min<std::size_t>(std::max<int>(count, 0), elementNos.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t e = elementNos[i];
        double length = 0.0;
        try {
            const std::int16_t type = doc->ElementType(e);
            if (type == LineType) {
                length = mdlDevelopTools::GetLineLength(*doc, e);
            } else if (type == ArcType) {
                length = mdlDevelopTools::GetArcLength(*doc, e);
            } else {
                continue;
            }
            // A line drawn over a room outline line takes that line's corrected length.
            for (const std::int32_t line : outline) {
                if (mdlGatherCommon::IsSameLine(*doc, e, line)) {
                    GetSegmentLength(*doc, line, length);
                    break;
                }
            }
        } catch (const std::exception&) {
            // A failing element is passed over with what was read of it.
        }
        total += Rounded(length / 1000.0, lengthDecimals);
        if (!formula.empty()) {
            formula += u"+";
        }
        formula += Written(length / 1000.0, termDecimals);
    }
}

void MakeAreaFormula(std::int16_t pointCount, std::span<const double> xs,
                     std::span<const double> ys, std::int16_t elementCount,
                     std::span<const std::int32_t> elementNos, double& area,
                     std::u16string& formula, std::int16_t closeWithLine) {
    area = 0.0;
    formula.clear();
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    const std::size_t points =
        std::min({static_cast<std::size_t>(std::max<int>(pointCount, 0)), xs.size(), ys.size()});

    // An axis-parallel rectangle: every vertical edge as long as the first one, every
    // horizontal edge as long as the first one, no oblique edge.
    constexpr double Tolerance = 0.001;
    double width = -1.0;
    double height = -1.0;
    bool rectangle = true;
    for (std::size_t i = 0; i + 1 < points && rectangle; ++i) {
        const double dx = std::fabs(xs[i + 1] - xs[i]);
        const double dy = std::fabs(ys[i + 1] - ys[i]);
        if (dx < Tolerance) {
            if (height < 0.0) {
                height = dy;
            } else if (std::fabs(dy - height) > Tolerance) {
                rectangle = false;
            }
        } else if (dy >= Tolerance) {
            rectangle = false;
        } else if (width < 0.0) {
            width = dx;
        } else if (std::fabs(dx - width) > Tolerance) {
            rectangle = false;
        }
    }

    std::vector<std::int32_t> elements(elementNos.begin(),
                                       elementNos.begin() +
                                           static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                               std::max<int>(elementCount, 0), elementNos.size())));
    // The closing line lives only while the area is measured, whatever happens meanwhile.
    struct TemporaryLine {
        DocumentControl& doc;
        std::int32_t number = 0;
        ~TemporaryLine() {
            if (number > 0) {
                const std::int32_t one[] = {number};
                doc.Delete(one);
            }
        }
    } closing{*doc};
    if (closeWithLine != 0 && points > 0) {
        const std::size_t last = points - 1;
        if (std::fabs(xs[0] - xs[last]) + std::fabs(ys[0] - ys[last]) > 0.01) {
            closing.number = doc->AddLine(xs[0], ys[0], xs[last], ys[last]);
            if (closing.number > 0) {
                elements.push_back(closing.number);
            }
        }
    }
    if (width < 0.0 || height < 0.0 || elements.size() != 4) {
        rectangle = false;
    }
    double size = 0.0;
    double perimeter = 0.0;
    doc->GetAreaSizeElm(elements, size, perimeter);
    const std::int16_t areaDecimals = Decimals(*doc, A::AreaDecimals);
    area = Rounded(size / 1000000.0, areaDecimals);

    if (rectangle) {
        const std::int16_t lengthDecimals = Decimals(*doc, A::LengthDecimals);
        formula = Written(width / 1000.0, lengthDecimals) + u"*" +
                  Written(height / 1000.0, lengthDecimals);
    } else {
        formula = FormulaNumber(area);
    }
}

bool CheckPointFormulaLength(DocumentControl& doc, std::span<const double> xs,
                             std::span<const double> ys, std::int16_t pointCount, std::int16_t mode,
                             double height, const std::u16string& formula) {
    if (pointCount < 2) {
        return true;
    }
    return FitsLimit(doc, formula, MakePointListFormula(doc, xs, ys, pointCount, mode, height));
}

bool CheckLineFormulaLength(DocumentControl& doc, std::int16_t lineCount,
                            std::span<const std::int32_t> elementNos, std::int16_t mode,
                            double height, const std::u16string& formula) {
    if (lineCount < 1) {
        return true;
    }
    double total = 0.0;
    return FitsLimit(doc, formula, MakeLineListFormula(lineCount, elementNos, mode, height, total));
}

} // namespace mdlCommon
