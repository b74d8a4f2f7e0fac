# The display artwork as pixel arrays (DisplayArtwork.h), made from the asset files at build time
# for the display picture drawn without Qt. Used by the desktop build and the web build.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Adds the rule that writes OUTPUT_DIR/DisplayArtwork.h from the assets under ASSETS and sets
# OUT_VAR to the header's path.
function(tq580_display_artwork ASSETS OUTPUT_DIR OUT_VAR)
    set(icons a b c d e f g err larrow line m mdot rarrow tdot) # LcdIcon's order
    set(inputs ${ASSETS}/display_back.bmp ${ASSETS}/display_dot.bmp)
    foreach(icon IN LISTS icons)
        list(APPEND inputs ${ASSETS}/icons/ico_${icon}.svg)
    endforeach()
    set(header ${OUTPUT_DIR}/DisplayArtwork.h)
    add_custom_command(
        OUTPUT ${header}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${OUTPUT_DIR}
        COMMAND Python3::Interpreter ${ASSETS}/tools/display_artwork.py ${header} ${inputs}
        DEPENDS ${ASSETS}/tools/display_artwork.py ${inputs}
        COMMENT "Display artwork as pixel arrays"
        VERBATIM)
    set(${OUT_VAR} ${header} PARENT_SCOPE)
endfunction()
