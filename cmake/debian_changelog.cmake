# cmake -DIN=CHANGELOG.md -DOUT=changelog -DPACKAGE=name -DVERSION=1.0
#       -DMAINTAINER="Name <address>" -P debian_changelog.cmake
# Writes CHANGELOG.md's entries in the form of a Debian changelog, which
# lintian and dpkg-parsechangelog read: one entry for each "## " section,
# its items as "  * " lines wrapped within 80 columns, Markdown's marks
# taken out. A section "## 1.0 (2026-12-22)" is version 1.0 of that day;
# "## Unreleased" is VERSION+unreleased for the distribution UNRELEASED,
# of the build's day (SOURCE_DATE_EPOCH, when set, names it).
cmake_minimum_required(VERSION 3.25)

# Day names and month names of the changelog's date, as RFC 5322 has them.
set(kDays Sun Mon Tue Wed Thu Fri Sat)
set(kMonths Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

# The date of `year`-`month`-`day` at noon, as the changelog writes it.
function(dated_line year month day out)
  # Sakamoto's rule for the day of the week.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  list(GET kDays ${weekday} day_name)
  list(GET kMonths ${index} month_name)
  math(EXPR day "${day}" OUTPUT_FORMAT DECIMAL)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${day_name}, ${day} ${month_name} ${year} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

# Appends `text` to `out_var`, wrapped within 80 columns: the first line
# after `first`, the rest after `rest`.
function(append_wrapped text first rest out_var)
  set(out "${${out_var}}")
  string(REGEX REPLACE "[*][*]|`" "" text "${text}")
  string(REGEX REPLACE "  +" " " text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE " " ";" words "${text}")
  set(line "${first}")
  set(empty TRUE)
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(NOT empty AND length GREATER 80)
      string(APPEND out "${line}\n")
      set(line "${rest}${word}")
    elseif(empty)
      string(APPEND line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
    set(empty FALSE)
  endforeach()
  string(APPEND out "${line}\n")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

file(READ "${IN}" markdown)
# CMake's lists are split at ";", but not inside "[...]": the text's own
# stand apart until written.
string(ASCII 1 semicolon)
string(ASCII 2 open)
string(ASCII 3 close)
string(REPLACE ";" "${semicolon}" markdown "${markdown}")
string(REPLACE "[" "${open}" markdown "${markdown}")
string(REPLACE "]" "${close}" markdown "${markdown}")
string(REPLACE "\n" ";" lines "${markdown};")

set(changelog "")
set(entry "")      # the entry under way, empty before the first
set(item "")       # the item or paragraph under way
set(item_kind "")  # "*" for an item, "." for a paragraph
set(trailer "")

macro(finish_item)
  if(item_kind STREQUAL "*")
    append_wrapped("${item}" "  * " "    " entry)
  elseif(item_kind STREQUAL ".")
    append_wrapped("${item}" "  " "  " entry)
  endif()
  set(item "")
  set(item_kind "")
endmacro()

macro(finish_entry)
  finish_item()
  if(NOT entry STREQUAL "")
    string(APPEND changelog "${entry}\n -- ${MAINTAINER}  ${trailer}\n\n")
  endif()
  set(entry "")
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^## (.*)$")
    finish_entry()
    set(heading "${CMAKE_MATCH_1}")
    if(heading STREQUAL "Unreleased")
      set(version "${VERSION}+unreleased")
      set(distribution UNRELEASED)
      string(TIMESTAMP trailer "%a, %d %b %Y %H:%M:%S +0000" UTC)
    elseif(heading MATCHES "^([0-9][0-9.]*) [(]([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])[)]$")
      set(version "${CMAKE_MATCH_1}")
      set(distribution unstable)
      dated_line(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} trailer)
    else()
      message(FATAL_ERROR "${IN}: \"## ${heading}\" is neither Unreleased nor a version and its date")
    endif()
    set(entry "${PACKAGE} (${version}) ${distribution}; urgency=medium\n\n")
  elseif(entry STREQUAL "" OR line MATCHES "^# ")
    # the title, or what stands before the first entry
  elseif(line MATCHES "^- (.*)$")
    finish_item()
    set(item "${CMAKE_MATCH_1}")
    set(item_kind "*")
  elseif(line MATCHES "^ *$")
    finish_item()
  elseif(item_kind STREQUAL "")
    set(item "${line}")
    set(item_kind ".")
  else()
    string(APPEND item " ${line}")
  endif()
endforeach()
finish_entry()

string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
string(REPLACE "${semicolon}" ";" changelog "${changelog}")
string(REPLACE "${open}" "[" changelog "${changelog}")
string(REPLACE "${close}" "]" changelog "${changelog}")
file(WRITE "${OUT}" "${changelog}")
