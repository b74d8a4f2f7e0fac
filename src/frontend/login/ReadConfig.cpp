/*
 * Turns the bytes of "config.cfg" in the start folder into the login settings. ReadConfig reads
 * the file up to its size cap and passes the bytes to ParseConfig. ParseConfig has the shared
 * format decoder check them and copies out the name, the password and the flag.
 */
#include "frontend/login/ReadConfig.h"

#include "formats/ConfigFile.h"
#include "platform/OutsideFile.h"

namespace tq580 {

std::optional<ConfiguredLogin> ParseConfig(std::span<const std::uint8_t> fileBytes) {
    const ConfigFileContents contents = DecodeConfigFile(fileBytes);
    // Any problem the decoder reports yields nothing, so a partly valid file never gives a login.
    if (contents.problem != ConfigProblem::None) {
        return std::nullopt;
    }
    ConfiguredLogin login;
    login.userName = ConfigCharacters(contents.config.userName);
    login.password = ConfigCharacters(contents.config.password);
    login.loginRequired = contents.config.loginRequired;
    return login;
}

std::optional<ConfiguredLogin> ReadConfig(const std::filesystem::path& startDir) {
    const OutsideFile file = ReadOutsideFile(startDir / kConfigFileName, kMaxConfigFileBytes);
    // A file that could not be read gives nothing, the same as an invalid one.
    if (!file.Read()) {
        return std::nullopt;
    }
    return ParseConfig(file.bytes);
}

} // namespace tq580
