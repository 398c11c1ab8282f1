// Helpers of the file-format tests: a drawing state made current for the test, temporary files,
// a control that answers progress events, and element records written to bytes.
#pragma once

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"

#include "platform/bytes/ByteWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace formatstest {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("vt_formats_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A control that records the progress events and cancels at a chosen percentage.
class ProgressControl : public ControlFrameServices {
public:
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        m_Percents.push_back(percent);
        if (m_CancelAt >= 0 && percent >= m_CancelAt) {
            cancel = 1;
        }
    }
    void RemoveElementGrabPoints(std::int32_t) override {}

    std::vector<std::int16_t> m_Percents;
    int m_CancelAt = -1;
};

// One drawing: its state (current while the object lives) and its database.
struct Drawing {
    Drawing() : m_Scope(&m_Settings) {}
    CDrawSettings m_Settings;
    DrawSettingsScope m_Scope;
    CDrawDatabase m_Db;
};

// The record of an element (with its user data) as it writes itself.
inline Bytes RecordOf(const CDrawElement& element) {
    ByteWriter out;
    element.Write(out);
    return out.TakeBytes();
}

// The live elements in draw order.
inline std::vector<const CDrawElement*> LiveInDrawOrder(const CDrawDatabase& db) {
    std::vector<const CDrawElement*> out;
    for (std::int32_t index : db.GetDrawOrder()) {
        if (!db.IsDeletedIndex(ElementIndex{index})) {
            out.push_back(db.GetElementAt(ElementIndex{index}));
        }
    }
    return out;
}

} // namespace formatstest
