#pragma once
// FileTree: where the level library and the asset store read their files,
// by paths relative to the project root ("levels/Sewer.json",
// "data/anim/hunter.json"). The game reads the disk; the fuzzer and tests can
// hand over a few files held in memory.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class FileTree {
public:
    virtual ~FileTree() = default;
    virtual bool isFile(const std::string& rel) const = 0;
    virtual std::optional<std::string> read(const std::string& rel) const = 0;
    // The .json files under `folder` ("levels"), relative to the root and
    // sorted; `recursive` looks into subfolders too.
    virtual std::vector<std::string> jsonFiles(const std::string& folder, bool recursive) const = 0;
};

class DiskTree final : public FileTree {
public:
    explicit DiskTree(std::filesystem::path root) : root_(std::move(root)) {}
    bool isFile(const std::string& rel) const override;
    std::optional<std::string> read(const std::string& rel) const override;
    std::vector<std::string> jsonFiles(const std::string& folder, bool recursive) const override;

private:
    std::filesystem::path root_;
};

class MemoryTree final : public FileTree {
public:
    void put(const std::string& rel, std::string text) { files_[rel] = std::move(text); }
    void clear() { files_.clear(); }
    bool isFile(const std::string& rel) const override { return files_.contains(rel); }
    std::optional<std::string> read(const std::string& rel) const override;
    std::vector<std::string> jsonFiles(const std::string& folder, bool recursive) const override;

private:
    std::map<std::string, std::string> files_;
};

}  // namespace eng
