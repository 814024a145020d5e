// A fresh folder of its own under the system's temporary folder for tests that write real
// files, removed with everything in it when the object goes.
#pragma once

#include "file_bytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

class TScratchFolder {
public:
    explicit TScratchFolder(const std::string& sPrefix)
        : cDir(std::filesystem::temp_directory_path() /
               (sPrefix + "_" + std::to_string(::getpid()) + "_" +
                std::to_string(std::random_device{}()))) {
        std::filesystem::create_directory(cDir);
    }
    ~TScratchFolder() {
        // A test may have taken its own rights away.
        std::error_code cError;
        std::filesystem::permissions(cDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, cError);
        std::filesystem::remove_all(cDir, cError);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Folder() const { return cDir; }
    std::string PathOf(const std::string& sName) const { return (cDir / sName).string(); }
    void WriteFile(const std::string& sName, const std::string& sContent) const {
        std::ofstream(PathOf(sName), std::ios::binary) << sContent;
    }
    std::string ReadFile(const std::string& sName) const { return ReadBytes(PathOf(sName)); }
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(cDir), {}));
    }

private:
    std::filesystem::path cDir;
};
