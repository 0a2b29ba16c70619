// Every scripts/*.script is run through the built tool. A script states what it expects in
// comments, which the tool itself skips:
//   #= LINE     this output line, exactly, after the previously expected one
//   #~ PREFIX   a line starting with PREFIX, after the previously expected one
//   #! PREFIX   no output line starts with PREFIX
//   #args ARGS  extra arguments for "run" (e.g. --seed 3)
//   #exit N     the expected exit status (0 when absent)
#include "CliProcess.h"
#include "tools/cli/OutputText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;
using kelpmoor::testing::RunCli;
using kelpmoor::testing::ShellQuote;

// The line field is the comment's own position in the script, counted from 1, so that a failure
// can be printed as file:line.
struct Expectation {
    bool exact = true;
    std::string text;
    int line = 0;
};

// The ordered list keeps the order of the file, which the test relies on. The forbidden ones are
// held against the whole output, so their place in the script does not matter.
struct ScriptExpectations {
    std::vector<Expectation> ordered;
    std::vector<Expectation> forbidden;
    std::string args;
    int exitStatus = 0;
};

// Tries each line against the five markers and ignores the rest, commands included. A second #args
// or #exit line replaces the first.
ScriptExpectations ReadExpectations(const fs::path& path) {
    ScriptExpectations expected;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    auto rest = [&](size_t prefix) { return line.size() > prefix ? line.substr(prefix) : ""; };
    while (std::getline(in, line)) {
        ++number;
        // The marker must start the line and includes the space: "#= ok" expects "ok", and "#= "
        // with nothing after it expects an empty line.
        if (line.rfind("#= ", 0) == 0) {
            expected.ordered.push_back({true, rest(3), number});
        } else if (line.rfind("#~ ", 0) == 0) {
            expected.ordered.push_back({false, rest(3), number});
        } else if (line.rfind("#! ", 0) == 0) {
            expected.forbidden.push_back({false, rest(3), number});
        } else if (line.rfind("#args ", 0) == 0) {
            expected.args = rest(6);
        } else if (line.rfind("#exit ", 0) == 0) {
            // std::stoi throws when no number follows, which fails the test instead of assuming
            // status 0.
            expected.exitStatus = std::stoi(rest(6));
        }
    }
    return expected;
}

bool Matches(const Expectation& e, const std::string& line) {
    return e.exact ? line == e.text : line.rfind(e.text, 0) == 0;
}

std::vector<std::string> ScriptFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(KELPMOOR_CLI_SCRIPTS_DIR)) {
        if (entry.path().extension() == ".script") {
            files.push_back(entry.path().filename().string());
        }
    }
    // The iterator's order is unspecified; sorting keeps the order of the tests stable.
    std::sort(files.begin(), files.end());
    return files;
}

class ScriptFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptFileTest, PrintsTheExpectedLines) {
    const fs::path path = fs::path(KELPMOOR_CLI_SCRIPTS_DIR) / GetParam();
    const ScriptExpectations script = ReadExpectations(path);
    ASSERT_FALSE(script.ordered.empty()) << "the script expects nothing";
    // The arguments go in as written, so that several words stay several arguments.
    const auto result = RunCli("run " + script.args + " " + ShellQuote(path.string()));
    EXPECT_EQ(result.exitStatus, script.exitStatus);

    // Index of the first output line not yet used up. With output A, X, B and expected A, B, the
    // match of A at 0 moves it to 1 and that of B at 2 moves it to 3; X is skipped.
    size_t next = 0;
    for (const auto& expected : script.ordered) {
        const auto found =
            std::find_if(result.lines.begin() + static_cast<std::ptrdiff_t>(next),
                         result.lines.end(), [&](const auto& l) { return Matches(expected, l); });
        if (found == result.lines.end()) {
            ADD_FAILURE() << GetParam() << ":" << expected.line << ": expected "
                          << (expected.exact ? "the line" : "a line starting with") << " \""
                          << expected.text << "\" after output line " << next;
            // The position is lost once a line is missing, so later expectations would only add
            // misleading failures.
            break;
        }
        next = static_cast<size_t>(found - result.lines.begin()) + 1;
    }
    for (const auto& forbidden : script.forbidden) {
        for (size_t i = 0; i < result.lines.size(); ++i) {
            EXPECT_FALSE(Matches(forbidden, result.lines[i]))
                << GetParam() << ":" << forbidden.line << ": output line " << i << " is \""
                << result.lines[i] << "\"";
        }
    }
    // Every item stays on one line, whatever its text.
    for (const auto& l : result.lines) {
        EXPECT_EQ(kelpmoor::tools::EscapeLine(kelpmoor::tools::UnescapeLine(l)), l);
    }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    for (char& c : name) {
        // Without the cast, bytes of a UTF-8 name could be negative, for which std::isalnum is
        // undefined.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptFileTest, ::testing::ValuesIn(ScriptFiles()), TestName);

}  // namespace

}  // namespace kelpmoor::testing
