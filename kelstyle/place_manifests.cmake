# Puts each program's manifest file into the program folder unless it is
# there under either name: a choice made with kelstyle outlives a rebuild.
foreach(program kelmarin kelcust kelmult)
  if(NOT EXISTS "${TO}/${program}.manifest" AND NOT EXISTS "${TO}/${program}.-manifest")
    file(COPY "${FROM}/${program}.manifest" DESTINATION "${TO}")
  endif()
endforeach()
