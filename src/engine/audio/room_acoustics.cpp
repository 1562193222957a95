/*
 * Reads a level's "audio" section into a RoomAcoustics, reporting each problem at its key and
 * carrying on, so one pass can report several mistakes. read() sends numbers through unit() and
 * ambience entries through bed(), both of which leave their output untouched when they refuse a
 * value. The same read() serves as the level check registered at the end and as the loader
 * AudioSystem calls when a scene is built.
 */
#include "engine/audio/room_acoustics.h"

#include <cstdio>

#include "engine/level/registry.h"

namespace eng {

namespace {

std::string range(float lo, float hi) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g..%g", static_cast<double>(lo), static_cast<double>(hi));
    return buf;
}

void unit(const Json& v, float& out, const ReadContext& at, float lo, float hi) {
    if (!v.is_number()) {
        at.problem("expected a number " + range(lo, hi) + ", got " + describeJson(v));
        return;
    }
    const float f = v.get<float>();
    // Both bounds are allowed, and the negated form refuses NaN too. For reverb, 1 passes while
    // 1.5 is reported and the field keeps its default.
    if (!(f >= lo && f <= hi)) {
        at.problem("must lie in " + range(lo, hi) + ", got " + describeJson(v));
        return;
    }
    out = f;
}

void bed(const Json& v, std::vector<RoomAcoustics::Bed>& out, const ReadContext& at) {
    RoomAcoustics::Bed b;
    if (v.is_string()) {
        b.clip = v.get<std::string>();
    } else if (v.is_object()) {
        for (const auto& [key, value] : v.items()) {
            // Extends the path, so a problem points at the key inside the bed and not just at the
            // bed.
            const ReadContext in = at.at("." + key);
            if (key == "clip" && value.is_string())
                b.clip = value.get<std::string>();
            else if (key == "clip")
                in.problem("expected a clip name, got " + describeJson(value));
            else if (key == "volume")
                unit(value, b.volume, in, 0.0f, 1.0f);
            else
                in.problem("unknown key; an ambience bed has clip and volume");
        }
    } else {
        at.problem("expected a clip name or { \"clip\": ..., \"volume\": ... }, got " + describeJson(v));
        return;
    }
    // Catches an empty string, an object without a clip, and a clip of the wrong type, which has
    // then been reported twice.
    if (b.clip.empty()) {
        at.problem("an ambience bed needs a clip");
        return;
    }
    out.push_back(std::move(b));
}

}  // namespace

RoomAcoustics RoomAcoustics::read(const Json& j, ReadContext& ctx) {
    RoomAcoustics r;
    if (!j.is_object()) {
        ctx.problem("expected an object of audio settings, got " + describeJson(j));
        // Callers still get a usable room, with all settings at their defaults.
        return r;
    }
    for (const auto& [key, value] : j.items()) {
        const ReadContext at = ctx.at("." + key);
        if (key == "reverb")
            unit(value, r.reverb, at, 0.0f, 1.0f);
        else if (key == "reverbTime")
            unit(value, r.reverbTime, at, 0.1f, 10.0f);
        else if (key == "damping")
            unit(value, r.damping, at, 0.0f, 1.0f);
        else if (key == "occlusion")
            unit(value, r.occlusion, at, 0.0f, 1.0f);
        else if (key == "ambience" && value.is_array())
            for (std::size_t i = 0; i < value.size(); ++i) bed(value[i], r.ambience, at.at("[" + std::to_string(i) + "]"));
        else if (key == "ambience")
            at.problem("expected a list of clips, got " + describeJson(value));
        else if (key == "music" && value.is_string() && !value.get_ref<const std::string&>().empty())
            r.music = value.get<std::string>();
        else if (key == "music")
            at.problem("expected a playlist clip name, got " + describeJson(value));
        else if (key != "comment")
            at.problem("unknown key; the audio section has reverb, reverbTime, damping, occlusion, ambience, music");
    }
    return r;
}

void registerAudioSection(TypeRegistry& registry) {
    // Only the problems written to ctx matter here, so the result is dropped. AudioSystem reads
    // the section again with a context it ignores, relying on this check to have reported
    // mistakes.
    registry.addSection("audio", [](const Json& j, ReadContext& ctx) { (void)RoomAcoustics::read(j, ctx); });
    registry.addSoundSectionKey("audio", "ambience");
    registry.addSoundSectionKey("audio", "music");
}

}  // namespace eng
