# The build settings shown by the about box and written into the desktop
# files: checked once here, then given to the code as a generated header.

if(NOT TORVANEL_RELEASE_DATE MATCHES "^([0-3][0-9])/([01][0-9])/([0-9][0-9][0-9][0-9])$")
  message(FATAL_ERROR "TORVANEL_RELEASE_DATE must read dd/mm/yyyy, not '${TORVANEL_RELEASE_DATE}'")
endif()
# AppStream wants the date as yyyy-mm-dd.
set(TORVANEL_RELEASE_ISO_DATE "${CMAKE_MATCH_3}-${CMAKE_MATCH_2}-${CMAKE_MATCH_1}")
if(CMAKE_MATCH_2 LESS 1 OR CMAKE_MATCH_2 GREATER 12 OR CMAKE_MATCH_1 LESS 1 OR CMAKE_MATCH_1 GREATER 31)
  message(FATAL_ERROR "TORVANEL_RELEASE_DATE is not a date: '${TORVANEL_RELEASE_DATE}'")
endif()
set(TORVANEL_RELEASE_YEAR ${CMAKE_MATCH_3})

# A date in the Debian changelog's form: "Tue, 15 Dec 2026 00:00:00 +0000".
function(torvanel_changelog_date out day month year)
  math(EXPR day "${day}")
  math(EXPR month "${month}")
  # The day of the week (0 is Sunday), by Sakamoto's method.
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR month_index "${month} - 1")
  list(GET month_offsets ${month_index} month_offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${month_offset} + ${day}) % 7")
  set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekday_names ${weekday} weekday_name)
  list(GET month_names ${month_index} month_name)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()
torvanel_changelog_date(TORVANEL_RELEASE_RFC_DATE ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})

# The about box only ever opens http and https addresses; without one it
# shows no web link, and the package and its files name none.
if(NOT TORVANEL_URL STREQUAL "" AND NOT TORVANEL_URL MATCHES "^[hH][tT][tT][pP][sS]?://[^ \t\"<>]+$")
  message(FATAL_ERROR "TORVANEL_URL must be an http or https address, not '${TORVANEL_URL}'")
endif()

if(TORVANEL_AUTHOR STREQUAL "")
  message(FATAL_ERROR "TORVANEL_AUTHOR must not be empty")
endif()

if(NOT TORVANEL_MAINTAINER MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
  message(FATAL_ERROR "TORVANEL_MAINTAINER must read 'Name <address>', not '${TORVANEL_MAINTAINER}'")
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
# The lines of the distributed files that name the address, empty without one.
if(TORVANEL_URL STREQUAL "")
  set(TORVANEL_URL_METAINFO_LINE "")
  set(TORVANEL_URL_COPYRIGHT_LINE "")
  set(TORVANEL_URL_MAN_LINES "\\&${TORVANEL_AUTHOR}.")
else()
  set(TORVANEL_URL_METAINFO_LINE "\n  <url type=\"homepage\">${TORVANEL_URL_XML}</url>")
  set(TORVANEL_URL_COPYRIGHT_LINE "\nSource: ${TORVANEL_URL}")
  set(TORVANEL_URL_MAN_LINES "\\&${TORVANEL_AUTHOR},\n.UR ${TORVANEL_URL}\n.UE .")
endif()

set(TORVANEL_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/shell/BuildInfo.h.in" "${TORVANEL_GENERATED_DIR}/shell/BuildInfo.h" @ONLY)
