/*
 * Reads JSON files, refuses those nested too deeply, and turns asset files into shared objects
 * through the reader registered for their type. Text from disk or from the file tree ends in
 * parseJsonText(), which measures the nesting before it parses. AssetStore::load() serves fields
 * and caches what it builds. check() runs the same kind of reader on one file just for its
 * problems, and finds the type by the name in the file instead of by the caller's type.
 */
#include "engine/level/assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/level/registry.h"

namespace eng {

std::size_t jsonNesting(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Brackets inside strings do not count. A backslash skips the character after it, so
            // an escaped quote does not end the string.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            // For {"a": [1, [2]]} this reaches 3.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only above depth 0, as a stray closer would wrap the unsigned count.
            --depth;
        }
    }
    return deepest;
}

bool parseJsonText(std::string_view text, const std::string& shownName, Json& out, Problems& problems) {
    // Copying, comparing and printing a value recurse once per level: a
    // hostile file must be turned away before any of that happens.
    if (const std::size_t depth = jsonNesting(text); depth > kMaxJsonNesting) {
        problems.add(shownName, "", "",
                     "is nested " + std::to_string(depth) + " levels deep (at most " +
                         std::to_string(kMaxJsonNesting) + ")");
        return false;
    }
    try {
        // Assigned only when the parse succeeds, so a failure leaves `out` as it was.
        out = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {  // parse_error, and out_of_range for huge numbers
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> keep the useful part
        const auto pos = what.find("parse error");
        problems.add(shownName, "", "", "is not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos)));
        return false;
    }
    return true;
}

bool readJsonFile(const std::filesystem::path& file, const std::string& shownName, Json& out, Problems& problems) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.add(shownName, "", "", "cannot be read");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseJsonText(ss.view(), shownName, out, problems);
}

bool readJsonFile(const FileTree& files, const std::string& rel, Json& out, Problems& problems) {
    const auto text = files.read(rel);
    if (!text) {
        problems.add(rel, "", "", "cannot be read");
        return false;
    }
    return parseJsonText(*text, rel, out, problems);
}

std::shared_ptr<void> AssetStore::load(const std::string& path, std::type_index type, const ReadContext& ctx) {
    const TypeRegistry::AssetType* wanted = registry_.assetType(type);
    if (!wanted) {
        ctx.problem("no asset type is registered for this field");
        return nullptr;
    }
    // A hit skips the path and file checks, as only a path that passed them is ever stored.
    if (auto it = cache_.find(path); it != cache_.end()) {
        if (it->second.type != type) {
            ctx.problem("'" + path + "' is not a " + wanted->name);
            return nullptr;
        }
        return it->second.value;
    }
    if (path.find("..") != std::string::npos || !path.starts_with("data/")) {
        ctx.problem("asset paths lie under data/, got '" + path + "'");
        return nullptr;
    }
    Problems own;
    Json j;
    // Each failure in readJsonFile adds exactly one problem, so front() below exists. The list is
    // separate so that the message can be reported against the field that names the asset.
    if (!readJsonFile(files_, path, j, own)) {
        ctx.problem("asset '" + path + "' cannot be loaded: " + own.all().front().what);
        return nullptr;
    }
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
        ctx.problem("'" + path + "' has no \"asset\" type");
        return nullptr;
    }
    if (j["asset"].get<std::string>() != wanted->name) {
        ctx.problem("'" + path + "' is a " + j["asset"].get<std::string>() + ", expected a " + wanted->name);
        return nullptr;
    }
    ReadContext actx = ctx;
    Problems assetProblems;
    // A list of its own shows whether this load failed, whatever ctx.problems already holds.
    actx.problems = &assetProblems;
    actx.file = path;
    actx.object.clear();
    actx.where.clear();
    // The asset is shared, so there is no single object that relative paths could start from.
    actx.self = nullptr;
    std::shared_ptr<void> value = wanted->load(j, actx);
    if (!assetProblems.empty()) {
        if (ctx.problems) ctx.problems->append(assetProblems);
        return nullptr;
    }
    // Failures return before this, so a broken asset is read and reported again for each field
    // that names it.
    cache_[path] = {type, value};
    return value;
}

void AssetStore::check(const std::string& path, Problems& problems) {
    Json j;
    if (!readJsonFile(files_, path, j, problems)) return;
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
        problems.add(path, "", "asset", "every file in data/ names its type in \"asset\"");
        return;
    }
    const std::string typeName = j["asset"].get<std::string>();
    const TypeRegistry::AssetType* type = registry_.assetType(typeName);
    if (!type) {
        problems.add(path, "", "asset", "unknown asset type '" + typeName + "'");
        return;
    }
    ReadContext ctx;
    ctx.registry = &registry_;
    ctx.assets = this;
    ctx.problems = &problems;
    ctx.file = path;
    type->load(j, ctx);
}

}  // namespace eng
