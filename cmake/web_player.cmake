# The player as a page: vantorel.html, .js, .wasm and a .data file holding
# the resources and the startup world at the root of the page's file system.
# FS is exported so that the page can put worlds in and take saves out; the
# home folder is kept in the browser's storage (web/storage.js).
set_target_properties(vantorel PROPERTIES SUFFIX ".html")
# Sleeping inside the game's loops has to hand control back to the browser.
target_link_options(vantorel PRIVATE -sASYNCIFY -sMINIFY_HTML=0
  -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS
  -lidbfs.js "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/storage.js"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html")
foreach(resource IN LISTS VTL_RESOURCES)
  get_filename_component(name ${resource} NAME)
  target_link_options(vantorel PRIVATE "SHELL:--preload-file ${resource}@/${name}")
endforeach()
set(startup_files "")
if(VTL_WEB_STARTUP_WORLD)
  target_link_options(vantorel PRIVATE "SHELL:--preload-file ${VTL_WEB_STARTUP_WORLD}@/hollows.vtl")
  # Its title music, written by the same toolkit beside it.
  get_filename_component(startup_dir ${VTL_WEB_STARTUP_WORLD} DIRECTORY)
  if(EXISTS ${startup_dir}/hollows.mod)
    target_link_options(vantorel PRIVATE "SHELL:--preload-file ${startup_dir}/hollows.mod@/hollows.mod")
    set(startup_files ${startup_dir}/hollows.mod)
  endif()
endif()
set_property(TARGET vantorel APPEND PROPERTY LINK_DEPENDS ${VTL_RESOURCES} ${VTL_WEB_STARTUP_WORLD}
  ${startup_files} ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/storage.js)
