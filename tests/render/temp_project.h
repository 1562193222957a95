/*
 * Construction makes a folder with a random name under the system's temp directory, write() fills
 * it by relative path, and destruction removes the whole tree. Paths handed out by root() and
 * write() are therefore good only while the object lives.
 */
#pragma once
// A throw-away project folder (levels/, data/) written by a test, removed
// when it goes out of scope.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace corvalt::test {

class TempProject {
public:
    TempProject() {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() / ("corvalt-render-" + std::to_string(rd()) + "-" +
                                                          std::to_string(rd()));
        std::filesystem::create_directories(root_ / "levels" / "templates");
        std::filesystem::create_directories(root_ / "data");
    }
    ~TempProject() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would remove the same folder a second time, under the other's feet.
    TempProject(const TempProject&) = delete;
    TempProject& operator=(const TempProject&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        const auto file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path root_;
};

}  // namespace corvalt::test
