// UI graphics inside a view get private material copies whose render queue
// follows the component's setting; the copy records over graphics.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "framework/ui/GraphicMaterialCloneData.h"
#include "framework/ui/SortGraphicRenderQueue.h"
#include "tests/framework/ui/QuibFixture.h"

namespace Tavo::Testing {
namespace {

using namespace Zu::Vantor::Quib;

// Checks how materials on UI graphics are swapped for copies and how a render queue reaches those
// copies without touching the source. AddImages must give the images their materials before a
// SortGraphicRenderQueue is added, because the component makes its copies when it wakes. One copy
// record serves all graphics that share a source material, so a queue set once shows on each of
// them. The last test works on such a record alone: create, apply, restore and destroy.
class GraphicRenderQueue : public QuibFixture {
protected:
    // Under `parent` (top level when null): an object "Graphics" with one
    // image child per entry of `materials`.
    Kiva::SceneObject* AddImages(Kiva::Transform* parent, const std::vector<Kiva::Material*>& materials) {
        Kiva::SceneObject* holder = Kiva::SceneObject::Create("Graphics", true);
        if (parent) holder->GetTransform()->SetParent(parent, false);
        for (Kiva::Material* m : materials) {
            Kiva::SceneObject* go = Kiva::SceneObject::Create("Image", true);
            go->GetTransform()->SetParent(holder->GetTransform(), false);
            go->AddComponent<Kiva::Image>()->SetMaterial(m);
        }
        return holder;
    }
    static std::vector<Kiva::Image*> Images(Kiva::SceneObject* holder) {
        std::vector<Kiva::Image*> found;
        // The tests index this list by the order of the materials passed to AddImages, so it must
        // follow the order of the children.
        holder->GetComponentsInChildren<Kiva::Image>(found);
        return found;
    }
};

TEST_F(GraphicRenderQueue, GraphicsSharingAMaterialShareOneCopyAndOnesWithoutAreSkipped) {
    Kiva::Material* shared = Kiva::Material::Create("UI/Default", "Shared");
    Kiva::Material* own = Kiva::Material::Create("UI/Default", "Own");
    // Images 0 and 2 must end up with one common copy, image 1 with none and image 3 with a copy
    // of its own.
    Kiva::SceneObject* holder = AddImages(nullptr, {shared, nullptr, shared, own});
    auto* sorter = holder->AddComponent<SortGraphicRenderQueue>();  // wakes: copies made
    const std::vector<Kiva::Image*> images = Images(holder);
    ASSERT_EQ(images.size(), 4u);
    Kiva::Material* copy = images[0]->material();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(images[2]->material(), copy);
    EXPECT_EQ(images[1]->material(), nullptr) << "no material: drawn with the default as before";
    EXPECT_NE(images[3]->material(), own);
    EXPECT_NE(images[3]->material(), copy);
    ASSERT_NE(sorter->GetMaterialCloneData(shared), nullptr);
    EXPECT_EQ(sorter->GetMaterialCloneData(shared)->instance.Get(), copy);
    EXPECT_EQ(sorter->GetMaterialCloneData(shared)->graphicList.size(), 2u);
    EXPECT_EQ(sorter->GetMaterialCloneData(nullptr), nullptr);

    // Destroying the component leaves the copies on the graphics.
    Kiva::Object::Destroy(sorter);
    Frames(1);
    EXPECT_EQ(images[0]->material(), copy);
    // The graphic could still hold the same pointer to a destroyed material, so the copy's life is
    // checked separately.
    EXPECT_TRUE(Kiva::Ref<Kiva::Material>(copy).IsAlive());
}

TEST_F(GraphicRenderQueue, QueuesOutsideZeroTo5000AreRefusedWithTheirMessage) {
    Kiva::Material* shared = Kiva::Material::Create("UI/Default", "Shared");
    Kiva::SceneObject* holder = AddImages(nullptr, {shared});
    auto* sorter = holder->AddComponent<SortGraphicRenderQueue>();
    Kiva::Material* copy = Images(holder)[0]->material();
    sorter->UpdateRenderQueue(3000);
    struct Case {
        int queue;
        int expectedQueue;  // of the copy afterwards
        bool refused;
    };
    // The cases build on each other: 5000 is accepted, the two refused values must leave that 5000
    // in place, and 0 is accepted last. This covers both ends of the range and the first value
    // beyond each.
    const std::vector<Case> cases = {{5000, 5000, false}, {5001, 5000, true}, {-1, 5000, true}, {0, 0, false}};
    for (const Case& c : cases) {
        // A new capture for each case, so that the message of an earlier refusal cannot be taken
        // for this one's.
        LogCapture log;
        sorter->UpdateRenderQueue(c.queue);
        EXPECT_EQ(copy->renderQueue(), c.expectedQueue) << c.queue;
        EXPECT_EQ(log.Contains(Kiva::LogType::Error,
                               "UpdateRenderQueue:Graphics Fail, Invalid Queue Value:" + std::to_string(c.queue)),
                  c.refused)
            << c.queue << log.Dump();
        EXPECT_EQ(sorter->matRenderQueue(), -1) << "the setting is left as it was";
    }
    EXPECT_EQ(shared->rawRenderQueue(), Kiva::Material::kRenderQueueFromShader) << "the source is untouched";
}

TEST_F(GraphicRenderQueue, InsideAWindowTheSetQueueIsAppliedAndAChangeAppliedOnTheNextFrame) {
    Kiva::Material* shared = Kiva::Material::Create("UI/Default", "Shared");
    Kiva::SceneObject* tpl = AddViewTemplate("Panel");
    Kiva::SceneObject* holder = AddImages(tpl->GetTransform(), {shared, shared});
    // Written to the field of the template's component, before any window exists; the view's own
    // component must come up with 3100 from it.
    holder->AddComponent<SortGraphicRenderQueue>()->_matRenderQueue = 3100;
    UIWindow* w = Open("Panel");
    Frames(2);
    ASSERT_NE(w->viewObject(), nullptr);
    // Fetched from the opened view, since the component added above belongs to the template and
    // not to the window.
    auto* sorter = w->viewObject()->GetComponentInChildren<SortGraphicRenderQueue>();
    ASSERT_NE(sorter, nullptr);
    EXPECT_EQ(sorter->parentUIWindow(), w);
    const std::vector<Kiva::Image*> images = Images(sorter->GetSceneObject());
    ASSERT_EQ(images.size(), 2u);
    Kiva::Material* copy = images[0]->material();
    EXPECT_NE(copy, shared);
    EXPECT_EQ(images[1]->material(), copy);
    EXPECT_EQ(copy->renderQueue(), 3100);

    // The setter only stores the value and marks the component dirty; the copy keeps 3100 until
    // the next frame applies 3200 and clears the mark.
    sorter->SetMatRenderQueue(3200);
    EXPECT_TRUE(sorter->isDirty());
    EXPECT_EQ(copy->renderQueue(), 3100) << "applied by the next frame's pass";
    Frames(1);
    EXPECT_EQ(copy->renderQueue(), 3200);
    EXPECT_FALSE(sorter->isDirty());
    EXPECT_EQ(w->sortCapacity(), UIWindow::kDefaultSortCapacity) << "no sorting orders used";
}

// The copy record needs neither a window nor a UI root, so the plain engine fixture is enough.
class GraphicMaterialCloneDataTest : public EngineFixture {};

TEST_F(GraphicMaterialCloneDataTest, AppliesAndRestoresOverLiveGraphicsAndDestroysItsCopyAtFrameEnd) {
    Kiva::Material* source = Kiva::Material::Create("UI/Default", "Source");
    std::vector<Kiva::Graphic*> graphics;
    for (int i = 0; i < 3; ++i) graphics.push_back(Kiva::SceneObject::Create("Image", true)->AddComponent<Kiva::Image>());
    auto data = GraphicMaterialCloneData::Create(source, &graphics);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->original.Get(), source);
    ASSERT_EQ(data->graphicList.size(), 3u);
    // A separate reference, because data is null after Destroy and the copy's end could not be
    // observed through it.
    Kiva::Ref<Kiva::Material> copy = data->instance;
    ASSERT_TRUE(copy.IsAlive());
    EXPECT_NE(copy.Get(), source);

    // From here on graphics[1] points to a destroyed object, so only entries 0 and 2 are read.
    Kiva::Object::DestroyNow(graphics[1]->GetSceneObject());  // a missing graphic is skipped
    data->ApplyInstanceMaterial();
    EXPECT_EQ(graphics[0]->material(), copy.Get());
    EXPECT_EQ(graphics[2]->material(), copy.Get());
    // Restoring assigns the record's source to each live graphic and not what the graphic had
    // before: these images were never given source, yet they carry it afterwards.
    data->RestoreOriginalMaterial();
    EXPECT_EQ(graphics[0]->material(), source);
    EXPECT_EQ(graphics[2]->material(), source);

    // Destroy resets the caller's handle at once, but the copy itself lives until the frame ends;
    // the source is not destroyed with it.
    GraphicMaterialCloneData::Destroy(data);
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(copy.IsAlive()) << "destroyed at the end of the frame";
    Frames(1);
    EXPECT_FALSE(copy.IsAlive());
    EXPECT_TRUE(Kiva::Ref<Kiva::Material>(source).IsAlive());

    // A null list of graphics is allowed and gives a usable record with no graphics, whereas a
    // null material gives no record and logs an error.
    auto none = GraphicMaterialCloneData::Create(source, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->graphicList.empty());
    LogCapture log;
    EXPECT_EQ(GraphicMaterialCloneData::Create(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(Kiva::LogType::Error, "the material to copy is missing"));
}

}  // namespace
}  // namespace Tavo::Testing
