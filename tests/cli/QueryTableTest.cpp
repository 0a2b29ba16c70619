#include "support/TempDir.h"
#include "tools/cli/QueryTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace kelpmoor::testing {
namespace {

// Every public query of the runtime (Get…, Is…, Has…, Can…, Format…, Scale…) must be reachable
// through "query"; a new operation without a table entry fails here instead of silently
// answering "unknown query".
TEST(QueryTable, CoversEveryPublicQueryOfTheRuntime) {
    const std::string header = kelpmoor::testing::ReadFile(KELPMOOR_RUNTIME_HEADER);
    const size_t classStart = header.find("class GameplayRuntime {");
    ASSERT_NE(classStart, std::string::npos);
    const size_t privateStart = header.find("  private:", classStart);
    ASSERT_NE(privateStart, std::string::npos);
    const std::string publicPart = header.substr(classStart, privateStart - classStart);

    const auto names = kelpmoor::tools::QueryNames();
    const std::regex query(R"(\b((Get|Is|Has|Can|Format|Scale)[A-Za-z]*)\()");
    size_t found = 0;
    for (std::sregex_iterator it(publicPart.begin(), publicPart.end(), query), end; it != end;
         ++it) {
        ++found;
        const std::string name = (*it)[1];
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << name << " has no query entry";
    }
    EXPECT_GT(found, 50u);
}

}  // namespace

}  // namespace kelpmoor::testing
