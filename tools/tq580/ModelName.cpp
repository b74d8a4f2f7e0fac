/*
 * Accepts a model name in any letter case by upper-casing it and looking that up. On failure it
 * builds a message listing every table name, separated by commas.
 */
#include "ModelName.h"

#include "asm/Lexer.h"
#include "model/ChipModels.h"

namespace tq580::tool {

std::string ParseModelName(std::string_view text, std::string& model) {
    const std::string upper = assembly::ToUpper(text);
    if (LookupModel(upper).index != kNoModel) {
        model = upper;
        return {};
    }
    std::string names;
    for (const ModelRow& row : kModelTable) {
        names += names.empty() ? "" : ", ";
        names += row.name;
    }
    return "unknown model '" + std::string(text) + "' (" + names + ")";
}

} // namespace tq580::tool
