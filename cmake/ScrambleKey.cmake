# The 16-byte XOR key that scrambles firmware images and the configuration file, and a generated
# header with its bytes. Images made for this emulator are scrambled with the same key, so the
# desktop, web and fuzz builds all take its default from here.
set(TQ580_SCRAMBLE_KEY "5a3cc7129e41b86d0f73e25ba4198dd6"
    CACHE STRING "Scramble key, 32 hexadecimal digits (16 bytes)")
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
