// An image file read by the formats library and copied into program memory by the engine.

#include "engine/CEmuEngine.h"
#include "formats/FirmwareImage.h"
#include "formats/Scramble.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tq580 {
namespace {

TEST(ImageLoad, OddFiveByteImageLoadsTwoWords) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tq580-image-load-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".sim");
    std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
    Scramble(bytes);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    auto words = ReadImageFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(words.has_value());
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine("RK7030", 16, 1, 60);
    engine->InitEngine(0);
    engine->LoadImage(*words);
    EXPECT_EQ(engine->ImageWords(), 2);
    EXPECT_EQ(engine->Cpu().ReadProgramWord(0), 0x0201);
    EXPECT_EQ(engine->Cpu().ReadProgramWord(1), 0x0403);
    EXPECT_EQ(engine->Cpu().ReadProgramWord(2), 0);
}

} // namespace
} // namespace tq580
