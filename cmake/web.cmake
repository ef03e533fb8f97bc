# The browser build's libraries and link settings. SDL 1.2 is the compiler's
# own port; zlib, libpng, libogg, the Vorbis decoder and libmikmod are the
# ones scripts/web_deps.sh built into VTL_WEB_PREFIX. The targets carry the
# names the native build's pkg-config lookups give, so the layers link the
# same way in both.
set(VTL_WEB_PREFIX "" CACHE PATH "Prefix holding the libraries built for the browser")
set(VTL_WEB_STARTUP_WORLD "" CACHE FILEPATH "The startup world (built by the native toolkit)")
if(NOT EXISTS "${VTL_WEB_PREFIX}/lib/libz.a")
  message(FATAL_ERROR "VTL_WEB_PREFIX must name the prefix scripts/web_deps.sh made")
endif()

function(vtl_web_library name)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${VTL_WEB_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
vtl_web_library(SDL "")
vtl_web_library(MIKMOD "${VTL_WEB_PREFIX}/lib/libmikmod.a")
vtl_web_library(TREMOR "${VTL_WEB_PREFIX}/lib/libvorbisidec.a;${VTL_WEB_PREFIX}/lib/libogg.a")
vtl_web_library(PNG "${VTL_WEB_PREFIX}/lib/libpng16.a;${VTL_WEB_PREFIX}/lib/libz.a")

# The page grows its memory as worlds need it.
add_link_options(-sALLOW_MEMORY_GROWTH=1)
