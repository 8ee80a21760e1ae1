# cmake -DPROGRAM=<file> -P headless_links.cmake: fails when the program
# names a library of the window system (SDL, X11, GL, fonts, image
# decoders) among the shared libraries it needs. A headless program links them only when a unit
# of the core it uses mixes headless sources with window ones.
execute_process(COMMAND readelf -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
list(LENGTH needed count)
set(window "")
foreach(entry IN LISTS needed)
  if(entry MATCHES "\\[(lib(SDL2|X11|xcb|epoxy|GL|EGL|harfbuzz|freetype|fontconfig|wayland|webp|stb)[^]]*)\\]")
    list(APPEND window "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(window)
  message(FATAL_ERROR "${PROGRAM} needs the window system's ${window}")
endif()
message(STATUS "${PROGRAM}: ${count} shared libraries, none of the window system")
