# Which vector paths a build compiles. TXTIDY_VECTORS:
#   auto   16-byte paths on x86-64, and 32-byte paths (AVX2 with BMI2 and
#          POPCNT) beside them where the compiler can make them, picked once
#          a run by the processor;
#   16     the 16-byte paths alone, whatever the processor has;
#   plain  no vector paths: the plain loops of machines without SSE2.
set(TXTIDY_VECTORS auto CACHE STRING "Vector paths to build: auto, 16 or plain")
set_property(CACHE TXTIDY_VECTORS PROPERTY STRINGS auto 16 plain)

set(txtidy_x86_64 FALSE)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(txtidy_x86_64 TRUE)
endif()

if(TXTIDY_VECTORS STREQUAL "plain" OR NOT txtidy_x86_64)
  set(TXTIDY_BUILT_VECTORS 0)
elseif(TXTIDY_VECTORS STREQUAL "16" OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(TXTIDY_BUILT_VECTORS 16)
elseif(TXTIDY_VECTORS STREQUAL "auto")
  set(TXTIDY_BUILT_VECTORS 32)
else()
  message(FATAL_ERROR "TXTIDY_VECTORS is auto, 16 or plain, not '${TXTIDY_VECTORS}'")
endif()
message(STATUS "txtidy vector paths: ${TXTIDY_VECTORS} (widest ${TXTIDY_BUILT_VECTORS} bytes)")

# Adds `source`, a loop compiled for vectors of `width` bytes (16 or 32), to
# `target` when this build has that width. The sources of a width are the
# only ones compiled for its instructions; the plain build has none of them.
function(txtidy_vector_source target width source)
  if(width GREATER TXTIDY_BUILT_VECTORS)
    return()
  endif()
  target_sources(${target} PRIVATE ${source})
  if(width EQUAL 32)
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS
                                "-mavx2;-mbmi2;-mpopcnt")
  endif()
endfunction()
