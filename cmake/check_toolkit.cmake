# Fails when a file of src/ outside host/gtk/ calls the toolkit (GLib, GTK,
# GDK, WebKit, libsoup, libnotify) or includes one of its headers.
#   cmake -DSOURCE_DIR=<folder holding src/> -P check_toolkit.cmake
# Everything else is plain C++ that tests run without a display; what a
# service needs of the toolkit goes through the host interface (host/host.hpp).
#
# Exempt: tools/icon_export.cpp, a build step that draws the desktop entry's
# PNG icons with gdk-pixbuf. It is not part of the program and opens no
# display; drawing PNGs by hand would only copy what gdk-pixbuf does.
cmake_policy(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(_exempt "tools/icon_export.cpp")
# A call is a toolkit prefix at the start of a name (not a member such as
# notify_one), then an opening parenthesis.
set(_call "(^|[^A-Za-z0-9_.>:])((g|gtk|gdk|webkit|soup|notify)_[A-Za-z0-9_]+)[ \t]*\\(")
set(_header "^[ \t]*#[ \t]*include[ \t]*<(glib|gio|gobject|gtk|gdk|gdk-pixbuf|webkit2|libsoup|libnotify)[-/.a-z0-9]*")

file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR}/src
  ${SOURCE_DIR}/src/*.hpp ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.inc ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.c)
set(_faults 0)
foreach(_file IN LISTS _files)
  if(_file MATCHES "^host/gtk/" OR _file IN_LIST _exempt)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${_file} _lines)
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    string(REGEX REPLACE "//.*$" "" _code "${_line}")
    if(_code MATCHES "${_header}")
      message(SEND_ERROR "src/${_file}:${_number} includes a toolkit header: ${_line}")
      math(EXPR _faults "${_faults} + 1")
    elseif(_code MATCHES "${_call}")
      message(SEND_ERROR "src/${_file}:${_number} calls the toolkit (${CMAKE_MATCH_2}): ${_line}")
      math(EXPR _faults "${_faults} + 1")
    endif()
  endforeach()
endforeach()
if(_faults GREATER 0)
  message(FATAL_ERROR "${_faults} toolkit line(s) outside src/host/gtk/")
endif()
list(LENGTH _files _count)
message(STATUS "${_count} files of src/, toolkit calls only in host/gtk/")
