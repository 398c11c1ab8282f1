// A fake SXF library that records every entry-point call (name and kind) and answers reads from
// a document given to it, for tests of the control's reading and writing order.
#pragma once

#include "formats/SxfDocument.h"

#include <string>
#include <vector>

namespace sxftest {

class RecordingLibrary : public SxfDocumentLibrary {
public:
    // Each call as "open 0", "table 3", "assembly 2", "feature LINE", "delete feature",
    // "close", "write table 5", "write assembly 1", "write feature TEXT".
    std::vector<std::string> m_Calls;
    // What the next open for reading hands out; what a write produced, after the close.
    SxfDocument m_ToRead;
    mutable SxfDocument m_Written;
    int m_OpenResult = 1;

    int Open(const std::string& fileName, int mode, double a, double b, double c, int d, int e,
             SxfFileInfo* info) override {
        m_Calls.push_back("open " + std::to_string(mode));
        if (m_OpenResult < 0) {
            return m_OpenResult;
        }
        if (mode == 0) {
            OpenDocument(m_ToRead);
            return 1;
        }
        return SxfDocumentLibrary::Open(fileName, mode, a, b, c, d, e, info);
    }
    int ReadTable(int kind, SxfTableRecord& record, int& endFlag) override {
        m_Calls.push_back("table " + std::to_string(kind));
        return SxfDocumentLibrary::ReadTable(kind, record, endFlag);
    }
    int ReadAssemblyName(int kind, std::unique_ptr<SxfAssembly>& record, int& endFlag) override {
        m_Calls.push_back("assembly " + std::to_string(kind));
        return SxfDocumentLibrary::ReadAssemblyName(kind, record, endFlag);
    }
    int DeleteAssembly(int kind, std::unique_ptr<SxfAssembly>& record) override {
        m_Calls.push_back("delete assembly");
        return SxfDocumentLibrary::DeleteAssembly(kind, record);
    }
    int ReadNextFeature(std::string& name, std::unique_ptr<SxfFeature>& record,
                        int& endFlag) override {
        const int result = SxfDocumentLibrary::ReadNextFeature(name, record, endFlag);
        m_Calls.push_back("feature " + (result > 0 ? name : std::string()));
        return result;
    }
    int DeleteFeature(const std::string& name, std::unique_ptr<SxfFeature>& record) override {
        m_Calls.push_back("delete feature");
        return SxfDocumentLibrary::DeleteFeature(name, record);
    }
    int Close() override {
        m_Calls.push_back("close");
        return SxfDocumentLibrary::Close();
    }
    int WriteNextFeature(const std::string& name, const SxfFeature& record) override {
        m_Calls.push_back("write feature " + name);
        return SxfDocumentLibrary::WriteNextFeature(name, record);
    }
    int WriteTable(int kind, const SxfTableRecord& record) override {
        m_Calls.push_back("write table " + std::to_string(kind));
        return SxfDocumentLibrary::WriteTable(kind, record);
    }
    int WriteAssemblyName(int kind, const SxfAssembly& record) override {
        m_Calls.push_back("write assembly " + std::to_string(kind));
        return SxfDocumentLibrary::WriteAssemblyName(kind, record);
    }

    bool Parse(std::string_view, SxfDocument&) const override { return false; }
    // The close of a write keeps the document and stores no file.
    std::string Make(const SxfDocument& document) const override {
        m_Written = document;
        return {};
    }

protected:
    bool CanWrite(const SxfFeature&) const override { return true; }
    bool Store(const std::string&, const std::string&) override { return true; }
};

} // namespace sxftest
