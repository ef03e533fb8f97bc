# The player as a page: vantorel.html, .js, .wasm and a .data file holding
# the resources and the startup world at the root of the page's file system.
# FS is exported so that the page can put worlds in and take saves out.
set_target_properties(vantorel PROPERTIES SUFFIX ".html")
# Sleeping inside the game's loops has to hand control back to the browser.
target_link_options(vantorel PRIVATE -sASYNCIFY -sMINIFY_HTML=0
  -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html")
foreach(resource IN LISTS VTL_RESOURCES)
  get_filename_component(name ${resource} NAME)
  target_link_options(vantorel PRIVATE "SHELL:--preload-file ${resource}@/${name}")
endforeach()
if(VTL_WEB_STARTUP_WORLD)
  target_link_options(vantorel PRIVATE "SHELL:--preload-file ${VTL_WEB_STARTUP_WORLD}@/hollows.vtl")
endif()
set_property(TARGET vantorel APPEND PROPERTY LINK_DEPENDS ${VTL_RESOURCES} ${VTL_WEB_STARTUP_WORLD}
  ${CMAKE_SOURCE_DIR}/web/shell.html)
