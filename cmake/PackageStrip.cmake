# Run by CPack on its staging tree, before it makes the package: the
# program, already stripped, also loses the compilers' version notes in
# .comment, as in Debian's own packages.
set(program "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TORVANEL_PROGRAM}")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "The program is not in the package's tree: ${program}")
endif()
execute_process(COMMAND "${CPACK_TORVANEL_OBJCOPY}" --remove-section=.comment --remove-section=.note "${program}"
  COMMAND_ERROR_IS_FATAL ANY)
