# One run of a benchmark program with the least time each benchmark allows,
# as a test: it fails if the program fails, runs no benchmark, or any
# benchmark stops with an error (SkipWithError). The figures are not judged.
#   cmake -DPROGRAM=... -DOUT=file.json "-DARGS=a;b" -P cmake/bench_smoke.cmake
execute_process(COMMAND ${PROGRAM} ${ARGS} --benchmark_out=${OUT} --benchmark_out_format=json
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${status}")
endif()
file(READ ${OUT} report)
string(JSON count ERROR_VARIABLE no_list LENGTH "${report}" benchmarks)
if(no_list OR count EQUAL 0)
  message(FATAL_ERROR "${OUT}: ${PROGRAM} ran no benchmark")
endif()
set(failed "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${report}" benchmarks ${i} name)
  string(JSON error ERROR_VARIABLE no_error GET "${report}" benchmarks ${i} error_occurred)
  if(NOT no_error AND error)
    string(JSON why GET "${report}" benchmarks ${i} error_message)
    string(APPEND failed "\n  ${name}: ${why}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${PROGRAM}: benchmarks that stopped with an error:${failed}")
endif()
message(STATUS "${count} benchmarks ran")
