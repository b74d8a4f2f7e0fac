# The version of the programs and of the package: written here only. Included before project(),
# which takes it as the project's version; tq580_write_version_header() then turns it into the
# generated header "tq580/Version.h" that the front panel and the command-line tool print.
set(TQ580_VERSION "0.1.0")
# The day this version was released, for the software centres' release list.
set(TQ580_RELEASE_DATE "2026-12-17")

function(tq580_write_version_header)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Version.h.in
                   ${CMAKE_BINARY_DIR}/generated/tq580/Version.h @ONLY)
    add_library(tq580_version INTERFACE)
    target_include_directories(tq580_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
endfunction()
