# The build settings shown by the about box and written into the desktop
# files: checked once here, then given to the code as a generated header.

if(NOT TORVANEL_RELEASE_DATE MATCHES "^([0-3][0-9])/([01][0-9])/([0-9][0-9][0-9][0-9])$")
  message(FATAL_ERROR "TORVANEL_RELEASE_DATE must read dd/mm/yyyy, not '${TORVANEL_RELEASE_DATE}'")
endif()
# AppStream wants the date as yyyy-mm-dd.
set(TORVANEL_RELEASE_ISO_DATE "${CMAKE_MATCH_3}-${CMAKE_MATCH_2}-${CMAKE_MATCH_1}")

# The about box only ever opens http and https addresses.
if(NOT TORVANEL_URL MATCHES "^[hH][tT][tT][pP][sS]?://[^ \t\"<>]+$")
  message(FATAL_ERROR "TORVANEL_URL must be an http or https address, not '${TORVANEL_URL}'")
endif()

if(TORVANEL_AUTHOR STREQUAL "")
  message(FATAL_ERROR "TORVANEL_AUTHOR must not be empty")
endif()

# One identifier names the desktop entry, the icon and the metainfo.
set(TORVANEL_APP_ID "org.torvanel.Torvanel")

function(torvanel_c_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(torvanel_xml_text out value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  string(REPLACE "\"" "&quot;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

torvanel_c_string(TORVANEL_VERSION_C "${PROJECT_VERSION}")
torvanel_c_string(TORVANEL_RELEASE_DATE_C "${TORVANEL_RELEASE_DATE}")
torvanel_c_string(TORVANEL_AUTHOR_C "${TORVANEL_AUTHOR}")
torvanel_c_string(TORVANEL_URL_C "${TORVANEL_URL}")
torvanel_xml_text(TORVANEL_AUTHOR_XML "${TORVANEL_AUTHOR}")
torvanel_xml_text(TORVANEL_URL_XML "${TORVANEL_URL}")

set(TORVANEL_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/shell/BuildInfo.h.in" "${TORVANEL_GENERATED_DIR}/shell/BuildInfo.h" @ONLY)
