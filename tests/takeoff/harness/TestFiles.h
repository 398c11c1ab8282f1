// Files of the takeoff tests: a path as the program's wide text, and whole files written and
// read back as bytes.
#pragma once

#include <filesystem>
#include <string>

namespace harness {

std::u16string Wide(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

} // namespace harness
