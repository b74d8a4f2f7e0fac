// tq580 --version prints the build's version, the one the front panel and the package carry.

#include "tq580/Version.h"

#include "tool/ToolTestSupport.h"

namespace tq580 {
namespace {

class ToolVersion : public test::ToolFixture {};

TEST_F(ToolVersion, PrintsTheBuildsVersion) {
    EXPECT_EQ(ToolOk("--version"), std::string("tq580 ") + kVersion + "\n");
}

TEST_F(ToolVersion, HelpNamesTheOption) {
    EXPECT_NE(ToolOk("--help").find("tq580 --version"), std::string::npos);
}

} // namespace
} // namespace tq580
