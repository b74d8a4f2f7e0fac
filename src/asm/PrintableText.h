// The assembler quotes source text in its errors as every message quotes file-borne text.
#pragma once

#include "platform/PrintableText.h"

namespace tq580::assembly {

using tq580::PrintableText;
using tq580::Utf8SequenceLength;

} // namespace tq580::assembly
