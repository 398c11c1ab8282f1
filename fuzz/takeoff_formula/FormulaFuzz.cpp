// Formula texts are typed by users and stored in drawings: any text must evaluate or fail
// without a crash or a hang, and a value that is given is a finite number. The first byte
// picks the drawing mode (bit 0) and the context figure (bit 1: none); the rest is the formula
// in code page 932.
#include "FakeDocument.h"

#include "core/mdlCalc.h"

#include "platform/text/Cp932.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The catalogue rows in memory, which the program keeps with its catalogue loader.
namespace mdlCommon {
std::vector<std::u16string> g_sCatalogRows = {
    u"B\t030\t001\t壁\t\t\t㎡\t3",
    u"B\t010\t001\t床\t\t\t㎡\t2",
    u"F\tAW1\t窓\t1800\t2000\t0\t1\t0\t0\t0\t",
    u"F\tSP9\t出窓\t1800\t2000\t0\t0\t 9\t600\t500\t",
    u"F\tRD1\t丸窓\t1000\t0\t0\t0\t13\t0\t0\t",
    u"F\tWD1\t扉\t900\t2000\t0\t1\t11\t300\t1e308\t",
    u"F\t\t空\t1\t1\t0\t0\t0\t0\t0\t",
    u"F\tSH1\t短い行\t1000",
    u"",
};
std::int32_t g_nCatalogRowCount = 8;
} // namespace mdlCommon

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    coretest::FakeDocument doc;
    doc.Drawing().SetInt(250, (data[0] & 1) != 0 ? 1 : 0);
    UserAreaBytes area;
    area.SetDouble(87, 100.0);
    area.SetStr(99, u"030");
    area.SetStr(103, u"001");
    const std::int32_t figure = doc.Add(1, 9, area);
    const std::u16string formula =
        cp932::ToWide(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    double result = 0.0;
    if (mdlCalc::EvalFormula(doc, formula, (data[0] & 2) != 0 ? 0 : figure, result) &&
        !std::isfinite(result)) {
        std::abort();
    }
    return 0;
}
