# Fails when a source of FOLDER includes a Linux implementation of a platform
# service (platform/x11/, platform/linux/): only src/app makes those; every
# other folder reaches a service through its interface in src/platform and the
# ServiceRegistry. Touches STAMP when the folder is clean.
file(GLOB sources ${FOLDER}/*.cpp ${FOLDER}/*.h)
set(offenders)
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]platform/(x11|linux)/")
  if(includes)
    list(APPEND offenders "${source}: ${includes}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " listed)
  message(FATAL_ERROR "Only src/app creates the Linux implementations of the platform services; "
    "use the interface in src/platform and the ServiceRegistry instead:\n  ${listed}")
endif()
file(TOUCH ${STAMP})
