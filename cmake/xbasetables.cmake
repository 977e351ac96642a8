# The earlier version's tables the tests read, written once at build time by Debian's python3-dbf
# on this machine (tests/support/xbasetables.py) into BUILD/tests/xbasetables/, one folder per set
# named in the SETS of the *tables.py files beside the tests. The Windows tests, which run under
# Wine without Python, read the same files as the Linux ones.
set(VESKORA_HOST_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python with python3-dbf that writes the test tables")
set(xbase_sets ${CMAKE_SOURCE_DIR}/tests/legacy/readertables.py ${CMAKE_SOURCE_DIR}/tests/shell/migrationtables.py)
set(xbase_folder ${CMAKE_BINARY_DIR}/tests/xbasetables)
add_custom_command(
  OUTPUT ${xbase_folder}/written
  COMMAND ${VESKORA_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/tests/support/xbasetables.py ${xbase_folder} ${xbase_sets}
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/xbasetables.py ${xbase_sets}
  COMMENT "Writing the earlier version's test tables with python3-dbf"
  VERBATIM)
add_custom_target(veskora_xbasetables DEPENDS ${xbase_folder}/written)
add_dependencies(veskora_testsupport veskora_xbasetables)
if(WIN32 AND CMAKE_CROSSCOMPILING)  # Wine sees this machine as Z:
  set(xbase_folder Z:${xbase_folder})
endif()
target_compile_definitions(veskora_testsupport PRIVATE VESKORA_XBASE_TABLES="${xbase_folder}")
