# Turns TableKeys.tsv (INPUT) into the C++ rows of TableKeys() (OUTPUT).
# A row that is not five words, a name that is not a plain lower-case
# identifier, or an unknown role stops the build: the server puts the names
# into its statements.
file(STRINGS ${INPUT} lines)
set(rows "")
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(LENGTH words count)
  if(NOT count EQUAL 5)
    message(FATAL_ERROR "${INPUT}:${number}: five words expected: ${line}")
  endif()
  list(GET words 0 table)
  list(GET words 1 key)
  list(GET words 2 class)
  list(GET words 3 role)
  list(GET words 4 counter)
  foreach(name IN ITEMS ${table} ${key})
    if(NOT name MATCHES "^[a-z_][a-z0-9_]*$")
      message(FATAL_ERROR "${INPUT}:${number}: \"${name}\" is no plain lower-case name")
    endif()
  endforeach()
  if(role STREQUAL "user" AND class STREQUAL "-")
    set(class "")
  elseif(NOT class MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${INPUT}:${number}: \"${class}\" is no class name")
  endif()
  if(role STREQUAL "delete")
    set(role Delete)
  elseif(role STREQUAL "own")
    set(role Own)
  elseif(role STREQUAL "detail")
    set(role Detail)
  elseif(role STREQUAL "user" AND class STREQUAL "")
    set(role User)
  else()
    message(FATAL_ERROR "${INPUT}:${number}: unknown role \"${role}\"")
  endif()
  if(counter STREQUAL "-")
    set(counter "")
  elseif(NOT counter MATCHES "^[a-z_][a-z0-9_]*$")
    message(FATAL_ERROR "${INPUT}:${number}: \"${counter}\" is no plain lower-case name")
  endif()
  string(APPEND rows "        {u\"${table}\"_s, u\"${key}\"_s, u\"${class}\"_s, TableKey::Role::${role}, u\"${counter}\"_s},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by the build from db/tables/TableKeys.tsv; edit that file.
#include \"db/tables/TableKeys.h\"

using namespace Qt::StringLiterals;

const QList<TableKey> &TableKeys()
{
    static const QList<TableKey> rows{
${rows}    };
    return rows;
}
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
