/*
 * Builds an InputBindings from its JSON asset and checks it on the way. load walks the "buttons"
 * and "axes" sections, handing source lists to readSources and numeric settings to readNumber,
 * each with a context for the entry at hand. A fault is reported and clears a success flag, but
 * reading goes on, so one load can report several mistakes. The caller gets either complete
 * bindings or null.
 */
#include "engine/input/bindings.h"

namespace eng {

namespace {

// `buttons` selects the kind of source the list may hold. Valid names are appended even when
// others in the list fail, so the return value, not the size of `out`, tells whether the list was
// good. An empty list is accepted.
bool readSources(const Json& j, bool buttons, const ReadContext& ctx, std::vector<InputSource>& out) {
    if (!j.is_array()) {
        ctx.problem(std::string("expected a list of ") + (buttons ? "keys or gamepad buttons" : "analog axes") +
                    ", got " + describeJson(j));
        return false;
    }
    bool ok = true;
    for (const Json& s : j) {
        if (!s.is_string()) {
            ctx.problem("expected a source name, got " + describeJson(s));
            ok = false;
            continue;
        }
        const std::string name = s.get<std::string>();
        const auto src = inputSourceFromName(name);
        if (!src) {
            ctx.problem("unknown source '" + name + "' (keys A..Z, 0..9, Space, ...; PadA, PadStart, ...; PadLeftX, "
                        "MouseX, ...)");
            ok = false;
        } else if (src->isButton() != buttons) {
            // The name is known but of the other kind, as when "MouseX" stands under "buttons".
            ctx.problem("'" + name + "' is " + (buttons ? "an analog axis, not a button" : "a button, not an analog axis"));
            ok = false;
        } else {
            out.push_back(*src);
        }
    }
    return ok;
}

// Both bounds are allowed. On failure `out` is left as it was, so an axis setting keeps its
// default.
bool readNumber(const Json& j, const ReadContext& ctx, float min, float max, float& out) {
    if (!j.is_number() || j.get<double>() < min || j.get<double>() > max) {
        ctx.problem("expected a number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
                    describeJson(j));
        return false;
    }
    out = j.get<float>();
    return true;
}

}  // namespace

std::shared_ptr<InputBindings> InputBindings::load(const Json& j, ReadContext& ctx) {
    auto b = std::make_shared<InputBindings>();
    bool ok = true;
    // "asset" is let through without being read here; a misspelt section name is an error rather
    // than silently ignored.
    for (const auto& [k, v] : j.items())
        if (k != "asset" && k != "buttons" && k != "axes") {
            ctx.at(k).problem("unknown key (buttons, axes)");
            ok = false;
        }
    // A missing section is no error and leaves its map empty.
    if (auto it = j.find("buttons"); it != j.end()) {
        if (!it->is_object()) {
            ctx.at("buttons").problem("expected { \"Name\": [sources], ... }");
            ok = false;
        } else {
            for (const auto& [name, sources] : it->items()) {
                std::vector<InputSource> list;
                // `&=` still calls readSources after an earlier failure, where a short-circuiting
                // && would skip it and lose its reports.
                ok &= readSources(sources, true, ctx.at("buttons." + name), list);
                b->buttons.emplace(name, std::move(list));
            }
        }
    }
    if (auto it = j.find("axes"); it != j.end()) {
        if (!it->is_object()) {
            ctx.at("axes").problem("expected { \"Name\": { \"negative\", \"positive\", \"analog\", ... }, ... }");
            ok = false;
        } else {
            for (const auto& [name, entry] : it->items()) {
                const ReadContext at = ctx.at("axes." + name);
                if (!entry.is_object()) {
                    at.problem("expected an object with negative, positive, analog, deadZone, scale, invert");
                    ok = false;
                    continue;
                }
                // Starts from the defaults, so keys the entry omits mean no dead zone, a scale of
                // 1 and no inversion.
                Axis a;
                for (const auto& [k, v] : entry.items()) {
                    const ReadContext f = at.at("." + k);
                    if (k == "negative") {
                        ok &= readSources(v, true, f, a.negative);
                    } else if (k == "positive") {
                        ok &= readSources(v, true, f, a.positive);
                    } else if (k == "analog") {
                        ok &= readSources(v, false, f, a.analog);
                    } else if (k == "deadZone") {
                        // The limit stays below 1 so that some travel remains outside the dead
                        // zone to be rescaled.
                        ok &= readNumber(v, f, 0.0f, 0.99f, a.deadZone);
                    } else if (k == "scale") {
                        // A negative scale is valid and reverses the axis; together with "invert"
                        // the two cancel out.
                        ok &= readNumber(v, f, -1000.0f, 1000.0f, a.scale);
                    } else if (k == "invert") {
                        if (!v.is_boolean()) {
                            f.problem("expected true or false, got " + describeJson(v));
                            ok = false;
                        } else {
                            a.invert = v.get<bool>();
                        }
                    } else {
                        f.problem("unknown key (negative, positive, analog, deadZone, scale, invert)");
                        ok = false;
                    }
                }
                b->axes.emplace(name, std::move(a));
            }
        }
    }
    // One fault anywhere discards the whole asset, including the entries that were read correctly.
    return ok ? b : nullptr;
}

}  // namespace eng
