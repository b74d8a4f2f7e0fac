# Run by cmake --install (and by CPack): writes the desktop entry for the prefix being installed
# to and installs it. The variables TQ580_DESKTOP_TEMPLATE, TQ580_DESKTOP_OUTPUT, TQ580_APP_ID,
# TQ580_INSTALL_BINDIR and TQ580_INSTALL_DATADIR come from packaging/CMakeLists.txt.

# A value of a desktop entry's string key: a backslash is written twice.
function(tq580_desktop_string value out)
    string(REPLACE "\\" "\\\\" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# One argument of the Exec key: quoted when it holds more than letters, digits and / . _ - +,
# with the characters the quotes do not protect escaped; then escaped as any string value.
function(tq580_exec_argument value out)
    if(value MATCHES "[^A-Za-z0-9/._+-]")
        string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" value "${value}")
        set(value "\"${value}\"")
    endif()
    tq580_desktop_string("${value}" value)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(_prefix "${CMAKE_INSTALL_PREFIX}")
set(_demo "${_prefix}/${TQ580_INSTALL_DATADIR}/tq580/demo")
# The program by name where the prefix's bin/ is on everybody's path; else by its full path.
if(_prefix STREQUAL "/usr" OR _prefix STREQUAL "/usr/local")
    set(_program "TQ580_Emu")
else()
    set(_program "${_prefix}/${TQ580_INSTALL_BINDIR}/TQ580_Emu")
endif()

tq580_exec_argument("${_program}" TQ580_DESKTOP_EXEC)
tq580_exec_argument("${_demo}" TQ580_DESKTOP_DEMO_ARG)
tq580_desktop_string("${_demo}" TQ580_DESKTOP_DEMO)
configure_file("${TQ580_DESKTOP_TEMPLATE}" "${TQ580_DESKTOP_OUTPUT}" @ONLY)
file(INSTALL "${TQ580_DESKTOP_OUTPUT}"
     DESTINATION "${_prefix}/${TQ580_INSTALL_DATADIR}/applications")
