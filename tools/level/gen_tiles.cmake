# Turns the tile catalogue (id <tab> name <tab> class <tab> look) into a table the level tool
# compiles in, so players can name tiles in their legends.
file(STRINGS ${IN} lines)
set(body "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9]+)\t([a-z0-9_]+)\t([a-z]+)\t")
    string(APPEND body "    {${CMAKE_MATCH_1}, \"${CMAKE_MATCH_2}\", \"${CMAKE_MATCH_3}\"},\n")
  endif()
endforeach()
file(WRITE ${OUT}.tmp "// Made from tools/art/tiles.txt by gen_tiles.cmake.\n{\n${body}}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
