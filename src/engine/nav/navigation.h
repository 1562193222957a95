#pragma once
// Navigation: the World's navigation system. When a scene has been built it
// reads the scene's "navigation" section, builds the tiled mesh from the
// NavStatic geometry and the NavLink links, and runs the crowd of NavAgents.
// Each animate phase it applies carving obstacles (a few tiles per frame),
// then moves the agents: at most Time::kMaximumDeltaTime per frame, in crowd
// steps of at most kMaxCrowdStep; a paused game (dt 0) moves nobody.
//
//   auto* nav = world.system<eng::Navigation>();
//   if (auto p = nav->nearestPoint(player, 2.5f)) agent->setDestination(*p);

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_settings.h"
#include "engine/scene/system.h"

class dtCrowd;

namespace eng {

class GameObject;
class NavAgent;
class NavLink;
class NavObstacle;
class World;

class Navigation : public WorldSystem {
public:
    // Agents move before the animators (which read their speed) advance.
    static constexpr int kOrder = -10;
    static constexpr float kMaxCrowdStep = 0.05f;
    static constexpr int kTilesPerFrame = 8;

    explicit Navigation(World& world);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    int order() const override { return kOrder; }
    void sceneUnloading(World& world, Scene& scene) override;
    void sceneBuilt(World& world, Scene& scene) override;
    void animate(World& world, float dt) override;

    // ---- the mesh ----
    // Builds again from the live NavStatic and NavLink components (tools,
    // tests, scenes built without a load); agents keep their destinations.
    bool rebuild(const NavSettings& settings);
    bool rebuild();  // with the active scene's section, or the defaults
    void clear();
    bool hasMesh() const { return mesh_ != nullptr; }
    const NavMesh* mesh() const { return mesh_.get(); }
    // The crowd as the library holds it (the benchmarks drive it bare).
    dtCrowd* crowd() const { return crowd_; }
    const NavSettings& settings() const { return settings_; }
    double lastBuildMilliseconds() const { return buildMs_; }
    // True when no obstacle or link change is waiting for its tiles.
    bool upToDate() const;

    // ---- queries ----
    // The mesh point nearest `p` within `maxDistance` (3D), over all areas.
    std::optional<Vec3> nearestPoint(const Vec3& p, float maxDistance) const;
    NavPath findPath(const Vec3& from, const Vec3& to) const;

    // ---- debug overlay ----
    struct AgentPath {
        Ref<GameObject> object;
        Vec3 position{0};
        Vec3 destination{0};
        NavPathStatus status = NavPathStatus::Complete;
        std::vector<Vec3> corners;  // from the agent to the end of its path
    };
    std::vector<AgentPath> agentPaths() const;
    void appendMeshTriangles(std::vector<Vec3>& out) const;
    std::size_t agentCount() const { return agents_.size(); }

private:
    friend class NavAgent;
    friend class NavLink;
    friend class NavObstacle;

    struct ObstacleEntry {
        NavObstacle* obstacle = nullptr;
        std::uint32_t ref = 0;
        Vec3 pos{0};
        Quat rot{1, 0, 0, 0};
        Vec3 scale{1};
        Vec3 size{0}, center{0};
        bool moving = false;
        Vec3 lastPos{0};
        Quat lastRot{1, 0, 0, 0};
        double stillSince = 0;
    };

    void registerAgent(NavAgent& agent);
    void unregisterAgent(NavAgent& agent);
    void registerObstacle(NavObstacle& obstacle);
    void unregisterObstacle(NavObstacle& obstacle);
    bool obstacleCarved(const NavObstacle& obstacle) const;
    void registerLink(NavLink& link);
    void unregisterLink(NavLink& link);
    void linksChanged() { linksDirty_ = true; }

    std::vector<NavLinkDef> collectLinks() const;
    void destroyCrowd();
    bool addToCrowd(NavAgent& agent, const Vec3& feet, const Vec3& extents);
    void removeFromCrowd(NavAgent& agent);
    void requestTarget(NavAgent& agent);
    void syncObstacles();
    bool carve(ObstacleEntry& e);
    void uncarve(ObstacleEntry& e);
    void detectMoves();
    void preStep(float h);
    void postStep(float h);
    void beginLink(NavAgent& agent);
    void advanceLink(NavAgent& agent, float h);
    void completeLink(NavAgent& agent);
    void recover(NavAgent& agent, const Vec3& from);
    void writeTransforms(float dt);

    World& world_;
    NavSettings settings_;
    std::unique_ptr<NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<NavAgent*> agents_;
    std::vector<ObstacleEntry> obstacles_;
    std::vector<std::uint32_t> pendingRemovals_;
    std::vector<NavLink*> links_;
    bool linksDirty_ = false;
    bool warnedObstaclePool_ = false;
    double buildMs_ = 0;
    std::uint32_t frames_ = 0;  // animate calls, so agents know their cached answers are stale
};

}  // namespace eng
