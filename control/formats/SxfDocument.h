// The whole content of one SXF file in memory, and the one implementation of the ten entry
// points over it that both file kinds share.
//
// Neither file kind keeps its parts in the order the entry points hand them out (a
// feature-comment file may put its layers last and a symbol's features before its name; a
// Part 21 file links everything by instance number), so a read parses the whole file first and
// a write gathers everything and makes the file at the close.
#pragma once

#include "formats/SxfLibrary.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

struct SxfDocument {
    struct Assembly {
        SxfAssembly m_Record;
        std::vector<std::pair<std::string, SxfFeature>> m_Features;
    };
    SxfFileInfo m_Info;
    std::array<std::vector<SxfTableRecord>, 8> m_Tables; // by table kind 1-7
    std::array<std::vector<Assembly>, 3> m_Assemblies;   // by assembly kind - 1
};

// Longest name or text a record keeps, in bytes.
constexpr std::size_t SxfMaxTextBytes = 256;
// Largest file read, in bytes.
constexpr std::size_t SxfMaxFileSize = std::size_t{1} << 30;

// The name cut to SxfMaxTextBytes at a character boundary.
std::string SxfCutText(std::string_view text);
// Cuts every name and text of a record in place.
void SxfCutTexts(SxfFeature& feature);
void SxfCutTexts(SxfTableRecord& record);
void SxfCutTexts(SxfAssembly& record);

// Code tables shared by both file kinds.
// 1-16 for a predefined colour name (any case), else 0.
int SxfPreColourCode(std::string_view name);
const char* SxfPreColourName(int code); // "" outside 1-16
// 1-15 for a predefined line-type name (any case), else 0.
int SxfPreLineTypeCode(std::string_view name);
const char* SxfPreLineTypeName(int code); // "" outside 1-15
// The nine standard widths: code 1-9 of a width (within 1e-6), else 0.
int SxfStandardWidthCode(double width);
double SxfStandardWidth(int code);
// The codes the width records of a table get: standard widths their own code, the others
// 10, 11, ... in table order.
std::vector<int> SxfWidthCodes(const std::vector<SxfTableRecord>& widths);
// First code of user-defined line types and colours.
constexpr int SxfFirstUserLineType = 17;
constexpr int SxfFirstUserColour = 17;

// The entry points over an SxfDocument; a file kind supplies the parser and the maker.
class SxfDocumentLibrary : public ISxfLibrary {
public:
    int Open(const std::string& fileName, int mode, double lengthTolerance, double angleTolerance,
             double reserved, int level, int featureMode, SxfFileInfo* info) override;
    int ReadTable(int kind, SxfTableRecord& record, int& endFlag) override;
    int ReadAssemblyName(int kind, std::unique_ptr<SxfAssembly>& record, int& endFlag) override;
    int DeleteAssembly(int kind, std::unique_ptr<SxfAssembly>& record) override;
    int ReadNextFeature(std::string& name, std::unique_ptr<SxfFeature>& record,
                        int& endFlag) override;
    int DeleteFeature(const std::string& name, std::unique_ptr<SxfFeature>& record) override;
    int Close() override;
    int WriteNextFeature(const std::string& name, const SxfFeature& record) override;
    int WriteTable(int kind, const SxfTableRecord& record) override;
    int WriteAssemblyName(int kind, const SxfAssembly& record) override;

    // The parser alone, for tests and fuzzing: false for a file this kind does not accept.
    virtual bool Parse(std::string_view bytes, SxfDocument& document) const = 0;
    // The file made from a document.
    virtual std::string Make(const SxfDocument& document) const = 0;

    // Opens a document already in memory for reading (what Open does after parsing).
    void OpenDocument(SxfDocument document);
    const SxfDocument& Document() const { return m_Document; }

protected:
    // Whether this kind of file can hold the feature (checked before it is taken).
    virtual bool CanWrite(const SxfFeature& feature) const = 0;
    // Puts the made file in place as a whole (a temporary file beside it, then a rename).
    virtual bool Store(const std::string& fileName, const std::string& bytes);

private:
    enum class Mode { Closed, Reading, Writing };
    Mode m_Mode = Mode::Closed;
    std::string m_FileName;
    SxfDocument m_Document;
    // Reading: position in each table and assembly list; the assembly read last and its next
    // feature.
    std::array<std::size_t, 8> m_TableNext{};
    std::array<std::size_t, 3> m_AssemblyNext{};
    std::vector<int> m_WidthCodes;
    const SxfDocument::Assembly* m_Current = nullptr;
    std::size_t m_FeatureNext = 0;
    // Writing: the last table and assembly kinds taken, to refuse anything out of order.
    int m_LastTableKind = 0;
    int m_LastAssemblyKind = 4;
    int m_UserLineTypes = 0;
};
