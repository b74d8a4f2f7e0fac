# Warnings for the project's own targets; third-party headers come in as system includes.
add_library(tq580_warnings INTERFACE)
target_compile_options(tq580_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wformat=2)
if(CMAKE_COMPILE_WARNING_AS_ERROR)
    target_compile_options(tq580_warnings INTERFACE -Werror)
endif()
