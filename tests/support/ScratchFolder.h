#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace tv::testing {

/// A fresh folder under the system temp dir, removed with everything in it afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag = "scratch") {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("torvane-" + tag + "-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace tv::testing
