/*
 * Turns a live subtree into prefab JSON. WriteNode walks nodes depth first and gives each
 * component a Writer, which stores every visited field under its name. The externals pointer
 * selects between two modes: with null, as Write and Save use it, sprites, textures and references
 * must be nameable by path or become null; with a table, as for cloning, the objects go into the
 * table and the JSON holds their index. What is written here has to stay readable by the prefab
 * reader.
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

namespace detail {
namespace {

// --- writing ---

class Writer final : public FieldVisitor {
  public:
    // Writes into `out` by reference, adding to whatever keys it already has.
    Writer(const Node* root, Json& out, Externals* externals)
        : root_(root), out_(out), externals_(externals) {}

    void Field(const char* name, bool& v) override { out_[name] = v; }
    void Field(const char* name, int32_t& v) override { out_[name] = v; }
    void Field(const char* name, float& v) override { out_[name] = v; }
    void Field(const char* name, std::string& v) override { out_[name] = v; }
    void Field(const char* name, Vec2& v) override { out_[name] = ToJson(v); }
    void Field(const char* name, Vec3& v) override { out_[name] = ToJson(v); }
    void Field(const char* name, Color& v) override { out_[name] = ToJson(v); }
    void Field(const char* name, std::vector<std::string>& v) override { out_[name] = v; }
    void Field(const char* name, std::shared_ptr<Sprite>& v) override {
        out_[name] = SpriteJson(v);
    }
    void Field(const char* name, std::vector<std::shared_ptr<Sprite>>& v) override {
        Json list = Json::array();
        for (auto& s : v) {
            // Pictures that cannot be named are stored as null, so the list keeps its length and
            // order.
            list.push_back(SpriteJson(s));
        }
        out_[name] = std::move(list);
    }
    void Field(const char* name, std::shared_ptr<Texture>& v) override {
        if (!v) {
            out_[name] = nullptr;
        } else if (externals_) {
            // Pushed first, so the index is the new size minus one: the first texture gets 0. The
            // table also keeps the texture alive until the copy is built.
            externals_->textures.push_back(v);
            out_[name] = Json{{"$texture", externals_->textures.size() - 1}};
        } else if (!v->ResourcePath().empty()) {
            out_[name] = v->ResourcePath();
        } else {
            out_[name] = nullptr;  // made at run time: nothing to name it by
        }
    }
    void RecordListField(const char* name, RecordList& list) override {
        Json records = Json::array();
        for (size_t i = 0; i < list.Size(); ++i) {
            Json record = Json::object();
            // Records share the root and the table, so a reference inside a record is also a path
            // from the prefab root.
            Writer writer(root_, record, externals_);
            list.VisitElement(i, writer);
            records.push_back(std::move(record));
        }
        out_[name] = std::move(records);
    }
    void EnumField(const char* name, int& value, std::span<const char* const> names) override {
        // Stored by name, so reordering the names does not change what a saved prefab means. A
        // value outside the list has no name and is kept as its number.
        if (value >= 0 && static_cast<size_t>(value) < names.size()) {
            out_[name] = names[static_cast<size_t>(value)];
        } else {
            out_[name] = value;
        }
    }
    void RefField(const char* name, RefBase& ref, RefPicker) override {
        Object* object = ref.GetObject();
        if (!object) {
            out_[name] = nullptr;
            return;
        }
        // Names the node that owns the object, not the object itself; the reader's picker finds
        // the object on that node again.
        if (auto path = PathInside(root_, object->OwnerNode())) {
            out_[name] = *path;
        } else if (externals_) {
            // The size is read before the push below, so it is the index the reference is about to
            // get. Swapping the two lines would make it one too high.
            out_[name] = Json{{"$external", externals_->refs.size()}};
            externals_->refs.push_back(ref);
        } else {
            out_[name] = nullptr;  // outside the prefab: a saved prefab cannot name it
        }
    }

  private:
    Json SpriteJson(const std::shared_ptr<Sprite>& s) {
        if (!s) {
            return nullptr;
        }
        // Comes before the path checks, so a clone shares the very sprite object even when that
        // sprite has a resource path.
        if (externals_) {
            externals_->sprites.push_back(s);
            return Json{{"$sprite", externals_->sprites.size() - 1}};
        }
        if (!s->ResourcePath().empty()) {
            return s->ResourcePath();
        }
        const auto& texture = s->GetTexture();
        if (texture && !texture->ResourcePath().empty()) {
            const Rect& r = s->PixelRect();
            // A sprite without its own path is described as a cut from its texture, with the four
            // keys ReadSprite looks for.
            return Json{{"texture", texture->ResourcePath()},
                        {"rect", Json::array({r.x, r.y, r.width, r.height})},
                        {"pivot", ToJson(s->Pivot())},
                        {"pixelsPerUnit", s->PixelsPerUnit()}};
        }
        return nullptr;  // made at run time: nothing to name it by
    }

    // Top of the whole prefab, not the node being written; paths are counted from here.
    const Node* root_;
    Json& out_;
    Externals* externals_;
};

}  // namespace

// `node` moves down with the recursion while `root` stays the same, so that paths at any depth
// start at the same place.
Json WriteNode(const Node& node, const Node& root, Externals* externals) {
    Json j;
    j["name"] = node.Name();
    j["active"] = node.ActiveSelf();
    // A UI node is placed by its rectangle and any other node by its position, so only one of the
    // two is written.
    if (node.IsUi()) {
        const RectLayout& l = node.Layout();
        j["rect"] = {{"anchorMin", ToJson(l.anchorMin)},
                     {"anchorMax", ToJson(l.anchorMax)},
                     {"pivot", ToJson(l.pivot)},
                     {"offsetMin", ToJson(l.offsetMin)},
                     {"offsetMax", ToJson(l.offsetMax)}};
    } else {
        j["position"] = ToJson(node.LocalPosition());
    }
    j["rotation"] = node.LocalRotation();
    j["scale"] = ToJson(node.LocalScale());
    Json components = Json::array();
    for (const auto& c : node.Components()) {
        // Components and children already marked for destruction are left out, so a copy or saved
        // prefab does not bring them back.
        if (c->IsDestroyPending()) {
            continue;
        }
        Json cj;
        // The component's own fields land in this same object, so a field called "type" or
        // "enabled" would overwrite these two.
        cj["type"] = c->TypeName();
        cj["enabled"] = c->Enabled();
        Writer writer(&root, cj, externals);
        c->VisitFields(writer);
        components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    Json children = Json::array();
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        if (!node.Child(i)->IsDestroyPending()) {
            children.push_back(WriteNode(*node.Child(i), root, externals));
        }
    }
    j["children"] = std::move(children);
    return j;
}

}  // namespace detail

Json Write(const Node& root) {
    return detail::WriteNode(root, root, nullptr);
}

// Replaces an existing file, whose content is gone as soon as the stream opens. Returns false when
// the file cannot be opened.
bool Save(const Node& root, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out << Write(root).dump(2) << '\n';
    return static_cast<bool>(out);
}

}  // namespace engine::prefab
