/*
 * Builds live nodes and components from prefab JSON. The three public entry points end in Build,
 * which creates the whole tree through ReadNode while the world's lifecycle is suspended, then
 * fills in node references, and only then resumes the lifecycle. Components hand their fields to a
 * Reader, which looks each one up by name and logs and skips values of the wrong type. A
 * ReadContext travels through one build and collects the references that have to wait. CloneNode
 * writes the original to JSON first and reads that back, with a table of shared objects beside it.
 */
#include "engine/resources/Prefab.h"
#include "engine/resources/PrefabJson.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/RichText.h"
#include "platform/Log.h"

namespace engine::prefab {

namespace {

using namespace detail;

// --- reading ---

struct PendingRef {
    // Address of a field inside a live component or record. That object must stay where it is
    // until Build has gone through the list.
    RefBase* ref;
    RefPicker picker;
    // Counted from the prefab root, whichever node holds the field.
    std::string path;
    // Kept as text because the Reader that knew the node and field is gone by the time the path is
    // resolved.
    std::string where;
};

// State of a single Build call, passed by reference through every ReadNode and Reader.
struct ReadContext {
    std::string prefabName;
    // Set only while cloning. When it is null, the "$external", "$sprite" and "$texture" forms are
    // not accepted and are treated like any other object in that field.
    const Externals* externals = nullptr;
    std::vector<PendingRef> refs;
    size_t problems = 0;
    // The first node created, which is the top of the tree. Build needs it to remove a half-built
    // tree when ReadNode throws before returning anything.
    Node* root = nullptr;

    template <typename... Args>
    void Problem(fmt::format_string<Args...> format, Args&&... args) {
        ++problems;
        platform::LogWarning("[Prefab] {}: {}", prefabName,
                             fmt::format(format, std::forward<Args>(args)...));
    }
};

// Reads the fields of one component or one record. A key missing from the JSON leaves the field as
// it was, so the defaults a component is created with show through.
class Reader final : public FieldVisitor {
  public:
    // Keeps references to the JSON and the context, so both must outlive the reader. `where` is
    // held by value because callers build it on the fly.
    Reader(const Json& in, ReadContext& ctx, std::string where)
        : in_(in), ctx_(ctx), where_(std::move(where)) {}

    void Field(const char* name, bool& v) override {
        if (const Json* j = Get(name)) {
            // Both branches are void so that the conditional has a single type; a rejected value
            // leaves `v` alone.
            j->is_boolean() ? void(v = j->get<bool>()) : Wrong(name, "true or false");
        }
    }
    void Field(const char* name, int32_t& v) override {
        const Json* j = Get(name);
        if (!j) {
            return;
        }
        // Whole numbers only, and only those a 32-bit field holds (1.0 counts as whole).
        double d = j->is_number() ? j->get<double>() : 0.5;
        if (j->is_number_integer()) {
            d = static_cast<double>(j->get<int64_t>());
        }
        // A value that is no number arrives as 0.5 and 2.5 stays 2.5, so both fail the comparison
        // with floor, while 1.0 passes. The range is tested before the cast because converting a
        // double that does not fit an int32_t is undefined.
        if (!j->is_number() || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) {
            Wrong(name, "a whole number");
            return;
        }
        v = static_cast<int32_t>(d);
    }
    void Field(const char* name, float& v) override {
        if (const Json* j = Get(name)) {
            j->is_number() ? void(v = j->get<float>()) : Wrong(name, "a number");
        }
    }
    void Field(const char* name, std::string& v) override {
        if (const Json* j = Get(name)) {
            j->is_string() ? void(v = j->get<std::string>()) : Wrong(name, "a string");
        }
    }
    void Field(const char* name, Vec2& v) override {
        // ReadVec2 touches `v` only when it succeeds, so a malformed value keeps the old one.
        if (const Json* j = Get(name); j && !ReadVec2(*j, v)) {
            Wrong(name, "two numbers [x, y]");
        }
    }
    void Field(const char* name, Vec3& v) override {
        if (const Json* j = Get(name); j && !ReadVec3(*j, v)) {
            Wrong(name, "numbers [x, y, z]");
        }
    }
    void Field(const char* name, Color& v) override {
        if (const Json* j = Get(name); j && !ReadColor(*j, v)) {
            Wrong(name, "a colour [r, g, b, a] or \"#RRGGBBAA\"");
        }
    }
    void Field(const char* name, std::vector<std::string>& v) override {
        const Json* j = Get(name);
        if (!j) {
            return;
        }
        // One entry of another type rejects the whole list and keeps the old one. An empty array
        // passes and empties the field.
        if (!j->is_array() ||
            !std::all_of(j->begin(), j->end(), [](const Json& e) { return e.is_string(); })) {
            Wrong(name, "a list of strings");
            return;
        }
        v = j->get<std::vector<std::string>>();
    }
    void Field(const char* name, std::shared_ptr<Sprite>& v) override {
        if (const Json* j = Get(name)) {
            ReadSprite(name, *j, v);
        }
    }
    void Field(const char* name, std::vector<std::shared_ptr<Sprite>>& v) override {
        const Json* j = Get(name);
        if (!j) {
            return;
        }
        if (!j->is_array()) {
            Wrong(name, "a list of pictures");
            return;
        }
        // The prefab's list replaces the default entries and is not added to them.
        v.clear();
        for (const Json& e : *j) {
            std::shared_ptr<Sprite> s;
            ReadSprite(name, e, s);
            // Pushed even when the picture could not be read, as null, so that later pictures keep
            // their positions in the list.
            v.push_back(std::move(s));
        }
    }
    void Field(const char* name, std::shared_ptr<Texture>& v) override {
        const Json* j = Get(name);
        if (!j) {
            return;
        }
        // An explicit null clears the texture, unlike a missing key, which leaves it alone.
        if (j->is_null()) {
            v = nullptr;
        } else if (j->is_object() && j->contains("$texture") &&
                   (*j)["$texture"].is_number_unsigned() && ctx_.externals) {
            // Index into the table that the Writer filled for this clone, so the copy holds the
            // very same texture object. An index past the end gives null.
            const size_t i = (*j)["$texture"].get<size_t>();
            v = i < ctx_.externals->textures.size() ? ctx_.externals->textures[i] : nullptr;
        } else if (j->is_string()) {
            auto texture = Resources::LoadTexture(j->get<std::string>());
            if (!texture) {
                ctx_.Problem("{} field '{}': picture '{}' not found; skipped.", where_, name,
                             j->get<std::string>());
                // Leaves before the assignment, so the field keeps the texture it had.
                return;
            }
            v = std::move(texture);
        } else {
            Wrong(name, "a picture path");
        }
    }
    void RecordListField(const char* name, RecordList& list) override {
        const Json* j = Get(name);
        if (!j) {
            return;
        }
        if (!j->is_array()) {
            Wrong(name, "a list of records {...}");
            return;
        }
        // Entries that are no record are left out, each with a line; the rest keep their order.
        std::vector<std::pair<size_t, const Json*>> records;
        for (size_t i = 0; i < j->size(); ++i) {
            if ((*j)[i].is_object()) {
                // The position in the JSON is kept beside the record for log lines. With [{...},
                // 5, {...}] the list gets two elements, and problems in the second are reported as
                // entry 2, where it stands in the prefab.
                records.emplace_back(i, &(*j)[i]);
            } else {
                ctx_.Problem("{} field '{}' entry {}: expected a record {{...}}, got {}; skipped.",
                             where_, name, i, Short((*j)[i]));
            }
        }
        // Sized once, before any element is visited: RefField stores addresses of fields inside
        // the elements, and a later resize could leave those dangling.
        list.Reset(records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            // Shares the context, so references found inside records join the same waiting list as
            // those of the component itself.
            Reader reader(
                *records[i].second, ctx_,
                where_ + " field '" + name + "' entry " + std::to_string(records[i].first));
            list.VisitElement(i, reader);
        }
    }
    // Accepts a name from the list or its index. With the names {"Left", "Right"}, both "Right"
    // and 1 give 1. An unknown name falls through to the message that lists the allowed ones.
    void EnumField(const char* name, int& value, std::span<const char* const> names) override {
        const Json* j = Get(name);
        if (!j) {
            return;
        }
        if (j->is_string()) {
            for (size_t i = 0; i < names.size(); ++i) {
                if (j->get<std::string>() == names[i]) {
                    value = static_cast<int>(i);
                    return;
                }
            }
        } else if (j->is_number_integer() && j->get<int>() >= 0 &&
                   static_cast<size_t>(j->get<int>()) < names.size()) {
            value = j->get<int>();
            return;
        }
        std::string allowed;
        for (const char* n : names) {
            allowed += allowed.empty() ? n : std::string(", ") + n;
        }
        Wrong(name, "one of " + allowed);
    }
    void RefField(const char* name, RefBase& ref, RefPicker picker) override {
        const Json* j = Get(name);
        // Null is what the Writer stores for an empty reference, so it is accepted without a log
        // line.
        if (!j || j->is_null()) {
            return;
        }
        if (j->is_object() && j->contains("$external") && (*j)["$external"].is_number_unsigned() &&
            ctx_.externals) {
            size_t i = (*j)["$external"].get<size_t>();
            if (i < ctx_.externals->refs.size()) {
                // The target lies outside the copied subtree and already exists, so the reference
                // is copied at once and needs no path.
                ref = ctx_.externals->refs[i];
            }
            return;
        }
        if (!j->is_string()) {
            Wrong(name, "a node path");
            return;
        }
        // Not resolved here because the path may lead to a sibling or child that has not been
        // created yet. Build does it once the tree is complete.
        ctx_.refs.push_back(
            {&ref, picker, j->get<std::string>(), where_ + " field '" + name + "'"});
    }

  private:
    // The pointer leads into the JSON being read and is valid only as long as that is.
    const Json* Get(const char* name) const {
        auto it = in_.find(name);
        return it == in_.end() ? nullptr : &*it;
    }
    static std::string Short(const Json& j) {
        std::string text = j.dump();
        // Keeps log lines short: text over 40 characters is cut to 37 plus "...", which makes 40
        // again.
        return text.size() > 40 ? text.substr(0, 37) + "..." : text;
    }
    void Wrong(const char* name, const std::string& expected) {
        std::string got;
        if (const Json* j = Get(name)) {
            got = Short(*j);
        }
        ctx_.Problem("{} field '{}': expected {}, got {}; skipped.", where_, name, expected, got);
    }
    // Takes four forms: null for no picture, a "$sprite" index while cloning, a resource path, or
    // an object that cuts a rectangle out of a texture. List entries come through here one by one.
    void ReadSprite(const char* name, const Json& j, std::shared_ptr<Sprite>& out) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (j.is_object() && j.contains("$sprite") && j["$sprite"].is_number_unsigned() &&
            ctx_.externals) {
            size_t i = j["$sprite"].get<size_t>();
            out = i < ctx_.externals->sprites.size() ? ctx_.externals->sprites[i] : nullptr;
            return;
        }
        if (j.is_string()) {
            out = Resources::LoadSprite(j.get<std::string>());
            if (!out) {
                ctx_.Problem("{} field '{}': picture '{}' not found; skipped.", where_, name,
                             j.get<std::string>());
            }
            return;
        }
        if (j.is_object() && j.contains("texture") && j["texture"].is_string()) {
            const std::string path = j["texture"].get<std::string>();
            auto texture = Resources::LoadTexture(path);
            if (!texture) {
                ctx_.Problem("{} field '{}': picture '{}' not found; skipped.", where_, name, path);
                return;
            }
            // Without a "rect" the cut is the whole picture; a 64 x 32 texture gives [0, 0, 64,
            // 32]. A rect that is present needs all four numbers.
            float r[4] = {0, 0, static_cast<float>(texture->Width()),
                          static_cast<float>(texture->Height())};
            size_t n = 0;
            if (j.contains("rect") && !ReadFloats(j["rect"], r, 4, 4, n)) {
                Wrong(name, "a picture rect [x, y, w, h]");
                return;
            }
            Vec2 pivot{0.5f, 0.5f};
            if (j.contains("pivot")) {
                ReadVec2(j["pivot"], pivot);
            }
            float ppu = 100.0f;
            if (auto it = j.find("pixelsPerUnit"); it != j.end() && it->is_number()) {
                ppu = it->get<float>();
            }
            // Shared by what it shows: two fields naming the same cut hold the same sprite.
            out = Resources::LoadSprite(path, Rect(r[0], r[1], r[2], r[3]), pivot, ppu);
            if (!out) {
                ctx_.Problem(
                    "{} field '{}': rect [{}, {}, {}, {}] is not inside picture '{}' ({} x {}) "
                    "or its pivot or scale is unusable; skipped.",
                    where_, name, r[0], r[1], r[2], r[3], path, texture->Width(),
                    texture->Height());
            }
            return;
        }
        Wrong(name, "a picture path");
    }

    const Json& in_;
    ReadContext& ctx_;
    std::string where_;
};

// Fills a layout from the JSON, applies it, then lets "sizeDelta" and "anchoredPosition" adjust
// the result on the node. Those two run last, so they act on top of any offsets given with them.
void ReadRect(const Json& rect, Node* node, ReadContext& ctx, const std::string& where) {
    // Hand-written prefabs leave out what is zero: no offsets means the anchor rectangle itself.
    RectLayout layout;
    layout.offsetMin = {0, 0};
    layout.offsetMax = {0, 0};
    auto vec = [&](const char* key, Vec2& into) {
        if (auto it = rect.find(key); it != rect.end() && !ReadVec2(*it, into)) {
            ctx.Problem("{} field 'rect.{}': expected two numbers [x, y]; skipped.", where, key);
        }
    };
    vec("anchorMin", layout.anchorMin);
    vec("anchorMax", layout.anchorMax);
    vec("pivot", layout.pivot);
    vec("offsetMin", layout.offsetMin);
    vec("offsetMax", layout.offsetMax);
    // Has to come before the two blocks below, which read the size and position back from the
    // node.
    node->SetLayout(layout);
    if (rect.contains("sizeDelta")) {
        // Starts from the current size, so a malformed "sizeDelta" is logged and the same size is
        // set again.
        Vec2 size = node->SizeDelta();
        vec("sizeDelta", size);
        node->SetSizeDelta(size);
    }
    if (rect.contains("anchoredPosition")) {
        Vec2 position = node->AnchoredPosition();
        vec("anchoredPosition", position);
        node->SetAnchoredPosition(position);
    }
}

// Creates one node, then its components, then its children by calling itself. Bad values cost only
// the field or entry they stand in; the rest of the node is still built. Returns the new node.
Node* ReadNode(World& world, const Json& j, Node* parent, ReadContext& ctx,
               const std::string& parentPath) {
    std::string name = "Node";
    if (auto it = j.find("name"); it != j.end()) {
        if (it->is_string()) {
            name = it->get<std::string>();
        } else {
            ctx.Problem("node under '{}' field 'name': expected a string, got {}; skipped.",
                        parentPath.empty() ? "(root)" : parentPath, it->dump());
        }
    }
    // Used for log lines only, so repeated sibling names are not told apart. References take their
    // paths from PathInside or the prefab's author.
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::string where = "node '" + path + "'";
    auto uiFlag = j.find("ui");
    // A node is a UI node if it has a "rect", says "ui": true, or sits under a UI parent. Plain
    // children of a panel therefore become UI nodes without saying so.
    bool isUi = j.contains("rect") ||
                (uiFlag != j.end() && uiFlag->is_boolean() && uiFlag->get<bool>()) ||
                (parent && parent->IsUi());
    Node* node = isUi ? world.CreateUiNode(name, parent) : world.CreateNode(name, parent);
    // Children find this already set, so it stays at the top node.
    if (!ctx.root) {
        ctx.root = node;
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (it->is_boolean()) {
            node->SetActive(it->get<bool>());
        } else {
            ctx.Problem("{} field 'active': expected true or false; skipped.", where);
        }
    }
    if (auto it = j.find("rect"); it != j.end()) {
        if (it->is_object()) {
            ReadRect(*it, node, ctx, where);
        } else {
            ctx.Problem("{} field 'rect': expected an object; skipped.", where);
        }
    }
    if (auto it = j.find("position"); it != j.end()) {
        Vec3 p;
        if (ReadVec3(*it, p)) {
            node->SetLocalPosition(p);
        } else {
            ctx.Problem("{} field 'position': expected numbers [x, y, z]; skipped.", where);
        }
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        if (it->is_number()) {
            node->SetLocalRotation(it->get<float>());
        } else {
            ctx.Problem("{} field 'rotation': expected a number; skipped.", where);
        }
    }
    if (auto it = j.find("scale"); it != j.end()) {
        Vec3 s{1, 1, 1};
        if (it->is_number()) {
            // A single number scales all axes alike: 2 gives (2, 2, 2).
            float f = it->get<float>();
            node->SetLocalScale({f, f, f});
        } else if (ReadVec3(*it, s)) {
            // ReadVec3 fills a missing z with 0, which suits a position but would flatten a scale.
            // [2, 3] becomes (2, 3, 1) here.
            if (it->size() == 2) {
                s.z = 1.0f;
            }
            node->SetLocalScale(s);
        } else {
            ctx.Problem("{} field 'scale': expected numbers [x, y, z]; skipped.", where);
        }
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            ctx.Problem("{} field 'components': expected a list; skipped.", where);
        } else {
            for (const Json& cj : *it) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    ctx.Problem("{} field 'components': an entry without a \"type\"; skipped.",
                                where);
                    continue;
                }
                std::string type = cj["type"].get<std::string>();
                auto component = ComponentRegistry::Instance().Create(type);
                if (!component) {
                    ctx.Problem("{} field 'components': unknown component type '{}'; skipped.",
                                where, type);
                    // Only this entry is dropped; the remaining components and the children are
                    // still read.
                    continue;
                }
                Reader reader(cj, ctx, where + " component '" + type + "'");
                component->VisitFields(reader);
                if (auto e = cj.find("enabled"); e != cj.end() && e->is_boolean()) {
                    component->SetEnabled(e->get<bool>());
                }
                // Attached last, so the node receives a component whose fields and enabled state
                // are already read. References are the exception and are filled in by Build.
                node->Attach(std::move(component));
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            ctx.Problem("{} field 'children': expected a list; skipped.", where);
        } else {
            for (const Json& child : *it) {
                if (child.is_object()) {
                    // Passes this node as parent, which also hands down whether the child is a UI
                    // node.
                    ReadNode(world, child, node, ctx, path);
                } else {
                    ctx.Problem("{} field 'children': an entry that is not a node; skipped.",
                                where);
                }
            }
        }
    }
    return node;
}

// Returns the root of the new tree, or nullptr when the JSON is no object or reading it threw.
Node* Build(World& world, const Json& j, Node* parent, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Problem("the prefab is not a node object.");
        return nullptr;
    }
    // From here on each way out has to call ResumeLifecycle: the catch block does, and so does the
    // end of the function.
    world.SuspendLifecycle();
    Node* root = nullptr;
    try {
        root = ReadNode(world, j, parent, ctx, "");
    } catch (const std::exception& e) {
        // Every field is type-checked before it is read; this only guards against a mistake
        // in that checking turning bad content into a crash.
        ctx.Problem("unreadable content ({}); the prefab is skipped.", e.what());
        world.ResumeLifecycle();
        // `root` is still null when ReadNode throws, so the partial tree is reached through the
        // context. It is null too if the failure came before the first node.
        if (ctx.root) {
            ctx.root->DestroyImmediate();
        }
        return nullptr;
    }
    // Second pass, with every node in place, so a path may point forwards, backwards or to the
    // root itself.
    for (const PendingRef& p : ctx.refs) {
        Node* target = ResolvePath(root, p.path);
        // The path names only a node; the picker gets from it the object the field wants. A null
        // from either step is logged and leaves the reference as it was.
        Object* object = target ? p.picker(target) : nullptr;
        if (!object) {
            ctx.Problem("{}: '{}' does not exist in the prefab; skipped.", p.where, p.path);
            continue;
        }
        p.ref->Reset(object);
    }
    // Comes after the references are set, so lifecycle work that starts here finds them filled.
    world.ResumeLifecycle();
    world.SyncLifecycle(root);
    return root;
}

}  // namespace

// Leaves `externals` null, so references can only be paths within the prefab.
Node* Instantiate(World& world, const Json& prefab, Node* parent, std::string_view prefabName) {
    ReadContext ctx;
    ctx.prefabName = std::string(prefabName);
    return Build(world, prefab, parent, ctx);
}

Node* InstantiateResource(World& world, std::string_view path, Node* parent) {
    auto json = Resources::LoadJson(path);
    if (!json) {
        return nullptr;
    }
    // The resource path doubles as the prefab name in log lines.
    return Instantiate(world, *json, parent, path);
}

// `externals` must live until Build returns, since the JSON holds only indices into it. A
// reference to a node outside the subtree travels as {"$external": 0} and comes back as the same
// reference.
Node* CloneNode(World& world, const Node& original, Node* parent) {
    Externals externals;
    // The original is its own root here, so references within it become paths, and Build resolves
    // those against the copy.
    Json j = WriteNode(original, original, &externals);
    ReadContext ctx;
    ctx.prefabName = "copy of " + original.Name();
    ctx.externals = &externals;
    return Build(world, j, parent, ctx);
}

}  // namespace engine::prefab
