/*
 * Turns small scenes into render lists and checks what each camera view ends up holding: meshes,
 * lights, sprites and particles, filtered by layer, culled against the view and given a level of
 * detail. A test sets up objects in the fixture's world, calls BuildRenderList with the 720 x 1280
 * screen and reads list.cameras. Several tests build into the same list repeatedly, so leftovers
 * of an earlier frame would show up as wrong counts or draws. Two tests take another way in: one
 * asks a RenderContext for world matrices, the other calls BuildPreloadList for objects that are
 * still hidden.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/engine.h"
#include "engine/data/sprite.h"
#include "engine/particles/particle_system.h"
#include "engine/render/scene_render.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/graphic.h"
#include "support/test_world.h"

namespace engine {
namespace {

// GoogleTest constructs this fixture anew for every test, so each starts with its own world and an
// empty list. Within one test the list is deliberately reused from build to build.
class RenderListTest : public ::testing::Test {
protected:
    // The mask holds one bit per layer, so callers pass 1 << layer, not the layer's index. Depth
    // alone is meant to decide the drawing order, not the order of these calls.
    Camera& AddCamera(const std::string& name, float depth, int mask) {
        Camera& camera = world.Object(name).AddComponent<Camera>();
        camera.depth = depth;
        camera.cullingMask = mask;
        return camera;
    }

    // Gives the object a box and exactly one material slot; tests that need another shape replace
    // the MeshFilter's mesh afterwards, and those that need more slots push further materials.
    MeshRenderer& AddMesh(const std::string& name, int layer, MaterialPtr material) {
        SceneObject& object = world.Object(name);
        object.layer = layer;
        object.AddComponent<MeshFilter>(Primitives::Box());
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.sharedMaterials = {std::move(material)};
        return renderer;
    }

    TestWorld world;
    // An index, not a mask: it is shifted into a bit wherever a cullingMask is built.
    const int trapLayer = LayerMask::DefineLayer("Trap");
    const ScreenSize screen{720, 1280};
    RenderList list;
};

TEST_F(RenderListTest, CamerasDrawInDepthOrderWithTheLayersOfTheirMask) {
    // The board camera is created first but has the greater depth, so a list kept in creation
    // order would fail the checks on which view comes first.
    Camera& board = AddCamera("BoardCamera", 2.0f, 1 << trapLayer);
    // Everything except the trap bit: the two masks share no layer, so each mesh must turn up in
    // exactly one of the two views.
    Camera& hall = AddCamera("HallCamera", -1.0f, LayerMask::EVERYTHING & ~(1 << trapLayer));
    hall.backgroundColor = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
    board.clearFlags = ClearMode::DepthOnly;
    AddMesh("Table", 0, MakeMaterial());
    AddMesh("Trap", trapLayer, MakeMaterial(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)));
    SceneObject& sun = world.Object("Sun");
    sun.AddComponent<Light>().intensity = 0.8f;

    BuildRenderList(world.world(), screen, list);

    EXPECT_EQ(list.screenWidth, 720);
    EXPECT_EQ(list.screenHeight, 1280);
    ASSERT_EQ(list.cameras.size(), 2u);
    const CameraView& first = list.cameras[0];
    const CameraView& second = list.cameras[1];
    // The background colour was set on the hall camera alone, so it tells which camera this view
    // came from.
    EXPECT_EQ(first.clearColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f)) << "the hall camera (depth -1) first";
    ASSERT_EQ(first.meshes.size(), 1u);
    EXPECT_EQ(first.meshes[0].color, glm::vec4(1.0f));
    ASSERT_EQ(first.lights.size(), 1u);
    EXPECT_FLOAT_EQ(first.lights[0].intensity, 0.8f);
    EXPECT_EQ(second.clear, ClearMode::DepthOnly);
    ASSERT_EQ(second.meshes.size(), 1u);
    EXPECT_EQ(second.meshes[0].color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(second.lights.empty()) << "the sun is on the Default layer, outside the board camera's mask";
    // For a perspective matrix [1][1] is cot(fov / 2) and [0][0] is the same divided by the
    // aspect, so the quotient is the aspect itself, 0.5625 here, whatever the field of view.
    EXPECT_NEAR(second.projection[1][1] / second.projection[0][0], 720.0f / 1280.0f, 1e-4f);
}

TEST_F(RenderListTest, TransparentMaterialsAndSubMeshesAreFlaggedPerDraw) {
    AddCamera("Camera", 0.0f, LayerMask::EVERYTHING);
    auto glass = MakeMaterial(glm::vec4(1.0f, 1.0f, 1.0f, 0.5f), "Glass");
    glass->transparent = true;
    glass->lit = false;
    MeshRenderer& renderer = AddMesh("Window", 0, glass);
    // The position must keep the box in view or no draw is listed. At its far face, z = 3.5, the
    // view reaches about 1.14 sideways and 2.02 up, and the box begins at x = 0.5 and y = 1.5, so
    // a corner of it is still inside.
    renderer.transform().SetPosition({1.0f, 2.0f, 3.0f});

    BuildRenderList(world.world(), screen, list);

    ASSERT_EQ(list.cameras.size(), 1u);
    ASSERT_EQ(list.cameras[0].meshes.size(), 1u);
    const DrawMesh& draw = list.cameras[0].meshes[0];
    EXPECT_TRUE(draw.transparent);
    EXPECT_FALSE(draw.lit);
    // Compares pointers, not geometry: the draw has to share the very mesh that Primitives::Box()
    // hands out on each call.
    EXPECT_EQ(draw.mesh, Primitives::Box());
    // glm matrices are stored by column, so column 3 holds the translation.
    EXPECT_EQ(glm::vec3(draw.model[3]), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(RenderListTest, DisabledAndInactiveThingsAreLeftOutAndFramesDoNotPileUp) {
    Camera& off = AddCamera("Off", 0.0f, LayerMask::EVERYTHING);
    AddCamera("On", 1.0f, LayerMask::EVERYTHING);
    off.SetEnabled(false);
    MeshRenderer& hidden = AddMesh("Hidden", 0, MakeMaterial());
    AddMesh("Shown", 0, MakeMaterial());
    MeshRenderer& gone = AddMesh("Gone", 0, MakeMaterial());
    // Two different ways out of the list: here the whole object is inactive, while on the next
    // line only the renderer component is disabled.
    hidden.gameObject().SetActive(false);
    gone.SetEnabled(false);

    BuildRenderList(world.world(), screen, list);
    // Building twice into the same list must give one frame's content. If the second build
    // appended, there would be two cameras, or two meshes in the view.
    BuildRenderList(world.world(), screen, list);

    ASSERT_EQ(list.cameras.size(), 1u);
    EXPECT_EQ(list.cameras[0].meshes.size(), 1u);

    // The reference `off` dangles from here on; nothing below may use it.
    world->DestroyImmediate(&off.gameObject());
    // The last root is "Gone", the object created last. Adding another object after it in this
    // test would make this line destroy that one instead, or fail on a missing MeshRenderer.
    world->DestroyImmediate(&world->SceneRoots().back()->GetComponent<MeshRenderer>()->gameObject());
    BuildRenderList(world.world(), screen, list);
    ASSERT_EQ(list.cameras.size(), 1u);
    EXPECT_EQ(list.cameras[0].meshes.size(), 1u) << "Gone was disabled already; Shown stays";
}

TEST_F(RenderListTest, ACameraWithATargetDrawsIntoItsTexture) {
    Camera& portrait = AddCamera("Portrait", 0.0f, LayerMask::EVERYTHING);
    auto target = std::make_shared<RenderTexture>(256, 128);
    portrait.targetTexture = target;

    BuildRenderList(world.world(), screen, list);

    ASSERT_EQ(list.cameras.size(), 1u);
    EXPECT_EQ(list.cameras[0].target, target);
    // The aspect comes from the texture, 256 / 128 = 2, and not from the screen, which would give
    // 0.5625.
    EXPECT_NEAR(list.cameras[0].projection[1][1] / list.cameras[0].projection[0][0], 2.0f, 1e-4f);
}

// The level of detail `mesh` is of `shape`: 0 the finest.
int LevelOf(const MeshData* mesh, const MeshPtr& shape) {
    int level = 0;
    // Follows the chain of coarser meshes and compares addresses, so an equal copy of a mesh does
    // not count. The shape itself gives 0, its `coarser` 1, the next one 2; a mesh outside the
    // chain, or null, gives -1.
    for (const MeshData* m = shape.get(); m != nullptr; m = m->coarser.get(), ++level) {
        if (m == mesh) return level;
    }
    return -1;
}

int SphereLevel(const MeshData* mesh) { return LevelOf(mesh, Primitives::Sphere()); }

TEST_F(RenderListTest, WorldMatricesComeOutAsTheTransformsOwnWhateverOrderTheObjectsComeIn) {
    // Two boards of tiles, each tile with its door under a pivot: the walk goes down, across to a cousin,
    // back up to the root, and to an object of its own, as renderers enabled in any order would.
    SceneObject& hall = world.Object("Hall");
    hall.transform().SetLocalPosition({1.0f, 0.5f, -2.0f});
    hall.transform().SetRotation(EulerToQuat({0.0f, 30.0f, 0.0f}));
    // The order in which matrices will be asked for, which is on purpose not the order of the
    // hierarchy.
    std::vector<const Transform*> order;
    for (int b = 0; b < 2; ++b) {
        SceneObject& board = hall.CreateChild("Board");
        board.transform().SetLocalPosition({3.0f * static_cast<float>(b), 0.7f, 1.0f});
        // The boards get scales 0.5 and 1.5, so a matrix worked out under the wrong board differs
        // in size as well as in place.
        board.transform().SetLocalScale(glm::vec3(0.5f + static_cast<float>(b)));
        for (int t = 0; t < 2; ++t) {
            SceneObject& tile = board.CreateChild("Tile");
            tile.transform().SetLocalPosition({0.3f * static_cast<float>(t), 0.0f, 0.1f});
            SceneObject& pivot = tile.CreateChild("Pivot");
            pivot.transform().SetLocalRotation(EulerToQuat({-25.0f * static_cast<float>(t + 1), 0.0f, 0.0f}));
            SceneObject& door = pivot.CreateChild("Door");
            door.transform().SetLocalPosition({0.0f, 0.01f, -0.2f});
            // The door comes before the pivot it hangs from, and the board only after all its
            // tiles, so a child's matrix is asked for before its parent's own turn has come.
            order.insert(order.end(), {&tile.transform(), &door.transform(), &pivot.transform()});
        }
        order.push_back(&board.transform());
    }
    SceneObject& lone = world.Object("Lone");
    lone.transform().SetLocalPosition({-4.0f, 0.0f, 0.0f});
    // Back into the first board after the others and the lone object.
    const std::vector<const Transform*> again{order[1], &lone.transform(), &hall.transform(), order[7], order[0], order[4]};
    // Each board filled seven entries: tile, door, pivot, twice over, then the board. So order[1]
    // and order[4] are the doors of the first board, order[0] its first tile and order[7] the
    // first tile of the second board. Asking for these again jumps between branches that were
    // already visited.
    order.insert(order.end(), again.begin(), again.end());
    // One context serves the whole loop. Anything it remembers from one object to the next is
    // thereby put to the test; a new context per object would prove nothing about the order.
    RenderContext context;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The same sums in the same order: equal to the last bit.
        EXPECT_EQ(context.WorldMatrix(*order[i]), order[i]->localToWorldMatrix()) << "object " << i;
    }
}

TEST_F(RenderListTest, AListRefilledFrameAfterFrameEqualsOneBuiltAfresh) {
    // The list keeps last frame's draws and overwrites them in place: after
    // every change, each draw must be what a list built from nothing holds.
    AddCamera("Camera", 0.0f, LayerMask::EVERYTHING);
    auto twoSlots = std::make_shared<MeshData>(*Primitives::Box());
    // The copy took over the box's id as well, so it needs a new one: two meshes with different
    // contents must not go by the same id.
    twoSlots->id = NextResourceId();
    // Two ranges that lie end to end, 30 indices and then 6, give the mesh two slots. With the
    // second material pushed below, this renderer yields two draws, so disabling it shifts the
    // later draws by two places.
    twoSlots->subMeshes = {{0, 30}, {30, 6}};
    MeshRenderer& first = AddMesh("First", 0, MakeMaterial({1.0f, 0.0f, 0.0f, 1.0f}));
    first.sharedMaterials.push_back(MakeMaterial({0.0f, 1.0f, 0.0f, 1.0f}));
    first.GetComponent<MeshFilter>()->mesh = twoSlots;
    first.transform().SetPosition({-1.0f, 0.0f, 10.0f});
    MeshRenderer& second = AddMesh("Second", 0, MakeMaterial({0.0f, 0.0f, 1.0f, 1.0f}));
    second.transform().SetPosition({1.0f, 0.0f, 10.0f});
    MeshRenderer& ball = AddMesh("Ball", 0, MakeMaterial());
    ball.GetComponent<MeshFilter>()->mesh = Primitives::Sphere();
    ball.transform().SetPosition({0.0f, 1.0f, 8.0f});
    MeshRenderer& last = AddMesh("Last", 0, MakeMaterial());
    last.transform().SetPosition({0.0f, -1.0f, 12.0f});
    auto picture = std::make_shared<Texture>();

    // The steps build on each other: every change acts on the world as the steps before left it,
    // so their order is part of the test.
    struct Step {
        const char* name;
        // The changes capture the test's local variables by reference and may run only while this
        // test's scope is alive.
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the first frame", [] {}},
        {"nothing changed", [] {}},
        {"the first one disabled: every draw moves up", [&] { first.SetEnabled(false); }},
        {"and enabled again", [&] { first.SetEnabled(true); }},
        {"a mesh swapped", [&] { second.GetComponent<MeshFilter>()->mesh = Primitives::Sphere(); }},
        {"a material tinted, given a picture, made see-through and unlit",
         [&] {
             // Mesh, slots and position stay as they are, so these draws keep their places in the
             // list. A refill that skipped fields of a draw it took for unchanged would keep the
             // old colour, picture or flags.
             Material& m = *first.material();
             m.color = {0.5f, 0.5f, 0.5f, 0.5f};
             m.mainTexture = picture;
             m.transparent = true;
             m.lit = false;
         }},
        {"the ball far away, at a coarser level", [&] { ball.transform().SetPosition({0.0f, 20.0f, 400.0f}); }},
        {"and near again", [&] { ball.transform().SetPosition({0.0f, 1.0f, 8.0f}); }},
        {"a slot without a material", [&] { first.sharedMaterials[0] = nullptr; }},
        {"one out of view", [&] { second.transform().SetPosition({0.0f, 0.0f, -10.0f}); }},
        {"one gone", [&] { world->DestroyImmediate(&last.gameObject()); }},
        {"all out of view", [&] {
             // Behind the eye, so the view empties while the camera stays. The next step has to
             // fill it again from nothing.
             for (MeshRenderer* r : {&first, &second, &ball}) r->transform().SetPosition({0.0f, 0.0f, -10.0f});
         }},
        {"all back", [&] {
             first.transform().SetPosition({-1.0f, 0.0f, 10.0f});
             second.transform().SetPosition({1.0f, 0.0f, 10.0f});
             // The ball was last listed close by at its finest level. It returns about 3 pixels
             // across, so a mesh pointer kept from its earlier draw would be the wrong level.
             ball.transform().SetPosition({0.0f, 20.0f, 400.0f});
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        BuildRenderList(world.world(), screen, list);
        // Declared inside the loop so that it carries nothing over from the step before; that
        // makes it the yardstick for the reused list.
        RenderList fresh;
        BuildRenderList(world.world(), screen, fresh);
        ASSERT_EQ(list.cameras.size(), 1u);
        ASSERT_EQ(fresh.cameras.size(), 1u);
        const CameraView& kept = list.cameras[0];
        const CameraView& made = fresh.cameras[0];
        EXPECT_EQ(kept.leftOut, made.leftOut);
        // Must stop the test when the sizes differ, since the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(kept.meshes.size(), made.meshes.size());
        for (std::size_t i = 0; i < made.meshes.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "draw " << i);
            const DrawMesh& a = kept.meshes[i];
            const DrawMesh& b = made.meshes[i];
            EXPECT_EQ(a.mesh.get(), b.mesh.get());
            EXPECT_EQ(a.subMesh, b.subMesh);
            EXPECT_EQ(a.model, b.model);
            EXPECT_EQ(a.color, b.color);
            EXPECT_EQ(a.texture.get(), b.texture.get());
            EXPECT_EQ(a.transparent, b.transparent);
            EXPECT_EQ(a.lit, b.lit);
        }
    }
}

TEST_F(RenderListTest, RoundShapesFarAwayAreListedWithFewerTriangles) {
    // The camera at the origin looks along +z with its 60 degree view: a unit
    // sphere is about 1,100 / distance pixels across on the 1,280-pixel
    // screen, and a tenth of that in a 128-pixel texture. Its outline is what
    // counts, not the sphere around its box (1.7 times as wide): at 22 it is
    // 50 pixels across and drawn at the middle level, at 60 18 pixels across
    // and drawn coarsest.
    struct Case {
        float distance;
        float scale;
        bool intoTexture;
        int level;
    };
    // The remaining sizes follow from the same rule. At 30 the ball is 37 pixels across, so
    // middle; at 80 with scale 10 it is 139, so finest; at 5 in the 128-pixel texture it is 22, so
    // middle again, though on the screen it would be about 220. At 0.2 the eye is within the
    // radius of 0.5, where no outline can be measured, and the finest level is expected.
    const Case cases[] = {
        {5.0f, 1.0f, false, 0},   {22.0f, 1.0f, false, 1}, {30.0f, 1.0f, false, 1}, {60.0f, 1.0f, false, 2},
        {100.0f, 1.0f, false, 2}, {300.0f, 1.0f, false, 2},
        {80.0f, 10.0f, false, 0}, {5.0f, 1.0f, true, 1},  {0.2f, 1.0f, false, 0},  // the eye inside it
    };
    Camera& camera = AddCamera("Camera", 0.0f, LayerMask::EVERYTHING);
    SceneObject& ball = world.Object("Ball");
    ball.AddComponent<MeshFilter>(Primitives::Sphere());
    ball.AddComponent<MeshRenderer>().sharedMaterials = {MakeMaterial()};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "distance " << c.distance << " scale " << c.scale);
        // A null target sends the camera back to the screen. It is set for every case, because the
        // target of the case before would otherwise stay and change the size in pixels.
        camera.targetTexture = c.intoTexture ? std::make_shared<RenderTexture>(128, 128) : nullptr;
        ball.transform().SetPosition({0.0f, 0.0f, c.distance});
        ball.transform().SetLocalScale(glm::vec3(c.scale));
        BuildRenderList(world.world(), screen, list);
        ASSERT_EQ(list.cameras.size(), 1u);
        ASSERT_EQ(list.cameras[0].meshes.size(), 1u);
        EXPECT_EQ(SphereLevel(list.cameras[0].meshes[0].mesh.get()), c.level);
    }
}

TEST_F(RenderListTest, RenderersWhollyOutsideTheViewAreLeftOutAndCountedWithAllTheirSlots) {
    // The camera at the origin looks along +z, 60 degrees high on a 720 x 1280
    // screen: at z = 10 the view reaches 3.25 to either side and 5.77 up.
    // A mesh whose coarser level reaches further than its finest is listed
    // wherever that level would touch the view.
    auto narrow = std::make_shared<MeshData>(*Primitives::Box());
    narrow->id = NextResourceId();
    auto wide = std::make_shared<MeshData>(*Primitives::Box());
    wide->id = NextResourceId();
    // Only the coarser mesh is widened, from 0.5 to 6 on either side. With the thing at x = -8 the
    // narrow mesh ends at -7.5, well outside the view, while the wide one reaches in to -2.
    for (glm::vec3& p : wide->positions) p.x *= 12.0f;  // reaches x = +-6
    narrow->coarser = wide;
    // A limit far above any size on a 1280-pixel screen, so the coarser level is the one that
    // applies at the distance used here.
    narrow->coarserBelowPixels = 1e6f;
    struct Case {
        const char* name;
        glm::vec3 position;
        MeshPtr mesh;
        bool intoTexture;
        bool listed;
    };
    // The box reaches 0.5 from its centre. At x = 3.6 its near edge is at 3.1, inside 3.25; at x =
    // -5 it is at -4.5, outside. At y = 7 the lower edge is at 6.5, above even the 6.06 that the
    // view reaches at the box's far face. A square texture widens the view to 5.77 on either side,
    // so 4.5 is now inside, though it would be outside on the screen, and 7 is still out.
    const Case cases[] = {
        {"straight ahead", {0.0f, 0.0f, 10.0f}, Primitives::Box(), false, true},
        {"behind the eye", {0.0f, 0.0f, -10.0f}, Primitives::Box(), false, false},
        {"off to the left", {-5.0f, 0.0f, 10.0f}, Primitives::Box(), false, false},
        {"its corner over the right edge", {3.6f, 0.0f, 10.0f}, Primitives::Box(), false, true},
        {"above", {0.0f, 7.0f, 10.0f}, Primitives::Box(), false, false},
        {"past the far plane", {0.0f, 0.0f, 1002.0f}, Primitives::Box(), false, false},
        {"off to the left, its coarser level reaching in", {-8.0f, 0.0f, 10.0f}, narrow, false, true},
        {"off to the right of a square texture's view", {7.0f, 0.0f, 10.0f}, Primitives::Box(), true, false},
        {"inside a square texture's wider view", {4.5f, 0.0f, 10.0f}, Primitives::Box(), true, true},
    };
    Camera& camera = AddCamera("Camera", 0.0f, LayerMask::EVERYTHING);
    SceneObject& thing = world.Object("Thing");
    MeshFilter& filter = thing.AddComponent<MeshFilter>(Primitives::Box());
    thing.AddComponent<MeshRenderer>().sharedMaterials = {MakeMaterial(), MakeMaterial()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.targetTexture = c.intoTexture ? std::make_shared<RenderTexture>(128, 128) : nullptr;
        filter.mesh = c.mesh;
        thing.transform().SetPosition(c.position);
        BuildRenderList(world.world(), screen, list);
        ASSERT_EQ(list.cameras.size(), 1u);
        // The box has one slot: the second material has nothing to draw.
        EXPECT_EQ(list.cameras[0].meshes.size(), c.listed ? 1u : 0u);
        // A renderer that is left out counts once for each slot it would have drawn. For the box
        // that is 1, not 2, despite its two materials.
        EXPECT_EQ(list.cameras[0].leftOut, c.listed ? 0 : 1);
    }
}

TEST_F(RenderListTest, AStraightRoundShapeTakesItsLevelFromItsWidthAlone) {
    // A table's leg (thin and long) is as coarse as its width shows; a wide,
    // flat stand as fine as its breadth. Lying down it keeps its own width.
    struct Case {
        const char* name;
        glm::vec3 scale;
        glm::vec3 euler;
        float distance;
        int level;
    };
    // Taking a cylinder as one unit wide at scale 1, the leg is 0.1 * 1,108 / 5 = 22 pixels wide
    // nearby, so middle, and about 2 across the hall, so coarsest. Judged by its length it would
    // be over 150 pixels nearby and come out finest. The stand is 3 * 1,108 / 50 = 66 pixels wide,
    // so finest, although it is only 0.2 high in scale.
    const Case cases[] = {
        {"a leg nearby", {0.1f, 0.7f, 0.1f}, glm::vec3(0.0f), 5.0f, 1},
        {"a leg across the hall", {0.1f, 0.7f, 0.1f}, glm::vec3(0.0f), 50.0f, 2},
        {"a leg lying down across the hall", {0.1f, 0.7f, 0.1f}, {0.0f, 0.0f, 90.0f}, 50.0f, 2},
        {"a wide stand across the hall", {3.0f, 0.2f, 3.0f}, glm::vec3(0.0f), 50.0f, 0},
        {"a leg with its end at the eye", {0.1f, 0.7f, 0.1f}, {90.0f, 0.0f, 0.0f}, 0.5f, 0},
    };
    AddCamera("Camera", 0.0f, LayerMask::EVERYTHING);
    SceneObject& leg = world.Object("Leg");
    leg.AddComponent<MeshFilter>(Primitives::Cylinder());
    leg.AddComponent<MeshRenderer>().sharedMaterials = {MakeMaterial()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        leg.transform().SetPosition({0.0f, 0.0f, c.distance});
        leg.transform().SetLocalScale(c.scale);
        // Position, scale and rotation are all set for every case, since the same object is reused
        // and would keep what the previous case gave it. The turn of 90 about z lays the leg
        // across the view; the one about x points it along the view.
        leg.transform().SetRotation(EulerToQuat(c.euler));
        BuildRenderList(world.world(), screen, list);
        ASSERT_EQ(list.cameras.size(), 1u);
        ASSERT_EQ(list.cameras[0].meshes.size(), 1u);
        EXPECT_EQ(LevelOf(list.cameras[0].meshes[0].mesh.get(), Primitives::Cylinder()), c.level);
    }
}

TEST_F(RenderListTest, TheWarmUpListHoldsWhatIsNotShownYet) {
    AddCamera("Camera", 0.0f, LayerMask::EVERYTHING);
    MeshRenderer& shown = AddMesh("Shown", 0, MakeMaterial());
    auto wood = std::make_shared<Texture>();
    MaterialPtr hiddenMaterial = MakeMaterial();
    hiddenMaterial->mainTexture = wood;
    MeshRenderer& hidden = AddMesh("Hidden", 0, hiddenMaterial);
    hidden.GetComponent<MeshFilter>()->mesh = Primitives::Sphere();
    // Inactive only after its material and mesh are in place: the preload list has to find both on
    // an object that the normal frame leaves out.
    hidden.gameObject().SetActive(false);
    SceneObject& hud = world.Object("Hud");
    auto badge = std::make_shared<Sprite>();
    badge->texture = std::make_shared<Texture>();
    hud.AddComponent<ui::Image>().sprite = badge;
    hud.SetActive(false);

    // A separate list for the ordinary frame. Its camera count marks where the frame's own views
    // end in the preload list and the extra ones begin.
    RenderList frame;
    BuildRenderList(world.world(), screen, frame);
    BuildPreloadList(world.world(), screen, list);

    // The frame as it is comes first, untouched.
    ASSERT_GE(list.cameras.size(), frame.cameras.size());
    ASSERT_EQ(frame.cameras.size(), 1u);
    ASSERT_EQ(frame.cameras[0].meshes.size(), 1u);
    EXPECT_EQ(list.cameras[0].meshes.size(), 1u);
    EXPECT_EQ(list.cameras[0].meshes[0].mesh, shown.GetComponent<MeshFilter>()->mesh);
    bool woodListed = false;
    std::set<int> sphereLevels;
    // Only the views after the frame's own are looked at. The hidden things may be spread over
    // several of them, so the findings are gathered across all views and checked after the loop.
    for (std::size_t i = frame.cameras.size(); i < list.cameras.size(); ++i) {
        EXPECT_TRUE(list.cameras[i].target) << "the hidden things go into a texture, never onto the screen";
        for (const DrawMesh& draw : list.cameras[i].meshes) {
            woodListed = woodListed || draw.texture == wood;
            sphereLevels.insert(SphereLevel(draw.mesh.get()));
        }
    }
    EXPECT_TRUE(woodListed);
    EXPECT_TRUE(sphereLevels.count(0) && sphereLevels.count(1) && sphereLevels.count(2))
        << "the far shapes are uploaded too";
    bool badgeListed = false;
    for (const UiDraw& draw : list.ui) {
        // A UiDraw can hold other kinds of draw than a quad; get_if returns null for those, hence
        // the test of `quad` before its texture is read.
        const auto* quad = std::get_if<UiQuad>(&draw);
        badgeListed = badgeListed || (quad && quad->texture == badge->texture);
    }
    EXPECT_TRUE(badgeListed);
}

TEST_F(RenderListTest, SpritesTakeTheirSizeFromThePixelsPerUnitAndFlipByTheirPicture) {
    AddCamera("Camera", 0.0f, LayerMask::EVERYTHING);
    auto texture = std::make_shared<Texture>();
    texture->width = 512;
    texture->height = 256;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = {256.0f, 0.0f, 256.0f, 128.0f};
    sprite->pixelsPerUnit = 128.0f;
    SpriteRenderer& portrait = world.Object("Portrait").AddComponent<SpriteRenderer>();
    portrait.sprite = sprite;
    portrait.sortingOrder = 3;
    portrait.flipX = true;
    // A renderer without a sprite must add no draw, which is why exactly one is expected below.
    world.Object("Empty").AddComponent<SpriteRenderer>();

    BuildRenderList(world.world(), screen, list);

    ASSERT_EQ(list.cameras[0].sprites.size(), 1u);
    const DrawSprite& draw = list.cameras[0].sprites[0];
    // The size comes from the rect and not from the whole texture: 256 / 128 = 2 wide and 128 /
    // 128 = 1 high.
    EXPECT_EQ(draw.size, glm::vec2(2.0f, 1.0f));
    // Unflipped, the rect is u = 256 / 512 = 0.5 with width 0.5, and v = 0 with height 128 / 256 =
    // 0.5. The flip starts at the far edge, 0.5 + 0.5 = 1, and makes the width negative.
    EXPECT_EQ(draw.uvRect, glm::vec4(1.0f, 0.0f, -0.5f, 0.5f)) << "flipped: the right half, read right to left";
    EXPECT_EQ(draw.sortingOrder, 3);
}

TEST_F(RenderListTest, ParticlesAreDrawnAsSpritesFacingTheCamera) {
    Camera& camera = AddCamera("Camera", 0.0f, LayerMask::EVERYTHING);
    // Turned by 90 degrees so that a quad left along the world's axes would fail: its normal, +z,
    // would be at right angles to the camera's forward.
    camera.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    ParticleSystem& confetti = world.Object("Confetti").AddComponent<ParticleSystem>();
    confetti.burstCount = 5;
    // Both ends of the range are equal, which takes chance out of the size and allows the exact
    // comparison below.
    confetti.startSize = {0.2f, 0.2f};
    confetti.Play();

    BuildRenderList(world.world(), screen, list);

    ASSERT_EQ(list.cameras[0].sprites.size(), 5u);
    for (const DrawSprite& s : list.cameras[0].sprites) {
        EXPECT_EQ(s.size, glm::vec2(0.2f));
        // The quad's normal axis is the camera's forward.
        const glm::vec3 normal = glm::normalize(glm::vec3(s.model[2]));
        EXPECT_NEAR(glm::dot(normal, camera.transform().forward()), 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace engine
