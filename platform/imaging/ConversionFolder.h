// The private temporary folder of one image or PDF conversion: made afresh (readable by the
// user alone) under the system's temporary folder, and removed with everything still in it
// when the object goes. Pages are looked for in it, never by a name prefix in a shared folder,
// so two conversions, or files of other programs, never mix.
#pragma once

#include <string>

namespace imaging {

class ConversionFolder {
public:
    // Makes the folder; IsValid() tells whether that worked.
    ConversionFolder();
    ~ConversionFolder();
    ConversionFolder(const ConversionFolder&) = delete;
    ConversionFolder& operator=(const ConversionFolder&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    // The folder's full path with a trailing '/'; empty when it could not be made.
    const std::u16string& Path() const { return m_path; }

private:
    std::u16string m_path;
};

} // namespace imaging
