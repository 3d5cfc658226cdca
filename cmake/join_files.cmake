# cmake -DINPUTS="a;b;c" -DOUTPUT=file -P join_files.cmake
set(joined "")
foreach(input ${INPUTS})
  file(READ ${input} text)
  string(APPEND joined "${text}")
endforeach()
file(WRITE ${OUTPUT}.part "${joined}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
