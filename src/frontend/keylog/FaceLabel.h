// The labels printed on the faceplate's keys, by key index, as the key log shows them. They
// differ from the key table's captions where the faceplate draws a symbol the captions spell in
// plain letters: arrows, the radical, x², ×, ÷ and the true minus sign.
#pragma once

#include <string_view>

namespace tq580 {

// Key k's label in UTF-8 (k in 0..31), empty for any other k.
std::string_view FaceLabel(int key);

} // namespace tq580
