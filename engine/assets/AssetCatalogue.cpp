#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetCatalogueControls.h"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/os/Application.h"
#include "engine/assets/DataAsset.h"
#include "engine/os/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneObject.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TextAsset.h"
#include "engine/os/Time.h"
#include "engine/scene/Transform.h"

namespace Kiva {

namespace {
enum class OpKind { Initialize, Asset, Instantiate, Scene, SceneUnload, Failed };

// Time the catalogue pump may spend on due completions in one frame, by the
// application's background-loading priority; what is left waits for the next
// frame, in order. At least one completion runs per frame.
constexpr double kCompletionBudgetLowSeconds = 0.002;
constexpr double kCompletionBudgetBelowNormalSeconds = 0.004;
constexpr double kCompletionBudgetNormalSeconds = 0.010;
constexpr double kCompletionBudgetHighSeconds = 0.050;
enum IoState : int { kIoQueued = 0, kIoReading = 1, kIoDone = 2, kIoNone = 3 };
}  // namespace

struct AssetOperationState {
    int id = 0;
    OpKind kind = OpKind::Failed;
    std::string key;
    std::filesystem::path file;
    std::string extension;
    const Type* wanted = nullptr;
    Ref<Transform> parent;
    bool worldSpace = false;
    bool setPose = false;  // instantiation at a world position and rotation
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    LoadSceneMode mode = LoadSceneMode::Single;
    bool activateOnLoad = true;
    int priority = 0;  // scene loads: among loads waiting to start, higher starts first
    std::shared_ptr<AssetOperationState> undoes;  // scene unload: the load it undoes

    // Loader-thread side; published by io (release) and read after it (acquire).
    std::atomic<int> io{kIoNone};
    std::string bytes;
    nlohmann::json doc;
    bool parsed = false;
    std::string ioError;

    // Main-thread side.
    int requestFrame = 0;
    int readyFrame = 0;
    bool done = false;
    bool released = false;
    bool sceneStarted = false;
    bool awaitingActivation = false;  // a scene load completed while it waits for activation
    std::shared_ptr<AsyncOperation> engineUnload;  // scene unload: the scene manager's operation
    AssetStatus status = AssetStatus::None;
    std::string error;
    std::unique_ptr<Object> owned;
    Ref<Object> result;
    Ref<SceneObject> templateRoot;
    Ref<SceneObject> source;  // instantiation: the loaded template it copies (no file read)
    SceneInstance scene;
    Event<AssetOperation> completed;
};

namespace {

// The progress at which the scene manager holds a load that waits for activation.
constexpr float kSceneLoadedProgress = 0.9f;

bool NeedsParse(const std::string& ext) {
    return ext == ".tmpl" || ext == ".asset" || ext == ".spriteatlas" || ext == ".spriteatlasv2";
}

bool IsTextExtension(const std::string& ext) { return ext == ".json" || ext == ".txt" || ext == ".bytes" || ext == ".csv"; }

// What a template load hands out for `wanted`: the root itself, or the root's
// component of that type (null when it has none).
Object* TemplateAs(SceneObject* root, const Type& wanted) {
    if (!root) return nullptr;
    if (wanted.IsInstance(root)) return root;
    return root->GetComponent(wanted);
}

// Reads (and parses) the operation's file; runs on the loader thread, or on
// the main thread for a blocking wait.
void ReadFile(AssetOperationState& s) {
    std::optional<std::string> bytes = FileSystem::ReadAllBytes(s.file);
    if (!bytes) {
        s.ioError = "cannot read " + s.file.string();
    } else {
        s.bytes = std::move(*bytes);
        if (s.bytes.size() >= 3 && static_cast<unsigned char>(s.bytes[0]) == 0xEF && static_cast<unsigned char>(s.bytes[1]) == 0xBB &&
            static_cast<unsigned char>(s.bytes[2]) == 0xBF)
            s.bytes.erase(0, 3);
        if (NeedsParse(s.extension)) {
            try {
                s.doc = nlohmann::json::parse(s.bytes);
                s.parsed = true;
            } catch (const std::exception& e) {
                s.ioError = s.key + ": malformed JSON: " + e.what();
            }
        }
    }
    s.io.store(kIoDone, std::memory_order_release);
}

// The loader thread: one worker reading files in request order.
class Loader {
public:
    ~Loader() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Enqueue(std::shared_ptr<AssetOperationState> s) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            jobs_.push_back(std::move(s));
        }
        wake_.notify_one();
    }

    // Makes sure `s` has been read: claims it, or waits for the worker.
    void Finish(AssetOperationState& s) {
        int expected = kIoQueued;
        if (s.io.compare_exchange_strong(expected, kIoReading, std::memory_order_acq_rel)) {
            ReadFile(s);
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return s.io.load(std::memory_order_acquire) == kIoDone; });
    }

private:
    void Run() {
        for (;;) {
            std::shared_ptr<AssetOperationState> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            int expected = kIoQueued;
            const bool claimed = job->io.compare_exchange_strong(expected, kIoReading, std::memory_order_acq_rel);
            if (claimed) ReadFile(*job);
            std::lock_guard<std::mutex> lock(mutex_);
            // The state holds engine handles whose counts are main-thread
            // only, so this thread never drops the last reference: the main
            // thread takes the finished jobs back in TakeRetired.
            retired_.push_back(std::move(job));
            hasRetired_.store(true, std::memory_order_release);
            if (claimed) done_.notify_all();
        }
    }

public:
    // Main thread: drops the worker's references to finished jobs.
    void TakeRetired() {
        // The idle frame takes no lock; a job retired meanwhile waits for the next pump.
        if (!hasRetired_.load(std::memory_order_acquire)) return;
        std::vector<std::shared_ptr<AssetOperationState>> finished;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            hasRetired_.store(false, std::memory_order_relaxed);
            if (retired_.empty()) return;
            finished.swap(retired_);
        }
    }

private:

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::shared_ptr<AssetOperationState>> jobs_;
    std::vector<std::shared_ptr<AssetOperationState>> retired_;
    std::atomic<bool> hasRetired_{false};  // retired_ is not empty; read without the lock
    std::thread thread_;
    bool stop_ = false;
};

Loader& TheLoader() {
    static Loader loader;
    return loader;
}

double CompletionBudgetSeconds() {
    switch (Application::backgroundLoadingPriority()) {
        case ThreadPriority::Low: return kCompletionBudgetLowSeconds;
        case ThreadPriority::BelowNormal: return kCompletionBudgetBelowNormalSeconds;
        case ThreadPriority::Normal: return kCompletionBudgetNormalSeconds;
        case ThreadPriority::High: return kCompletionBudgetHighSeconds;
    }
    return kCompletionBudgetNormalSeconds;
}

struct LateCall {
    std::shared_ptr<AssetOperationState> state;
    Action<AssetOperation> callback;
};

struct ResourceJob {
    std::shared_ptr<ResourceRequest> request;
    std::string path;
    const Type* type;
    int requestFrame;
};

struct Catalogue {
    std::filesystem::path root;
    bool scanned = false;
    bool initialized = false;
    std::unordered_map<std::string, std::filesystem::path> files;
    std::deque<std::shared_ptr<AssetOperationState>> fifo;   // asset, instance, init and failure ops
    std::vector<std::shared_ptr<AssetOperationState>> scenes;  // scene loads and unloads
    std::vector<LateCall> late;
    std::vector<ResourceJob> resourceJobs;
    std::unordered_map<int, std::shared_ptr<AssetOperationState>> instances;  // instance id -> op
    std::unordered_set<std::string> failing;
    std::unordered_map<std::string, AssetKindLoader> kindLoaders;
    std::unordered_map<std::string, std::unique_ptr<Object>> resourceCache;
    std::unordered_map<std::string, Ref<SceneObject>> resourceTemplates;
    // Templates loaded through LoadAssetAsync, by key, kept parsed while
    // loaded: InstantiateAsync of a loaded key copies them.
    std::unordered_map<std::string, Ref<SceneObject>> loadedTemplates;
    int delayFrames = 0;
    int lastId = 0;
};

Catalogue& C() {
    static Catalogue c;
    return c;
}

void Scan() {
    Catalogue& c = C();
    if (c.scanned) return;
    c.scanned = true;
    c.files.clear();
    if (c.root.empty()) c.root = Application::contentPath();
    std::error_code ec;
    if (!std::filesystem::is_directory(c.root, ec)) {
        Log::Error("Asset catalogue: content folder not found: " + c.root.string());
        return;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(c.root, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string key = std::filesystem::relative(it->path(), c.root, ec).generic_string();
        if (!ec) c.files.emplace(key, it->path());
    }
}

std::shared_ptr<AssetOperationState> NewOp(OpKind kind, std::string_view key) {
    auto s = std::make_shared<AssetOperationState>();
    s->id = ++C().lastId;
    s->kind = kind;
    s->key = std::string(key);
    s->requestFrame = Time::frameCount();
    s->readyFrame = s->requestFrame + 1 + C().delayFrames;
    return s;
}

// Resolves the key or turns the operation into a failure that is delivered later.
bool Resolve(AssetOperationState& s) {
    Catalogue& c = C();
    if (!AssetCatalogue::IsSafeKey(s.key)) {
        s.kind = OpKind::Failed;
        s.error = "refused key '" + s.key + "'";
        return false;
    }
    Scan();
    auto it = c.files.find(s.key);
    if (it == c.files.end()) {
        s.kind = OpKind::Failed;
        s.error = "unknown key '" + s.key + "'";
        return false;
    }
    if (c.failing.count(s.key)) {
        s.kind = OpKind::Failed;
        s.error = "cannot read '" + s.key + "'";
        return false;
    }
    s.file = it->second;
    s.extension = it->second.extension().string();
    return true;
}

void Fire(const std::shared_ptr<AssetOperationState>& s) {
    if (s->released) return;
    Event<AssetOperation> handlers = std::move(s->completed);
    s->completed.Clear();
    handlers.Invoke(AssetOperation(s));
}

void Fail(AssetOperationState& s, std::string why) {
    s.status = AssetStatus::Failed;
    s.error = std::move(why);
    Log::Error("Asset load failed: " + s.error);
}

// Builds an asset object of the operation's file on the main thread.
std::unique_ptr<Object> BuildObject(AssetOperationState& s, Ref<SceneObject>& templateOut, std::string& error) {
    const std::string name = s.file.stem().string();
    const Type& wanted = s.wanted ? *s.wanted : TypeOf<Object>();
    if (!s.ioError.empty()) {
        error = s.ioError;
        return nullptr;
    }
    if (&wanted == &TypeOf<TextAsset>() || (IsTextExtension(s.extension) && !NeedsParse(s.extension)))
        return std::make_unique<TextAsset>(name, s.bytes);
    if (s.extension == ".tmpl") {
        if (!s.doc.is_object() || !s.doc.contains("object")) {
            error = s.key + ": a template file needs an \"object\"";
            return nullptr;
        }
        SceneObject* root = ObjectTemplate::FromJson(s.doc["object"], s.key);
        if (!root) {
            error = s.key + ": the template could not be built";
            return nullptr;
        }
        templateOut = root;
        return nullptr;
    }
    if (s.extension == ".asset") {
        auto asset = DataAssetRegistry::Create(s.doc, name, s.key, error);
        return asset;
    }
    if (s.extension == ".spriteatlas" || s.extension == ".spriteatlasv2") return SpriteAtlas::FromJson(s.doc, name, error);
    auto kl = C().kindLoaders.find(s.extension);
    if (kl != C().kindLoaders.end()) return kl->second(s.doc, name, error);
    error = s.key + ": unsupported asset kind '" + s.extension + "'";
    return nullptr;
}

void Finalize(const std::shared_ptr<AssetOperationState>& sp) {
    AssetOperationState& s = *sp;
    s.done = true;
    switch (s.kind) {
        case OpKind::Initialize:
            C().initialized = true;
            s.status = AssetStatus::Succeeded;
            return;
        case OpKind::Failed:
            Fail(s, s.error);
            return;
        case OpKind::Asset: {
            TheLoader().Finish(s);
            std::string err;
            s.owned = BuildObject(s, s.templateRoot, err);
            Object* obj = s.owned ? s.owned.get() : s.templateRoot.Get();
            if (!obj) return Fail(s, err.empty() ? s.key + ": nothing was loaded" : err);
            const Type& wanted = s.wanted ? *s.wanted : TypeOf<Object>();
            // A template asked for as a component type hands out that component.
            Object* result = s.templateRoot ? TemplateAs(s.templateRoot.Get(), wanted) : (wanted.IsInstance(obj) ? obj : nullptr);
            if (!result) {
                s.owned.reset();
                if (s.templateRoot) Object::DestroyNow(s.templateRoot.Get());
                return Fail(s, s.key + ": the asset is not a " + wanted.name);
            }
            s.result = result;
            s.status = AssetStatus::Succeeded;
            if (s.templateRoot) C().loadedTemplates[s.key] = s.templateRoot;
            return;
        }
        case OpKind::Instantiate: {
            Ref<SceneObject> tmpl = s.source;  // a loaded template: copied, never destroyed here
            if (tmpl == nullptr) {
                if (s.io.load(std::memory_order_acquire) == kIoNone)
                    ReadFile(s);  // it was to copy a loaded template that has been released since
                else
                    TheLoader().Finish(s);
                std::string err;
                s.owned = BuildObject(s, tmpl, err);
                s.owned.reset();
                if (!tmpl) return Fail(s, err.empty() ? s.key + ": not an object template" : err);
            }
            const bool ownsTemplate = tmpl != s.source;
            Transform* parent = s.parent.Get();
            // A template has no world of its own: its root's local values are
            // its world placement, which the world-space form keeps.
            const Vector3 templatePosition = tmpl->GetTransform()->localPosition();
            const Quaternion templateRotation = tmpl->GetTransform()->localRotation();
            SceneObject* inst = Instantiate(tmpl.Get(), parent, s.worldSpace);
            if (ownsTemplate) Object::DestroyNow(tmpl.Get());
            s.source = nullptr;
            if (!inst) return Fail(s, s.key + ": instantiation failed");
            if (s.setPose) {
                inst->GetTransform()->SetPosition(s.position);
                inst->GetTransform()->SetRotation(s.rotation);
            } else if (s.worldSpace && parent) {
                inst->GetTransform()->SetPosition(templatePosition);
                inst->GetTransform()->SetRotation(templateRotation);
            }
            s.result = inst;
            s.status = AssetStatus::Succeeded;
            C().instances[inst->InstanceId()] = sp;
            return;
        }
        case OpKind::Scene:
        case OpKind::SceneUnload:
            return;
    }
}

// Hands a scene operation to the scene manager. False when the manager
// refused it (the operation is then done and failed).
bool StartSceneOperation(AssetOperationState& s) {
    s.sceneStarted = true;
    if (s.kind == OpKind::Scene) {
        s.scene.load = SceneManager::LoadSceneAsync(s.file.string(), s.mode);
        s.scene.load->allowSceneActivation = s.activateOnLoad;
        return true;
    }
    s.scene.load = nullptr;
    s.engineUnload = SceneManager::UnloadSceneAsync(s.undoes->scene.scene);
    if (!s.engineUnload) {
        s.done = true;
        Fail(s, "scene unload refused");
        return false;
    }
    s.scene.load = std::make_shared<SceneLoadOperation>();
    s.engineUnload->completed.Add(Action<AsyncOperation*>(&s, [ld = s.scene.load](AsyncOperation*) { ld->Complete(); }));
    return true;
}

// Follows a started scene operation. `completedNow` is set when it became
// done in this call (its completion is due). Returns whether it leaves the
// list of running scene operations: a load completed while it waits for
// activation stays, so its scene and status follow the activated load.
bool AdvanceSceneOperation(AssetOperationState& s, bool& completedNow) {
    const std::shared_ptr<SceneLoadOperation>& load = s.scene.load;
    if (!load) return false;
    if (s.kind == OpKind::SceneUnload) {
        if (!load->isDone()) return false;
        s.done = true;
        s.status = AssetStatus::Succeeded;
        completedNow = true;
        return true;
    }
    const bool loaded = load->isDone();
    const bool waiting = !loaded && !load->allowSceneActivation && load->progress() >= kSceneLoadedProgress;
    if (!s.done) {
        if (!loaded && !waiting) return false;
        s.done = true;
        completedNow = true;
        s.awaitingActivation = !loaded;
        s.scene.scene = load->scene;  // known from the request on
        if (loaded && load->failed)
            Fail(s, s.key + ": the scene could not be loaded");
        else
            s.status = AssetStatus::Succeeded;
        return loaded;
    }
    if (!loaded) return false;
    s.awaitingActivation = false;
    s.scene.scene = load->scene;
    if (load->failed) Fail(s, s.key + ": the scene could not be loaded");
    return true;
}

// A blocking wait on a scene operation: the scene manager carries it out now
// (a load without activation goes as far as waiting for it), and the
// completion fires before the wait returns, once.
void FinishSceneOperation(const std::shared_ptr<AssetOperationState>& sp) {
    AssetOperationState& s = *sp;
    auto& scenes = C().scenes;
    bool completedNow = false;
    bool leaves = false;
    if (!s.sceneStarted && !StartSceneOperation(s)) {
        completedNow = leaves = true;
    } else {
        SceneManager::FinishNow(s.kind == OpKind::Scene ? static_cast<const AsyncOperation*>(s.scene.load.get()) : s.engineUnload.get());
        leaves = AdvanceSceneOperation(s, completedNow);
    }
    if (leaves) scenes.erase(std::remove(scenes.begin(), scenes.end(), sp), scenes.end());
    if (completedNow) Fire(sp);
}

}  // namespace

// AssetOperation -------------------------------------------------------------------

bool AssetOperation::IsValid() const { return state_ && !state_->released; }
bool AssetOperation::IsDone() const { return state_ && state_->done; }
AssetStatus AssetOperation::Status() const { return state_ ? state_->status : AssetStatus::None; }
float AssetOperation::PercentComplete() const {
    if (!state_) return 0.0f;
    if (state_->kind == OpKind::Scene && state_->scene.load && (!state_->done || state_->awaitingActivation))
        return state_->scene.load->progress();
    if (state_->done) return 1.0f;
    return state_->io.load(std::memory_order_acquire) == kIoDone ? 0.9f : 0.0f;
}
Object* AssetOperation::Result() const { return IsValid() ? state_->result.Get() : nullptr; }
const SceneInstance& AssetOperation::SceneResult() const {
    static const SceneInstance none;
    return state_ ? state_->scene : none;
}
const std::string& AssetOperation::Key() const {
    static const std::string none;
    return state_ ? state_->key : none;
}
const std::string& AssetOperation::Error() const {
    static const std::string none;
    return state_ ? state_->error : none;
}
int AssetOperation::Id() const { return state_ ? state_->id : 0; }

void AssetOperation::AddCompleted(Action<AssetOperation> callback) {
    if (!IsValid() || !callback) return;
    if (state_->done)
        C().late.push_back({state_, std::move(callback)});
    else
        state_->completed.Add(std::move(callback));
}

void AssetOperation::RemoveCompleted(const Action<AssetOperation>& callback) {
    if (!state_) return;
    state_->completed.Remove(callback);
    auto& late = C().late;
    late.erase(std::remove_if(late.begin(), late.end(), [&](const LateCall& l) { return l.state == state_ && l.callback == callback; }),
               late.end());
}

Object* AssetOperation::WaitForCompletion() {
    if (!IsValid()) return nullptr;
    if (!state_->done) {
        if (state_->kind == OpKind::Scene || state_->kind == OpKind::SceneUnload) {
            FinishSceneOperation(state_);
            return Result();
        }
        auto& fifo = C().fifo;
        fifo.erase(std::remove(fifo.begin(), fifo.end(), state_), fifo.end());
        Finalize(state_);
        Fire(state_);
    }
    return Result();
}

// AssetCatalogue -------------------------------------------------------------------

AssetOperation AssetCatalogue::InitializeAsync() {
    Scan();
    auto s = NewOp(OpKind::Initialize, "");
    C().fifo.push_back(s);
    return AssetOperation(s);
}

bool AssetCatalogue::IsInitialized() { return C().initialized; }

AssetOperation AssetCatalogue::LoadAssetAsync(std::string_view key, const Type& wanted) {
    auto s = NewOp(OpKind::Asset, key);
    s->wanted = &wanted;
    if (Resolve(*s)) {
        s->io.store(kIoQueued, std::memory_order_relaxed);
        TheLoader().Enqueue(s);
    }
    C().fifo.push_back(s);
    return AssetOperation(s);
}

AssetOperation AssetCatalogue::InstantiateAsync(std::string_view key, Transform* parent, bool inWorldSpace) {
    auto s = NewOp(OpKind::Instantiate, key);
    s->parent = parent;
    s->worldSpace = inWorldSpace;
    if (Resolve(*s)) {
        if (s->extension != ".tmpl") {
            s->kind = OpKind::Failed;
            s->error = "'" + s->key + "' is not an object template";
        } else if (auto it = C().loadedTemplates.find(s->key); it != C().loadedTemplates.end() && it->second != nullptr) {
            s->source = it->second;  // loaded: instantiate from it, no file read
        } else {
            s->io.store(kIoQueued, std::memory_order_relaxed);
            TheLoader().Enqueue(s);
        }
    }
    C().fifo.push_back(s);
    return AssetOperation(s);
}

AssetOperation AssetCatalogue::InstantiateAsync(std::string_view key, Vector3 position, Quaternion rotation, Transform* parent) {
    AssetOperation op = InstantiateAsync(key, parent, false);
    AssetOperationState& s = *op.State();
    s.setPose = true;
    s.position = position;
    s.rotation = rotation;
    return op;
}

AssetOperation AssetCatalogue::LoadSceneAsync(std::string_view key, LoadSceneMode mode, bool activateOnLoad, int priority) {
    auto s = NewOp(OpKind::Scene, key);
    s->mode = mode;
    s->activateOnLoad = activateOnLoad;
    s->priority = priority;
    if (Resolve(*s) && s->extension != ".scene") {
        s->kind = OpKind::Failed;
        s->error = "'" + s->key + "' is not a scene";
    }
    if (s->kind == OpKind::Failed) {
        C().fifo.push_back(s);
        return AssetOperation(s);
    }
    // The loader's order: the new load goes ahead of the loads of lower
    // priority still waiting at the end of the list. It never passes an
    // unload or a load the scene manager has begun, so a load requested after
    // an unload still starts after it.
    auto& scenes = C().scenes;
    auto at = scenes.end();
    while (at != scenes.begin()) {
        const AssetOperationState& before = **std::prev(at);
        if (before.kind != OpKind::Scene || before.sceneStarted || before.priority >= priority) break;
        --at;
    }
    scenes.insert(at, s);
    return AssetOperation(s);
}

AssetOperation AssetCatalogue::UnloadSceneAsync(const AssetOperation& sceneLoad) {
    auto s = NewOp(OpKind::SceneUnload, sceneLoad.Key());
    if (!sceneLoad.IsValid() || !sceneLoad.State()->scene.scene.isLoaded()) {
        s->kind = OpKind::Failed;
        s->error = "unload of a scene that is not loaded";
        C().fifo.push_back(s);
    } else {
        s->undoes = sceneLoad.State();
        C().scenes.push_back(s);
    }
    return AssetOperation(s);
}

void AssetCatalogue::AllowSceneActivation(const AssetOperation& sceneLoad) {
    if (!sceneLoad.IsValid()) return;
    AssetOperationState& s = *sceneLoad.State();
    if (s.kind != OpKind::Scene) return;
    s.activateOnLoad = true;  // taken when the pump starts the load
    if (s.scene.load) s.scene.load->allowSceneActivation = true;
}

void AssetCatalogue::Release(const AssetOperation& op) {
    if (!op.IsValid()) return;
    AssetOperationState& s = *op.State();
    s.released = true;
    s.completed.Clear();
    s.owned.reset();
    if (s.templateRoot) {
        auto& loaded = C().loadedTemplates;
        if (auto it = loaded.find(s.key); it != loaded.end() && it->second == s.templateRoot) loaded.erase(it);
        Object::DestroyNow(s.templateRoot.Get());
    }
    s.result = nullptr;
    // An instance destroyed by other means leaves its entry behind; it goes with its operation.
    if (s.kind == OpKind::Instantiate) std::erase_if(C().instances, [&](const auto& e) { return e.second == op.State(); });
}

bool AssetCatalogue::ReleaseInstance(SceneObject* instance) {
    if (IsMissing(instance)) return false;
    auto it = C().instances.find(instance->InstanceId());
    if (it == C().instances.end()) return false;
    it->second->released = true;
    C().instances.erase(it);
    Object::Destroy(instance);
    return true;
}

bool AssetCatalogue::Exists(std::string_view key) {
    if (!IsSafeKey(key)) return false;
    Scan();
    return C().files.count(std::string(key)) != 0;
}

bool AssetCatalogue::IsSafeKey(std::string_view key) {
    if (key.empty() || key.front() == '/' || key.find('\\') != std::string_view::npos) return false;
    if (key.size() > 1 && key[1] == ':') return false;  // drive letters
    std::size_t start = 0;
    while (start <= key.size()) {
        const std::size_t slash = key.find('/', start);
        const std::string_view part = key.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

void AssetCatalogue::RegisterKindLoader(std::string extension, AssetKindLoader loader) { C().kindLoaders[std::move(extension)] = std::move(loader); }

void AssetCatalogue::Pump() {
    Catalogue& c = C();
    const int frame = Time::frameCount();
    TheLoader().TakeRetired();

    // Asset operations complete in request order, within the frame's budget.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double budget = CompletionBudgetSeconds();
    int firedThisFrame = 0;
    while (!c.fifo.empty()) {
        std::shared_ptr<AssetOperationState> s = c.fifo.front();
        if (s->released || s->done) {
            c.fifo.pop_front();
            continue;
        }
        if (frame < s->readyFrame) break;
        if (firedThisFrame > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= budget) break;
        ++firedThisFrame;
        // A due load whose file is still being read is finished here (Finalize
        // waits for the loader thread or reads it itself), so a load completes
        // on its due frame whatever the thread timing: runs stay deterministic.
        c.fifo.pop_front();
        Finalize(s);
        Fire(s);
    }

    // Scene operations complete when the scene manager has carried them out,
    // or, for a load without activation, once it waits for activation.
    if (!c.scenes.empty()) {
        std::vector<std::shared_ptr<AssetOperationState>> leaving, completed;
        for (auto& s : c.scenes) {
            if (s->released) {
                leaving.push_back(s);
                continue;
            }
            if (frame < s->readyFrame) continue;
            if (!s->sceneStarted) {
                if (!StartSceneOperation(*s)) {
                    leaving.push_back(s);
                    completed.push_back(s);
                }
                continue;
            }
            bool completedNow = false;
            if (AdvanceSceneOperation(*s, completedNow)) leaving.push_back(s);
            if (completedNow) completed.push_back(s);
        }
        for (auto& s : leaving) c.scenes.erase(std::remove(c.scenes.begin(), c.scenes.end(), s), c.scenes.end());
        for (auto& s : completed) Fire(s);
    }

    if (!c.late.empty()) {
        std::vector<LateCall> calls;
        calls.swap(c.late);
        for (auto& l : calls) {
            if (l.state->released) continue;
            try {
                l.callback(AssetOperation(l.state));
            } catch (const std::exception& e) {
                Log::Exception(e);
            }
        }
    }

    if (!c.resourceJobs.empty()) {
        std::vector<ResourceJob> jobs;
        jobs.swap(c.resourceJobs);
        for (auto& j : jobs) {
            if (j.requestFrame >= frame) {
                c.resourceJobs.push_back(std::move(j));
                continue;
            }
            j.request->asset_ = Resources::Load(j.path, *j.type);
            j.request->Complete();
        }
    }
}

std::size_t AssetCatalogue::pendingCount() { return C().fifo.size() + C().scenes.size(); }

void AssetCatalogue::Reset() {
    Catalogue& c = C();
    TheLoader().TakeRetired();
    for (auto& s : c.fifo) s->released = true;
    c.fifo.clear();
    c.scenes.clear();
    c.late.clear();
    c.resourceJobs.clear();
    c.instances.clear();
    c.loadedTemplates.clear();
    c.failing.clear();
    c.delayFrames = 0;
    c.initialized = false;
    c.scanned = false;
    c.files.clear();
    Resources::UnloadAll();
}

void AssetCatalogue::SetContentRoot(const std::filesystem::path& root) {
    C().root = root;
    C().scanned = false;
}

void Testing::AssetCatalogueControls::SetCompletionDelayFrames(int frames) { C().delayFrames = std::max(0, frames); }

void Testing::AssetCatalogueControls::SetFailingKey(std::string key, bool fail) {
    if (fail)
        C().failing.insert(std::move(key));
    else
        C().failing.erase(key);
}

// Resources -------------------------------------------------------------------

namespace {
const char* const kResourceExtensions[] = {".tmpl", ".asset", ".json", ".txt", ".bytes", ".spriteatlasv2", ".spriteatlas"};
}

Object* Resources::Load(std::string_view path, const Type& type) {
    Catalogue& c = C();
    const std::string p(path);
    if (!AssetCatalogue::IsSafeKey(p)) {
        Log::Error("Resources.Load: refused path '" + p + "'");
        return nullptr;
    }
    const std::string cacheKey = p + "|" + type.fullName;
    if (auto it = c.resourceCache.find(cacheKey); it != c.resourceCache.end()) return it->second.get();
    if (auto it = c.resourceTemplates.find(cacheKey); it != c.resourceTemplates.end() && it->second) return TemplateAs(it->second.Get(), type);
    Scan();
    for (const char* ext : kResourceExtensions) {
        const std::string key = "Resources/" + p + ext;
        auto f = c.files.find(key);
        if (f == c.files.end()) continue;
        AssetOperationState s;
        s.key = key;
        s.file = f->second;
        s.extension = ext;
        s.wanted = &type;
        ReadFile(s);
        std::string err;
        Ref<SceneObject> tmpl;
        std::unique_ptr<Object> obj = BuildObject(s, tmpl, err);
        if (tmpl) {
            Object* wanted = TemplateAs(tmpl.Get(), type);
            if (!wanted) {
                Object::DestroyNow(tmpl.Get());
                continue;
            }
            c.resourceTemplates[cacheKey] = tmpl;
            return wanted;
        }
        if (!obj) {
            Log::Error("Resources.Load: " + err);
            return nullptr;
        }
        if (!type.IsInstance(obj.get())) continue;
        Object* raw = obj.get();
        c.resourceCache[cacheKey] = std::move(obj);
        return raw;
    }
    return nullptr;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, const Type& type) {
    auto r = std::make_shared<ResourceRequest>();
    C().resourceJobs.push_back({r, std::string(path), &type, Time::frameCount()});
    return r;
}

void Resources::UnloadAll() {
    Catalogue& c = C();
    c.resourceCache.clear();
    for (auto& [k, t] : c.resourceTemplates)
        if (t) Object::DestroyNow(t.Get());
    c.resourceTemplates.clear();
}

}  // namespace Kiva
