# Turns the TQ580_SCRAMBLE_KEY cache variable into a generated header with the key bytes.
string(LENGTH "${TQ580_SCRAMBLE_KEY}" _key_length)
if(NOT _key_length EQUAL 32 OR NOT TQ580_SCRAMBLE_KEY MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "TQ580_SCRAMBLE_KEY must be 32 hexadecimal digits")
endif()
set(TQ580_SCRAMBLE_KEY_BYTES "")
foreach(_i RANGE 0 30 2)
    string(SUBSTRING "${TQ580_SCRAMBLE_KEY}" ${_i} 2 _byte)
    string(APPEND TQ580_SCRAMBLE_KEY_BYTES "0x${_byte}, ")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/ScrambleKey.h.in
               ${CMAKE_BINARY_DIR}/generated/tq580/ScrambleKey.h @ONLY)
