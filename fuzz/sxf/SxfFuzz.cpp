// SXF files come from any CAD program: whatever the bytes, our library must parse them or refuse
// them, hand out what it parsed through the entry points until every end flag, and write it
// again as a file that it reads back; what it parsed must load into a drawing, also when the
// host cancels part-way. SXF_FUZZ_STEP picks the AP202 Part 21 file, else the feature-comment
// file.
#include "formats/SxfDocument.h"
#include "formats/SxfLoadJob.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include "../CancellingControl.h"
#include "../DrawLoaded.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

std::unique_ptr<ISxfLibrary> MakeLibrary() {
#ifdef SXF_FUZZ_STEP
    return MakeSxfStepLibrary();
#else
    return MakeSxfFeatureCommentLibrary();
#endif
}

// Hands a parsed document to the load job, which opens its file by name.
class DocumentSource : public SxfDocumentLibrary {
public:
    explicit DocumentSource(SxfDocument document) : m_Source(std::move(document)) {}
    int Open(const std::string&, int mode, double, double, double, int, int,
             SxfFileInfo*) override {
        if (mode != 0) {
            return -1;
        }
        OpenDocument(m_Source);
        return 1;
    }
    bool Parse(std::string_view, SxfDocument&) const override { return false; }
    std::string Make(const SxfDocument&) const override { return {}; }

protected:
    bool CanWrite(const SxfFeature&) const override { return false; }

private:
    SxfDocument m_Source;
};

void ReadAll(SxfDocumentLibrary& lib) {
    for (int kind = 0; kind <= 8; ++kind) {
        int end = 0;
        while (end == 0) {
            SxfTableRecord record;
            lib.ReadTable(kind, record, end);
        }
    }
    for (int kind = 4; kind >= 0; --kind) {
        int end = 0;
        while (end == 0) {
            std::unique_ptr<SxfAssembly> assembly;
            if (lib.ReadAssemblyName(kind, assembly, end) < 0) {
                break;
            }
            lib.DeleteAssembly(kind, assembly);
            int featureEnd = 0;
            while (featureEnd == 0) {
                std::string name;
                std::unique_ptr<SxfFeature> feature;
                if (lib.ReadNextFeature(name, feature, featureEnd) > 0) {
                    if (feature == nullptr) {
                        __builtin_trap();
                    }
                    lib.DeleteFeature(name, feature);
                }
            }
        }
    }
    lib.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto lib = MakeLibrary();
    auto& library = static_cast<SxfDocumentLibrary&>(*lib);
    SxfDocument document;
    if (!library.Parse(bytes, document)) {
        return 0;
    }
    const std::string again = library.Make(document);
    SxfDocument toLoad = document;
    library.OpenDocument(std::move(document));
    ReadAll(library);

    // Loaded whole, then placed, fitted and drawn: a drawing that never ends to draw shows as
    // a time-out whatever the cancel point below.
    {
        CDrawSettings settings;
        CDrawDatabase db;
        SxfLoad(db, settings, "fuzz.sfc", std::make_unique<DocumentSource>(toLoad));
        DrawSettingsScope scope(&settings);
        fuzzing::FitAndDraw(db, settings);
    }
    // Cancelled at a percentage the input picks (never above 100 for half the inputs).
    {
        CDrawSettings settings;
        CDrawDatabase db;
        fuzzing::CancellingControl control(size > 0 ? data[size / 2] % 202 : 1000);
        db.SetControl(&control);
        SxfLoad(db, settings, "fuzz.sfc", std::make_unique<DocumentSource>(std::move(toLoad)));
        db.SetControl(nullptr);
    }

    // What we write from what we read must read back.
    SxfDocument second;
    if (!library.Parse(again, second)) {
        __builtin_trap();
    }
    return 0;
}
