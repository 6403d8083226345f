/*
 * Builds object trees from JSON text, for scenes and for templates. The work is staged: the text
 * is parsed, each entry is turned into an object outside any scene, and references between objects
 * are patched once the whole tree stands. Only then are the roots added to a scene, so a failure
 * before that point is logged and the staged roots are destroyed. Scene roots are then woken in
 * file order, while a template root goes under the asset handle and is not woken here. A Builder
 * carries the ids, pending fixups and error text for one load.
 */
#include "engine/scene/SceneFile.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/os/Application.h"
#include "engine/os/FileSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "internal/World.h"

namespace Kiva {
namespace {

using nlohmann::json;

// State of one load. The order is Build for each root entry, then Fixups once, then either hand
// the roots to the world or call Discard. After a failure, error holds the message for the caller
// to log.
struct Builder {
    std::string file;
    // One table for the whole load, so an id must be unique across all roots and not just among
    // siblings.
    std::unordered_map<std::string, SceneObject*> ids;
    FieldReadContext ctx;
    std::vector<SceneObject*> roots;  // staged roots, destroyed on failure
    std::string error;

    // Always returns false so that a bool function can return it directly; Build uses the comma
    // operator to turn the same call into a null result.
    bool Fail(const std::string& path, const std::string& what) {
        error = file + ": " + path + ": " + what;
        return false;
    }

    // A missing key counts as success and leaves out untouched, so the caller's preset value acts
    // as the default. False means the key is there but its value could not be read.
    static bool ReadVec2(const json& o, const char* key, Vector2& out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        FieldReadContext dummy;
        std::string e;
        return FieldTraits<Vector2>::Read(*it, out, dummy, e);
    }
    static bool ReadVec3(const json& o, const char* key, Vector3& out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        FieldReadContext dummy;
        std::string e;
        return FieldTraits<Vector3>::Read(*it, out, dummy, e);
    }

    // `depth` counts the levels above this entry; files nested deeper than
    // kMaxSceneFileDepth are refused before the builder's recursion could
    // exhaust the stack.
    SceneObject* Build(const json& j, Transform* parent, const std::string& parentPath, int depth) {
        // The entry's own name is not known yet, so errors up to the name check are reported
        // against the parent's path.
        const std::string where = parentPath.empty() ? "<root>" : parentPath;
        if (!j.is_object()) {
            Fail(where, "an object entry must be a JSON object");
            return nullptr;
        }
        // Root entries come in at depth 0, so exactly kMaxSceneFileDepth levels are accepted: with
        // a limit of 3, depths 0, 1 and 2 pass and a child at depth 3 is refused.
        if (depth >= kMaxSceneFileDepth) {
            Fail(where, "objects are nested deeper than " + std::to_string(kMaxSceneFileDepth) + " levels");
            return nullptr;
        }
        std::string name = "Object";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) return Fail(where, "\"name\" must be text"), nullptr;
            name = it->get<std::string>();
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const bool rect = j.contains("rect");
        SceneObject* obj = World::Get().NewObject(name, rect, kNoSceneHandle, false);
        // Attach the object before reading anything else. Every later return on error relies on it
        // being reachable from a staged root, because Discard only walks the roots.
        if (parent)
            World::Get().LinkChild(parent, obj->GetTransform());
        else
            roots.push_back(obj);

        if (auto it = j.find("id"); it != j.end()) {
            if (!it->is_string()) return Fail(path, "\"id\" must be text"), nullptr;
            // emplace leaves the first entry in place when the id is taken, and its false flag is
            // what reports the duplicate.
            if (!ids.emplace(it->get<std::string>(), obj).second) return Fail(path, "duplicate id '" + it->get<std::string>() + "'"), nullptr;
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) return Fail(path, "\"active\" must be true or false"), nullptr;
            obj->SetActive(it->get<bool>());
        }
        // The unsigned case is compared as unsigned first, since a huge value read as long long
        // could turn negative. A number written as 3.0 is a float to the parser and is refused, as
        // is -1.
        if (auto it = j.find("layer"); it != j.end()) {
            // Layers index 32-bit masks.
            const bool inRange = it->is_number_unsigned() ? it->get<unsigned long long>() <= 31
                                                          : it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 31;
            if (!inRange)
                return Fail(path, "\"layer\" must be an integer from 0 to 31"), nullptr;
            obj->SetLayer(static_cast<int>(it->get<long long>()));
        }
        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) return Fail(path, "\"tag\" must be text"), nullptr;
            obj->SetTag(it->get<std::string>());
        }
        Transform* t = obj->GetTransform();
        if (auto it = j.find("transform"); it != j.end()) {
            if (!it->is_object()) return Fail(path, "\"transform\" must be an object"), nullptr;
            // Position and scale start from the object's current values, but rotation starts from
            // zero, so a "transform" without "rotation" sets the local rotation to zero.
            Vector3 p = t->localPosition(), r(0.0f), s = t->localScale();
            if (!ReadVec3(*it, "position", p) || !ReadVec3(*it, "rotation", r) || !ReadVec3(*it, "scale", s))
                return Fail(path, "transform values must be [x, y, z] numbers"), nullptr;
            t->SetLocalPosition(p);
            t->SetLocalEuler(r);
            t->SetLocalScale(s);
        }
        if (rect) {
            const json& rj = j["rect"];
            // The cast holds because the same rect flag was passed to NewObject when the object
            // was made.
            auto* rt = static_cast<RectTransform*>(t);
            if (!rj.is_object()) return Fail(path, "\"rect\" must be an object"), nullptr;
            // Current values serve as defaults for absent keys, and nothing is set until all five
            // have been read.
            Vector2 amin = rt->anchorMin(), amax = rt->anchorMax(), pv = rt->pivot(), ap = rt->anchoredPosition(), sd = rt->sizeDelta();
            if (!ReadVec2(rj, "anchorMin", amin) || !ReadVec2(rj, "anchorMax", amax) || !ReadVec2(rj, "pivot", pv) ||
                !ReadVec2(rj, "anchoredPosition", ap) || !ReadVec2(rj, "sizeDelta", sd))
                return Fail(path, "rect values must be [x, y] numbers"), nullptr;
            rt->SetAnchorMin(amin);
            rt->SetAnchorMax(amax);
            rt->SetPivot(pv);
            rt->SetSizeDelta(sd);
            rt->SetAnchoredPosition(ap);
        }
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) return Fail(path, "\"components\" must be a list"), nullptr;
            for (const json& cj : *it)
                if (!BuildComponent(obj, cj, path)) return nullptr;
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) return Fail(path, "\"children\" must be a list"), nullptr;
            World::Get().ReserveChildren(t, it->size());
            for (const json& ch : *it)
                if (!Build(ch, t, path, depth + 1)) return nullptr;
        }
        return obj;
    }

    // Creates the component through its registered class and attaches it before its fields are
    // read, so an error halfway leaves it to be removed together with its object. Entries are
    // handled in list order.
    bool BuildComponent(SceneObject* obj, const json& cj, const std::string& path) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            return Fail(path, "a component entry needs a \"type\" text");
        const std::string type = cj["type"].get<std::string>();
        const ComponentClass* cls = ComponentRegistry::Find(type);
        if (!cls || !cls->create) return Fail(path, "unknown component type '" + type + "'");
        auto comp = cls->create();
        // Keep the raw pointer now, as comp is moved from in the next call.
        Component* c = comp.get();
        World::Get().AttachComponent(obj, std::move(comp), cls);
        if (auto it = cj.find("enabled"); it != cj.end()) {
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!b || !it->is_boolean()) return Fail(path, "component '" + type + "': \"enabled\" needs a behaviour and true/false");
            World::Get().SetEnabledFlag(b, it->get<bool>());
        }
        if (auto it = cj.find("fields"); it != cj.end()) {
            if (!it->is_object()) return Fail(path, "component '" + type + "': \"fields\" must be an object");
            // Field readers get the path of the object being filled; it is set anew for each
            // component because ctx is shared by the whole load.
            ctx.objectPath = path;
            for (auto f = it->begin(); f != it->end(); ++f) {
                // An unknown field name fails the whole load, so a misspelt key is not silently
                // ignored.
                const FieldInfo* fi = cls->FindField(f.key());
                if (!fi) return Fail(path, "component '" + type + "' has no field '" + f.key() + "'");
                std::string err;
                if (!fi->read(*c, f.value(), ctx, err))
                    return Fail(path, "field '" + type + "." + f.key() + "' expects " + (err.empty() ? std::string(fi->kind) : err));
            }
        }
        return true;
    }

    // Runs the work that field readers postponed. It must wait until every object is built, since
    // a reference may name an id that appears later in the file. Stops at the first failure.
    bool Fixups() {
        for (auto& fix : ctx.fixups) {
            std::string e;
            if (!fix(e)) {
                error = file + ": " + e;
                return false;
            }
        }
        return true;
    }

    void Discard() {
        for (SceneObject* r : roots) World::Get().DestroyNow(r);
        roots.clear();
    }
};

// Objects in a list of object entries and their children (bad entries count
// as nothing; the builder reports them). Bounded by the nesting limit.
std::size_t CountObjects(const json& list, int depth) {
    // Uses the same depth limit as Build. Two root entries, one of them with three children, give
    // 2 + 3 = 5.
    if (!list.is_array() || depth >= kMaxSceneFileDepth) return 0;
    std::size_t n = 0;
    for (const json& o : list) {
        if (!o.is_object()) continue;
        ++n;
        if (auto it = o.find("children"); it != o.end()) n += CountObjects(*it, depth + 1);
    }
    return n;
}

bool ParseJson(std::string_view text, std::string_view source, json& out) {
    try {
        out = json::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string(source) + ": malformed JSON: " + e.what());
        return false;
    }
}

// Relative paths are taken from the content folder, absolute ones as they are. On failure out is
// left unchanged and the caller logs.
bool ReadFile(const std::filesystem::path& file, std::string& out) {
    std::optional<std::string> bytes = FileSystem::ReadAllBytes(file.is_absolute() ? file : Application::contentPath() / file);
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

}  // namespace

// Looks an id up among the objects of the current load. The object itself is returned if it fits
// the wanted type, otherwise its component of that type; null when there is no id table or the id
// is unknown.
Object* ResolveLocalReference(const FieldReadContext& ctx, const std::string& id, const Type& wanted) {
    if (!ctx.ids) return nullptr;
    auto it = ctx.ids->find(id);
    if (it == ctx.ids->end()) return nullptr;
    SceneObject* o = it->second;
    if (wanted.IsInstance(o)) return o;
    return o->GetComponent(wanted);
}

bool SceneFile::LoadTextInto(std::string_view text, std::string_view sourceName, int sceneHandle) {
    json doc;
    if (!ParseJson(text, sourceName, doc)) return false;
    Builder b;
    b.file = std::string(sourceName);
    b.ctx.file = b.file;
    // ctx points into this same Builder, so b must stay where it is for the whole load.
    b.ctx.ids = &b.ids;
    auto it = doc.find("objects");
    // find on a value that is not an object gives end(), so calling it before the type check does
    // no harm.
    if (!doc.is_object() || it == doc.end() || !it->is_array()) {
        Log::Error(b.file + ": a scene file needs an \"objects\" list");
        return false;
    }
    // Room for everything the file holds, made once.
    b.roots.reserve(it->size());
    World::Get().ReserveObjects(CountObjects(*it, 0));
    for (const json& oj : *it) {
        if (!b.Build(oj, nullptr, "", 0)) {
            Log::Error(b.error);
            b.Discard();
            return false;
        }
    }
    if (!b.Fixups()) {
        Log::Error(b.error);
        b.Discard();
        return false;
    }
    // Place every root first, then wake them in order: all Awakes of the
    // scene run here, its Starts at the next start pass.
    World& w = World::Get();
    // From here on nothing is rolled back: the file has been read and linked in full.
    for (SceneObject* r : b.roots) w.AddRoot(r, sceneHandle);
    // Handles: an Awake may destroy roots that have not woken yet.
    const std::vector<Ref<SceneObject>> placed(b.roots.begin(), b.roots.end());
    for (const Ref<SceneObject>& r : placed)
        if (r != nullptr) w.RecomputeActive(r.Get(), true);
    return true;
}

bool SceneFile::LoadInto(const std::filesystem::path& file, int sceneHandle) {
    std::string text;
    if (!ReadFile(file, text)) {
        Log::Error("Scene file not found: " + file.string());
        return false;
    }
    return LoadTextInto(text, file.string(), sceneHandle);
}

// Builds a single root under the asset handle, which is the mark IsTemplate looks for. Returns
// null after logging if the entry or one of its references is bad.
SceneObject* ObjectTemplate::FromJson(const json& objectJson, std::string_view sourceName) {
    Builder b;
    b.file = std::string(sourceName);
    b.ctx.file = b.file;
    b.ctx.ids = &b.ids;
    SceneObject* root = b.Build(objectJson, nullptr, "", 0);
    if (!root || !b.Fixups()) {
        Log::Error(b.error);
        b.Discard();
        return nullptr;
    }
    World::Get().AddRoot(root, kAssetSceneHandle);
    return root;
}

SceneObject* ObjectTemplate::Parse(std::string_view text, std::string_view sourceName) {
    json doc;
    if (!ParseJson(text, sourceName, doc)) return nullptr;
    if (!doc.is_object() || !doc.contains("object")) {
        Log::Error(std::string(sourceName) + ": a template file needs an \"object\"");
        return nullptr;
    }
    return FromJson(doc["object"], sourceName);
}

SceneObject* ObjectTemplate::Load(const std::filesystem::path& file) {
    std::string text;
    if (!ReadFile(file, text)) {
        Log::Error("Template file not found: " + file.string());
        return nullptr;
    }
    return Parse(text, file.string());
}

bool ObjectTemplate::IsTemplate(const SceneObject* obj) {
    return obj && !obj->IsDestroyed() && World::Get().SceneOf(obj) == kAssetSceneHandle;
}

}  // namespace Kiva
