# cmake -DPAGE=<page> -DFROM=<folder> -DTO=<folder> -P ManualPagePaths.cmake: names the folder
# TO wherever the page names FROM, in the page's own spelling (roff escapes a "-" as "\-").
file(READ "${PAGE}" page)
foreach(form IN ITEMS plain roff)
  set(from "${FROM}")
  set(to "${TO}")
  if(form STREQUAL roff)
    string(REPLACE "-" "\\-" from "${from}")
    string(REPLACE "-" "\\-" to "${to}")
  endif()
  string(REPLACE "${from}" "${to}" page "${page}")
endforeach()
file(WRITE "${PAGE}" "${page}")
