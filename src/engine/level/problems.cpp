/*
 * Collects problems per file, caps how many of each file are kept, and turns them into lines fit
 * for a terminal. New problems and merged lists both go through the same per-file counts, which
 * decide between storing an entry and raising the number in that file's summary line. Escaping
 * happens only on formatting, so stored strings keep their raw bytes.
 */
#include "engine/level/problems.h"

#include <string_view>

namespace eng {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned char min2 = 0x80, max2 = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        // The narrowed second byte rejects overlong forms: E0 80 80 would spell U+0000 in three
        // bytes.
        if (b == 0xE0) min2 = 0xA0;
        if (b == 0xED) max2 = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) min2 = 0x90;
        // Caps the value at U+10FFFF, the last code point.
        if (b == 0xF4) max2 = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if (k == 1 ? (c < min2 || c > max2) : (c < 0x80 || c > 0xBF)) return 0;
    }
    return n;
}

}  // namespace

std::string printable(std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7F) {
            out += text[i++];
            continue;
        }
        if (b >= 0x80) {
            if (const std::size_t n = utf8Length(text, i)) {
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
        }
        // Only one byte is consumed, so decoding resumes at the next: E2 82 41 gives \xe2\x82A.
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
        ++i;
    }
    return out;
}

std::string Problem::format() const {
    std::string s = printable(file);
    if (!object.empty()) s += ": " + printable(object);
    if (!where.empty()) s += ": " + printable(where);
    s += ": " + printable(what);
    return s;
}

void Problems::add(Problem p) {
    FileCount& fc = perFile_[p.file];
    // Once something is hidden, later problems stay hidden even below the cap, which append can
    // cause, so none is listed after the summary.
    if (fc.shown < kShownPerFile && fc.hidden == 0) {
        ++fc.shown;
        ++total_;
        list_.push_back(std::move(p));
        return;
    }
    countHidden(p.file, fc, 1);
}

void Problems::countHidden(const std::string& file, FileCount& fc, std::size_t n) {
    if (n == 0) return;
    if (fc.hidden == 0) {
        // The index stays valid because list_ only grows at its end.
        fc.summary = list_.size();
        list_.push_back({file, "", "", ""});
    }
    fc.hidden += n;
    total_ += n;
    list_[fc.summary].what = "and " + std::to_string(fc.hidden) + (fc.hidden == 1 ? " more problem" : " more problems");
}

void Problems::append(const Problems& other) {
    // The other's summary lines stand for problems it no longer holds: carry
    // their counts over rather than the lines.
    for (std::size_t i = 0; i < other.list_.size(); ++i) {
        const Problem& p = other.list_[i];
        // The lookup can't fail, as every listed entry has a count under its file. Merging 130
        // problems into 130 of the same file leaves 100 shown and 160 hidden.
        const FileCount& theirs = other.perFile_.find(p.file)->second;
        if (theirs.hidden > 0 && theirs.summary == i)
            countHidden(p.file, perFile_[p.file], theirs.hidden);
        else
            add(p);
    }
}

std::string Problems::text() const {
    std::string s;
    for (const Problem& p : list_) s += p.format() + "\n";
    return s;
}

}  // namespace eng
