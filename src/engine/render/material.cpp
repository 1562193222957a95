/*
 * Turns a material's JSON object into a Material and checks what it refers to. loadMaterial()
 * reads the keys in file order, then settles the rules that involve more than one key, and last
 * resolves the texture's path. Faults are reported through the context and loading goes on, so the
 * caller gets a material even from a bad file. registerMaterialAsset() hooks this into the type
 * registry.
 */
#include "engine/render/material.h"

#include <stb_image.h>

#include "engine/level/assets.h"
#include "engine/level/registry.h"

namespace eng {

std::shared_ptr<Material> loadMaterial(const Json& j, ReadContext& ctx) {
    auto m = std::make_shared<Material>();
    m->name = ctx.file;
    for (const auto& [key, value] : j.items()) {
        const ReadContext at = ctx.at(key);
        // The asset type tag is no property of the material, and must not be reported as unknown.
        if (key == "asset") continue;
        if (key == "color") {
            FieldCodec<Vec4>::read(value, m->color, at);
        } else if (key == "emissive") {
            // Read through the four-part colour codec, so it takes the same notations as "color";
            // the alpha is dropped.
            Vec4 e{0, 0, 0, 1};
            FieldCodec<Vec4>::read(value, e, at);
            m->emissive = Vec3(e);
        } else if (key == "texture") {
            FieldCodec<std::string>::read(value, m->texture, at);
        } else if (key == "offset") {
            FieldCodec<Vec2>::read(value, m->mainTextureOffset, at);
        } else if (key == "scale") {
            FieldCodec<Vec2>::read(value, m->mainTextureScale, at);
        } else if (key == "unlit") {
            FieldCodec<bool>::read(value, m->unlit, at);
        } else if (key == "transparent") {
            FieldCodec<bool>::read(value, m->transparent, at);
        } else if (key == "doubleSided") {
            FieldCodec<bool>::read(value, m->doubleSided, at);
        } else if (key == "generator") {
            TextureGenerator g;
            readTextureGenerator(value, g, at);
            m->generator = std::move(g);
        } else {
            at.problem("unknown key; a Material has color, emissive, texture, offset, scale, unlit, "
                       "transparent, doubleSided, generator");
        }
    }
    // Checked after the loop, so the order of the keys does not matter: the texture wins and the
    // generator is dropped.
    if (!m->texture.empty() && m->generator) {
        ctx.at("generator").problem("a material has a texture or a generator, not both");
        m->generator.reset();
    }
    if (!m->texture.empty()) {
        const ReadContext at = ctx.at("texture");
        // Any ".." is refused, even inside a file name. A refused texture is cleared and its path
        // stays empty, so the material counts as having none.
        if (m->texture.find("..") != std::string::npos || !m->texture.starts_with("data/")) {
            at.problem("textures lie under data/, got '" + m->texture + "'");
            m->texture.clear();
        } else {
            const std::filesystem::path root = ctx.assets ? ctx.assets->root() : std::filesystem::path(".");
            // With the root "/game", "data/textures/brick.png" becomes
            // "/game/data/textures/brick.png". Without an asset store the working directory serves
            // as root. The path stays set even if the checks below report a problem.
            m->texturePath = root / m->texture;
            int w = 0, h = 0, comp = 0;
            // stbi_info reads only the header: enough to know the file is a
            // picture we can decode, without paying for the pixels here.
            if (!std::filesystem::exists(m->texturePath))
                at.problem("no file '" + m->texture + "'");
            else if (!stbi_info(m->texturePath.string().c_str(), &w, &h, &comp))
                at.problem("'" + m->texture + "' is not an image stb_image can read (" +
                           std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown format") + ")");
        }
    }
    return m;
}

void registerMaterialAsset(TypeRegistry& registry) {
    registry.addAsset<Material>("Material", [](const Json& j, ReadContext& ctx) { return loadMaterial(j, ctx); });
}

}  // namespace eng
