// A whole file as bytes, for comparing what a test wrote with what it expects.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Empty when the file cannot be read.
inline std::string ReadBytes(const std::filesystem::path& cPath) {
    std::ifstream cIn(cPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(cIn), std::istreambuf_iterator<char>()};
}
