# Cross-builds for Debian armel (ARMv5TE, soft float) against the sysroot
# that scripts/arm_sysroot.sh makes. Give the sysroot with
# -DVTL_ARM_SYSROOT=DIR; ctest then runs every test program under
# qemu-arm with the ARMv5TE CPU the handheld class has.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

if(NOT VTL_ARM_SYSROOT)
  set(VTL_ARM_SYSROOT "$ENV{VTL_ARM_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${VTL_ARM_SYSROOT}/usr/include")
  message(FATAL_ERROR "VTL_ARM_SYSROOT must name a sysroot made by scripts/arm_sysroot.sh")
endif()
# Passed on to try_compile's own projects.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VTL_ARM_SYSROOT VTL_ARM_PKG_DIRS)

set(CMAKE_SYSROOT "${VTL_ARM_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${VTL_ARM_SYSROOT}")
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# VTL_ARM_PKG_DIRS: more pkg-config folders inside the sysroot, searched
# first (the handheld build's own static SDL).
set(_pkg_dirs "${VTL_ARM_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${VTL_ARM_SYSROOT}/usr/share/pkgconfig")
foreach(dir IN LISTS VTL_ARM_PKG_DIRS)
  set(_pkg_dirs "${VTL_ARM_SYSROOT}${dir}:${_pkg_dirs}")
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} "${_pkg_dirs}")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${VTL_ARM_SYSROOT}")
set(ENV{PKG_CONFIG_PATH} "")

set(_rpath_link "-Wl,-rpath-link,${VTL_ARM_SYSROOT}/usr/lib/arm-linux-gnueabi -Wl,-rpath-link,${VTL_ARM_SYSROOT}/lib/arm-linux-gnueabi")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_rpath_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_rpath_link}")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm;-cpu;arm926;-L;${VTL_ARM_SYSROOT})
