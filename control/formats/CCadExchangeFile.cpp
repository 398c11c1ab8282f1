// The CAD exchange file on the disk: the date and title of the header, whole-file reads, and a
// save that replaces the file only once all of it was made.
#include "formats/CCadExchangeFile.h"

#include "draw/CDrawSettings.h"

#include "platform/bytes/ByteWriter.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/WholeFile.h"
#include "platform/text/Cp932.h"

#include <ctime>
#include <filesystem>
#include <vector>

// Moves whole byte buffers between the disk and the cadfile functions. Save builds the complete
// file in memory and touches the target last; Load reads the complete file first and only then
// lets the parser change the drawing. Both work on the database and settings held by reference, so
// these must outlive the object.
CCadExchangeFile::CCadExchangeFile(CDrawDatabase& database, CDrawSettings& settings)
    : m_database(database), m_settings(settings) {}

CCadExchangeFile::~CCadExchangeFile() = default;

bool CCadExchangeFile::Save(const std::string& fileName) {
    const std::filesystem::path path(fileName);
    // The header's title is CP932 while file names are UTF-8, so the last path component is
    // converted through wide text.
    const std::string title = cp932::FromWide(cp932::WideFromUtf8(path.filename().string()));
    char date[16] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Two digits each for year, month and day: 8 characters and the terminator fit in `date`.
    std::strftime(date, sizeof date, "%y/%m/%d", &local);
    ByteWriter out;
    if (!cadfile::WriteCadExchange(m_database, m_settings, title, date, out)) {
        return false;
    }
    return files::ReplaceFileAtomically(path, out.View());
}

bool CCadExchangeFile::Load(const std::string& fileName) {
    std::vector<std::uint8_t> data;
    if (files::ReadWholeFile(std::filesystem::path(fileName), MaxFileSize, data) !=
        files::ReadStatus::Read) {
        return false;
    }
    return cadfile::ReadCadExchange(data, m_database, m_settings);
}

std::string CCadExchangeFile::FormatScaleText() const {
    return cadfile::FormatScaleText(m_settings.m_Scale);
}

std::int16_t CCadExchangeFile::GetPaperCode() const {
    return cadfile::PaperCode(m_settings.m_Scale, m_settings.m_DrawArea[2],
                              m_settings.m_DrawArea[3]);
}
