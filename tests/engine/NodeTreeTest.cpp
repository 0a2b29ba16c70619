/*
 * Checks how nodes are found, ordered, activated, destroyed and copied within a tree. The lookup
 * tests share one small Tree that holds a repeated name and an inactive branch, so that the search
 * orders and the treatment of inactive nodes give different answers. The remaining tests change a
 * tree and then look at it through its child lists, lookups and Ref handles. A Ref turns false
 * once its node is destroyed, which makes it the way to ask about a node whose raw pointer may no
 * longer be used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;

// Root
// ├─ A
// │  ├─ Target      (depth 2, found by breadth-first before the deeper one)
// │  └─ B
// │     └─ Deep
// │        └─ Target (depth 4)
// └─ Hidden (inactive)
//    └─ Secret
struct Tree {
    // Members are initialised in declaration order, so the world must stay first and every parent
    // must stand above its children.
    World world;
    Node* root = world.CreateNode("Root");
    Node* a = world.CreateNode("A", root);
    Node* shallow = world.CreateNode("Target", a);
    Node* b = world.CreateNode("B", a);
    Node* deep = world.CreateNode("Deep", b);
    Node* deepTarget = world.CreateNode("Target", deep);
    Node* hidden = world.CreateNode("Hidden", root);
    Node* secret = world.CreateNode("Secret", hidden);
    // Only Hidden's own flag is cleared. Secret keeps its flag set and is inactive through its
    // parent.
    Tree() { hidden->SetActive(false); }
};

TEST(NodeLookup, PathThenBreadthFirst) {
    Tree t;
    struct Case {
        const char* query;
        Node* expected;
    };
    // The query is tried as a path from the node first, then as a name among all descendants. A
    // path that breaks off, such as "A/Missing", gives null, not the part that matched.
    const std::vector<Case> cases = {
        {"A", t.a},
        {"A/B/Deep", t.deep},
        {"A/B/Deep/Target", t.deepTarget},  // a full path wins over the shallower name match
        {"Target", t.shallow},              // breadth-first: the shallower one
        {"Deep", t.deep},                   // not a direct child: found by name
        {"Secret", t.secret},               // inactive nodes are found too
        {"A/Missing", nullptr},
        {"Root", nullptr},  // the node itself is not a candidate
        {"", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.root->Find(c.query), c.expected) << c.query;
    }
}

TEST(NodeLookup, DepthFirstIncludesItselfAndGoesDeepFirst) {
    Tree t;
    Node* extra = t.world.CreateNode("Deep", t.root);  // a later sibling named like a deep node
    EXPECT_EQ(t.root->FindDepthFirst("Root"), t.root);
    // The walk enters A's branch before it looks at Root's later children, so the nested Deep
    // comes before the extra one. A breadth-first search would return the extra one.
    EXPECT_EQ(t.root->FindDepthFirst("Deep"), t.deep);
    EXPECT_NE(t.root->FindDepthFirst("Deep"), extra);
    EXPECT_EQ(t.root->FindDepthFirst("Target"), t.shallow);
    EXPECT_EQ(t.root->FindDepthFirst(""), nullptr);
}

// Unlike Node::Find, the world's lookup passes over nodes inactive in the hierarchy. This holds
// for paths too: with B off, the path to Deep fails although Deep's own flag is still set.
TEST(NodeLookup, WorldFindSkipsInactiveNodes) {
    Tree t;
    EXPECT_EQ(t.world.FindNode("Deep"), t.deep);
    EXPECT_EQ(t.world.FindNode("Secret"), nullptr);
    t.hidden->SetActive(true);
    EXPECT_EQ(t.world.FindNode("Secret"), t.secret);
    EXPECT_EQ(t.world.FindNode("Root/A/B/Deep"), t.deep);
    EXPECT_EQ(t.world.FindNode("Root/Missing"), nullptr);
    EXPECT_EQ(t.world.FindNode("Nowhere/A"), nullptr);
    t.b->SetActive(false);
    EXPECT_EQ(t.world.FindNode("Root/A/B/Deep"), nullptr);
}

TEST(NodeTree, ActiveInHierarchyFollowsAncestors) {
    Tree t;
    EXPECT_TRUE(t.secret->ActiveSelf());
    EXPECT_FALSE(t.secret->ActiveInHierarchy());
    t.hidden->SetActive(true);
    EXPECT_TRUE(t.secret->ActiveInHierarchy());
    t.root->SetActive(false);
    EXPECT_FALSE(t.deepTarget->ActiveInHierarchy());
}

TEST(NodeTree, SiblingOrder) {
    World world;
    Node* p = world.CreateNode("P");
    Node* n0 = world.CreateNode("0", p);
    Node* n1 = world.CreateNode("1", p);
    Node* n2 = world.CreateNode("2", p);
    // Joins the child names in sibling order, so "120" means that node 0 now comes last.
    auto names = [&] {
        std::string s;
        for (Node* c : p->Children()) {
            s += c->Name();
        }
        return s;
    };
    n0->SetAsLastSibling();
    EXPECT_EQ(names(), "120");
    n0->SetAsFirstSibling();
    EXPECT_EQ(names(), "012");
    // Node 2 takes index 1 and pushes node 1 on to index 2.
    n2->SetSiblingIndex(1);
    EXPECT_EQ(names(), "021");
    EXPECT_EQ(n1->SiblingIndex(), 2);
    // Reparenting also takes the node out of its old parent's list, so P is left with 0 and 2.
    n1->SetParent(n0);
    EXPECT_EQ(names(), "02");
    EXPECT_EQ(n1->Parent(), n0);
    // A node cannot become its own descendant.
    n0->SetParent(n1);
    // The request is ignored and the old parent stays. Accepting it would make a cycle of n0 and
    // n1, cut off from P.
    EXPECT_EQ(n0->Parent(), p);
}

TEST(NodeTree, DestroyWaitsForTheEndOfTheFrame) {
    Tree t;
    Ref<Node> b(t.b);
    Ref<Node> deepTarget(t.deepTarget);
    t.b->Destroy();
    EXPECT_TRUE(b);
    // Until EndFrame a node marked for destruction can still be found and used.
    EXPECT_EQ(t.root->Find("B"), t.b);
    t.world.EndFrame();
    EXPECT_FALSE(b);
    EXPECT_FALSE(deepTarget);  // the whole subtree goes
    EXPECT_EQ(t.root->Find("Deep"), nullptr);
    EXPECT_EQ(t.a->ChildCount(), 1u);
    Ref<Node> a(t.a);
    // Takes effect without an EndFrame. The shallow Target goes with A and the deeper one went
    // with B, so the lookup below finds neither.
    t.a->DestroyImmediate();
    EXPECT_FALSE(a);
    EXPECT_EQ(t.root->Find("Target"), nullptr);
}

TEST(NodeTree, CopySubtreeWithComponentsAndInnerReferences) {
    UiFixture f;
    Node* card = f.Panel("Card", nullptr, {0, 0}, {0, 0}, {0, 0}, {200, 100});
    card->AddComponent<ui::Image>()->color = Color(1, 0, 0, 1);
    Node* label = f.Panel("Label", card, {0, 0}, {1, 1});
    label->AddComponent<ui::Text>()->text = "近海残骸";
    Node* outside = f.Panel("Outside", nullptr, {0, 0}, {1, 1});
    auto* outsideImage = outside->AddComponent<ui::Image>();
    auto* inner = card->AddComponent<ui::Button>();
    // One button refers to an image inside the card, the other to an image outside it, to tell the
    // two treatments of references apart.
    inner->targetGraphic = card->GetComponent<ui::Image>();
    auto* crossing = label->AddComponent<ui::Button>();
    crossing->targetGraphic = outsideImage;
    // Switched off before the copy is made, to show that the copy takes over the active flag as
    // well.
    card->SetActive(false);

    Node* copy = f.world.Instantiate(*card, f.canvasNode);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, card);
    EXPECT_EQ(copy->Name(), "Card");
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->OffsetMax(), (Vec2{200, 100}));
    ASSERT_NE(copy->GetComponent<ui::Image>(), nullptr);
    EXPECT_EQ(copy->GetComponent<ui::Image>()->color, Color(1, 0, 0, 1));
    Node* copiedLabel = copy->Find("Label");
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_NE(copiedLabel, label);
    EXPECT_EQ(copiedLabel->GetComponent<ui::Text>()->text, "近海残骸");
    // A reference inside the subtree follows the copy; one to the outside keeps its target.
    EXPECT_EQ(copy->GetComponent<ui::Button>()->targetGraphic.Get(),
              copy->GetComponent<ui::Image>());
    EXPECT_EQ(copiedLabel->GetComponent<ui::Button>()->targetGraphic.Get(), outsideImage);
}

}  // namespace
}  // namespace kelpmoor::testing
