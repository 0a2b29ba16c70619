/*
 * Checks that a component holding a texture and a list of records survives three trips: from
 * prefab JSON into a node, from the node back to JSON, and from one live node to another. Folder
 * supplies a temporary resources root with one small picture and registers the test component, so
 * it must exist before a prefab naming that component is instantiated. ExpectThePrefabsEntries
 * holds the values expected from kPrefab and runs on the loaded, re-read and copied nodes alike.
 * The later tests cover a texture without a file and malformed fields, whose log lines are matched
 * by text.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture.h"
#include "platform/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Step {
    std::string caption;
    float seconds = 0.0f;
    // The names are the JSON keys, and a loading visitor fills the members in place. An absent key
    // leaves the initial value, so the second step in kPrefab, which gives no seconds, keeps 0.
    void VisitFields(FieldVisitor& v) {
        v.Field("caption", caption);
        v.Field("seconds", seconds);
    }
};

// A record of every kind a view keeps in a list: plain values, a picture, a reference into the
// prefab and a nested list.
struct Entry {
    std::string id;
    // The non-zero default tells an absent key from a zeroed field: the "rope" entry gives no
    // amount and must come out as 7.
    int32_t amount = 7;
    std::shared_ptr<Sprite> icon;
    Ref<Node> anchor;
    std::vector<Step> steps;
    void VisitFields(FieldVisitor& v) {
        v.Field("id", id);
        v.Field("amount", amount);
        v.Field("icon", icon);
        // In JSON the reference is a path from the prefab's root, such as Slots/Left. It is
        // resolved in the tree being built, so each instance points at its own node.
        v.RefField("anchor", anchor, &PickRef<Node>);
        VisitRecords(v, "steps", steps);
    }
};

class EntryTable final : public Component {
  public:
    // The same string is passed to Register and stands as "type" in the JSON, so the three must
    // change together.
    const char* TypeName() const override { return "TestEntryTable"; }
    void VisitFields(FieldVisitor& v) override {
        v.Field("sheet", sheet);
        VisitRecords(v, "entries", entries);
    }
    std::shared_ptr<Texture> sheet;
    std::vector<Entry> entries;
};

struct Folder {
    // The running test's name is part of the path, which keeps the tests out of each other's
    // folders. GoogleTest returns null from current_test_info() when no test is running, so a
    // Folder may be created only during a test.
    fs::path root = fs::temp_directory_path() /
                    ("kelpmoor-records-" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Member initialisers run before the constructor body, so this holds the root as it was before
    // SetRoot.
    fs::path previous = Resources::Root();
    Folder() {
        // Clears what a run that never reached the destructor may have left behind.
        fs::remove_all(root);
        fs::create_directories(root / "Images");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 20, 30, 255));
        IMG_SavePNG(s, (root / "Images/sheet.png").string().c_str());
        SDL_FreeSurface(s);
        Resources::SetRoot(root);
        ComponentRegistry::Instance().Register<EntryTable>("TestEntryTable");
    }
    ~Folder() {
        // The root is put back first, so Resources no longer points at the folder when it is
        // deleted.
        Resources::SetRoot(previous);
        fs::remove_all(root);
    }
};

const char* kPrefab = R"({
  "name": "Panel", "rect": {},
  "components": [{"type": "TestEntryTable", "sheet": "Images/sheet", "entries": [
    {"id": "wood", "amount": 3, "icon": {"texture": "Images/sheet", "rect": [0, 0, 8, 8]},
     "anchor": "Slots/Left", "steps": [{"caption": "起", "seconds": 0.5}, {"caption": "落"}]},
    {"id": "rope"}
  ]}],
  "children": [{"name": "Slots", "children": [{"name": "Left"}, {"name": "Right"}]}]
})";

// A failed ASSERT returns from this helper but not from the test that called it, and it needs the
// function to return void.
void ExpectThePrefabsEntries(const Node& panel) {
    const auto* table = panel.GetComponent<EntryTable>();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->sheet, nullptr);
    // Compares pointers, not pixels: the component must hold the very texture object that a load
    // by the same path returns.
    EXPECT_EQ(table->sheet, Resources::LoadTexture("Images/sheet"));
    ASSERT_EQ(table->entries.size(), 2u);
    const Entry& wood = table->entries[0];
    EXPECT_EQ(wood.id, "wood");
    EXPECT_EQ(wood.amount, 3);
    ASSERT_NE(wood.icon, nullptr);
    EXPECT_EQ(wood.icon->PixelRect(), Rect(0, 0, 8, 8));
    // The path is looked up in the node passed in, so for a copy this demands a reference into the
    // copy.
    EXPECT_EQ(wood.anchor.Get(), panel.FindPath("Slots/Left"));
    ASSERT_EQ(wood.steps.size(), 2u);
    EXPECT_EQ(wood.steps[0].caption, "起");
    EXPECT_EQ(wood.steps[0].seconds, 0.5f);
    EXPECT_EQ(wood.steps[1].caption, "落");
    EXPECT_EQ(wood.steps[1].seconds, 0.0f);
    // Missing fields keep the record's defaults.
    const Entry& rope = table->entries[1];
    EXPECT_EQ(rope.id, "rope");
    EXPECT_EQ(rope.amount, 7);
    EXPECT_EQ(rope.icon, nullptr);
    EXPECT_EQ(rope.anchor.Get(), nullptr);
    EXPECT_TRUE(rope.steps.empty());
}

TEST(PrefabRecordFields, TexturesAndRecordListsReadWriteAndCopy) {
    Folder folder;
    World world;
    platform::LogCapture log;
    Node* panel = prefab::Instantiate(world, prefab::Json::parse(kPrefab), nullptr, "entries");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(log.Lines().empty());
    ExpectThePrefabsEntries(*panel);

    // Written to JSON and read back.
    const prefab::Json written = prefab::Write(*panel);
    const prefab::Json& fields = written["components"][0];
    EXPECT_EQ(fields["sheet"], "Images/sheet");
    EXPECT_EQ(fields["entries"][0]["anchor"], "Slots/Left");
    // An empty list is written as an empty array rather than left out.
    EXPECT_EQ(fields["entries"][1]["steps"], prefab::Json::array());
    Node* read = prefab::Instantiate(world, written, nullptr, "written");
    ASSERT_NE(read, nullptr);
    ExpectThePrefabsEntries(*read);
    // Comparing the whole JSON also covers fields that have no check of their own.
    EXPECT_EQ(prefab::Write(*read), written);

    // Copied live: references inside point into the copy.
    Node* copy = world.Instantiate(*panel);
    ASSERT_NE(copy, nullptr);
    ExpectThePrefabsEntries(*copy);
    EXPECT_NE(copy->GetComponent<EntryTable>()->entries[0].anchor.Get(),
              panel->FindPath("Slots/Left"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(PrefabRecordFields, TexturesMadeAtRunTimeAreCopiedButNotSaved) {
    Folder folder;
    World world;
    Node* node = world.CreateUiNode("Panel");
    auto* table = node->AddComponent<EntryTable>();
    // This texture has no picture file behind it. A live copy can share the pointer, but there is
    // no path to write, so the JSON holds null.
    table->sheet = std::make_shared<Texture>(4, 4, "made");
    Node* copy = world.Instantiate(*node);
    EXPECT_EQ(copy->GetComponent<EntryTable>()->sheet, table->sheet);
    EXPECT_TRUE(prefab::Write(*node)["components"][0]["sheet"].is_null());
}

TEST(PrefabRecordFields, BadEntriesAreSkippedWithALineNamingThem) {
    Folder folder;
    World world;
    struct Case {
        const char* name;
        const char* fields;
        size_t entries;
        const char* message;
    };
    // A value that is no record is dropped, while a record with one bad field stays in the list.
    // In the second case three values give two entries, and the "entry 1" in the message is the
    // position in the JSON list.
    for (const Case& c : {
             Case{"not a list", R"("entries": {"id": "x"})", 0,
                  "field 'entries': expected a list of records"},
             Case{"an entry that is no record", R"("entries": [{"id": "a"}, 3, {"id": "b"}])", 2,
                  "field 'entries' entry 1: expected a record"},
             Case{"a mistyped field inside", R"("entries": [{"id": "a"}, {"amount": "many"}])", 2,
                  "field 'entries' entry 1 field 'amount': expected a whole number"},
             Case{"a missing reference inside", R"("entries": [{"anchor": "Nowhere"}])", 1,
                  "field 'entries' entry 0 field 'anchor': 'Nowhere' does not exist"},
             Case{"a nested list of the wrong kind", R"("entries": [{"steps": "soon"}])", 1,
                  "entry 0 field 'steps': expected a list of records"},
             Case{"a missing texture", R"("sheet": "Images/absent", "entries": [])", 0,
                  "field 'sheet': picture 'Images/absent' not found"},
             Case{"a texture that is no path", R"("sheet": 5, "entries": [])", 0,
                  "field 'sheet': expected a picture path"},
         }) {
        SCOPED_TRACE(c.name);
        platform::LogCapture log;
        // The case's fields are spliced in after the type, giving for example {"name": "P",
        // "components": [{"type": "TestEntryTable", "sheet": 5, "entries": []}]}.
        const std::string text = std::string(R"({"name": "P", "components": [{"type": )") +
                                 R"("TestEntryTable", )" + c.fields + "}]}";
        Node* node = prefab::Instantiate(world, prefab::Json::parse(text), nullptr, "bad");
        ASSERT_NE(node, nullptr);
        const auto* table = node->GetComponent<EntryTable>();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->entries.size(), c.entries);
        EXPECT_EQ(table->sheet, nullptr);
        // Exactly one line per fault; the assertion also guards the index below.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.message), std::string::npos) << log.Lines()[0];
    }
}

}  // namespace
}  // namespace engine
