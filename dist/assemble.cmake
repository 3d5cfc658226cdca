# Assembles the folder a pilot copies into the simulator, laid out as the
# simulator's own folders:
#   cmake -DOBJCOPY=... -DDIST=dir -DSYMBOLS=dir -DGAUGES="a.gau|b.gau" -DFSSOUND=FSSound.dll
#         -DSOUNDS="a.wav|..." -DMAIN_TEXTS="comm1.dat|...|INSTALL.txt" -DPANEL_CFG=panel.cfg -P assemble.cmake
# The DLLs go without their debug data; it is kept in SYMBOLS, under the same
# names plus .debug, for reading crash reports (each DLL names its file).
# Text files get the CR LF line ends of Windows' own editors.
foreach(list GAUGES SOUNDS MAIN_TEXTS)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

function(copy_with_crlf from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()

function(copy_stripped from to_dir symbols_dir)
  get_filename_component(name ${from} NAME)
  file(MAKE_DIRECTORY ${symbols_dir})
  execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${from} ${symbols_dir}/${name}.debug RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND ${OBJCOPY} --strip-all --add-gnu-debuglink=${symbols_dir}/${name}.debug
                            ${from} ${to_dir}/${name} RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "${from}: ${OBJCOPY} could not part the DLL from its debug data")
  endif()
endfunction()

file(REMOVE_RECURSE ${DIST} ${SYMBOLS})
file(MAKE_DIRECTORY ${DIST}/Gauges ${DIST}/Sound ${DIST}/panel)
foreach(gauge ${GAUGES})
  copy_stripped(${gauge} ${DIST}/Gauges ${SYMBOLS}/Gauges)
endforeach()
# Beside the simulator's program, where Windows looks for the DLLs a gauge links.
copy_stripped(${FSSOUND} ${DIST} ${SYMBOLS})
file(COPY ${SOUNDS} DESTINATION ${DIST}/Sound)
foreach(text ${MAIN_TEXTS})
  get_filename_component(name ${text} NAME)
  copy_with_crlf(${text} ${DIST}/${name})
endforeach()
copy_with_crlf(${PANEL_CFG} ${DIST}/panel/panel.cfg)
