#pragma once
// Problems found in level and asset files, each naming where it is:
//   file: object/path: Component.field: what is wrong
//
// A file of garbage can hold millions of problems: only the first hundred of
// each file are kept, followed by one line saying how many more there are.
// Bytes that are not printable text are shown escaped ("\x07"), so a binary
// file never writes raw bytes to the terminal.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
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
    static constexpr std::size_t kShownPerFile = 100;

    void add(Problem p);
    void add(std::string file, std::string object, std::string where, std::string what) {
        add(Problem{std::move(file), std::move(object), std::move(where), std::move(what)});
    }
    void append(const Problems& other);
    bool empty() const { return total_ == 0; }
    // Every problem found, shown or not.
    std::size_t size() const { return total_; }
    // The problems shown: the first hundred of each file, and after them a
    // line "and N more problems" for each file that had more.
    const std::vector<Problem>& all() const { return list_; }
    // One line per problem shown.
    std::string text() const;

private:
    struct FileCount {
        std::size_t shown = 0;
        std::size_t hidden = 0;
        std::size_t summary = 0;  // index of the "and N more" line in list_, once something is hidden
    };
    void countHidden(const std::string& file, FileCount& fc, std::size_t n);
    std::vector<Problem> list_;
    std::map<std::string, FileCount> perFile_;
    std::size_t total_ = 0;
};

// The text with control bytes and bytes that are not UTF-8 written as \xNN.
std::string printable(std::string_view text);

}  // namespace eng
