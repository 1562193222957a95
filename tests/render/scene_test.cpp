// The render module's data side: cameras and their conventions, visibility
// events, settings, materials, meshes and text layout. No GL here.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "temp_project.h"
#include "test_world.h"

namespace {

using corvalt::test::TempProject;
using corvalt::test::TestWorld;
using eng::Vec2;
using eng::Vec3;

// ---- meshes -------------------------------------------------------------------------

struct ShapeCase {
    // The expected bounds of the mesh before any transform. GoogleTest finds PrintTo through the
    // argument's type and prints the shape's name instead of raw bytes.
    eng::MeshShape shape;
    Vec3 min, max;
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << eng::toString(c.shape); }
};

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShapes, HaveTheDocumentedSizeAndOutwardFrontFaces) {
    const auto& c = GetParam();
    const auto mesh = eng::primitiveMesh(c.shape);
    ASSERT_TRUE(mesh);
    ASSERT_GT(mesh->triangleCount(), 0u);
    // Positions, normals and uvs are parallel arrays read through one index, so their lengths must
    // agree before the loop below looks up normals.
    ASSERT_EQ(mesh->positions.size(), mesh->normals.size());
    ASSERT_EQ(mesh->positions.size(), mesh->uvs.size());
    for (int i = 0; i < 3; ++i) {
        // The bounds are checked per axis against the table of cases, so changing a primitive's
        // size means changing its row there as well.
        EXPECT_NEAR(mesh->bounds.min[i], c.min[i], 1e-4f) << eng::toString(c.shape) << " axis " << i;
        EXPECT_NEAR(mesh->bounds.max[i], c.max[i], 1e-4f) << eng::toString(c.shape) << " axis " << i;
    }
    // The front of (a, b, c) is where (b - a) x (c - a) points; it must agree
    // with the shading normals, and for a closed shape point away from the centre.
    const Vec3 centre = mesh->bounds.center();
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        const Vec3 a = mesh->positions[mesh->indices[t]];
        const Vec3 b = mesh->positions[mesh->indices[t + 1]];
        const Vec3 d = mesh->positions[mesh->indices[t + 2]];
        const Vec3 face = glm::cross(b - a, d - a);
        // A triangle without area has a zero cross product, which would fail the direction checks
        // below with a misleading message. Asserting here names the real cause.
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
        // The sum of the three vertex normals stands for their average; it needs no scaling
        // because just the sign of the product matters.
        const Vec3 n = mesh->normals[mesh->indices[t]] + mesh->normals[mesh->indices[t + 1]] +
                       mesh->normals[mesh->indices[t + 2]];
        EXPECT_GT(glm::dot(face, n), 0.0f) << eng::toString(c.shape) << " triangle " << t / 3;
        // In a flat shape the step from the centre to a triangle lies within the surface, at right
        // angles to its front. The product would be about 0 and the strict check would fail, so
        // these two are left out.
        if (c.shape != eng::MeshShape::Plane && c.shape != eng::MeshShape::Quad) {
            EXPECT_GT(glm::dot(face, (a + b + d) / 3.0f - centre), 0.0f) << eng::toString(c.shape) << " triangle " << t / 3;
        }
    }
}

// The lambda's result becomes part of the test name, so the shape names must be unique and made of
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Render, PrimitiveShapes,
    ::testing::Values(ShapeCase{eng::MeshShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{eng::MeshShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{eng::MeshShape::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                      ShapeCase{eng::MeshShape::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
                      ShapeCase{eng::MeshShape::Plane, {-5, 0, -5}, {5, 0, 5}},
                      ShapeCase{eng::MeshShape::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}),
    [](const ::testing::TestParamInfo<ShapeCase>& shape) { return std::string(eng::toString(shape.param.shape)); });

TEST(RenderMesh, PlaneFacesUpAndQuadFacesACameraLookingForward) {
    EXPECT_EQ(eng::primitiveMesh(eng::MeshShape::Plane)->normals[0], Vec3(0, 1, 0));
    // Cameras look along +z, so a front towards -z points back at a camera standing before the
    // quad.
    EXPECT_EQ(eng::primitiveMesh(eng::MeshShape::Quad)->normals[0], Vec3(0, 0, -1));
}

TEST(RenderMesh, TriangleListsDropWhatTheyCannotUseAndSaySo) {
    const std::vector<Vec3> v{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    std::string error;
    auto good = eng::buildTriangleMesh(v, {0, 1, 2}, {}, &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(good->triangleCount(), 1u);
    // Here b - a is (0, 1, 0) and c - a is (1, 0, 0); their cross product is (0, 0, -1). Swapping
    // two indices would turn the face round.
    EXPECT_NEAR(good->normals[0].z, -1.0f, 1e-6f) << "(b - a) x (c - a) is the front";

    // The second triangle asks for vertex 7 where 0 to 2 exist. It is left out, the first
    // survives, and the message counts triangles from 0.
    auto outOfRange = eng::buildTriangleMesh(v, {0, 1, 2, 0, 1, 7}, {}, &error);
    EXPECT_EQ(outOfRange->triangleCount(), 1u);
    EXPECT_NE(error.find("triangle 1 names a vertex outside 0..2"), std::string::npos) << error;

    // Four indices make one triangle and one left over.
    eng::buildTriangleMesh(v, {0, 1, 2, 0}, {}, &error);
    EXPECT_NE(error.find("not a multiple of three"), std::string::npos) << error;

    // An empty uv list was accepted above without an error, but a list that is present must have
    // one entry per vertex.
    eng::buildTriangleMesh(v, {0, 1, 2}, {{0, 0}}, &error);
    EXPECT_NE(error.find("1 uvs for 3 vertices"), std::string::npos) << error;
}

TEST(RenderMesh, WorldBoundsFollowRotationAndScale) {
    const eng::Aabb unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    const eng::Mat4 m = glm::rotate(glm::scale(glm::translate(eng::Mat4(1), Vec3(10, 0, 0)), Vec3(2, 1, 1)),
                                    glm::radians(90.0f), Vec3(0, 1, 0));
    // The matrix acts from right to left: turn, then double x, then move. The turned cube still
    // spans -0.5 to 0.5, so x becomes 10 - 1 to 10 + 1 and z stays. Scaling before turning would
    // have stretched z instead.
    const eng::Aabb b = unit.transformed(m);
    EXPECT_NEAR(b.min.x, 9.0f, 1e-5f);
    EXPECT_NEAR(b.max.x, 11.0f, 1e-5f);
    EXPECT_NEAR(b.min.z, -0.5f, 1e-5f);
    EXPECT_NEAR(b.max.z, 0.5f, 1e-5f);
}

// ---- cameras ------------------------------------------------------------------------

struct CameraFixture : ::testing::Test {
    TestWorld w;
    eng::Camera* cam = nullptr;
    void SetUp() override {
        // The pixel numbers in the camera tests depend on this size: its centre is (640, 360) and
        // its shape is 16:9.
        w.input().setScreenSize({1280, 720});
        auto& o = w.make("Cam");
        cam = &o.addComponent<eng::Camera>();
    }
};

TEST_F(CameraFixture, LooksForwardAlongPlusZWithRightOnTheRightAndUpAbove) {
    // The result mixes units: x and y are pixels, z is the distance ahead of the camera, which
    // turns negative behind it.
    const Vec3 ahead = cam->worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 640, 1e-2);
    EXPECT_NEAR(ahead.y, 360, 1e-2);
    EXPECT_NEAR(ahead.z, 10, 1e-4);
    EXPECT_GT(cam->worldToScreenPoint({1, 0, 10}).x, 640) << "+x is on the right of the picture, not mirrored";
    EXPECT_GT(cam->worldToScreenPoint({0, 1, 10}).y, 360) << "+y is up, pixels grow upwards";
    EXPECT_LT(cam->worldToScreenPoint({0, 0, -10}).z, 0) << "behind the camera";
    // The GL depth of a point in front lies inside the clip volume.
    const eng::Vec4 clip = cam->projectionMatrix(1280.0f / 720.0f) * cam->viewMatrix() * eng::Vec4(0, 0, 10, 1);
    // w has to be positive before the division means anything: for a point behind the camera both
    // z and w change character and the quotient could mislead.
    EXPECT_GT(clip.w, 0);
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
}

TEST_F(CameraFixture, TurningRightByYawBringsPlusXAhead) {
    // A positive yaw turns the view from +z towards +x. The camera's right, which was +x, then
    // becomes -z.
    cam->transform().setEulerAngles({0, 90, 0});
    const Vec3 p = cam->worldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(p.x, 640, 1e-2);
    EXPECT_NEAR(p.z, 10, 1e-4);
    EXPECT_GT(cam->worldToScreenPoint({10, 0, -1}).x, 640) << "after a right turn, -z lies on the right";
}

TEST_F(CameraFixture, RaysThroughPixelsStartAtTheNearPlane) {
    cam->transform().setPosition({1, 2, 3});
    const auto centre = cam->screenPointToRay({640, 360});
    // A product of 1 with the z axis, for a unit direction, means the ray runs exactly forward;
    // moving the camera must not bend it.
    EXPECT_NEAR(glm::dot(centre.direction, Vec3(0, 0, 1)), 1.0f, 1e-5f);
    // The origin is on the near plane, not at the camera, so it lies nearClipPlane beyond the
    // camera's z of 3.
    EXPECT_NEAR(centre.origin.z, 3 + cam->nearClipPlane, 1e-4f);
    // Viewport points run from 0 to 1, so this is the right edge at half height.
    const auto right = cam->viewportPointToRay({1, 0.5f});
    EXPECT_GT(right.direction.x, 0);
    // Through the right edge: half the horizontal field of view.
    const float halfH = std::atan(std::tan(glm::radians(30.0f)) * 1280.0f / 720.0f);
    // The 30 degrees are half of the vertical field of view. Widened by 16:9, tan(30°) = 0.577
    // becomes 1.026, an angle of about 45.7 degrees to the side.
    EXPECT_NEAR(std::atan2(right.direction.x, right.direction.z), halfH, 1e-4f);
}

TEST(RenderCamera, MainIsTheTaggedOneElseTheLowestDepth) {
    TestWorld w;
    auto& a = w.make("A").addComponent<eng::Camera>();
    auto& b = w.make("B").addComponent<eng::Camera>();
    a.depth = 1;
    b.depth = 0;
    EXPECT_EQ(eng::Camera::main(w.world()), &b);
    a.gameObject().setTag("MainCamera");
    // The tag outranks depth: A wins with depth 1 although B has 0.
    EXPECT_EQ(eng::Camera::main(w.world()), &a);
    a.setEnabled(false);
    // A disabled camera is passed over even when tagged, so the choice falls back to the untagged
    // one.
    EXPECT_EQ(eng::Camera::main(w.world()), &b);
    b.gameObject().setActive(false);
    // Switching off the object takes its camera out as well. With none left the result is null,
    // which callers have to expect.
    EXPECT_EQ(eng::Camera::main(w.world()), nullptr);
}

TEST(RenderCamera, AmongTaggedOnesTheLowestDepthThenTheFirstEnabledIsMain) {
    TestWorld w;
    auto& a = w.make("A").addComponent<eng::Camera>();
    auto& b = w.make("B").addComponent<eng::Camera>();
    auto& c = w.make("C").addComponent<eng::Camera>();
    a.depth = 2;
    b.depth = 1;
    c.depth = 1;
    for (eng::Camera* cam : {&a, &b, &c}) cam->gameObject().setTag("MainCamera");
    EXPECT_EQ(eng::Camera::main(w.world()), &b) << "B and C share the lowest depth; B was enabled first";
    // Off and on again must not move B behind C; otherwise the tie at depth 1 would now go to C.
    b.setEnabled(false);
    b.setEnabled(true);
    EXPECT_EQ(eng::Camera::main(w.world()), &b) << "enabling again keeps its place";
    c.depth = 0.5f;
    EXPECT_EQ(eng::Camera::main(w.world()), &c);
    // C still has the lowest depth, 0.5, but without the tag it competes only when no tagged
    // camera is enabled.
    c.gameObject().setTag("Untagged");
    EXPECT_EQ(eng::Camera::main(w.world()), &b) << "a lower untagged one does not win over a tagged one";
}

TEST(RenderFrustum, KeepsBoxesInsideAndCullsThoseOutside) {
    const eng::Mat4 vp = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
    // The frustum takes its planes from the matrix alone, so the boxes must be given in the space
    // the matrix starts from. That is why the ones in front have negative z here, unlike with the
    // engine's cameras.
    const auto f = eng::Frustum::fromMatrix(vp);  // GL eye space: looking down -z
    EXPECT_TRUE(f.intersects({-1, -1, -11}, {1, 1, -9}));
    EXPECT_FALSE(f.intersects({-1, -1, 9}, {1, 1, 11})) << "behind";
    EXPECT_FALSE(f.intersects({50, -1, -11}, {52, 1, -9})) << "far to the side";
    // The near side of this box is 200 away, twice the far distance of 100.
    EXPECT_FALSE(f.intersects({-1, -1, -300}, {1, 1, -200})) << "beyond the far plane";
    // At a depth of 50 the view reaches just 29 to the side, so all eight corners lie outside. The
    // box still crosses the view, which a test of corners alone would miss.
    EXPECT_TRUE(f.intersects({-100, -100, -50}, {100, 100, -40})) << "bigger than the view";
}

// ---- visibility events --------------------------------------------------------------

class SeenCounter : public eng::Component {
public:
    // These count calls, not states, so a hook that is told twice shows up as a wrong number.
    int seen = 0;
    int unseen = 0;
    void onBecameVisible() override { ++seen; }
    void onBecameInvisible() override { ++unseen; }
};

struct VisibilityFixture : ::testing::Test {
    TestWorld w;
    eng::Camera* cam = nullptr;
    eng::GameObject* box = nullptr;
    eng::MeshRenderer* renderer = nullptr;
    SeenCounter* counter = nullptr;
    // The camera stays at its default place looking along +z, so the box at z = 5 starts in view
    // and the first step already tells the counter.
    void SetUp() override {
        cam = &w.make("Cam").addComponent<eng::Camera>();
        box = &w.make("Box");
        box->transform().setPosition({0, 0, 5});
        renderer = &box->addComponent<eng::MeshRenderer>();
        counter = &box->addComponent<SeenCounter>();
    }
};

TEST_F(VisibilityFixture, EnteringAndLeavingTheViewAreToldOnce) {
    w.step();
    EXPECT_EQ(counter->seen, 1);
    EXPECT_TRUE(renderer->isVisible());
    w.step(3);
    EXPECT_EQ(counter->seen, 1) << "told once, not every frame";
    // Negative z is behind the camera, so the next step has to report the box as gone.
    box->transform().setPosition({0, 0, -5});
    w.step();
    EXPECT_EQ(counter->unseen, 1);
    EXPECT_FALSE(renderer->isVisible());
    box->transform().setPosition({0, 0, 5});
    w.step();
    EXPECT_EQ(counter->seen, 2);
}

TEST_F(VisibilityFixture, AHiddenRendererOrAMaskedLayerIsUnseen) {
    w.step();
    // The object itself stays active, so its components still hear that it left the view. An
    // inactive object is treated differently.
    renderer->setEnabled(false);
    w.step();
    EXPECT_EQ(counter->unseen, 1) << "a disabled renderer leaves the view";
    renderer->setEnabled(true);
    w.step();
    EXPECT_EQ(counter->seen, 2);
    box->setLayer(5);
    // All bits are set except bit 5, so this camera draws every layer but the box's.
    cam->cullingMask = ~(1 << 5);
    w.step();
    EXPECT_EQ(counter->unseen, 2) << "a camera that does not draw the layer does not see it";
}

TEST_F(VisibilityFixture, AnyEnabledCameraCountsAndNoCameraSeesNothing) {
    auto& other = w.make("Other").addComponent<eng::Camera>();
    other.transform().setEulerAngles({0, 180, 0});
    w.step();
    EXPECT_EQ(counter->seen, 1);
    // Both cameras turn within one frame, so the box passes from one to the other. Visibility is
    // the union over the enabled cameras; comparing camera by camera would report a false leave.
    cam->transform().setEulerAngles({0, 180, 0});
    other.transform().setEulerAngles({0, 0, 0});
    w.step();
    EXPECT_EQ(counter->unseen, 0) << "the other camera still sees it";
    other.setEnabled(false);
    cam->setEnabled(false);
    // With no enabled camera at all, the box counts as out of view and the leaving is told.
    w.step();
    EXPECT_EQ(counter->unseen, 1);
}

TEST_F(VisibilityFixture, AnInactiveObjectHearsNothingAndADestroyedOneIsForgotten) {
    w.step();
    box->setActive(false);
    w.step();
    // Switching off the object ends its visibility silently: isVisible turns false but the hook
    // isn't called. Coming back is told as a new entry.
    EXPECT_EQ(counter->unseen, 0);
    EXPECT_FALSE(renderer->isVisible());
    box->setActive(true);
    w.step();
    EXPECT_EQ(counter->seen, 2);
    w->destroy(*box);
    // The steps after destroy run the visibility pass again, which would reach a freed renderer if
    // the system had kept its pointer.
    w.step(2);  // must not touch the dead renderer
    EXPECT_EQ(w->system<eng::RenderSystem>()->renderers().size(), 0u);
}

TEST_F(VisibilityFixture, AlwaysVisibleIsNeverCulled) {
    // Far behind the camera, so the flag alone can make the box visible. Once it is cleared,
    // normal culling applies in the next step.
    box->transform().setPosition({0, 0, -50});
    renderer->setAlwaysVisible(true);
    w.step();
    EXPECT_EQ(counter->seen, 1);
    renderer->setAlwaysVisible(false);
    w.step();
    EXPECT_EQ(counter->unseen, 1);
}

TEST_F(VisibilityFixture, TheScreenShapeDecidesWhatTheEdgesSee) {
    box->transform().setPosition({7, 0, 10});  // outside a square view, inside a wide one
    // At z = 10 a view with a 60 degree height reaches 5.8 to the side when square, short of the
    // box at x = 7. At 1600 by 720 it reaches 12.8.
    w.input().setScreenSize({720, 720});
    w.step();
    EXPECT_EQ(counter->seen, 0);
    w.input().setScreenSize({1600, 720});
    w.step();
    EXPECT_EQ(counter->seen, 1);
}

// Headless, the system keeps the renderers whose objects listen between
// frames: each way that list can go stale must be noticed.
struct HeadlessListeners : ::testing::Test {
    TestWorld w;
    eng::Camera* cam = nullptr;
    eng::GameObject* box = nullptr;
    eng::MeshRenderer* renderer = nullptr;
    eng::RenderSystem* rs = nullptr;
    // Like the fixture above but without a counter: the tests choose when a listener appears,
    // after the system has got used to having none.
    void SetUp() override {
        cam = &w.make("Cam").addComponent<eng::Camera>();
        box = &w.make("Box");
        box->transform().setPosition({0, 0, 5});
        renderer = &box->addComponent<eng::MeshRenderer>();
        rs = w->system<eng::RenderSystem>();
        w.step(3);  // long enough for the kept list to settle
    }
};

TEST_F(HeadlessListeners, AListenerJoiningHearsOnlyWhatChangesFromThere) {
    EXPECT_EQ(rs->visibleCount(), 0) << "nobody listens, nothing is looked at";
    // visibleCount covers the renderers being looked at, while isVisible works out its answer for
    // a renderer that no pass is following.
    EXPECT_TRUE(renderer->isVisible()) << "asked, it answers from the last cameras";
    auto& counter = box->addComponent<SeenCounter>();
    w.step(2);
    // Joining takes the present state as the starting point, so a box already in view causes no
    // call. Its later leaving is a change and is told.
    EXPECT_EQ(counter.seen, 0) << "already in view when it joined";
    EXPECT_EQ(rs->visibleCount(), 1);
    box->transform().setPosition({0, 0, -5});
    w.step();
    EXPECT_EQ(counter.unseen, 1);
}

TEST_F(HeadlessListeners, AListenerLeavingStopsTheLookingAndIsVisibleStillAnswers) {
    auto& counter = box->addComponent<SeenCounter>();
    w.step();
    EXPECT_EQ(rs->visibleCount(), 1);
    // The component goes but the renderer stays, so the list has to notice a lost listener and not
    // just a lost renderer.
    w->destroy(counter);
    w.step(2);
    EXPECT_EQ(rs->visibleCount(), 0);
    box->transform().setPosition({0, 0, -5});
    w.step();
    // The box moved while nobody was listening; an answer remembered from the earlier steps would
    // be wrong here.
    EXPECT_FALSE(renderer->isVisible());
}

TEST_F(HeadlessListeners, RenderersComingAndGoingAreNoticed) {
    auto& late = w.make("Late");
    late.transform().setPosition({0, 0, 8});
    // The other order from the tests above: the listener is there first and the renderer arrives
    // later. A new renderer starts out unseen, so its first frame in view is told.
    auto& lateCounter = late.addComponent<SeenCounter>();
    w.step(2);
    EXPECT_EQ(lateCounter.seen, 0) << "nothing to see yet";
    auto& lateRenderer = late.addComponent<eng::MeshRenderer>();
    w.step();
    EXPECT_EQ(lateCounter.seen, 1) << "a renderer added to a listening object";
    lateRenderer.setEnabled(false);
    w.step();
    EXPECT_EQ(lateCounter.unseen, 1) << "disabled";
    // Extra steps let the kept list settle without the disabled renderer, so enabling it has to
    // bring it back.
    w.step(2);
    lateRenderer.setEnabled(true);
    w.step();
    EXPECT_EQ(lateCounter.seen, 2) << "enabled again";
    late.setActive(false);
    // The step between off and on matters: the system has to see the object inactive for one
    // frame, and then active again.
    w.step();
    late.setActive(true);
    w.step();
    EXPECT_EQ(lateCounter.seen, 3) << "its object switched off and on";
    w->destroy(lateRenderer);
    w.step(2);
    EXPECT_EQ(rs->visibleCount(), 0);
    // The one left is the fixture's own box. It has no listener, which is why the visible count
    // above is 0.
    EXPECT_EQ(rs->renderers().size(), 1u);
}

// Told it is seen, it makes the other box a listener in that very frame.
class Recruiter : public eng::Component {
public:
    eng::GameObject* other = nullptr;
    SeenCounter* recruited = nullptr;
    void onBecameVisible() override {
        // The check keeps a later entry into view from adding a second counter.
        if (!recruited) recruited = &other->addComponent<SeenCounter>();
    }
};

TEST_F(HeadlessListeners, AListenerMadeByAHookHearsTheSameFrame) {
    // The recruiter's renderer stands before the box's in the list.
    auto& first = w.make("First");
    first.transform().setPosition({1, 0, 5});
    auto& recruiter = first.addComponent<Recruiter>();
    recruiter.other = &w.make("Second");
    recruiter.other->transform().setPosition({-1, 0, 5});
    // With the camera off, nothing comes into view while the two objects are set up, so the hook
    // can't run too early.
    cam->setEnabled(false);
    first.addComponent<eng::MeshRenderer>();
    // Added after First's renderer, so it comes later in the list. The hook thus runs before the
    // pass has dealt with this one.
    recruiter.other->addComponent<eng::MeshRenderer>();
    w.step(3);
    // Shows that the setup steps triggered nothing; without this the final count could stem from
    // an earlier frame.
    ASSERT_EQ(recruiter.recruited, nullptr);
    cam->setEnabled(true);
    w.step();
    ASSERT_NE(recruiter.recruited, nullptr);
    // Second was out of view until this frame, so its entry is a real change and must reach the
    // counter born halfway through the pass.
    EXPECT_EQ(recruiter.recruited->seen, 1) << "both came into view in the same frame";
}

// Having a back end set is all the test needs; nothing has to be drawn.
struct NoDrawing final : eng::RenderBackend {
    void render(eng::World&, eng::RenderSystem&) override {}
};

TEST_F(HeadlessListeners, ABackEndComingAndGoingSwitchesWhatIsLookedAt) {
    auto& counter = box->addComponent<SeenCounter>();
    // A renderer without a listener: it is left out of the headless count and joins in once a back
    // end is set.
    auto& plain = w.make("Plain");
    plain.transform().setPosition({0, 0, 9});
    plain.addComponent<eng::MeshRenderer>();
    w.step(2);
    EXPECT_EQ(rs->visibleCount(), 1);
    NoDrawing drawing;
    rs->setBackend(&drawing);
    w.step();
    EXPECT_EQ(rs->visibleCount(), 2) << "drawn, every renderer is looked at";
    // The back end is local to this test while the fixture's world outlives it, so the pointer has
    // to be cleared before the end.
    rs->setBackend(nullptr);
    w.step(2);
    EXPECT_EQ(rs->visibleCount(), 1);
    box->transform().setPosition({0, 0, -5});
    w.step();
    EXPECT_EQ(counter.unseen, 1);
    // Neither setting nor removing the back end may tell the counter again that the box is in
    // view.
    EXPECT_EQ(counter.seen, 0) << "it joined in view";
}

// ---- materials, renderers -----------------------------------------------------------

void writePng(const std::filesystem::path& file) {
    // Four pixels of four bytes. The last argument below is the length of a row in bytes: 2 pixels
    // * 4 = 8.
    const unsigned char px[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    stbi_write_png(file.string().c_str(), 2, 2, 4, px, 8);
}

TEST(RenderMaterial, ReadsEveryKeyAndResolvesTheTexture) {
    TempProject p;
    // The empty write is there for the path it returns; writePng then puts a real image in its
    // place.
    writePng(p.write("data/textures/t.png", ""));
    p.write("data/materials/m.json", R"({ "asset": "Material", "color": "#ff000080", "emissive": [0.1, 0.2, 0.3],
        "texture": "data/textures/t.png", "offset": [0.5, 0.25], "scale": [2, 3], "unlit": true,
        "transparent": true, "doubleSided": true })");
    p.write("levels/S.json", R"({ "scene": "S", "objects": [
        { "name": "A", "components": { "MeshRenderer": { "material": "data/materials/m.json" } } },
        { "name": "B", "components": { "MeshRenderer": { "material": "data/materials/m.json" } } } ] })");
    TestWorld w(p.root());
    ASSERT_TRUE(w.load("S")) << w.logged().lines().size();
    auto* a = w->find("A")->getComponent<eng::MeshRenderer>();
    auto* b = w->find("B")->getComponent<eng::MeshRenderer>();
    ASSERT_TRUE(a->material);
    // This compares pointers: both objects hold the same material, so a change made through it
    // would show on both.
    EXPECT_EQ(a->material, b->material) << "one asset, shared";
    const eng::Material& m = *a->material;
    // The last two digits are the alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(m.color.w, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(m.emissive, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(m.texturePath, p.root() / "data/textures/t.png");
    EXPECT_EQ(m.mainTextureOffset, Vec2(0.5f, 0.25f));
    EXPECT_EQ(m.mainTextureScale, Vec2(2, 3));
    EXPECT_TRUE(m.unlit && m.transparent && m.doubleSided && m.blended());

    // An instance copy changes this renderer only.
    a->instanceMaterial().mainTextureOffset.x += 1;
    // The first call gave A a material of its own, and the change went into that: 0.5 + 1 = 1.5
    // for A, while B still reads 0.5.
    EXPECT_NE(a->material, b->material);
    EXPECT_FLOAT_EQ(a->drawnMaterial().mainTextureOffset.x, 1.5f);
    EXPECT_FLOAT_EQ(b->drawnMaterial().mainTextureOffset.x, 0.5f);
    // Calling it again returns the copy already made. A fresh one per call would lose earlier
    // changes.
    EXPECT_EQ(&a->instanceMaterial(), a->material.get()) << "copied once";
    // Going back to the shared material drops A's own copy, and the offset of 1.5 with it.
    a->setSharedMaterial(b->material);
    EXPECT_EQ(a->material, b->material);
}

// name becomes the test's name, body is pasted into the JSON of a material, and expected is the
// part of the problem text that must appear.
struct BadMaterial {
    const char* name;
    const char* body;
    const char* expected;
    friend void PrintTo(const BadMaterial& m, std::ostream* os) { *os << m.body; }
};

class RenderMaterialErrors : public ::testing::TestWithParam<BadMaterial> {};

TEST_P(RenderMaterialErrors, NameTheFileTheKeyAndTheFault) {
    TempProject p;
    // The name ends in .png but the content is text, so the file is found and it is the decoding
    // that fails.
    p.write("data/textures/not-a-picture.png", "plain text");
    p.write("data/materials/bad.json", std::string(R"({ "asset": "Material", )") + GetParam().body + " }");
    TestWorld w(p.root());
    // The material is checked by its path, without a scene that uses it.
    const eng::Problems problems = w.levels().validateAsset("data/materials/bad.json");
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.text().find(GetParam().expected), std::string::npos) << problems.text();
}

// "data/../../x.png" starts with the allowed folder and still leaves it, so a check of the prefix
// alone would let it through. An absolute path is refused by the same rule.
INSTANTIATE_TEST_SUITE_P(
    Render, RenderMaterialErrors,
    ::testing::Values(
        BadMaterial{"UnknownKey", R"("colour": [1, 0, 0])", "data/materials/bad.json: colour: unknown key"},
        BadMaterial{"BadColour", R"("color": "red")", "color: expected a colour"},
        BadMaterial{"MissingTexture", R"("texture": "data/textures/none.png")", "texture: no file 'data/textures/none.png'"},
        BadMaterial{"TextureNotAPicture", R"("texture": "data/textures/not-a-picture.png")", "is not an image stb_image can read"},
        BadMaterial{"TextureOutsideData", R"("texture": "/etc/passwd")", "texture: textures lie under data/"},
        BadMaterial{"TextureClimbsOut", R"("texture": "data/../../x.png")", "textures lie under data/"},
        BadMaterial{"UnlitNotABool", R"("unlit": 1)", "unlit: expected"}),
    [](const ::testing::TestParamInfo<BadMaterial>& m) { return std::string(m.param.name); });

TEST(RenderMeshRenderer, ABrokenTriangleListIsReportedOnceAndTheRestDrawn) {
    TestWorld w;
    auto& o = w.make("Odd");
    auto& r = o.addComponent<eng::MeshRenderer>();
    // The second triangle, {2, 1, 9}, names a vertex that isn't there. It is dropped and logged
    // under the object's name, and the mesh is still built from the first.
    r.setTriangles({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2, 2, 1, 9});
    ASSERT_TRUE(r.meshData());
    EXPECT_EQ(r.meshData()->triangleCount(), 1u);
    EXPECT_TRUE(w.logged().contains("MeshRenderer: Odd: triangle 1 names a vertex outside 0..2"));
}

TEST(RenderMeshRenderer, SizeAndCentreShapeTheBounds) {
    TestWorld w;
    auto& o = w.make("Slab");
    auto& r = o.addComponent<eng::MeshRenderer>();
    r.size = {4, 0.5f, 2};
    r.center = {0, 1, 0};
    o.transform().setPosition({10, 0, 0});
    // The size scales the unit box, the centre shifts it, then the object's position is added: x
    // starts at 10 - 2 = 8, and y ends at 1 + 0.25 = 1.25.
    const eng::Aabb b = r.worldBounds();
    EXPECT_NEAR(b.min.x, 8, 1e-5f);
    EXPECT_NEAR(b.max.y, 1.25f, 1e-5f);
    r.SetColor("#00ff00");
    // Six digits carry no alpha, so it becomes 1.
    EXPECT_EQ(r.color, eng::Vec4(0, 1, 0, 1));
    r.SetColor("green");
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(w.logged().lines().empty());
    // rfind with position 0 matches at the start only, which makes it a test for a prefix.
    EXPECT_EQ(w.logged().lines().back().text.rfind("MeshRenderer: Slab: SetColor: expected a colour", 0), 0u)
        << w.logged().lines().back().text;
    // A colour that can't be read leaves the old one in place.
    EXPECT_EQ(r.color, eng::Vec4(0, 1, 0, 1));
}

// ---- the render section ---------------------------------------------------------------

TEST(RenderSettings, TheSceneSectionSetsThemAndEachLoadResetsThem) {
    TempProject p;
    p.write("levels/Foggy.json", R"({ "scene": "Foggy", "render": { "ambient": [0.1, 0.2, 0.3], "fog": true,
        "fogColor": "#102030", "fogStart": 2, "fogEnd": 9, "clearColor": [1, 1, 1] }, "objects": [] })");
    p.write("levels/Plain.json", R"({ "scene": "Plain", "objects": [] })");
    TestWorld w(p.root());
    auto* rs = w->system<eng::RenderSystem>();
    ASSERT_TRUE(w.load("Foggy"));
    EXPECT_TRUE(rs->settings().fog);
    EXPECT_EQ(rs->settings().ambient, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(rs->settings().fogEnd, 9);
    // settings() hands out the live settings, so the game can change them while it runs; the next
    // load overwrites that change.
    rs->settings().fog = false;  // the game's fog switch
    EXPECT_FALSE(rs->settings().fog);
    ASSERT_TRUE(w.load("Foggy"));
    EXPECT_TRUE(rs->settings().fog) << "a load starts from the file again";
    ASSERT_TRUE(w.load("Plain"));
    // Plain has no render section. Its load goes back to the defaults instead of keeping what
    // Foggy set.
    EXPECT_FALSE(rs->settings().fog);
}

TEST(RenderSettings, BadValuesAreNamed) {
    TestWorld w;
    // Five faults in one section, four of them looked for below: the check must go on after the
    // first and collect them all.
    const eng::Problems p = w.levels().validateSceneText(
        R"({ "scene": "T", "render": { "fog": "yes", "fogStart": 10, "fogEnd": 5, "mist": 1, "ambient": [1] },
             "objects": [] })",
        "T.json");
    const std::string text = p.text();
    EXPECT_NE(text.find("T.json: render.fog: expected"), std::string::npos) << text;
    // This rule spans two keys: both numbers are valid alone, but 5 doesn't lie beyond 10.
    EXPECT_NE(text.find("render.fogEnd: must lie beyond fogStart"), std::string::npos) << text;
    EXPECT_NE(text.find("render.mist: unknown key"), std::string::npos) << text;
    EXPECT_NE(text.find("render.ambient: expected"), std::string::npos) << text;
}

TEST(RenderScene, SandboxHasAMainCameraLookingAtItsBeacon) {
    TestWorld w;
    ASSERT_TRUE(w.load("Sandbox"));
    eng::Camera* cam = eng::Camera::main(w.world());
    ASSERT_TRUE(cam);
    const eng::GameObject* beacon = w->find("Beacon");
    ASSERT_TRUE(beacon && beacon->getComponent<eng::MeshRenderer>());
    const Vec3 p = cam->worldToScreenPoint(beacon->transform().position());
    // The test sets no screen size, so these numbers rest on the test world starting at 1280 by
    // 720. The beacon may sit up to 20 pixels sideways and 40 in height from the centre.
    EXPECT_NEAR(p.x, 640, 20);
    EXPECT_NEAR(p.y, 360, 40);
    // Asked straight after the load, without a step.
    EXPECT_TRUE(beacon->getComponent<eng::MeshRenderer>()->isVisible());
    bool directional = false;
    for (const eng::Light* l : w->system<eng::RenderSystem>()->lights())
        directional = directional || l->type == eng::LightType::Directional;
    // One directional light among the scene's lights is enough.
    EXPECT_TRUE(directional);
}

// A component with a field called "type", as an interface image has.
class Typed : public eng::Component {
public:
    // This gives the loader the JSON keys of the class. A field that is left out here couldn't be
    // set from a scene.
    static void describe(eng::TypeBuilder<Typed>& t) { t.field("type", &Typed::type).field("size", &Typed::size); }
    int type = 0;
    int size = 0;
};

TEST(RenderLoader, AFieldCalledTypeSurvivesTheMapFormAndTemplates) {
    TempProject p;
    // In this form the component's type is the key and its fields are the value, so "type" inside
    // must be read as a plain field.
    p.write("levels/templates/T.json", R"({ "name": "T", "components": { "Typed": { "type": 2, "size": 1 } } })");
    p.write("levels/S.json", R"({ "scene": "S", "objects": [
        { "name": "A", "components": { "Typed": { "type": 3 } } },
        { "name": "B", "template": "templates/T" },
        { "name": "C", "template": "templates/T", "components": { "Typed": { "type": 4 } } } ] })");
    // Typed is registered through this callback, before the scene that names it is loaded.
    TestWorld w(p.root(), 1, [](eng::TypeRegistry& r) { r.add<Typed>("Typed"); });
    ASSERT_TRUE(w.load("S"));
    EXPECT_EQ(w->find("A")->getComponent<Typed>()->type, 3);
    EXPECT_EQ(w->find("B")->getComponent<Typed>()->type, 2);
    EXPECT_EQ(w->find("C")->getComponent<Typed>()->type, 4);
    // C overrides type alone; size still comes from the template, so the two are merged field by
    // field and not swapped as a whole.
    EXPECT_EQ(w->find("C")->getComponent<Typed>()->size, 1);
}

// ---- text -------------------------------------------------------------------------

TEST(RenderText, Utf8DecodesAndBrokenSequencesBecomeReplacementCharacters) {
    // Sequences of one, two, three and four bytes, then a lead byte whose second byte is missing:
    // 11 bytes in all.
    const std::string s = "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80\xC3";
    std::size_t i = 0;
    EXPECT_EQ(eng::nextCodePoint(s, i), U'a');
    EXPECT_EQ(eng::nextCodePoint(s, i), U'\u00F1');
    EXPECT_EQ(eng::nextCodePoint(s, i), U'\u20AC');
    EXPECT_EQ(eng::nextCodePoint(s, i), U'\U0001F600');
    EXPECT_EQ(eng::nextCodePoint(s, i), U'\uFFFD');
    // The index has to move past the broken byte too, or a loop that reads to the end of the text
    // would never finish.
    EXPECT_EQ(i, s.size());
}

TEST(RenderText, LayoutMeasuresLinesAndAligns) {
    auto font = eng::Font::standard();
    // The font comes from the system, so a machine without it skips the test instead of failing.
    if (!font) GTEST_SKIP() << "no DejaVu font here (fonts-dejavu-core)";
    const Vec2 one = font->measure("HOLA", 10);
    const Vec2 two = font->measure("HOLA\nHOLA HOLA", 10);
    EXPECT_FLOAT_EQ(one.y, 10);
    EXPECT_FLOAT_EQ(two.y, 20);
    // The width of a block is that of its longest line, here "HOLA HOLA"; the height grows by the
    // font size per line.
    EXPECT_GT(two.x, one.x * 1.8f);
    EXPECT_NEAR(font->measure("HOLA", 20).x, one.x * 2, 1e-3f) << "sizes scale linearly";

    const auto left = font->layout("I\nIII", 10, eng::TextAlignment::Left);
    const auto right = font->layout("I\nIII", 10, eng::TextAlignment::Right);
    ASSERT_EQ(left.glyphs.size(), 4u);
    EXPECT_LT(left.glyphs[0].min.x, 2.0f);
    EXPECT_GT(right.glyphs[0].min.x, left.glyphs[0].min.x + 3.0f) << "the short line moves to the right edge";
    // y grows upwards and the block starts at 0, so its glyphs lie at negative y.
    EXPECT_LT(left.glyphs[0].max.y, 0.0f + 1e-3f) << "the block hangs down from its top left corner";
    EXPECT_GT(left.glyphs[0].min.y, left.glyphs[1].min.y) << "the second line is below the first";
    // Characters outside the atlas are drawn as '?', never skipped.
    EXPECT_EQ(font->layout("\xE2\x98\x83", 10).glyphs.size(), 1u);
    // Ten characters but nine glyphs: the space takes up width without being drawn. The accented
    // letters count as one each although they take two bytes.
    EXPECT_EQ(font->layout("ñandú ¿sí?", 10).glyphs.size(), 9u);
}

TEST(RenderText, TextMeshBoundsFollowTheAnchor) {
    TestWorld w;
    auto& t = w.make("Sign").addComponent<eng::TextMesh>();
    t.text = "00:12";
    t.characterSize = 1;
    t.anchor = eng::TextAnchor::MiddleCenter;
    const eng::Aabb c = t.localBounds();
    EXPECT_NEAR(c.center().x, 0, 1e-4f);
    EXPECT_NEAR(c.center().y, 0, 1e-4f);
    // The height of a single line equals characterSize.
    EXPECT_NEAR(c.max.y - c.min.y, 1, 1e-4f);
    t.anchor = eng::TextAnchor::UpperLeft;
    const eng::Aabb ul = t.localBounds();
    // The anchor names the corner of the text that sits on the origin, so the text runs right and
    // down from here, and left and up with LowerRight below. A new anchor shows in the next call,
    // without a step.
    EXPECT_NEAR(ul.min.x, 0, 1e-4f);
    EXPECT_NEAR(ul.max.y, 0, 1e-4f);
    t.anchor = eng::TextAnchor::LowerRight;
    const eng::Aabb lr = t.localBounds();
    EXPECT_NEAR(lr.max.x, 0, 1e-4f);
    EXPECT_NEAR(lr.min.y, 0, 1e-4f);
}

}  // namespace
