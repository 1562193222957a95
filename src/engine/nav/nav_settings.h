#pragma once
// The level file's "navigation" section: how the walkable mesh is built for
// one kind of agent, and the capacities of the crowd and the obstacle pool.
//
//   "navigation": { "agentRadius": 0.4, "agentHeight": 1.8, "maxClimb": 0.4,
//                   "maxSlope": 45, "cellSize": 0.1, "cellHeight": 0.05,
//                   "tileSize": 64, "edgeMaxError": 1.3,
//                   "maxAgents": 128, "maxObstacles": 256 }
//
// Every key is optional; a missing one keeps its default.

#include <nlohmann/json.hpp>

namespace eng {

struct ReadContext;

struct NavSettings {
    float agentRadius = 0.4f;   // metres; walls and carved obstacles keep agents this far
    float agentHeight = 1.8f;   // clearance an agent needs
    float maxClimb = 0.4f;      // step height an agent walks up
    float maxSlope = 45.0f;     // degrees; steeper surfaces are not walkable
    float cellSize = 0.1f;      // horizontal voxel size
    float cellHeight = 0.05f;   // vertical voxel size
    int tileSize = 64;          // cells per tile side; an obstacle rebuilds only its tiles
    float edgeMaxError = 1.3f;  // cells the mesh outline may stray from the voxels
    int maxAgents = 128;        // crowd capacity
    int maxObstacles = 256;     // carving obstacles alive at once

    float tileWorldSize() const { return static_cast<float>(tileSize) * cellSize; }
};

// Reads a "navigation" section over the defaults. Each bad or unknown key is
// reported through `ctx` (when given) as "navigation.<key>: ..." and keeps
// its default, so a broken section never stops the scene.
NavSettings readNavSettings(const nlohmann::json& section, const ReadContext* ctx);

// The check registered for the section (reports, reads nothing).
void checkNavigationSection(const nlohmann::json& section, ReadContext& ctx);

}  // namespace eng
