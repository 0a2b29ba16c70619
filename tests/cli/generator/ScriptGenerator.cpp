// kelpmoor-script-gen: writes random command scripts for "kelpmoor-cli run", for comparing the
// output of two builds (x86-64 and arm64) line for line.
//
//   kelpmoor-script-gen --out DIR [--first SEED] [--count N] [--config FOLDER] [--sweep]
//
// Script SEED is random-SEED.script. The same seed gives the same script on every machine and
// compiler: the generator has its own random source, draws only integers and writes every number
// from integers, so no library distribution or float formatting takes part. Every script command
// of the run protocol has a generator here (a command without one stops the program), and each
// "query" argument kind is drawn from the shipped content's ids, with a share of bad words so the
// error paths are compared too. The first line carries the run's options ("#args --seed N").
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "tools/cli/ContentLoader.h"
#include "tools/cli/QueryTable.h"
#include "tools/cli/ScriptCommands.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using kelpmoor::runtime::systems::GameplayRuntime;

// SplitMix64: tiny, fixed, and the same everywhere.
class Dice {
  public:
    explicit Dice(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    // Adds a fixed step to the state, then mixes a copy of it with shifts and multiplications. All
    // of it is unsigned 64-bit arithmetic, which wraps by definition, so overflow here is intended
    // and gives the same bits everywhere. Each other draw in this class goes through here and uses
    // exactly one step.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0); the modulo bias is irrelevant here.
    uint64_t Below(uint64_t n) { return Next() % n; }
    // Both ends are included: Between(-1, 3) takes Below(5), which is 0 to 4, and shifts it to -1
    // to 3. hi must not be less than lo, since hi == lo - 1 would ask for a number below zero
    // values and divide by zero.
    int64_t Between(int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(Below(static_cast<uint64_t>(hi - lo + 1)));
    }
    // True for p of the 100 equally spaced outcomes: Percent(3) holds for 0, 1 and 2. One draw is
    // spent whatever the answer is.
    bool Percent(int p) { return static_cast<int>(Below(100)) < p; }
    // The list must not be empty, because Below(0) would divide by zero. The result refers into
    // the list, so when a caller passes a temporary vector it has to copy or append the item
    // within the same statement. A value listed twice is drawn twice as often.
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[Below(items.size())];
    }

  private:
    uint64_t state_;
};

// A decimal "0.d1d2..." in [0, 1) with 1 to 6 digits.
std::string UnitText(Dice& dice) {
    // The digit count is drawn first and each digit takes one more draw. With the leading "0."
    // fixed, the largest text is 0.999999, so the value stays below 1.
    const int digits = static_cast<int>(dice.Between(1, 6));
    std::string text = "0.";
    for (int i = 0; i < digits; ++i) {
        text += static_cast<char>('0' + dice.Below(10));
    }
    return text;
}

// A non-negative number of seconds written as INT or INT.FRAC.
std::string SecondsText(Dice& dice, int64_t maxWhole) {
    std::string text = std::to_string(dice.Between(0, maxWhole));
    if (dice.Percent(40)) {
        // The fraction is written without padding, so a draw of 7 gives ".7" and a draw of 70
        // gives ".70".
        text += "." + std::to_string(dice.Between(0, 999));
    }
    return text;
}

// Ids from the loaded content, one list for each kind of record. ReadContent guarantees that no
// list is empty, which Dice::Pick relies on.
struct Content {
    std::vector<std::string> jobs, functions, scenes, dungeons, achievements, privileges, resources,
        buildings, quests;
    // The lists above joined in the order ReadContent walks them; used for TEXT arguments, and the
    // only way building ids reach a script.
    std::vector<std::string> allIds;
};

// Copies the ids out of the loaded configuration, so nothing in the result depends on it after the
// return. Throws if loading fails or if a kind has no records. The order of the ids matters: a
// draw is an index into a list, so reordered content gives other scripts for the same seed.
Content ReadContent(const std::string& folder) {
    std::string error;
    const auto config = kelpmoor::tools::LoadContent(folder, error);
    if (config == nullptr) {
        throw std::runtime_error("content: " + error);
    }
    Content c;
    // Generic because the record types differ; all it needs from them is an id member.
    auto ids = [](const auto& records) {
        std::vector<std::string> out;
        for (const auto& r : records) {
            out.push_back(r.id);
        }
        return out;
    };
    c.jobs = ids(config->Jobs());
    c.functions = ids(config->Functions());
    c.scenes = ids(config->Scenes());
    c.dungeons = ids(config->ExplorationDungeons());
    c.achievements = ids(config->Achievements());
    c.privileges = ids(config->Privileges());
    c.resources = ids(config->Resources());
    c.buildings = ids(config->Buildings());
    c.quests = ids(config->Quests());
    // Repeatable quests are built by index rather than listed in Quests(), so the first four
    // indices are tried and those that yield a quest add its id to the pool.
    for (int32_t i = 0; i < 4; ++i) {
        if (const auto q = GameplayRuntime::BuildRepeatableQuest(i)) {
            c.quests.push_back(q->id);
        }
    }
    // An empty list is refused here, before any script is written, since a later Pick from it
    // would divide by zero.
    for (const auto* list : {&c.jobs, &c.functions, &c.scenes, &c.dungeons, &c.achievements,
                             &c.privileges, &c.resources, &c.buildings, &c.quests}) {
        if (list->empty()) {
            throw std::runtime_error("content: a kind of record has no entries");
        }
        c.allIds.insert(c.allIds.end(), list->begin(), list->end());
    }
    return c;
}

// Builds one script from one random stream. The constructor registers a weighted generator for
// each command, Write asks Line for the commands, and Line picks a generator by weight. The
// generators draw their arguments from the same stream, so adding or removing a single draw
// anywhere shifts everything after it in the script.
class ScriptWriter {
  public:
    ScriptWriter(const Content& content, uint64_t seed) : c_(content), dice_(seed) {
        // The number is a weight relative to the sum of all weights, which is 121 here, so "run"
        // with 14 makes up about 11.6 percent of the lines that Line does not turn into oddities.
        // Changing a weight or adding a command changes the scripts of existing seeds.
        Add("new", 1, [](ScriptWriter&) { return std::string("new"); });
        Add("load", 3, [](ScriptWriter&) { return std::string("load"); });
        Add("save", 4, [](ScriptWriter&) { return std::string("save"); });
        Add("delete", 1, [](ScriptWriter&) { return std::string("delete"); });
        Add("export", 1, [](ScriptWriter&) { return std::string("export"); });
        Add("import", 1, [](ScriptWriter&) { return std::string("import save-code.txt"); });
        Add("tick", 5, [](ScriptWriter& w) { return "tick " + w.FrameText(); });
        Add("run", 14, [](ScriptWriter& w) { return w.RunLine(); });
        Add("clock", 3, [](ScriptWriter& w) { return w.ClockLine(); });
        Add("rng", 7, [](ScriptWriter& w) { return w.RngLine(); });
        Add("start", 14, [](ScriptWriter& w) { return "start " + w.Id(w.c_.jobs); });
        Add("stop", 2, [](ScriptWriter& w) { return "stop " + w.Id(w.c_.jobs); });
        Add("select", 3, [](ScriptWriter& w) { return "select " + w.Id(w.c_.functions); });
        Add("fill", 3, [](ScriptWriter& w) { return "fill " + w.Id(w.c_.jobs); });
        Add("event", 6, [](ScriptWriter& w) { return "event " + w.SmallIndex(); });
        Add("explore", 3, [](ScriptWriter& w) { return "explore " + w.Id(w.c_.dungeons); });
        Add("room", 6, [](ScriptWriter& w) { return "room " + w.SmallIndex(); });
        Add("retreat", 1, [](ScriptWriter&) { return std::string("retreat"); });
        Add("quest", 4, [](ScriptWriter&) { return std::string("quest"); });
        // Of the seven entries 1 appears twice, so it is drawn two times in seven; 0 and -1 are
        // the edge values.
        Add("offline", 2, [](ScriptWriter& w) {
            return "offline " +
                   std::to_string(w.dice_.Pick(std::vector<int>{1, 1, 2, 3, 5, 0, -1}));
        });
        Add("privilege", 2, [](ScriptWriter& w) { return "privilege " + w.Id(w.c_.privileges); });
        Add("pirate-ack", 2, [](ScriptWriter&) { return std::string("pirate-ack"); });
        Add("pirate-reverse", 2, [](ScriptWriter&) { return std::string("pirate-reverse"); });
        Add("rebirth", 3, [](ScriptWriter&) { return std::string("rebirth"); });
        Add("damage", 2, [](ScriptWriter& w) { return "damage " + w.DamageText(); });
        Add("buff", 4, [](ScriptWriter& w) {
            return "buff " + w.dice_.Pick(std::vector<std::string>{"auto", "output", "exp", "all"});
        });
        Add("query", 16, [](ScriptWriter& w) { return w.QueryLine(); });
        Add("state", 6, [](ScriptWriter&) { return std::string("state"); });
        // Checked at construction, so a command added to the table without a generator stops the
        // program before this script is written, instead of silently never being tested.
        for (const auto& [name, command] : kelpmoor::tools::ScriptCommands()) {
            if (generators_.count(name) == 0) {
                throw std::runtime_error("no generator for the script command \"" + name + "\"");
            }
        }
        // Same check for the argument kinds. The text is thrown away, but ArgumentFor draws from
        // dice_, so the stream has already moved on when Write starts, and a query added to the
        // table changes the scripts of all seeds.
        for (const auto& name : kelpmoor::tools::QueryNames()) {
            for (const auto& kind : kelpmoor::tools::QueryParameters(name)) {
                ArgumentFor(kind);  // throws for a kind without a generator
            }
        }
    }

    // The seed is used only for the header text here; the draws come from the stream set up by the
    // constructor, so both must be given the same seed. Call it once per writer: a second call
    // would carry on with the stream and give different commands.
    std::string Write(uint64_t seed) {
        std::string out = "#args --seed " + std::to_string(seed) + "\n";
        out += "# Generated by kelpmoor-script-gen, seed " + std::to_string(seed) + ".\n";
        // Now and then a few commands before any game, which must all be refused alike.
        if (dice_.Percent(10)) {
            for (int64_t i = dice_.Between(1, 3); i > 0; --i) {
                out += Line() + "\n";
            }
        }
        // Guarantees a game for the lines that follow, though they may themselves draw "new",
        // "delete" or "load" later on.
        out += "new\n";
        const int64_t lines = dice_.Between(30, 110);
        for (int64_t i = 0; i < lines; ++i) {
            out += Line() + "\n";
        }
        // The end state, saved for loading on the other machine.
        out += "save\nstate\n";
        return out;
    }

  private:
    using Generator = std::function<std::string(ScriptWriter&)>;

    // Use each name once. A repeated name replaces the entry but still adds its weight to
    // totalWeight_, and the surplus would then fall through to the final "state" in Line.
    void Add(const std::string& name, int weight, Generator g) {
        generators_[name] = {weight, std::move(g)};
        totalWeight_ += weight;
    }

    // Takes a number below the total weight and subtracts the weights in turn until it drops below
    // zero. The map is sorted by name, so with buff (4) first and clock (3) second, a roll of 5
    // becomes 1 after buff and -2 after clock, and clock is chosen.
    std::string Line() {
        if (dice_.Percent(3)) {
            return Oddity();
        }
        int64_t roll = static_cast<int64_t>(dice_.Below(static_cast<uint64_t>(totalWeight_)));
        for (auto& [name, entry] : generators_) {
            roll -= entry.first;
            if (roll < 0) {
                return entry.second(*this);
            }
        }
        // Not reached while totalWeight_ equals the sum of the weights in the map, as the roll is
        // always less than that sum.
        return "state";
    }

    // Lines the reader must cope with: comments, blanks, unknown commands, wrong counts.
    std::string Oddity() {
        switch (dice_.Below(6)) {
            case 0:
                return "# a comment " + std::to_string(dice_.Below(1000));
            case 1:
                return "";
            case 2:
                // The surrounding blanks and the tab test that the reader trims a line before it
                // looks up the command.
                return "  \tstate  ";
            case 3:
                return "jump " + std::to_string(dice_.Below(10));
            case 4:
                return "run";
            default:
                return "start " + Id(c_.jobs) + " " + Id(c_.jobs);
        }
    }

    // A valid id most of the time, else a word that names nothing.
    std::string Id(const std::vector<std::string>& pool) {
        // The share applies to each id, not to each line: a cost list of three ids has all of them
        // from the pool in only about 78 percent of cases (0.92 cubed).
        if (dice_.Percent(8)) {
            return dice_.Pick(std::vector<std::string>{"nothing", "\"\"", "木材", "x_1", "-"});
        }
        return dice_.Pick(pool);
    }

    // Five equally likely values; -1 is there to try an index below the first.
    std::string SmallIndex() { return std::to_string(dice_.Between(-1, 3)); }

    std::string FrameText() {
        if (dice_.Percent(5)) {
            return dice_.Pick(std::vector<std::string>{"-1", "abc", "1e8", "0", "1e-4"});
        }
        // The inner draw picks the range before SecondsText makes its own draws: mostly up to 2
        // whole seconds, otherwise up to 90.
        return SecondsText(dice_, dice_.Percent(70) ? 2 : 90);
    }

    // Mostly minutes of play, now and then a long stretch (which starves an unattended
    // survivor). Long runs take long frames, so that a script stays a few thousand frames.
    std::string RunLine() {
        const int64_t roll = dice_.Between(1, 100);
        // Rolls 1 to 85 give a short run, 86 to 96 a middle one and 97 to 100 a long one, so 85,
        // 11 and 4 percent.
        const int64_t seconds =
            roll <= 85   ? dice_.Pick(std::vector<int64_t>{1, 5, 10, 16, 30, 45, 60, 90, 120})
            : roll <= 96 ? dice_.Pick(std::vector<int64_t>{300, 720})
                         : dice_.Pick(std::vector<int64_t>{1800, 4000});
        std::string line = "run " + std::to_string(seconds);
        if (dice_.Percent(10)) {
            line += "." + std::to_string(dice_.Between(1, 99));
        }
        // Without a frame length the run uses the default frames, so only runs of up to 30 whole
        // seconds may take this way: 30 seconds are 1800 frames. The other half of the short runs
        // fall through to the list below.
        if (seconds <= 30 && dice_.Percent(50)) {
            return line;  // 1/60-s frames
        }
        if (seconds <= 120) {
            return line + " " + dice_.Pick(std::vector<std::string>{"0.1", "0.25", "0.5", "1"});
        }
        // The frame lengths grow with the duration to bound the work: 120 s at 0.1 is 1200 frames,
        // 720 s at 0.5 is 1440 and 4000 s at 5 is 800. A longer duration added above needs a list
        // here that keeps this balance.
        if (seconds <= 720) {
            return line + " " + dice_.Pick(std::vector<std::string>{"0.5", "1", "2.5", "3"});
        }
        return line + " " + dice_.Pick(std::vector<std::string>{"5", "10", "30.5", "60"});
    }

    std::string ClockLine() {
        switch (dice_.Below(5)) {
            case 0:
                return "clock +" +
                       std::to_string(dice_.Pick(std::vector<int64_t>{1, 60, 3600, 10800}));
            case 1:
                return "clock +" +
                       std::to_string(dice_.Pick(std::vector<int64_t>{86400, 259200, 604800}));
            case 2:
                return "clock +" + SecondsText(dice_, 5000);
            case 3:
                // The base is a constant and not the machine's clock, so the script does not
                // depend on when it is generated. The offset reaches from one day before it to ten
                // days after.
                return "clock =" + std::to_string(1767225600 + dice_.Between(-86400, 864000));
            default:
                return dice_.Percent(50) ? "clock -5" : "clock +x";
        }
    }

    std::string RngLine() {
        std::string line = "rng";
        // The count is drawn once, in the loop's initialiser, so a line holds one to seven values.
        // Each value has its own 4 percent chance of being one of the odd words.
        for (int64_t i = dice_.Between(1, 7); i > 0; --i) {
            line +=
                " " + (dice_.Percent(4)
                           ? dice_.Pick(std::vector<std::string>{"1", "-0.5", "0", "1e-3", "nan"})
                           : UnitText(dice_));
        }
        return line;
    }

    std::string DamageText() {
        if (dice_.Percent(10)) {
            // Includes the largest signed 32-bit integer and "9e9", which is beyond it and is not
            // written as an integer.
            return dice_.Pick(std::vector<std::string>{"0", "-5", "1000", "2147483647", "9e9"});
        }
        return std::to_string(dice_.Between(1, 40));
    }

    // Serves both INT and INT64. The odd values are the two ends of the signed 32-bit range, a
    // fraction and a word that is no number.
    std::string IntText() {
        if (dice_.Percent(10)) {
            return dice_.Pick(
                std::vector<std::string>{"-1", "0", "2147483647", "-2147483648", "1.5", "x"});
        }
        return std::to_string(dice_.Between(0, 120));
    }

    std::string FloatText() {
        if (dice_.Percent(15)) {
            // In single precision 3.4e38 lies just under the largest finite value, 1e-40 is
            // subnormal and 0.1 has no exact form, so these are places where number handling can
            // differ.
            return dice_.Pick(std::vector<std::string>{"0", "-1.25", "1e30", "-1e30", "3.4e38",
                                                       "1e-40", "x", "0.1"});
        }
        std::string text = std::to_string(dice_.Between(0, 4)) + ".";
        for (int64_t i = dice_.Between(1, 4); i > 0; --i) {
            text += static_cast<char>('0' + dice_.Below(10));
        }
        return text;
    }

    // Writes a list such as "a:5,b:0" with one to three parts. Ids are drawn independently, so the
    // same resource can appear twice in one list. The fixed words try a part without an amount,
    // with an amount that is no number, and without an id.
    std::string CostsText() {
        if (dice_.Percent(8)) {
            return dice_.Pick(std::vector<std::string>{"\"\"", "wood", "wood:x", ":3"});
        }
        std::string text;
        for (int64_t i = dice_.Between(1, 3); i > 0; --i) {
            if (!text.empty()) {
                text += ",";
            }
            text += Id(c_.resources) + ":" + std::to_string(dice_.Between(0, 80));
        }
        return text;
    }

    // Turns a parameter kind from the query table into a random argument. A new kind needs a
    // branch or a pool entry here; until then the throw at the end is raised from the
    // constructor's check.
    std::string ArgumentFor(const std::string& kind) {
        if (kind == "TEXT") {
            return Id(c_.allIds);
        }
        if (kind == "INT" || kind == "INT64") {
            return IntText();
        }
        if (kind == "FLOAT") {
            return FloatText();
        }
        // A prefix match, so a kind that continues after ID:AMOUNT is accepted as well.
        if (kind.rfind("ID:AMOUNT", 0) == 0) {
            return CostsText();
        }
        // Maps a kind to a member of Content rather than to a list, so this one static table
        // serves every writer, each applying it to its own c_.
        static const std::map<std::string, std::vector<std::string> Content::*> pools = {
            {"JOB", &Content::jobs},
            {"SCENE", &Content::scenes},
            {"DUNGEON", &Content::dungeons},
            {"ACHIEVEMENT", &Content::achievements},
            {"PRIVILEGE", &Content::privileges},
            {"QUEST", &Content::quests},
        };
        const auto it = pools.find(kind);
        if (it == pools.end()) {
            throw std::runtime_error("no generator for the query argument kind \"" + kind + "\"");
        }
        return Id(c_.*(it->second));
    }

    std::string QueryLine() {
        static const std::vector<std::string> names = kelpmoor::tools::QueryNames();
        if (dice_.Percent(2)) {
            return "query NoSuchQuery";
        }
        const std::string& name = dice_.Pick(names);
        std::string line = "query " + name;
        // A copy of the parameter list, so the extra word added below affects this line alone.
        auto kinds = kelpmoor::tools::QueryParameters(name);
        if (dice_.Percent(3)) {
            kinds.push_back("TEXT");  // one word too many
        }
        for (const auto& kind : kinds) {
            line += " " + ArgumentFor(kind);
        }
        return line;
    }

    // Held by reference, so the Content must outlive the writer; main keeps one for all seeds.
    const Content& c_;
    Dice dice_;
    // Weight and generator by command name. The sorted order is part of how a roll maps to a
    // command, so an unordered container would make scripts depend on the library.
    std::map<std::string, std::pair<int, Generator>> generators_;
    int totalWeight_ = 0;
};

// One script that walks the number rules over a grid: every pirate wave of a long game, and the
// event scaling for many amounts and scales, where a differently rounded float shows first.
std::string SweepScript() {
    // Takes no random draws, so the text is the same on each run whatever seeds are asked for.
    std::string out = "#args --seed 1\n# Generated by kelpmoor-script-gen: number sweep.\nnew\n";
    for (int32_t wave = -2; wave <= 5000; ++wave) {
        out += "query GetPirateStrengthByWave " + std::to_string(wave) + "\n";
    }
    // Steps of 3 from -2 give 668 lines, the last for wave 1999.
    for (int32_t wave = -2; wave <= 2000; wave += 3) {
        out += "query GetPirateVictoryExpGain " + std::to_string(wave) + "\n";
    }
    for (int32_t index = -1; index <= 120; ++index) {
        out += "query IsRepeatableQuestIndex " + std::to_string(index) + "\n";
    }
    for (int64_t seconds = -1; seconds <= 200000; seconds += 97) {
        out += "query FormatEnergyBuffDuration " + std::to_string(seconds) + "\n";
    }
    const std::vector<std::string> amounts = {"0",  "1",  "2",   "3",    "5",      "7",
                                              "10", "15", "20",  "33",   "50",     "99",
                                              "-1", "-7", "-20", "1000", "123457", "2147483647"};
    for (const auto& amount : amounts) {
        for (int32_t hundredths = 0; hundredths <= 500; ++hundredths) {
            // The scale is put together from integer digits to avoid float formatting: 237 gives
            // "2", "3" and "7", so 2.37, and 5 gives 0.05. With 18 amounts, 501 scales and two
            // queries this grid adds 18036 lines.
            const std::string scale = std::to_string(hundredths / 100) + "." +
                                      std::to_string(hundredths / 10 % 10) +
                                      std::to_string(hundredths % 10);
            out += "query ScaleEventAmount " + amount + " " + scale + "\n";
            out += "query ScaleEventSignedAmount " + amount + " " + scale + "\n";
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kelpmoor-script-gen: random command scripts for kelpmoor-cli run"};
    std::string out;
    uint64_t first = 1;
    uint64_t count = 1;
    std::string config = kelpmoor::tools::DefaultContentFolder();
    app.add_option("--out", out, "Folder for the scripts")->required();
    app.add_option("--first", first, "Seed of the first script");
    app.add_option("--count", count, "Number of scripts")->check(CLI::Range(1, 100000));
    app.add_option("--config", config, "Streaming-assets folder with config/");
    bool sweep = false;
    app.add_flag("--sweep", sweep, "Also write sweep-numbers.script, a grid of number rules");
    // On a bad option or a help request this macro prints the message and returns from main, so
    // nothing below runs.
    CLI11_PARSE(app, argc, argv);
    try {
        // Loaded before the folder is created, so a wrong content path leaves nothing behind on
        // disk.
        const Content content = ReadContent(config);
        std::filesystem::create_directories(out);
        if (sweep) {
            // Binary mode keeps each line end a single "\n" on every platform, so the files can be
            // compared byte for byte.
            std::ofstream file(std::filesystem::path(out) / "sweep-numbers.script",
                               std::ios::binary);
            file << SweepScript();
            if (!file) {
                throw std::runtime_error("cannot write the sweep script");
            }
        }
        for (uint64_t seed = first; seed < first + count; ++seed) {
            // A new writer for each seed keeps scripts independent of the range asked for: --first
            // 5 --count 3 writes seeds 5, 6 and 7, and script 7 is the same as with --first 7.
            ScriptWriter writer(content, seed);
            const auto path =
                std::filesystem::path(out) / ("random-" + std::to_string(seed) + ".script");
            std::ofstream file(path, std::ios::binary);
            file << writer.Write(seed);
            if (!file) {
                throw std::runtime_error("cannot write " + path.string());
            }
        }
    } catch (const std::exception& e) {
        // Errors from loading, the generator checks and writing all end here with exit code 1;
        // scripts finished before the error stay in the folder.
        std::cerr << "kelpmoor-script-gen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
