// Whether an image looks like firmware: the demo firmware does; too short an image, one that does
// not start with a jump, and one whose code runs off its end do not, each with its reason.
#include "engine/FirmwareCheck.h"

#include "formats/FirmwareImage.h"

#include <gtest/gtest.h>
#include <vector>

namespace tq580 {
namespace {

std::vector<std::uint16_t> DemoWords() {
    auto words = ReadImageFile(std::string(TQ580_DEMO_DIR) + "/" + kImageFileName);
    EXPECT_TRUE(words.has_value());
    return words.value_or(std::vector<std::uint16_t>{});
}

TEST(FirmwareCheck, TheDemoFirmwareLooksLikeFirmware) {
    const FirmwareDoubt doubt = CheckFirmwareImage(DemoWords());
    EXPECT_EQ(doubt.kind, FirmwareDoubt::Kind::None) << DescribeFirmwareDoubt(doubt);
    EXPECT_EQ(DescribeFirmwareDoubt(doubt), "");
}

TEST(FirmwareCheck, OtherImagesAreDoubtedWithTheirReason) {
    const std::vector<std::uint16_t> demo = DemoWords();
    ASSERT_GT(demo.size(), 100u);
    const struct {
        const char* what;
        std::vector<std::uint16_t> words;
        FirmwareDoubt::Kind kind;
    } cases[] = {
        {"the reserved words only", std::vector<std::uint16_t>(demo.begin(), demo.begin() + 20),
         FirmwareDoubt::Kind::TooShort},
        {"zeros", std::vector<std::uint16_t>(4096, 0), FirmwareDoubt::Kind::NoResetJump},
        // The reset jump leads past the end of an image cut after the reserved words.
        {"the demo cut short", std::vector<std::uint16_t>(demo.begin(), demo.begin() + 21),
         FirmwareDoubt::Kind::OutsideImage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FirmwareDoubt doubt = CheckFirmwareImage(c.words);
        EXPECT_EQ(doubt.kind, c.kind);
        EXPECT_NE(DescribeFirmwareDoubt(doubt), "");
    }
}

} // namespace
} // namespace tq580
