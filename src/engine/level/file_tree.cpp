/*
 * Answers the same questions about files, whether they exist, what they hold and which .json files
 * a folder has, from a disk folder or from a map in memory, with listed paths sorted and relative
 * to the root.
 */
#include "engine/level/file_tree.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace eng {

namespace fs = std::filesystem;

bool DiskTree::isFile(const std::string& rel) const {
    std::error_code ec;
    return fs::is_regular_file(root_ / rel, ec);
}

std::optional<std::string> DiskTree::read(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return std::move(ss).str();
}

std::vector<std::string> DiskTree::jsonFiles(const std::string& folder, bool recursive) const {
    std::vector<std::string> out;
    std::error_code ec;
    auto take = [&](const fs::directory_entry& e) {
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), root_).generic_string());
    };
    // With ec, a missing folder gives an empty range instead of an exception, so the list comes
    // back empty.
    if (recursive)
        for (const auto& e : fs::recursive_directory_iterator(root_ / folder, ec)) take(e);
    else
        for (const auto& e : fs::directory_iterator(root_ / folder, ec)) take(e);
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::string> MemoryTree::read(const std::string& rel) const {
    auto it = files_.find(rel);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> MemoryTree::jsonFiles(const std::string& folder, bool recursive) const {
    std::vector<std::string> out;
    const std::string prefix = folder + "/";
    // The map iterates in key order, so the result is sorted without a sort.
    for (const auto& [rel, text] : files_) {
        if (!rel.starts_with(prefix) || !rel.ends_with(".json")) continue;
        // With folder "levels", "levels/templates/A.json" has a '/' past the prefix and is
        // skipped.
        if (!recursive && rel.find('/', prefix.size()) != std::string::npos) continue;
        out.push_back(rel);
    }
    return out;
}

}  // namespace eng
