#include "rules.h"
#include "simhost/test_folders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The guide's table of codes is the rules' own: every code once, in order, with whether it
// fails the check and what it means. On a mismatch the message holds the table as it must be.
TEST(CheckerRulesTest, TheGuidesTableOfCodesIsTheRulesTable) {
    std::string guide;
    ASSERT_TRUE(sim::ReadWholeFile(sim::ProgramFolder() + "translators.md", guide));
    std::string table;
    for (std::size_t at = guide.find("\n| V"); at != std::string::npos; at = guide.find("\n| V", at + 1))
        table += guide.substr(at + 1, guide.find('\n', at + 1) - at);
    std::size_t count = 0;
    const voxa_check::RuleInfo* rules = voxa_check::AllRules(count);
    std::string expected;
    std::set<std::string> codes;
    for (std::size_t i = 0; i < count; ++i) {
        expected += std::string("| ") + rules[i].code + " | " + (rules[i].fails ? "yes" : "no") + " | " +
                    rules[i].why + " |\n";
        EXPECT_TRUE(codes.insert(rules[i].code).second) << rules[i].code << " is used twice";
    }
    EXPECT_EQ(table, expected);
}

} // namespace
