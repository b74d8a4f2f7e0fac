# Turns the TQ580_BUILTIN_USER and TQ580_BUILTIN_PASSWORD cache variables into a generated
# header: the login dialog accepts this pair besides the one in the configuration file. The
# bytes are written as hexadecimal escapes, so that any value is a valid string literal.
set(TQ580_BUILTIN_USER "quillbar" CACHE STRING "User name the login dialog always accepts")
set(TQ580_BUILTIN_PASSWORD "7391046285" CACHE STRING "Password of the built-in user name")

function(tq580_escaped_literal value out)
    string(HEX "${value}" _hex)
    string(REGEX REPLACE "(..)" "\\\\x\\1" _escaped "${_hex}")
    set(${out} "${_escaped}" PARENT_SCOPE)
endfunction()

tq580_escaped_literal("${TQ580_BUILTIN_USER}" TQ580_BUILTIN_USER_LITERAL)
tq580_escaped_literal("${TQ580_BUILTIN_PASSWORD}" TQ580_BUILTIN_PASSWORD_LITERAL)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuiltinLogin.h.in
               ${CMAKE_BINARY_DIR}/generated/tq580/BuiltinLogin.h @ONLY)
