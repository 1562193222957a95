#pragma once
// Problems found in level and asset files, each naming where it is:
//   file: object/path: Component.field: what is wrong

#include <string>
#include <vector>

namespace eng {

struct Problem {
    std::string file;
    std::string object;  // path of the object, empty for file-level problems
    std::string where;   // "Component.field", "layer", ... or empty
    std::string what;
    std::string format() const;
};

class Problems {
public:
    void add(Problem p) { list_.push_back(std::move(p)); }
    void add(std::string file, std::string object, std::string where, std::string what) {
        list_.push_back({std::move(file), std::move(object), std::move(where), std::move(what)});
    }
    void append(const Problems& other) { list_.insert(list_.end(), other.list_.begin(), other.list_.end()); }
    bool empty() const { return list_.empty(); }
    std::size_t size() const { return list_.size(); }
    const std::vector<Problem>& all() const { return list_; }
    // One line per problem.
    std::string text() const;

private:
    std::vector<Problem> list_;
};

}  // namespace eng
